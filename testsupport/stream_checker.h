// Test side of the job-data stream: a sink that collects what encoders send, and a checker that
// walks a finished stream and verifies its framing rules. Written apart from the encoder on
// purpose: it shares no code with it, so a fault in one is not mirrored in the other.
#ifndef VRN7_TESTSUPPORT_STREAM_CHECKER_H
#define VRN7_TESTSUPPORT_STREAM_CHECKER_H

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vrn7::test {

// Send callback target. Channel 0 goes to `out`, channels 1..3 to temp[channel] until a flush
// appends them to `out`. Padding is tracked per channel as the callback contract says.
class StreamSink {
 public:
  // Pass as the encoder's callback with `this` as the user pointer.
  static int callback(const unsigned char* data, int length, void* user, signed char pad, int channel,
                      signed char flush);

  std::vector<std::uint8_t> out;
  std::array<std::vector<std::uint8_t>, 4> temp;
  int failAtCall = 0;    // the N-th call (1-based) fails; 0: none
  int failFromCall = 0;  // every call from the N-th on fails; 0: none
  int failResult = -1;
  struct Call {
    int length;
    bool pad;
    int channel;
    bool flush;
  };
  std::vector<Call> calls;  // every call, the failed one included

 private:
  std::array<std::size_t, 4> sincePad_{};
};

struct StreamCommand {
  std::size_t offset;  // of the "##"
  std::uint16_t code;
  std::uint32_t length;                 // payload length as framed
  std::span<const std::uint8_t> bytes;  // header and payload, without padding
  std::span<const std::uint8_t> payload;
};

struct StreamBlock {
  std::array<std::uint8_t, 16> startGraphic{};
  std::uint32_t size = 0;  // start-graphic to end-graphic, padding included, checksum commands not
  int firstDataLine = 0;
  std::uint32_t lineCount = 0;
  int rasterCount = 0;
};

struct StreamInfo {
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }

  std::array<std::uint8_t, 32> startRecord{};
  std::array<std::uint8_t, 16> endRecord{};
  int blockCount = 0;
  int previewPosition = 0;
  std::vector<StreamCommand> commands;  // every command in stream order (checksum commands too)
  std::vector<StreamBlock> blocks;
  std::size_t endRecordOffset = 0;
  std::size_t trailerSize = 0;

  // Commands with this code; the pointers live as long as this StreamInfo.
  std::vector<const StreamCommand*> find(std::uint16_t code) const;

  std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // what the spans point into
};

// Walks the whole stream: lead-in, start record, job header in its order, optional preview,
// blocks (start-graphic .. end-graphic, raster framing, first data line), footer (layout bodies
// against the blocks, dot count, preview), end record (job id, footer size) and trailer.
// The result keeps its own copy of the stream: its spans stay valid when `stream` is a temporary.
// Rules that only some streams follow.
struct StreamRules {
  // A block with colour and white planes may alternate the two sets within a line (the colour and
  // white merge writes them so); each set stays in its order. Off: one order over all planes.
  bool interleavedWhite = false;
};
StreamInfo checkStream(std::span<const std::uint8_t> stream, const StreamRules& rules = {});

// For EXPECT_TRUE: lists every rule the stream breaks.
::testing::AssertionResult isValidStream(std::span<const std::uint8_t> stream, const StreamRules& rules = {});

}  // namespace vrn7::test

#endif
