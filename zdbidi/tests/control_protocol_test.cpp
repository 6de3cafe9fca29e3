// Control frames: request bytes, and responses read from bytes, from a stream that arrives in
// pieces, and piecewise through a callback.
#include "control_protocol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basic_stream.h"
#include "command_test_util.h"
#include "fake_transport.h"

namespace ZdBidi::control {
namespace {

using testing::ErrorCodeOf;
using testing::Hex;
using testing::HexOf;

TEST(ControlRequest, FramesAsTheyGoOnTheWire) {
  struct Case {
    Request request;
    const char* bytes;
  };
  // A frame is the mark 40 40, a two-byte code, a four-byte payload length and the payload, all
  // big-endian. PartsLog with 1 and 5 announces 8 bytes and carries two 32-bit words. The status
  // requests take no arguments yet still send four zero bytes, while a bare Request may have
  // length 0.
  const Case cases[] = {
      {RealtimeStatus::CreateRequest(), "40 40 00 07 00 00 00 04 00 00 00 00"},
      {RealtimeStatusEx::CreateRequest(), "40 40 00 0a 00 00 00 04 00 00 00 00"},
      {LiveStatus::CreateRequest(), "40 40 00 0c 00 00 00 04 00 00 00 00"},
      {RealtimeStatusVrn9::CreateRequest(), "40 40 00 0d 00 00 00 04 00 00 00 00"},
      {LiveStatusVrn9::CreateRequest(), "40 40 00 0e 00 00 00 04 00 00 00 00"},
      {InkCartridgeStatus::CreateRequest(), "40 40 00 09 00 00 00 04 00 00 00 00"},
      {PartsLog::CreateRequest(1, 5), "40 40 00 0b 00 00 00 08 00 00 00 01 00 00 00 05"},
      {Request{0x1234, {}}, "40 40 12 34 00 00 00 00"},
  };
  for (const Case& c : cases) EXPECT_EQ(HexOf(c.request.Serialize()), c.bytes);
}

// Every way of reading one response from the same bytes.
struct Parsed {
  int code = 0;  // error code, 0 when parsed
  Response response;
};

// The parser sees the whole input here, so it knows where the bytes end. If it throws, the
// response keeps its default values and only the code has meaning.
Parsed FromBytes(const std::vector<uint8_t>& bytes) {
  Parsed p;
  p.code = ErrorCodeOf([&] { p.response = Response::Parse(SequenceRef<uint8_t>(bytes)); });
  return p;
}

// The bytes arrive in receives of `split` bytes through the library's stream buffer.
Parsed FromStream(const std::vector<uint8_t>& bytes, size_t split) {
  testing::FakeScript script;
  // Ten bytes with a split of 3 arrive as 3, 3, 3 and 1, the std::min keeping the last piece
  // inside the input. Empty input produces no chunk at all.
  for (size_t at = 0; at < bytes.size(); at += split)
    script.chunks.emplace_back(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + split));
  testing::FakeStream stream(script);
  BasicInputStream in(&stream, 64);
  Parsed p;
  p.code = ErrorCodeOf([&] { p.response = Response::Parse(in); });
  return p;
}

TEST(ControlResponse, StrayBytesTruncationAndSplitFrames) {
  struct Case {
    const char* name;
    std::string bytes;
    int code;
    uint16_t response_code;
    std::string payload;
  };
  // A lone 40 does not start a frame: in 00 40 41 40 40 the search goes on until two stand
  // together. Bytes behind the announced payload are left alone. The last case announces
  // 0x04000001 bytes, one more than 64 MiB. In the failing rows the response code and payload are
  // only fillers.
  const Case cases[] = {
      {"plain", "40 40 01 07 00 00 00 02 aa bb", 0, 0x107, "aa bb"},
      {"stray bytes first", "00 40 41 40 40 01 07 00 00 00 01 cc", 0, 0x107, "cc"},
      {"lone marks", "40 00 40 01 40 40 01 0a 00 00 00 01 dd", 0, 0x10a, "dd"},
      {"bytes after the frame", "40 40 01 07 00 00 00 01 ee 40 40 ff", 0, 0x107, "ee"},
      {"no marker", "00 01 02 40 03", 1006, 0, ""},
      {"nothing", "", 1006, 0, ""},
      {"cut in the code", "40 40 01", 1006, 0, ""},
      {"cut in the length", "40 40 01 07 00 00", 1006, 0, ""},
      {"header alone, length 0", "40 40 01 07 00 00 00 00", 1006, 0, ""},
      {"cut in the payload", "40 40 01 07 00 00 00 03 aa bb", 1006, 0, ""},
      {"announced past the cap", "40 40 01 07 04 00 00 01 00", 1006, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = Hex(c.bytes);
    const Parsed a = FromBytes(bytes);
    EXPECT_EQ(a.code, c.code);
    // One byte at a time splits every field, and three cuts across the mark and the header. With
    // 64 each of these inputs arrives in a single receive.
    for (size_t split : {size_t{1}, size_t{3}, size_t{64}}) {
      SCOPED_TRACE(split);
      const Parsed b = FromStream(bytes, split);
      // A live stream cannot tell that nothing follows a header without waiting for it.
      if (std::string(c.name) == "header alone, length 0") {
        EXPECT_EQ(b.code, 0);
        // Skips the table's code, which holds only for parsing from bytes in this case: 1006
        // there, but success from the stream.
        continue;
      }
      EXPECT_EQ(b.code, c.code);
      if (c.code == 0) {
        EXPECT_EQ(b.response.code, c.response_code);
        EXPECT_EQ(HexOf(b.response.payload), c.payload);
      }
    }
    if (c.code == 0) {
      EXPECT_EQ(a.response.code, c.response_code);
      EXPECT_EQ(HexOf(a.response.payload), c.payload);
    }
  }
}

TEST(ControlResponse, StrayBytesBeforeTheMarkerAreBounded) {
  // The limit is inclusive: exactly kMaxStrayBytes bytes before the mark still parse, and the one
  // inserted at the front below pushes the mark out of reach.
  std::vector<uint8_t> bytes(kMaxStrayBytes, 0x00);
  const std::vector<uint8_t> frame = Hex("40 40 01 07 00 00 00 01 aa");
  bytes.insert(bytes.end(), frame.begin(), frame.end());
  EXPECT_EQ(FromBytes(bytes).code, 0);
  bytes.insert(bytes.begin(), 0x00);
  EXPECT_EQ(FromBytes(bytes).code, 1006);
}

TEST(ControlResponse, AnnouncedLengthIsNotAllocatedAhead) {
  // 64 MiB announced, 4 bytes present: the reader fails once the bytes run out.
  EXPECT_EQ(FromBytes(Hex("40 40 01 07 04 00 00 00 01 02 03 04")).code, 1006);
}

// Remembers whether the pointer was null, because an empty last piece and the end mark both have
// length 0 and differ only in that.
struct Piece {
  uint32_t code;
  bool null;
  size_t length;
  bool operator==(const Piece&) const = default;
};

// Collects what the callback receives. The vector lives outside the guarded call, so pieces
// delivered before an error are still returned along with the error code.
std::vector<Piece> Pieces(const std::vector<uint8_t>& bytes, int* code, size_t* sum = nullptr) {
  testing::FakeScript script;
  script.chunks.push_back(bytes);
  testing::FakeStream stream(script);
  BasicInputStream in(&stream, 4096);
  std::vector<Piece> pieces;
  *code = ErrorCodeOf([&] {
    Response::Parse(in, [&](uint32_t c, const uint8_t* data, size_t n) {
      pieces.push_back({c, data == nullptr, n});
      if (sum && data) *sum += n;
    });
  });
  return pieces;
}

// Builds a complete frame and then cuts its tail, so the header still announces length while only
// present payload bytes follow. FrameOf(0x10B, 1500, 1499) loses just its last byte. A Request can
// stand in for a response because both share one layout.
std::vector<uint8_t> FrameOf(uint16_t code, size_t length, size_t present) {
  Request r{code, std::vector<uint8_t>(length, 0x5A)};
  std::vector<uint8_t> bytes = r.Serialize();
  bytes.resize(bytes.size() - (length - present));
  return bytes;
}

TEST(ControlResponse, CallbackFormHandsOnPiecesOfAKibibyteThenAnEndMark) {
  // Starts at a value other than 0, so the 0 expected below must have been written by the call.
  int code = -2;
  // 2048 bytes are exactly two full pieces, and an empty piece with a non-null pointer follows
  // before the null end mark. 1500 bytes split into 1024 and 476, and the short piece is followed
  // directly by the end mark. A callback must therefore accept length 0 with a valid pointer and
  // take only null as the end.
  EXPECT_EQ(Pieces(FrameOf(0x10B, 2048, 2048), &code),
            (std::vector<Piece>{{0x10B, false, 1024}, {0x10B, false, 1024}, {0x10B, false, 0}, {0x10B, true, 0}}));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Pieces(FrameOf(0x10B, 1500, 1500), &code),
            (std::vector<Piece>{{0x10B, false, 1024}, {0x10B, false, 476}, {0x10B, true, 0}}));
  // Cut in the second piece: the first was delivered, then the error.
  EXPECT_EQ(Pieces(FrameOf(0x10B, 1500, 1499), &code), (std::vector<Piece>{{0x10B, false, 1024}}));
  // An error brings no end mark, so a receiver learns of the cut from the exception alone.
  EXPECT_EQ(code, 1006);
}

TEST(ControlResponse, StatusAndInkClassesCheckTheResponse) {
  // A response code is the request code plus 0x100: this class sends 0x0A and accepts 0x10A, so
  // 0x107 is refused although the payload is the same as in the accepted case below.
  EXPECT_EQ(ErrorCodeOf([] { RealtimeStatusEx::ParseResponse(Response{0x107, {1, 2, 3, 4}}); }), 1006);
  EXPECT_EQ(RealtimeStatusEx::ParseResponse(Response{0x10A, {1, 2, 3, 4}}), (std::vector<uint8_t>{1, 2, 3, 4}));
  // The code is right and the payload is one byte short of the 124 required. The next check turns
  // this round, with enough bytes under the wrong code, so each condition is shown to fail by
  // itself.
  EXPECT_EQ(ErrorCodeOf([] {
              InkCartridgeStatus::ParseResponse(Response{0x109, std::vector<uint8_t>(123, 0)});
            }),
            1006);
  EXPECT_EQ(ErrorCodeOf([] {
              InkCartridgeStatus::ParseResponse(Response{0x107, std::vector<uint8_t>(124, 0)});
            }),
            1006);
  // The first four bytes are not a result here: a non-zero word is still read as ink records.
  std::vector<uint8_t> p(124, 0);
  // Makes the leading word 0xFF000000, which would count as a failure if it were read as a result
  // code.
  p[0] = 0xFF;
  // The records begin after the four leading bytes, so index 7 is the low byte of the first
  // record's opening big-endian word.
  p[4 + 3] = 1;  // first record (black) exists
  EXPECT_TRUE(InkCartridgeStatus::ParseResponse(Response{0x109, p}).black.exists);
}

}  // namespace
}  // namespace ZdBidi::control
