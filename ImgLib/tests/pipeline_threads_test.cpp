// A page on several threads gives the stream of one thread, byte for byte, and fails the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "auto_setting.h"
#include "page_threads.h"
#include "pipeline.h"
#include "pipeline_job.h"
#include "stream_checker.h"
#include "temp_root.h"

namespace vrn7::img {
namespace {

using test::StreamSink;
using testjob::JobSetup;

// One thread stands first because the failure test takes its first run as the reference and reads
// this array in step with its list of results.
constexpr int kThreadCounts[] = {1, 2, 3, 4, 8};

// Each run gets the same time, so nothing that depends on the clock can make two streams differ.
std::uint32_t fixedClock() { return 0x2F000000u; }

// Photo-like lines: smooth fields with per-pixel grain, holes of no ink and a transparent margin.
void fillLine(int width, int y, int bytesPerPixel, unsigned char* p) {
  // The values depend on the position, the width and the pixel size alone, so a line is the same
  // whichever strip or run carries it. The shift by 27 keeps the top five bits, a grain of 0 to
  // 31, and the casts wrap: at y 0 a grain of 3 makes p[1] 258, stored as 2.
  for (int x = 0; x < width; ++x, p += bytesPerPixel) {
    const unsigned grain = (static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) >> 27;
    p[0] = static_cast<unsigned char>((x * 3 + y) / 2 + grain);
    p[1] = static_cast<unsigned char>(255 - y * 2 + grain);
    p[2] = static_cast<unsigned char>((x ^ y) + grain);
    if (bytesPerPixel == 4) {
      const bool margin = x < 6 || x >= width - 9 || (x / 17 + y / 13) % 5 == 0;
      p[3] = margin ? 0 : (x % 23 == 0 ? 128 : 255);
    }
  }
}

struct Page {
  int width = 181;
  int lines = 97;
  int stripLines = 16;
  int bytesPerPixel = 4;
  // With both at -1 no line counts as blank and no strip is cut short. The line blankTo itself
  // carries pixels again.
  int blankFrom = -1;  // lines from here to blankTo go as strips without pixels
  int blankTo = -1;
};

// Apart from setup, a default Job overrides nothing: records() skips a flag that is false and a
// number below zero.
struct Job {
  JobSetup setup;
  int binarization = -1;  // -1: the automatic setting's
  bool transparent = false;
  bool grey = false;
  int choke = -1;  // radius override in both directions
};

// When the open fails, runPage fills openErr alone, so threads stays 0 and the stream stays empty.
struct PageResult {
  int openErr = 0;
  int firstStripRc = 0;  // first negative strip result
  int endRc = 0;
  int closeRc = 0;
  int threads = 0;
  std::vector<std::uint8_t> stream;
};

class PipelineThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override { root_.writeDefaultData(); }

  // The grey white source goes in before SVAutoSetting, so the automatic choice is made with it in
  // place. The other overrides come after the call, which could otherwise replace them. The result
  // is false when the automatic setting fails.
  static bool records(const Job& job, _PRINT_INFO& print, _OUTPUT_INFO& out) {
    testjob::makeJob(job.setup, print, out);
    if (job.grey) out.whiteData.whiteInType = WHITE_IN_GREY;
    if (SVAutoSetting(&out) < 0) return false;
    out.autoSettingOn = 0;
    if (job.binarization >= 0) out.binarizationType = job.binarization;
    if (job.choke >= 0) out.whiteData.chokeRadiusX = out.whiteData.chokeRadiusY = job.choke;
    if (job.transparent) {
      out.transColorOn = 1;
      out.transColor = 0x40C080;
      out.transTolerance = 30;
    }
    return true;
  }

  static PageResult runPage(const Job& job, const Page& page, int threads, StreamSink& sink) {
    _PRINT_INFO print{};
    _OUTPUT_INFO out{};
    PageResult r;
    if (!records(job, print, out)) {
      r.openErr = -1;
      return r;
    }
    auto p = Pipeline::Open(page.width, &sink, &StreamSink::callback, print, out, &r.openErr, fixedClock, threads);
    if (!p) return r;
    r.threads = p->threads();
    // Rows are padded to a multiple of four bytes: 181 RGB pixels take 543 bytes and step by 544,
    // while 181 four-byte pixels fill 724 exactly.
    const std::size_t stride = (static_cast<std::size_t>(page.width) * page.bytesPerPixel + 3) / 4 * 4;
    std::vector<unsigned char> strip;
    for (int y = 0; y < page.lines && r.firstStripRc == 0;) {
      const bool blank = y >= page.blankFrom && y < page.blankTo;
      // A strip may not mix blank lines and lines with pixels, so it is cut at both borders. With
      // blanks from 30 to 61 and strips of 16, the strips start at 0, 16, 30, 46, 61, 77 and 93,
      // and the one at 16 has 14 lines.
      int n = std::min(page.stripLines, page.lines - y);
      if (blank) n = std::min(n, page.blankTo - y);
      if (!blank && y < page.blankFrom) n = std::min(n, page.blankFrom - y);
      // The buffer is refilled for the next strip, so processStrip must be done with the caller's
      // pixels when it returns, even if other threads still work on those lines.
      strip.assign(stride * static_cast<std::size_t>(n), 0);
      for (int i = 0; i < n; ++i)
        fillLine(page.width, y + i, page.bytesPerPixel, &strip[stride * static_cast<std::size_t>(i)]);
      r.firstStripRc = p->processStrip(blank ? nullptr : strip.data(), page.bytesPerPixel,
                                       _SV_IMAGE_INFO{0, page.width, n}, y, 0, 0);
      y += n;
    }
    // The page end is requested even after a failed strip, so that endRc and closeRc show the
    // answer in that state too. The stream is copied after Close, once the pipeline has finished
    // with the sink.
    r.endRc = p->endPage(0);
    r.closeRc = p->Close();
    r.stream = sink.out;
    return r;
  }

  test::TempRoot root_;
};

TEST_F(PipelineThreadsTest, SameStreamAtEveryThreadCount) {
  struct Case {
    const char* name;
    Job job;
    Page page;
  };
  auto job = [](int inkSet, int resolution, int binarization = -1) {
    Job j;
    j.setup.inkSet = inkSet;
    j.setup.resolution = resolution;
    // Ink sets 0 and 3 are the cases named colour only and black only below; the others keep the
    // white level that JobSetup starts with.
    if (inkSet == 0 || inkSet == 3) j.setup.whiteLevel = 2;
    j.binarization = binarization;
    return j;
  };
  Job transparent = job(2, 0);
  transparent.transparent = true;
  Job grey = job(2, 3);
  grey.grey = true;
  Job wideChoke = job(2, 0);
  wideChoke.choke = 9;
  Job noChoke = job(2, 3);
  noChoke.choke = 0;
  Job pauses = job(2, 3);
  pauses.setup.pauseWhite = true;
  pauses.setup.pauseColour = true;
  pauses.setup.whiteVolume = 720;
  Job twoBlocks = job(2, 0);
  twoBlocks.setup.whiteVolume = 1080;
  twoBlocks.setup.whiteLevel = 0;
  Job footerPreview = job(2, 0);
  footerPreview.setup.previewPosition = 2;
  Page rgb;
  rgb.bytesPerPixel = 3;
  Page shortPage;
  shortPage.lines = 3;
  Page oneLine;
  oneLine.lines = 1;
  oneLine.stripLines = 1;
  Page blankMiddle;
  blankMiddle.blankFrom = 30;
  blankMiddle.blankTo = 61;
  Page oddStrips;
  // 131 lines make 18 strips of 7 and a last one of 5. The page of 173 lines below goes in as a
  // single strip, since its limit is 200.
  oddStrips.stripLines = 7;
  oddStrips.lines = 131;
  Page bigStrips;
  bigStrips.stripLines = 200;
  bigStrips.lines = 173;
  const Case cases[] = {
      {"white and colour, variable (default), 600 dpi", job(2, 0), Page{}},
      {"white and colour, variable, 1200 dpi", job(2, 3), oddStrips},
      {"white and colour, tiravoln", job(2, 3, BINARIZATION_TIRAVOLN), Page{}},
      {"white and colour, qm13 1-bit (one state)", job(2, 3, BINARIZATION_QM13V2), Page{}},
      {"white and colour, qm13 2-bit (one state)", job(2, 3, BINARIZATION_QM13V4), oddStrips},
      {"white and colour, level mapping", job(2, 3, BINARIZATION_QM13V4_LEVEL), Page{}},
      {"white and colour, 2-bit colour 1-bit white (one state)", job(2, 3, BINARIZATION_QM13V4_COLOR_QM13V2_WHITE),
       Page{}},
      {"colour only, 600 dpi", job(0, 0), bigStrips},
      {"colour only, ordered dither", job(0, 0, BINARIZATION_ORDERED_DITHER), Page{}},
      {"colour only, tiravoln, RGB strips", job(0, 3, BINARIZATION_TIRAVOLN), rgb},
      {"white only", job(1, 3), Page{}},
      {"black only", job(3, 0), Page{}},
      {"transparent colour", transparent, Page{}},
      {"grey white", grey, Page{}},
      {"choke radius 9", wideChoke, oddStrips},
      {"no choke", noChoke, Page{}},
      {"separate white and colour blocks", pauses, Page{}},
      {"two white blocks", twoBlocks, oddStrips},
      {"preview in the footer", footerPreview, Page{}},
      {"page shorter than the choke delay", job(2, 0), shortPage},
      {"one line", job(2, 3), oneLine},
      {"blank strips in the middle", job(2, 0), blankMiddle},
      {"RGB strips, white and colour", job(2, 0), rgb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamSink one;
    const PageResult base = runPage(c.job, c.page, 1, one);
    // These checks end the test at once, because comparing against a failed reference would say
    // nothing.
    ASSERT_EQ(base.openErr, 0);
    ASSERT_EQ(base.threads, 1);
    ASSERT_EQ(base.endRc, 0);
    ASSERT_EQ(base.closeRc, 0);
    // Two nearly empty streams would also be equal, so the reference must hold real output.
    ASSERT_GT(base.stream.size(), 100u);
    for (int t : kThreadCounts) {
      SCOPED_TRACE("threads " + std::to_string(t));
      StreamSink sink;
      const PageResult r = runPage(c.job, c.page, t, sink);
      // The exact number is left open; what counts is that more than one thread runs just when
      // more than one was asked for.
      EXPECT_EQ(r.threads > 1, t > 1);
      EXPECT_EQ(r.firstStripRc, 0);
      EXPECT_EQ(r.endRc, 0);
      EXPECT_EQ(r.closeRc, 0);
      // A plain truth check keeps gtest from printing two whole streams when they differ; the
      // sizes are enough for a first look.
      EXPECT_TRUE(r.stream == base.stream) << r.stream.size() << " bytes against " << base.stream.size();
      EXPECT_EQ(sink.temp, one.temp);
    }
  }
}

// A send callback that fails or throws on the output thread stops the page at the same line with
// the same code as on one thread; nothing hangs and nothing is written after the failure.
TEST_F(PipelineThreadsTest, FailureOnTheOutputThreadIsTheStagesCode) {
  struct Case {
    const char* name;
    int failAtCall;
    bool throws;
  };
  const Case cases[] = {{"first line", 3, false},
                        {"in the page", 40, false},
                        {"late", 180, false},
                        {"thrown", 25, true}};
  Job job;
  job.setup.resolution = 3;
  Page page;
  page.lines = 150;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Sink : StreamSink {
      bool throws = false;
      int seen = 0;
      int at = 0;
    };
    auto callback = [](const unsigned char* data, int length, void* user, signed char pad, int channel,
                       signed char flush) -> int {
      auto* s = static_cast<Sink*>(user);
      // Calls are counted only once throws is set, which happens after Open. The counter matches
      // once, so a write that follows the exception would still reach the sink and show in the
      // stream.
      if (s->throws && ++s->seen == s->at) throw std::runtime_error("sink");
      return StreamSink::callback(data, length, user, pad, channel, flush);
    };
    std::vector<PageResult> runs;
    for (int t : kThreadCounts) {
      SCOPED_TRACE("threads " + std::to_string(t));
      Sink sink;
      _PRINT_INFO print{};
      _OUTPUT_INFO out{};
      ASSERT_TRUE(records(job, print, out));
      PageResult r;
      auto p = Pipeline::Open(page.width, &sink, callback, print, out, &r.openErr, fixedClock, t);
      ASSERT_TRUE(p);
      // Counted from the first call after the job header.
      if (c.throws) {
        sink.throws = true;
        sink.at = c.failAtCall;
      } else {
        // The sink's own limit counts from its first call, so the calls already made during Open
        // are added. The throwing case needs no such offset, as its counter is still at 0 here.
        sink.failAtCall = static_cast<int>(sink.calls.size()) + c.failAtCall;
      }
      // No padding is needed: 181 pixels of four bytes are 724, already a multiple of four.
      std::vector<unsigned char> strip(static_cast<std::size_t>(page.width) * 4 * 16);
      for (int y = 0; y < page.lines && r.firstStripRc == 0; y += 16) {
        const int n = std::min(16, page.lines - y);
        for (int i = 0; i < n; ++i)
          fillLine(page.width, y + i, 4, &strip[static_cast<std::size_t>(page.width) * 4 * i]);
        r.firstStripRc = p->processStrip(strip.data(), 4, _SV_IMAGE_INFO{0, page.width, n}, y, 0, 0);
      }
      r.endRc = p->endPage(0);
      r.closeRc = p->Close();
      r.stream = sink.out;
      // The results stay in the order of kThreadCounts, so runs[i] belongs to kThreadCounts[i].
      runs.push_back(r);
    }
    const PageResult& base = runs.front();
    EXPECT_TRUE(base.firstStripRc < 0 || base.endRc < 0);
    for (std::size_t i = 1; i < runs.size(); ++i) {
      SCOPED_TRACE("threads " + std::to_string(kThreadCounts[i]));
      // With an output thread the failure may surface at a later strip or only at the page end.
      // The first negative code of the two is therefore compared, not the call that returned it.
      const int baseCode = base.firstStripRc < 0 ? base.firstStripRc : base.endRc;
      const int code = runs[i].firstStripRc < 0 ? runs[i].firstStripRc : runs[i].endRc;
      EXPECT_EQ(code, baseCode);
      EXPECT_EQ(runs[i].closeRc, base.closeRc);
      EXPECT_TRUE(runs[i].stream == base.stream) << runs[i].stream.size() << " against " << base.stream.size();
    }
  }
}

// A page closed in the middle, with lines still queued, stops its threads and writes no end.
TEST_F(PipelineThreadsTest, CloseWithoutPageEndStopsTheThreads) {
  Job job;
  job.setup.resolution = 3;
  _PRINT_INFO print{};
  _OUTPUT_INFO out{};
  ASSERT_TRUE(records(job, print, out));
  for (int t : {1, 4}) {
    StreamSink sink;
    int err = 0;
    auto p = Pipeline::Open(181, &sink, &StreamSink::callback, print, out, &err, fixedClock, t);
    ASSERT_TRUE(p);
    std::vector<unsigned char> strip(181u * 4 * 64);
    for (int i = 0; i < 64; ++i) fillLine(181, i, 4, &strip[181u * 4 * i]);
    EXPECT_EQ(p->processStrip(strip.data(), 4, _SV_IMAGE_INFO{0, 181, 64}, 0, 0, 0), 0);
    // The strip was accepted without error, so this code comes from the missing endPage alone.
    EXPECT_EQ(p->Close(), kErrPipelineNotEnded);
    // Destroying the pipeline after Close must return as well; a thread still waiting would hold
    // the test here.
    p.reset();
  }
}

TEST(PipelineThreadsDefault, ProgramChoiceAndCores) {
  setDefaultPipelineThreads(3);
  EXPECT_EQ(defaultPipelineThreads(), 3);
  // Zero goes back to the number of usable cores. Coming last, it also keeps the 3 from staying
  // set for tests that run later in the program.
  setDefaultPipelineThreads(0);
  EXPECT_EQ(defaultPipelineThreads(), usableCores());
}

}  // namespace
}  // namespace vrn7::img
