/*
 * Runs whole print pages through the pipeline's C functions and checks the command stream that
 * comes out. A page is opened with job records and a sink callback, gets strips from the top down,
 * then SVEndPage, then CloseSVImgProcessParam; the sink collects the bytes and checkStream splits
 * them into commands and blocks. PipelineTest sets up a temporary root with default data, and
 * runPage carries a synthetic page through that order. Other tests cover error codes that last
 * until the close, refused opens and handles, and trans files written by one pipeline and read by
 * another. The last test compares the RGBA split with a byte loop.
 */
#include "pipeline.h"

#include <gtest/gtest.h>
#include <png.h>

#include <random>

#include <array>
#include <random>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "auto_setting.h"
#include "cpu_features.h"
#include "pipeline_job.h"
#include "pipeline_layout.h"
#include "stream_checker.h"
#include "sv_result.h"
#include "temp_root.h"
#include "trans_file.h"

namespace vrn7::img {
namespace {

using test::StreamSink;
using testjob::JobSetup;

constexpr std::uint16_t kCmdStartGraphic = 0x0050;
constexpr std::uint16_t kCmdCompression = 0x000b;
constexpr std::uint16_t kCmdHeadFastMove = 0x0008;
constexpr std::uint16_t kCmdPreview = 0x0065;
constexpr std::uint16_t kCmdDotNum = 0x0053;
constexpr std::uint16_t kCmdEndGraphic = 0x0051;
// Searched for in the output to tell a finished stream from one that broke off; a page that failed
// must not contain these bytes.
constexpr std::uint8_t kEndMagic[] = {0x1B, 0x7C, 0x31, 0x30, 0x24};

// A page of kPageLines lines: colour discs with soft edges on a transparent background.
constexpr int kWidth = 200;
constexpr int kPageLines = 120;

// Builds lines first to first + lines - 1 of one fixed page. A pixel depends on its page line and
// not on its place in the strip, so cutting the page differently gives the same picture.
std::vector<unsigned char> rgbaStrip(int first, int lines) {
  std::vector<unsigned char> s(static_cast<std::size_t>(kWidth) * 4 * lines);
  for (int i = 0; i < lines; ++i) {
    const int y = first + i;
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = &s[(static_cast<std::size_t>(i) * kWidth + x) * 4];
      const int dx = x - 100, dy = y - 60;
      const int d = dx * dx + dy * dy;
      p[0] = static_cast<unsigned char>(x);
      p[1] = static_cast<unsigned char>(255 - 2 * y);
      p[2] = static_cast<unsigned char>((x * y) & 0xFF);
      p[3] = d < 2500 ? 255 : d < 3000 ? 128 : 0;
    }
  }
  return s;
}

// Result codes of one page in call order. When the open fails only openErr is filled; the other
// codes stay 0 and the stream stays empty, so openErr has to be looked at first.
struct PageRun {
  int openErr = 0;
  int stripRc = 0;
  int endRc = 0;
  int closeRc = 0;
  std::vector<std::uint8_t> stream;
};

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override { root_.writeDefaultData(); }

  // Carries one page from open to close. A failing strip ends the feeding, yet page end and close
  // still run, so a test can see whether the error lasts. A given clock goes through
  // Pipeline::Open, because the C open has no parameter for it.
  PageRun runPage(const JobSetup& setup, int lines = kPageLines, int failAtCall = 0, JobClock clock = nullptr,
                  int stripLines = 16) {
    _PRINT_INFO print{};
    _OUTPUT_INFO out{};
    testjob::makeJob(setup, print, out);
    StreamSink sink;
    sink.failAtCall = failAtCall;
    PageRun r;
    void* h = clock == nullptr
                  ? OpenSVImgProcessParam(kWidth, &sink, &StreamSink::callback, &r.openErr, print, out)
                  : Pipeline::Open(kWidth, &sink, &StreamSink::callback, print, out, &r.openErr, clock).release();
    // The two ways to open fail differently: an empty owner releases a null pointer, the C open
    // returns a handle of all ones.
    if (h == nullptr || isBadHandle(h)) return r;
    for (int y = 0; y < lines && r.stripRc == 0; y += stripLines) {
      // The last strip shrinks to what is left: 120 lines in strips of 7 make 17 full strips and
      // one of a single line.
      const int n = std::min(stripLines, lines - y);
      auto strip = rgbaStrip(y, n);
      r.stripRc = SVImgProcess_RGBA(h, strip.data(), _SV_IMAGE_INFO{0, kWidth, n}, y, 0, 0);
    }
    r.endRc = SVEndPage(h, 0);
    r.closeRc = CloseSVImgProcessParam(h);
    // Copied after the close, so that bytes written by page end or close are included.
    r.stream = sink.out;
    return r;
  }

  // A pipeline of kWidth pixels for the job; all ones with *err set when the open fails.
  static void* Open(const JobSetup& setup, StreamSink& sink, int* err) {
    _PRINT_INFO print{};
    _OUTPUT_INFO out{};
    testjob::makeJob(setup, print, out);
    return OpenSVImgProcessParam(kWidth, &sink, &StreamSink::callback, err, print, out);
  }

  // GoogleTest builds a new fixture for each test, so data written by one test cannot reach the
  // next.
  test::TempRoot root_;
};

bool hasEndRecord(const std::vector<std::uint8_t>& s) {
  return std::search(s.begin(), s.end(), std::begin(kEndMagic), std::end(kEndMagic)) != s.end();
}

TEST_F(PipelineTest, StreamOrderByPreviewPositionAndBlocks) {
  struct Case {
    const char* name;
    JobSetup setup;
    int blocks;
  };
  JobSetup colour;
  colour.inkSet = 0;
  colour.whiteLevel = 2;
  JobSetup white1;  // row 19: one block with white and colour
  JobSetup white2;  // row 6: a white block, then white and colour
  white2.whiteVolume = 1080;
  white2.whiteLevel = 0;
  JobSetup white3 = white2;  // rows 43: two white blocks and a colour block
  white3.whiteVolume = 720;
  white3.pauseWhite = true;
  white3.pauseColour = true;
  const Case cases[] = {{"colour only", colour, 1},
                        {"one block", white1, 1},
                        {"two blocks", white2, 2},
                        {"three blocks", white3, 3}};
  for (const Case& c : cases) {
    for (int pp : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << c.name << ", preview position " << pp);
      JobSetup setup = c.setup;
      setup.previewPosition = pp;
      const PageRun r = runPage(setup);
      ASSERT_EQ(r.openErr, 0);
      EXPECT_EQ(r.stripRc, 0);
      EXPECT_EQ(r.endRc, 0);
      EXPECT_EQ(r.closeRc, 0);
      const test::StreamInfo info = test::checkStream(r.stream);
      ASSERT_TRUE(info.ok()) << ::testing::PrintToString(info.errors);
      EXPECT_EQ(info.blockCount, c.blocks);
      ASSERT_EQ(static_cast<int>(info.blocks.size()), c.blocks);
      // Where the preview sits: after the header, or last before the end record, or nowhere.
      std::size_t previewAt = info.commands.size(), headerEnd = 0, firstBlock = 0;
      // previewAt starts at the number of commands, which no index reaches, and so stands for no
      // preview. firstBlock uses 0 in the same way, which works because header commands come
      // before the first block.
      for (std::size_t i = 0; i < info.commands.size(); ++i) {
        if (info.commands[i].code == kCmdPreview) previewAt = i;
        if (info.commands[i].code == kCmdHeadFastMove) headerEnd = i;
        if (info.commands[i].code == kCmdStartGraphic && firstBlock == 0) firstBlock = i;
      }
      if (pp == 0) {
        EXPECT_EQ(previewAt, info.commands.size());
      } else if (pp == 1) {
        EXPECT_EQ(previewAt, headerEnd + 1);
        EXPECT_EQ(firstBlock, headerEnd + 2);
      } else {
        // The end record is not counted among the commands, so the preview is the last entry of
        // the list.
        EXPECT_EQ(previewAt, info.commands.size() - 1);
      }
      if (pp != 0) {
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        const test::StreamCommand& prev = info.commands[previewAt];
        ASSERT_TRUE(png_image_begin_read_from_memory(&img, prev.payload.data(), prev.payload.size()));
        EXPECT_EQ(img.width, 138u);
        EXPECT_EQ(img.height, 155u);
        // Only the PNG header was read, so libpng still holds its read state.
        // png_image_finish_read would have released it.
        png_image_free(&img);
      }
    }
  }
}

// PackBits as the band output writes it.
std::vector<std::uint8_t> unpack(std::span<const std::uint8_t> in) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < in.size();) {
    // A header byte below 128 copies the next h + 1 bytes, a higher one repeats the next byte 257
    // - h times. So 2 copies three bytes, and 254 gives three equal ones.
    const std::uint8_t h = in[i++];
    if (h < 128) {
      out.insert(out.end(), in.begin() + i, in.begin() + i + h + 1);
      i += h + 1;
    } else {
      out.insert(out.end(), 257 - h, in[i++]);
    }
  }
  return out;
}

// Dots by output slot (0 K, 1 Y, 2 C, 3 M, 4 white, 5 second white) counted from the raster
// commands of one block.
std::array<std::uint32_t, 6> countDots(const test::StreamInfo& info, int block) {
  std::array<std::uint32_t, 6> dots{};
  // Counts start commands: -1 covers the page header, and block 0 begins with the first start
  // command.
  int seen = -1;
  // Data is taken as compressed until a compression command inside this very block says 0;
  // commands of other blocks are skipped before they are looked at.
  bool compressed = true;
  for (const auto& c : info.commands) {
    if (c.code == kCmdStartGraphic) ++seen;
    if (seen != block) continue;
    if (c.code == kCmdCompression) compressed = c.payload[0] != 0;
    int slot = -1;
    // These four codes follow the slot order, so the difference is the slot. The two white planes
    // have codes outside that run.
    if (c.code >= 0x57 && c.code <= 0x5a) slot = c.code - 0x57;
    if (c.code == 0x63) slot = 4;
    if (c.code == 0x64) slot = 5;
    if (slot < 0) continue;
    // Raster data begins after 12 bytes of command head. One bit is one dot, so the head must not
    // reach the bit count below.
    const auto data = c.bytes.subspan(12);
    const std::vector<std::uint8_t> bytes =
        compressed ? unpack(data) : std::vector<std::uint8_t>(data.begin(), data.end());
    for (std::uint8_t b : bytes) dots[slot] += std::popcount(b);
  }
  return dots;
}

// Reads a 32-bit number with its most significant byte first. Widening before the shift keeps a
// high byte from being moved into the sign bit of an int.
std::uint32_t be32(std::span<const std::uint8_t> p, std::size_t o) {
  return std::uint32_t{p[o]} << 24 | std::uint32_t{p[o + 1]} << 16 | std::uint32_t{p[o + 2]} << 8 | p[o + 3];
}

// Works out the expected totals from the raster bits in the stream and compares them with the
// dot-count command of the same stream. A plane that is sent but not counted, or counted but not
// sent, therefore fails.
TEST_F(PipelineTest, DotCountAndInkAmountsFollowTheRasterData) {
  struct Case {
    const char* name;
    JobSetup setup;
  };
  JobSetup colour;
  colour.inkSet = 0;
  colour.whiteLevel = 2;
  JobSetup twoBlocks;
  twoBlocks.whiteVolume = 1080;
  twoBlocks.whiteLevel = 0;
  JobSetup stepped;  // row 21: white step 3, ink weight 1.375
  stepped.whiteVolume = 480;
  JobSetup high;  // 1200 dpi constants
  high.resolution = 3;
  high.whiteVolume = 800;
  high.whiteLevel = 4;
  const Case cases[] = {{"colour only", colour},
                        {"two blocks", twoBlocks},
                        {"white step", stepped},
                        {"high resolution", high}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageRun r = runPage(c.setup);
    ASSERT_EQ(r.openErr, 0);
    ASSERT_EQ(r.closeRc, 0);
    const test::StreamInfo info = test::checkStream(r.stream);
    ASSERT_TRUE(info.ok()) << ::testing::PrintToString(info.errors);

    _PRINT_INFO print{};
    _OUTPUT_INFO out{};
    testjob::makeJob(c.setup, print, out);
    // The layout supplies what the raster data does not show: how many passes a block has, whether
    // its white is doubled and which ink weight applies.
    PageLayout layout;
    ASSERT_TRUE(makePageLayout(print, out, layout));
    // Sums per plane group in float, in the driver's order.
    std::array<std::uint32_t, 8> large{};
    for (int b = 0; b < layout.blocks; ++b) {
      const auto dots = countDots(info, b);
      const _LAYER_INFO& l = layout.layers[b];
      std::array<std::uint32_t, 6> slot = dots;
      // The plane appears once in the stream but is printed twice, so its dots count in both white
      // slots.
      if (l.whiteDouble != 0 && l.secondWhitePlane == -1) slot[5] = slot[4];  // same plane twice
      const float weight = std::array{1.0f, 1.125f, 1.25f, 1.375f, 1.5f}[l.whiteStep];
      for (int s = 0; s < 6; ++s) {
        const float w = s < 4 ? 1.0f : weight;
        // Fractions are cut per block, before the sum, because cutting once at the end could give
        // another total. 1001 white dots at weight 1.375 count as 1376, not 1376.375.
        large[s] += static_cast<std::uint32_t>(static_cast<float>(slot[s] * l.passCount) * w);
      }
    }
    const bool hr = c.setup.resolution == 3;
    std::array<float, 8> est{};
    for (int g = 0; g < 8; ++g) {
      // Colour and white share one factor per dot except at resolution 3, where groups 0 to 3 and
      // the white groups differ. The values stay in float because the whole numbers derived from
      // them below are compared exactly.
      const float a = !hr ? 3.8e-5f : g < 4 ? 1.6e-5f : 2e-5f;
      est[g] = static_cast<float>(large[g]) * a;  // 1-bit planes: large dots only
      if (g >= 4) est[g] = est[g] / 0.95f;
    }
    const auto dotCmds = info.find(kCmdDotNum);
    ASSERT_EQ(dotCmds.size(), 1u);
    const auto p = dotCmds[0]->payload;
    // The pipeline sends the with-white form: entries 0..3 white 4 + 5, then K, M, C, Y.
    const std::uint32_t whiteSum = large[4] + large[5];
    // Slots run K, Y, C, M while the command lists K, M, C, Y, hence the order 0, 3, 2, 1.
    const std::uint32_t colourOrder[4] = {large[0], large[3], large[2], large[1]};
    for (int e = 0; e < 4; ++e) {
      // Entries are 16 bytes apart and the count compared here sits at offset 4. Eight entries
      // fill 128 bytes, so the two ink amounts follow at 128 and 132.
      EXPECT_EQ(be32(p, 16 * e + 4), whiteSum) << "entry " << e;
      EXPECT_EQ(be32(p, 16 * (e + 4) + 4), colourOrder[e]) << "entry " << e + 4;
    }
    const float whiteEst = est[4] + est[5];
    const float colourEst = est[0] + est[1] + est[2] + est[3];
    // Ink that is not used costs nothing; used ink gets a fixed share on top of its dots. The 5
    // rounds the division by 10 to the nearest whole number: an estimate of 10 gives (40 + 200 +
    // 5) / 10 = 24.5, cut to 24.
    const auto whiteInk = whiteEst == 0.0f ? 0u : static_cast<std::uint32_t>((4.0f * whiteEst + 200.0f + 5.0f) / 10.0f);
    const auto colourInk = colourEst == 0.0f ? 0u : static_cast<std::uint32_t>((colourEst + 60.0f + 5.0f) / 10.0f);
    EXPECT_EQ(be32(p, 128), whiteInk);
    EXPECT_EQ(be32(p, 132), colourInk);
    // Rules out a blank page, on which the comparisons above would hold with nothing but zeros.
    EXPECT_GT(whiteSum + large[0] + large[1] + large[2] + large[3], 0u);
  }
}

// A constant time, so that two runs of the same page cannot differ through the clock.
std::uint32_t fixedClock() { return 0x2F000000u; }

// Strip borders must leave no trace in the output, so whatever a line needs from its neighbours
// has to be carried from one strip to the next. Strips of 16, 7 and 1 lines put the borders in
// different places.
TEST_F(PipelineTest, SamePageSameBytesWhateverTheStrips) {
  JobSetup setup;
  setup.whiteVolume = 1080;
  setup.whiteLevel = 0;
  const PageRun a = runPage(setup, kPageLines, 0, fixedClock, 16);
  const PageRun b = runPage(setup, kPageLines, 0, fixedClock, 7);
  const PageRun c = runPage(setup, kPageLines, 0, fixedClock, 1);
  ASSERT_EQ(a.closeRc, 0);
  EXPECT_TRUE(test::isValidStream(a.stream));
  EXPECT_EQ(a.stream, b.stream);
  EXPECT_EQ(a.stream, c.stream);
}

TEST_F(PipelineTest, FailedPageIsNeverReportedComplete) {
  {
    // A strip wider than the page is refused and stops the page.
    StreamSink sink;
    int err = 0;
    void* h = Open(JobSetup{}, sink, &err);
    ASSERT_FALSE(isBadHandle(h));
    auto strip = rgbaStrip(0, 4);
    std::vector<unsigned char> wide(static_cast<std::size_t>(kWidth + 8) * 4 * 4, 0);
    EXPECT_EQ(SVImgProcess_RGBA(h, strip.data(), _SV_IMAGE_INFO{0, kWidth, 4}, 0, 0, 0), 0);
    EXPECT_EQ(SVImgProcess_RGBA(h, wide.data(), _SV_IMAGE_INFO{0, kWidth + 8, 4}, 4, 0, 0), kErrPipelineStrip);
    // The first error sticks: page end and close repeat it, so a caller that looks only at the
    // last code still learns that the page is incomplete.
    EXPECT_EQ(SVEndPage(h, 0), kErrPipelineStrip);
    EXPECT_EQ(CloseSVImgProcessParam(h), kErrPipelineStrip);
    EXPECT_FALSE(hasEndRecord(sink.out));
  }
  // A failing write in the middle of the page: its code comes back from page end and close.
  const PageRun whole = runPage(JobSetup{});
  ASSERT_EQ(whole.closeRc, 0);
  for (int failAt : {40, 60}) {
    const PageRun r = runPage(JobSetup{}, kPageLines, failAt);
    // The failed write may show up in a strip or only at page end, so the first code that is not 0
    // is the one the later calls have to repeat.
    const int failure = r.stripRc != 0 ? r.stripRc : r.endRc;
    EXPECT_LT(failure, 0) << failAt;
    EXPECT_EQ(r.endRc, failure);
    EXPECT_EQ(r.closeRc, failure);
    EXPECT_FALSE(hasEndRecord(r.stream)) << failAt;
  }
  {
    // Close without page end writes no end record either.
    StreamSink sink;
    int err = 0;
    void* h = Open(JobSetup{}, sink, &err);
    EXPECT_EQ(CloseSVImgProcessParam(h), kErrPipelineNotEnded);
    EXPECT_FALSE(hasEndRecord(sink.out));
  }
}

TEST_F(PipelineTest, OpenRefusals) {
  struct Case {
    const char* name;
    int width;
    JobSetup setup;
    int err;
  };
  JobSetup noRow;
  noRow.whiteVolume = 5000;
  JobSetup noTrans;
  noTrans.transMode = 2;  // empty path
  JobSetup badChoke;
  // Reaches the record because the default ink set is 2; makeJob sets the choke to 0 for the
  // others.
  badChoke.choke = -3;
  JobSetup badPreview;
  badPreview.previewPosition = 3;
  const Case cases[] = {
      {"zero width", 0, JobSetup{}, kErrPipelineWidth},
      {"width beyond 16-bit offsets", kMaxPageWidth + 1, JobSetup{}, kErrPipelineWidth},
      {"no layout row", kWidth, noRow, kErrPipelineOpen},
      {"negative choke", kWidth, badChoke, kErrPipelineOpen},
      {"preview position unknown to readers", kWidth, badPreview, kErrPipelineOpen},
      {"trans file missing", kWidth, noTrans, transfile::kErrOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _PRINT_INFO print{};
    _OUTPUT_INFO out{};
    testjob::makeJob(c.setup, print, out);
    StreamSink sink;
    int err = 0;
    // A refused open has to return the failed handle and also store the reason through err, since
    // the handle carries none.
    EXPECT_TRUE(isBadHandle(OpenSVImgProcessParam(c.width, &sink, &StreamSink::callback, &err, print, out)));
    EXPECT_EQ(err, c.err);
  }
  // Null and the handle of a failed open are both turned away before use. The two process
  // functions share a code, while page end and close each return their own.
  EXPECT_EQ(SVImgProcess(nullptr, nullptr, _SV_IMAGE_INFO{0, 1, 1}, 0, 0, 0), kErrPipelineProcessHandle);
  EXPECT_EQ(SVImgProcess_RGBA(failedHandle(), nullptr, _SV_IMAGE_INFO{0, 1, 1}, 0, 0, 0), kErrPipelineProcessHandle);
  EXPECT_EQ(SVEndPage(nullptr, 0), kErrPipelineEndPageHandle);
  EXPECT_EQ(CloseSVImgProcessParam(failedHandle()), kErrPipelineCloseHandle);
}

// Handles are void pointers, so the compiler cannot tell a pipeline from a trans-file writer and
// the check must happen at run time.
TEST_F(PipelineTest, AHandleOfAnotherStageIsRefused) {
  JobSetup setup;
  setup.transMode = 1;
  StreamSink sink;
  int err = 0;
  void* h = Open(setup, sink, &err);
  ASSERT_FALSE(isBadHandle(h)) << err;
  void* w = OpenSVMakeTransFileParam(h, kWidth, 0, 1, &err);
  ASSERT_FALSE(isBadHandle(w)) << err;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * 3, 255);
  // The trans-file writer's handle is no pipeline: nothing runs on it.
  EXPECT_EQ(SVImgProcess(w, rgb.data(), _SV_IMAGE_INFO{0, kWidth, 1}, 0, 0, 0), kErrPipelineProcessHandle);
  EXPECT_EQ(SVEndPage(w, 0), kErrPipelineEndPageHandle);
  EXPECT_EQ(CloseSVImgProcessParam(w), kErrPipelineCloseHandle);
  EXPECT_TRUE(isBadHandle(OpenSVMakeTransFileParam(w, kWidth, 0, 1, &err)));
  // The refused calls must leave the writer usable. It is closed before the pipeline it was opened
  // on, because its output goes to that pipeline's sink.
  EXPECT_EQ(CloseSVMakeTransFileParam(w), 0);
  EXPECT_EQ(SVEndPage(h, 0), 0);
  EXPECT_EQ(CloseSVImgProcessParam(h), 0);
}

TEST_F(PipelineTest, TransModeOneOutputIsExactlyTheTransFile) {
  JobSetup setup;
  setup.transMode = 1;
  StreamSink sink;
  int err = 0;
  void* h = Open(setup, sink, &err);
  ASSERT_FALSE(isBadHandle(h)) << err;
  // In this mode the open sends no print header, otherwise the output could not be a trans file
  // from its first byte.
  EXPECT_TRUE(sink.out.empty());
  void* w = OpenSVMakeTransFileParam(h, kWidth, 0, 1, &err);
  ASSERT_FALSE(isBadHandle(w)) << err;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * 3, 255);
  // One grey pixel on a white line. Its channels are equal, so the grey value can only be 100.
  rgb[3 * 50] = rgb[3 * 50 + 1] = rgb[3 * 50 + 2] = 100;
  EXPECT_EQ(SVMakeTransFile(w, rgb.data(), _SV_IMAGE_INFO{0, kWidth, 1}, 7), 0);
  EXPECT_EQ(CloseSVMakeTransFileParam(w), 0);
  EXPECT_EQ(SVEndPage(h, 0), 0);
  EXPECT_EQ(CloseSVImgProcessParam(h), 0);
  // Header, line 7's number record and one data record with a single grey byte.
  ASSERT_EQ(sink.out.size(), 16u + 16u + 16u);
  EXPECT_EQ(sink.out[0], '#');
  EXPECT_EQ(sink.out[16 + 3], 0x56);
  EXPECT_EQ(sink.out[16 + 9], 7);
  // The data record starts at 32 and its data after a 12-byte head, so the grey byte lands at 44.
  // The record is still 16 bytes long, as the total size shows.
  EXPECT_EQ(sink.out[32 + 12], 100);
  EXPECT_EQ(OpenSVMakeTransFileParam(nullptr, kWidth, 0, 1, &err), failedHandle());
  EXPECT_EQ(err, transfile::kErrEncoder);
}

TEST_F(PipelineTest, TransModeTwoTakesInkAwayWhereTheMaskSaysSo) {
  // A trans file that removes everything on lines 0..59 and nothing below.
  StreamSink fileSink;
  {
    JobSetup writeSetup;
    writeSetup.transMode = 1;
    int err = 0;
    void* h = Open(writeSetup, fileSink, &err);
    ASSERT_FALSE(isBadHandle(h)) << err;
    void* w = OpenSVMakeTransFileParam(h, kWidth, 0, 1, &err);
    std::vector<unsigned char> black(static_cast<std::size_t>(kWidth) * 3 * 60, 0);
    ASSERT_EQ(SVMakeTransFile(w, black.data(), _SV_IMAGE_INFO{0, kWidth, 60}, 0), 0);
    EXPECT_EQ(CloseSVMakeTransFileParam(w), 0);
    EXPECT_EQ(SVEndPage(h, 0), 0);
    EXPECT_EQ(CloseSVImgProcessParam(h), 0);
  }
  const std::string path = (root_.root() / "mask.trans").string();
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(fileSink.out.data(), 1, fileSink.out.size(), f);
    std::fclose(f);
  }
  JobSetup setup;
  setup.inkSet = 0;
  setup.whiteLevel = 2;
  setup.transMode = 2;
  _PRINT_INFO print{};
  _OUTPUT_INFO out{};
  testjob::makeJob(setup, print, out);
  std::strcpy(out.transPath, path.c_str());
  StreamSink sink;
  int err = 0;
  void* h = OpenSVImgProcessParam(kWidth, &sink, &StreamSink::callback, &err, print, out);
  ASSERT_FALSE(isBadHandle(h)) << err;
  // The same dark value on all 120 lines, so lines missing from the output can only come from the
  // mask.
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * 3 * kPageLines, 30);
  EXPECT_EQ(SVImgProcess(h, rgb.data(), _SV_IMAGE_INFO{0, kWidth, kPageLines}, 0, 0, 0), 0);
  EXPECT_EQ(SVEndPage(h, 0), 0);
  EXPECT_EQ(CloseSVImgProcessParam(h), 0);
  const test::StreamInfo info = test::checkStream(sink.out);
  ASSERT_TRUE(info.ok()) << ::testing::PrintToString(info.errors);
  ASSERT_EQ(info.blocks.size(), 1u);
  EXPECT_EQ(info.blocks[0].firstDataLine, 60);  // nothing printed where the mask is 0
  EXPECT_EQ(info.blocks[0].lineCount, static_cast<std::uint32_t>(kPageLines - 60));

  // A trans file made for another width is refused at open.
  int err2 = 0;
  EXPECT_TRUE(isBadHandle(OpenSVImgProcessParam(kWidth + 8, &sink, &StreamSink::callback, &err2, print, out)));
  EXPECT_EQ(err2, transfile::kErrWidth);
}

// Records with values from the whole range the fields can hold, valid or not: every call gives
// 0 or a negative code, and a page whose calls all gave 0 is a well-formed stream.
TEST_F(PipelineTest, RandomRecordsGiveCodesOrWellFormedStreams) {
  // The seed is fixed, so an iteration that fails fails again in the next run. Adding or moving a
  // draw changes the records that follow it.
  std::mt19937 rng(1);
  // Mostly the first (valid) value, so that a good share of the pages open.
  auto pick = [&](std::initializer_list<int> v) {
    // Seven times in ten the first value, otherwise an even draw that can hit it again. With five
    // values the first one comes up with 0.7 + 0.3 / 5 = 0.76.
    return rng() % 10 < 7 ? *v.begin() : *(v.begin() + rng() % v.size());
  };
  int opened = 0;
  for (int iter = 0; iter < 400; ++iter) {
    testjob::JobSetup setup;
    setup.inkSet = pick({0, 1, 2, 3, 4, -1});
    setup.resolution = pick({0, 1, 2, 3, 7});
    setup.choke = pick({0, 1, 3, 10, -1});
    setup.whiteVolume = pick({0, 200, 400, 800, 1440, -5});
    setup.whiteLevel = pick({0, 1, 2, 3, 4, 5});
    setup.pauseWhite = rng() % 2;
    setup.pauseColour = rng() % 2;
    setup.previewPosition = pick({0, 1, 2, 3});
    setup.platenWidth = pick({700, 1600, 0, -5, 1234});
    setup.platenHeight = pick({800, 1800, 0, 3});
    setup.whiteInType = pick({0, 1, 2, 3, 4});
    _PRINT_INFO print;
    _OUTPUT_INFO out;
    testjob::makeJob(setup, print, out);
    print.compressionType = pick({0, 1, 2, 3});
    print.compressionRatio = pick({99, 0, 200});
    print.copyCount = pick({1, 1000, 0, -3});
    print.headFastMove = static_cast<signed char>(pick({0, 1, 2}));
    print.checksumMode = static_cast<signed char>(pick({0, 0, 1, 2}));
    out.whiteData.whiteMinIndex = pick({0, 3, 7, 8});
    out.whiteData.whiteExtra = pick({0, 1});
    out.whiteData.whiteCalLevel = pick({0, 20, 40, 99});
    out.whiteData.whiteVolumeLevel = pick({1, 5, 13, 0, 50});
    out.highlightLevel = pick({0, 5, 10, 12});
    out.chromaLevel = pick({0, 10, 40, 90});
    out.brightnessLevel = pick({0, 10, 90});
    out.improveLevel = pick({0, 10, 90});
    out.transColorOn = static_cast<signed char>(rng() % 2);
    out.transTolerance = pick({1, 10, 0, -3});
    out.planeMask = pick({0, 8, 15});
    out.dotSizeMask = pick({0, 4, 7});
    out.autoSettingOn = rng() % 4 ? 1 : 0;
    // Set only when automatic setting is off, which happens in about one iteration of four;
    // otherwise the cleared record keeps 0.
    if (!out.autoSettingOn) out.binarizationType = pick({0, 1, 2, 3, 4, 5, 6, 9});
    test::StreamSink sink;
    int err = 0;
    const int width = pick({1, 7, 64, 200});
    void* h = OpenSVImgProcessParam(width, &sink, &test::StreamSink::callback, &err, print, out);
    if (isBadHandle(h)) {
      EXPECT_LT(err, 0);
      continue;
    }
    ++opened;
    // Holds nine RGBA lines. The RGB call below reads five lines from the same buffer, which take
    // less room even with padded lines.
    std::vector<unsigned char> strip(static_cast<size_t>(width) * 4 * 9);
    for (auto& b : strip) b = static_cast<unsigned char>(rng());
    int rc = SVImgProcess_RGBA(h, strip.data(), _SV_IMAGE_INFO{0, width, 9}, 0, 0, 0);
    rc = std::min(rc, SVImgProcess(h, strip.data(), _SV_IMAGE_INFO{0, width, 5}, 9, 0, 0));
    rc = std::min(rc, SVImgProcess(h, nullptr, _SV_IMAGE_INFO{0, width, 3}, 14, 0, 0));
    rc = std::min(rc, SVEndPage(h, 0));
    rc = std::min(rc, CloseSVImgProcessParam(h));
    EXPECT_LE(rc, 0);
    if (rc == 0) {
      EXPECT_TRUE(test::isValidStream(sink.out)) << iter;
    }
  }
  // Without this bound the loop could pass with nothing but refused opens.
  EXPECT_GT(opened, 40);
}

TEST_F(PipelineTest, ShortAndBlankPagesStillMakeCompleteStreams) {
  struct Case {
    const char* name;
    int lines;
    int choke;
  };
  // Output lags behind input by the choke delay. With 2 lines and a choke of 5 the page ends
  // before that delay has passed, so page end must bring out the waiting lines. A page without
  // lines still needs its complete frame.
  const Case cases[] = {{"shorter than the choke delay", 2, 5},
                        {"one line", 1, 3},
                        {"no lines", 0, 3},
                        {"no choke", 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobSetup setup;
    setup.choke = c.choke;
    const PageRun r = runPage(setup, c.lines);
    ASSERT_EQ(r.openErr, 0);
    EXPECT_EQ(r.endRc, 0);
    EXPECT_EQ(r.closeRc, 0);
    EXPECT_TRUE(test::isValidStream(r.stream));
  }
  // Blank strips (null pixels) and a narrower strip are fine too.
  StreamSink sink;
  int err = 0;
  void* h = Open(JobSetup{}, sink, &err);
  EXPECT_EQ(SVImgProcess(h, nullptr, _SV_IMAGE_INFO{0, kWidth, 10}, 0, 0, 0), 0);
  // 51 pixels take 153 bytes, rounded up to a multiple of four, so the second line starts at byte
  // 156. That equals 52 pixels, hence the size of the buffer.
  std::vector<unsigned char> narrow(static_cast<std::size_t>(52) * 3 * 2, 0);  // stride 156
  EXPECT_EQ(SVImgProcess(h, narrow.data(), _SV_IMAGE_INFO{0, 51, 2}, 10, 0, 0), 0);
  EXPECT_EQ(SVEndPage(h, 0), 0);
  // No strip is accepted after page end. The refusal does not spoil the page that is already
  // finished, so the close below still gives 0.
  EXPECT_EQ(SVImgProcess(h, nullptr, _SV_IMAGE_INFO{0, kWidth, 1}, 12, 0, 0), kErrPipelineStrip);
  EXPECT_EQ(CloseSVImgProcessParam(h), 0);
  EXPECT_TRUE(test::isValidStream(sink.out));
}

// The RGBA split of the strip loop, word by word, against the plain byte copy on every length
// around the four-pixel step.
TEST(PipelineRgba, SplitMatchesTheByteLoop) {
  std::mt19937 rng(5);
  // Runs 0 to 69 pixels twice, first capped to the baseline path, then with the wide one: at = 75
  // means 5 pixels on the wide path.
  for (std::size_t at = 0; at < 2 * 70; ++at) {
    // Both vector paths where the processor has the wide one, lengths around its eight pixels.
    const auto level = at < 70 ? SimdLevel::kBaseline : SimdLevel::kAvx2;
    const std::size_t n = at % 70;
    if (!simdAvailable(level)) continue;
    const ScopedSimdCap cap(level);
    std::vector<unsigned char> rgba(4 * n + 3);  // bytes after the pixels are never read
    for (auto& b : rgba) b = static_cast<unsigned char>(rng());
    // The extra 0xEE byte behind each output catches a store past the last pixel: the expected
    // vectors are copied from these and keep it, and whole vectors are compared.
    std::vector<unsigned char> rgb(3 * n + 1, 0xEE), alpha(n + 1, 0xEE);
    std::vector<unsigned char> wantRgb(rgb), wantAlpha(alpha);
    for (std::size_t x = 0; x < n; ++x) {
      for (int c = 0; c < 3; ++c) wantRgb[3 * x + c] = rgba[4 * x + c];
      wantAlpha[x] = rgba[4 * x + 3];
    }
    splitRgba(rgba.data(), n, rgb.data(), alpha.data());
    EXPECT_EQ(rgb, wantRgb) << n << " pixels, level " << int(level);
    EXPECT_EQ(alpha, wantAlpha) << n << " pixels, level " << int(level);
  }
}

}  // namespace
}  // namespace vrn7::img
