// Job output sink: ordered output, three side parts in temporary files, 4-byte padding.
#include "output_sink.h"

#include <cups/cups.h>

#include <array>
#include <memory>

#include "sv_result.h"

namespace vrn7::printapi {
namespace {

constexpr std::array<unsigned char, 4> kZeros{};

// Channel 0 is not a part: a flush of it is refused, while a write to it goes to the output.
bool validChannel(int type) { return type >= 1 && type <= 3; }

// Counts `length` into the output's pad count and says how many zero bytes padding needs now.
std::size_t padAfter(SendDataParam* sink, int length, signed char pad) {
  // The unsigned sum keeps a length near INT_MAX from overflowing. Without pad the remainder
  // carries over: a count of 3 plus 6 bytes leaves 1, so a later padded write of 4 bytes adds 3
  // zeros and resets the count.
  sink->padCount = static_cast<int>((static_cast<unsigned>(sink->padCount) + static_cast<unsigned>(length)) % 4u);
  if (!pad || sink->padCount == 0) return 0;
  std::size_t n = 4 - static_cast<std::size_t>(sink->padCount);
  sink->padCount = 0;
  return n;
}

}  // namespace

SendDataParam* OpenSendDataParam(std::FILE* output) {
  auto sink = std::make_unique<SendDataParam>();
  sink->files.output = output;
  for (auto& part : sink->files.temp) {
    part = std::tmpfile();
    if (!part) {
      // The close call already frees the sink, so release() must follow to keep the unique_ptr
      // from deleting it again.
      CloseSVSendDataParam(sink.get());
      sink.release();
      return nullptr;
    }
  }
  return sink.release();
}

int CloseSVSendDataParam(void* handle) {
  if (img::isBadHandle(handle)) return kSinkBadHandle;
  std::unique_ptr<SendDataParam> sink(static_cast<SendDataParam*>(handle));
  for (auto& part : sink->files.temp) {
    if (part) std::fclose(part);
    part = nullptr;
  }
  return 0;
}

int WriteSendData(const unsigned char* data, int length, std::FILE* output) {
  if (length <= 0) return 0;
  if (output) return static_cast<int>(std::fwrite(data, 1, static_cast<std::size_t>(length), output));
  // CUPS reports a status instead of a count, so this path yields the whole length or 0.
  return cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(data),
                              static_cast<std::size_t>(length)) == HTTP_STATUS_CONTINUE
             ? length
             : 0;
}

int SendToSpooler(SendDataParam* sink, const unsigned char* data, int length, signed char pad) {
  if (length < 0 || (length > 0 && !data)) return kSinkShortWrite;
  if (WriteSendData(data, length, sink->files.output) != length) return kSinkShortWrite;
  // The count advances only once the data is written in full. A call with length 0 and pad set
  // still completes an earlier unpadded write.
  std::size_t zeros = padAfter(sink, length, pad);
  if (zeros && WriteSendData(kZeros.data(), static_cast<int>(zeros), sink->files.output) != static_cast<int>(zeros))
    return kSinkShortWrite;
  return 0;
}

int SendTmpData(SendDataParam* sink, int type) {
  if (!validChannel(type) || !sink->files.temp[type - 1]) return kSinkFlushBadChannel;
  std::FILE* part = sink->files.temp[type - 1];
  // The stream was last written, and C requires a flush or reposition before it is read.
  std::fflush(part);
  std::rewind(part);
  std::array<unsigned char, kSinkCopyChunk> chunk;
  int rc = 0;
  for (;;) {
    int n = static_cast<int>(std::fread(chunk.data(), 1, chunk.size(), part));
    // Writing directly leaves the output's padCount untouched by the copied part.
    if (n > 0 && WriteSendData(chunk.data(), n, sink->files.output) != n) {
      rc = kSinkPartCopyShort;
      break;
    }
    // A short read ends the part: 5000 bytes arrive as 2048, 2048 and 904. A part of exactly 2048
    // bytes takes a second, empty read.
    if (n < kSinkCopyChunk) break;
  }
  // Closed here so that the sink's close does not close it again.
  std::fclose(part);
  sink->files.temp[type - 1] = nullptr;
  return rc;
}

int SVSendData(const unsigned char* data, int length, void* handle, signed char pad, int type, signed char flush) {
  if (img::isBadHandle(handle)) return kSinkBadHandle;
  auto* sink = static_cast<SendDataParam*>(handle);
  // Flush is tested first, so data, length and pad are ignored with it.
  if (flush) return SendTmpData(sink, type);
  if (validChannel(type)) return FileOutData(&sink->files, data, length, pad, type);
  return SendToSpooler(sink, data, length, pad);
}

}  // namespace vrn7::printapi
