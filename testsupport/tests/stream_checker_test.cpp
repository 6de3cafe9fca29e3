// The checker must catch each kind of broken stream, not only accept good ones.
#include "stream_checker.h"

#include <gtest/gtest.h>

#include <functional>

#include "job_file_builder.h"
#include "sample_stream.h"

using namespace vrn7::test;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Returns the position of the "##" of the nth command (from 0) with this code. It walks the stream
// as it is now, earlier changes included, and at() throws when there are too few such commands.
std::size_t offsetOf(const Bytes& s, std::uint16_t code, int nth = 0) {
  const StreamInfo info = checkStream(s);
  return info.find(code).at(static_cast<std::size_t>(nth))->offset;
}

// Searches all errors, since one changed byte can break several rules and the expected one need
// not come first.
bool mentions(const StreamInfo& info, const std::string& what) {
  for (const auto& e : info.errors)
    if (e.find(what) != std::string::npos) return true;
  return false;
}

TEST(StreamChecker, ReportsEachBrokenRule) {
  SamplePage page;
  page.previewPosition = 2;
  page.blocks = 2;
  const Bytes good = encodeSamplePage(page);
  // The unchanged stream must pass first; otherwise a failure below would say nothing about the
  // changed byte.
  ASSERT_TRUE(isValidStream(good));
  const StreamInfo info = checkStream(good);

  // A command starts with "##", then the code at bytes 2 and 3, the big-endian length at 4 to 7
  // and the payload from 8. So +3 changes the code and +8+n changes payload byte n. Setting byte 5
  // to 1 adds 65536 to a length that fits 16 bits.
  struct Case {
    const char* name;
    std::function<void(Bytes&)> mutate;
    const char* expected;
  } cases[] = {
      {"lead-in byte", [](Bytes& s) { s[100] = 1; }, "lead-in"},
      {"start magic", [](Bytes& s) { s[2432 + 2] = 0; }, "start record magic"},
      {"pass total", [](Bytes& s) { s[2432 + 14] = 7; }, "pass total"},
      {"padding byte", [&](Bytes& s) { s[offsetOf(s, 0x57) + 17] = 9; }, "non-zero padding"},
      {"raster length above 16 bits", [&](Bytes& s) { s[offsetOf(s, 0x63) + 5] = 1; }, "raster length"},
      {"end graphic first line", [&](Bytes& s) { s[offsetOf(s, 0x51) + 8 + 3] ^= 1; }, "end graphic first line"},
      {"layout block size", [&](Bytes& s) { s[offsetOf(s, 0x54) + 8 + 19] ^= 4; }, "block size"},
      {"layout line count", [&](Bytes& s) { s[offsetOf(s, 0x54) + 8 + 32 + 27] ^= 1; }, "line count"},
      {"layout copy of start graphic", [&](Bytes& s) { s[offsetOf(s, 0x54) + 8 + 3] ^= 1; }, "start graphic copy"},
      {"dot count entry", [&](Bytes& s) { s[offsetOf(s, 0x53) + 8 + 16] = 5; }, "dot count entry"},
      {"footer size", [&](Bytes& s) { s[info.endRecordOffset + 15] ^= 4; }, "footer size"},
      {"end job id", [&](Bytes& s) { s[info.endRecordOffset + 9] ^= 1; }, "end record job id"},
      {"trailer too short", [](Bytes& s) { s.resize(s.size() - 4); }, "trailer"},
      {"trailer a block too long", [](Bytes& s) { s.resize(s.size() + 2048); }, "trailer"},
      {"trailer byte", [](Bytes& s) { s.back() = 1; }, "trailer"},
      {"missing end graphic", [&](Bytes& s) { s[offsetOf(s, 0x51) + 3] = 0x52; }, "inside block"},
      {"raster before any line number",
       [&](Bytes& s) {
         // The order matters: the second lookup walks the stream already changed here, so it can
         // find the command that was just recoded from 0x56 to 0x0b.
         s[offsetOf(s, 0x56, 0) + 3] = 0x0b;
         s[offsetOf(s, 0x0b, 0) + 8] = 0;
       },
       "before any line"},
      {"planes out of order", [&](Bytes& s) { s[offsetOf(s, 0x5a) + 3] = 0x57; }, "out of order"},
      {"header order", [&](Bytes& s) { s[offsetOf(s, 0x2c) + 3] = 0x2e; }, "print mode"},
      {"command past the end", [&](Bytes& s) { s[offsetOf(s, 0x53) + 6] = 0x7F; }, "past the stream"},
  };
  for (const Case& c : cases) {
    // Each case changes a fresh copy, so faults do not pile up from one case to the next.
    Bytes bad = good;
    c.mutate(bad);
    const StreamInfo r = checkStream(bad);
    EXPECT_FALSE(r.ok()) << c.name;
    // Failing is not enough; the stream must fail for the expected reason. The message tests for
    // an empty list before it reads errors[0].
    EXPECT_TRUE(mentions(r, c.expected)) << c.name << ": " << (r.errors.empty() ? "" : r.errors[0]);
  }
}

TEST(StreamChecker, ReadsBlocksAndFooterOfAGoodStream) {
  SamplePage page;
  page.previewPosition = 1;
  page.blocks = 2;
  const Bytes s = encodeSamplePage(page);
  const StreamInfo info = checkStream(s);
  ASSERT_TRUE(info.ok());
  EXPECT_EQ(info.blockCount, 2);
  ASSERT_EQ(info.blocks.size(), 2u);
  EXPECT_EQ(info.blocks[0].firstDataLine, 10);
  EXPECT_EQ(info.blocks[1].firstDataLine, 11);
  EXPECT_EQ(info.blocks[0].lineCount, 4u);
  EXPECT_EQ(info.blocks[1].rasterCount, 8);
  // The trailer is at least 2048 bytes and brings the stream to a multiple of 2048. If the end
  // record finished at offset 5000, 1144 bytes would reach a boundary but be too few, so the
  // trailer would take 3192 and end at 8192.
  EXPECT_EQ(s.size() % 2048, 0u);
  EXPECT_GE(info.trailerSize, 2048u);
  // The preview before the blocks comes right after the header.
  const auto previews = info.find(0x65);
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_LT(previews[0]->offset, info.find(0x50)[0]->offset);
}

TEST(StreamChecker, InterleavedWhiteOnlyWhenAsked) {
  struct Case {
    std::vector<std::uint16_t> planes;  // of each line of a block with colour and white
    bool strict, interleaved;           // valid under the default rules, with interleaved white
  };
  // In the second row the default rules see 0x5a after 0x5b as a step back. Split by set, colour
  // is 0x57, 0x5a and white is 0x5b, each in order. The last two rows step back within one set, so
  // splitting does not help them.
  const Case cases[] = {
      {{0x57, 0x5a, 0x63}, true, true},    // colour, then white (as the encoder writes a mixed block)
      {{0x57, 0x5b, 0x5a}, false, true},   // alternating (as the merge writes it)
      {{0x5a, 0x57, 0x5b}, false, false},  // colour out of order
      {{0x57, 0x5c, 0x5b}, false, false},  // white out of order
  };
  for (const Case& c : cases) {
    BuiltJob job = whiteColourJob(0);
    job.blocks[0].startGraphic[1] = 1;
    job.blocks[0].planes = c.planes;
    const Bytes bytes = buildJobFile(job);
    // The second plane differs in every row, so printing it (in decimal, 91 for 0x5b) tells which
    // case failed.
    EXPECT_EQ(checkStream(bytes).ok(), c.strict) << c.planes[1];
    EXPECT_EQ(checkStream(bytes, {.interleavedWhite = true}).ok(), c.interleaved) << c.planes[1];
  }
}

TEST(StreamSinkTest, PadsPerChannelAndFlushesInOrder) {
  StreamSink sink;
  const std::uint8_t a[3] = {1, 2, 3}, b[2] = {4, 5};
  EXPECT_EQ(StreamSink::callback(a, 3, &sink, 0, 0, 0), 0);
  EXPECT_EQ(StreamSink::callback(b, 2, &sink, 0, 1, 0), 0);
  EXPECT_EQ(StreamSink::callback(b, 2, &sink, 1, 0, 0), 0);  // 3 + 2 bytes since the last padding: 3 zeros
  EXPECT_EQ(StreamSink::callback(a, 3, &sink, 1, 1, 0), 0);  // 2 + 3: 3 zeros
  EXPECT_EQ(sink.out, (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
  // A flush without data moves the 8 bytes held for channel 1 behind the 8 already in out and
  // leaves the channel's buffer empty.
  EXPECT_EQ(StreamSink::callback(nullptr, 0, &sink, 0, 1, 1), 0);
  EXPECT_EQ(sink.out, (Bytes{1, 2, 3, 4, 5, 0, 0, 0, 4, 5, 1, 2, 3, 0, 0, 0}));
  EXPECT_TRUE(sink.temp[1].empty());
  // Five calls have been made so far, the flush included. The next is the sixth and succeeds; the
  // one after it is the seventh and returns the default failResult, -1.
  sink.failAtCall = 7;
  EXPECT_EQ(StreamSink::callback(a, 3, &sink, 1, 0, 0), 0);
  EXPECT_EQ(StreamSink::callback(a, 3, &sink, 1, 0, 0), -1);
  // The sixth call adds 3 bytes and 1 zero to the 16 already there; the failed call adds nothing.
  EXPECT_EQ(sink.out.size(), 20u);
}

}  // namespace
