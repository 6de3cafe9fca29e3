// Job output sink: padding, side parts copied in chunks, codes for bad channels and short writes.
#include "output_sink.h"

#include "sv_result.h"
#include "unique_fd.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace vrn7::printapi {
namespace {

using img::kErrFileOutChannel;

// The flush pushes buffered writes out before the rewind and read. The character stays an int
// until it is known not to be EOF, so a 0xFF byte does not end the loop early.
std::vector<unsigned char> contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::vector<unsigned char> out;
  for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<unsigned char>(c));
  return out;
}

// Counts up from first and wraps after 255, so 4096 bytes from 0 are the run 0..255 sixteen times.
std::vector<unsigned char> bytes(std::size_t n, unsigned char first = 1) {
  std::vector<unsigned char> v(n);
  std::iota(v.begin(), v.end(), first);
  return v;
}

TEST(OutputSink, EachStreamPadsOnItsOwnCount) {
  // Type 0 goes straight to the output; types 1 to 3 go to side parts that reach the output when
  // flushed.
  struct Send {
    int length;
    signed char pad;
    int type;
  };
  struct Case {
    const char* what;
    std::vector<Send> sends;
    std::size_t outputSize;  // after flushing every part
  };
  // Padding fills a stream's own count up to a multiple of four. In the mixed case the part holds
  // 3 bytes and the output's single byte is padded to 4, giving 7; one shared count would have
  // reached 4 with no padding and given 4.
  const Case cases[] = {
      {"5 bytes padded", {{5, 1, 0}}, 8},
      {"5 unpadded then 3 padded: the count is 0 again", {{5, 0, 0}, {3, 1, 0}}, 8},
      {"4 bytes padded need nothing", {{4, 1, 0}}, 4},
      {"unpadded bytes stay as they are", {{5, 0, 0}, {2, 0, 0}}, 7},
      {"a part's bytes do not shift the output's padding", {{3, 0, 1}, {1, 1, 0}}, 7},
      {"a part padded on its own", {{6, 1, 2}}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UniqueFile out(std::tmpfile());
    SendDataParam* sink = OpenSendDataParam(out.get());
    ASSERT_NE(sink, nullptr);
    for (const auto& s : c.sends) {
      auto data = bytes(static_cast<std::size_t>(s.length));
      EXPECT_EQ(SVSendData(data.data(), s.length, sink, s.pad, s.type, 0), 0);
    }
    // The last argument 1 asks for a flush. Parts that got no data are flushed too and must also
    // return 0.
    for (int type = 1; type <= 3; ++type) EXPECT_EQ(SVSendData(nullptr, 0, sink, 0, type, 1), 0);
    EXPECT_EQ(CloseSVSendDataParam(sink), 0);
    // The file is read after the sink is closed, so closing the sink must leave the caller's FILE
    // open.
    EXPECT_EQ(contents(out.get()).size(), c.outputSize);
  }
}

TEST(OutputSink, PaddingBytesAreZeros) {
  UniqueFile out(std::tmpfile());
  SendDataParam* sink = OpenSendDataParam(out.get());
  auto data = bytes(5);
  ASSERT_EQ(SVSendData(data.data(), 5, sink, 1, 0, 0), 0);
  EXPECT_EQ(CloseSVSendDataParam(sink), 0);
  EXPECT_EQ(contents(out.get()), (std::vector<unsigned char>{1, 2, 3, 4, 5, 0, 0, 0}));
}

TEST(OutputSink, PartsLandWhereTheEncoderFlushesThem) {
  UniqueFile out(std::tmpfile());
  SendDataParam* sink = OpenSendDataParam(out.get());
  // The three pieces start at different values, so a swapped or misplaced piece changes the
  // comparison at the end.
  auto head = bytes(4, 10), part = bytes(4096, 0), tail = bytes(4, 20);
  ASSERT_EQ(SVSendData(part.data(), 4096, sink, 0, 2, 0), 0);  // written ahead of its place
  ASSERT_EQ(SVSendData(head.data(), 4, sink, 0, 0, 0), 0);
  ASSERT_EQ(SVSendData(nullptr, 0, sink, 0, 2, 1), 0);  // 4096 bytes: two full chunks, then an empty read
  ASSERT_EQ(SVSendData(tail.data(), 4, sink, 0, 0, 0), 0);
  // Once flushed, a part is finished: a second flush and a later write are both refused, each with
  // its own code, and neither may add bytes to the output.
  EXPECT_EQ(SVSendData(nullptr, 0, sink, 0, 2, 1), kSinkFlushBadChannel);  // each part flushes once
  EXPECT_EQ(SVSendData(part.data(), 4, sink, 0, 2, 0), kErrFileOutChannel);
  EXPECT_EQ(CloseSVSendDataParam(sink), 0);

  std::vector<unsigned char> expected = head;
  expected.insert(expected.end(), part.begin(), part.end());
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(contents(out.get()), expected);
}

TEST(OutputSink, BadChannelsAndHandles) {
  UniqueFile out(std::tmpfile());
  SendDataParam* sink = OpenSendDataParam(out.get());
  unsigned char b = 0;
  // 0 is the output itself and 4 is past the last part, so neither can be flushed as a part. The
  // sink must still accept data afterwards.
  EXPECT_EQ(SendTmpData(sink, 0), kSinkFlushBadChannel);
  EXPECT_EQ(SendTmpData(sink, 4), kSinkFlushBadChannel);
  EXPECT_EQ(SVSendData(&b, 1, sink, 0, 1, 0), 0);
  // Part 1 still holds an unflushed byte here, and closing returns 0 all the same.
  EXPECT_EQ(CloseSVSendDataParam(sink), 0);
  EXPECT_EQ(CloseSVSendDataParam(nullptr), kSinkBadHandle);
  EXPECT_EQ(CloseSVSendDataParam(reinterpret_cast<void*>(~std::uintptr_t{0})), kSinkBadHandle);
}

TEST(OutputSink, ShortWritesGiveTheirCodes) {
  // A stream opened for reading refuses every write.
  UniqueFile in(std::fopen("/dev/null", "r"));
  ASSERT_TRUE(in);
  SendDataParam* sink = OpenSendDataParam(in.get());
  auto data = bytes(8);
  EXPECT_EQ(SVSendData(data.data(), 8, sink, 0, 0, 0), kSinkShortWrite);
  // Writing to a part succeeds because it does not touch the output yet. The refusal surfaces at
  // the flush, when the part is copied over, and with a different code from a direct write.
  ASSERT_EQ(SVSendData(data.data(), 8, sink, 0, 1, 0), 0);
  EXPECT_EQ(SVSendData(nullptr, 0, sink, 0, 1, 1), kSinkPartCopyShort);
  EXPECT_EQ(CloseSVSendDataParam(sink), 0);
}

}  // namespace
}  // namespace vrn7::printapi
