#include "print_time.h"

#include <gtest/gtest.h>

#include "job_file_builder.h"
#include "temp_root.h"

namespace {

using namespace vrn7::jobfile;
using vrn7::test::BuiltJob;

class PrintTimeTest : public ::testing::Test {
 protected:
  int Estimate(const std::vector<std::uint8_t>& bytes, int* seconds) {
    const auto p = root_.root() / "job.svq7";
    vrn7::test::writeBytes(p, bytes);
    CPrintTime t;
    EXPECT_EQ(t.Open(p.c_str()), 0);
    return t.Process(seconds);
  }
  int Estimate(const BuiltJob& job, int* seconds) { return Estimate(vrn7::test::buildJobFile(job), seconds); }

  vrn7::test::TempRoot root_;
};

// Lines without raster commands keep the files small; only the line numbers count.
vrn7::test::BuiltBlock Lines(vrn7::test::BuiltBlock b, int lines) {
  b.lines = lines;
  b.planes.clear();
  return b;
}

TEST_F(PrintTimeTest, OneColourBlockOnASixteenInchPlaten) {
  // 1000 lines at 600 dpi: 1840 lines of travel, 5 bands of 420 plus 1 = 6 scans of 16/16.65 + 0.6 s.
  BuiltJob job = vrn7::test::colourJob(0);
  job.blocks.push_back(Lines(vrn7::test::colourBlock(0, 0), 1000));
  int seconds = -1;
  EXPECT_EQ(Estimate(job, &seconds), 0);
  EXPECT_EQ(seconds, 9);

  job.printMode[2] = 1;  // one more scan: 7 x 1.561 = 10.9
  EXPECT_EQ(Estimate(job, &seconds), 0);
  EXPECT_EQ(seconds, 11);
}

TEST_F(PrintTimeTest, NoBlocksTakeNoTime) {
  int seconds = -1;
  EXPECT_EQ(Estimate(vrn7::test::colourJob(0), &seconds), 0);
  EXPECT_EQ(seconds, 0);
}

TEST_F(PrintTimeTest, APauseLongerThanThePreviousBlockCountsInstead) {
  // Each block: 6 scans of 1.561 s = 9.366 s.
  struct Case {
    int pause;
    int seconds;
  };
  const Case cases[] = {{0, 19}, {5, 19}, {100, 109}};  // 9.37 + 9.37; 100 + 9.37
  for (const Case& c : cases) {
    BuiltJob job = vrn7::test::colourJob(0);
    job.blocks.push_back(Lines(vrn7::test::colourBlock(0, 0), 1000));
    job.blocks.push_back(Lines(vrn7::test::colourBlock(0, 0), 1000));
    job.blocks[1].startGraphic[11] = c.pause ? 1 : 0;
    job.blocks[1].startGraphic[12] = static_cast<std::uint8_t>(c.pause);
    int seconds = -1;
    EXPECT_EQ(Estimate(job, &seconds), 0);
    EXPECT_EQ(seconds, c.seconds) << c.pause;
  }
  // A pause byte without its flag is no pause.
  BuiltJob job = vrn7::test::colourJob(0);
  job.blocks.push_back(Lines(vrn7::test::colourBlock(0, 0), 1000));
  job.blocks[0].startGraphic[12] = 100;
  int seconds = -1;
  EXPECT_EQ(Estimate(job, &seconds), 0);
  EXPECT_EQ(seconds, 9);
}

// On a 0-inch platen a scan takes 0.6 s: the scan counts show directly.
int Scans(const TimeBlock& b, bool flag = false) { return static_cast<int>(BlockSeconds(b, 0, flag) / 0.6 + 0.5); }

TEST(BlockScans, ResolutionThresholdsOnBothSides) {
  struct Case {
    int resolution;
    std::uint32_t lines;
    int scans;
  };
  // White and colour, white code 10 (bands of 336). Below the threshold the travel is doubled
  // (2L plus one or two addends) and no extra scans come; from it on L + threshold - 1, plus extra.
  const Case cases[] = {
      {600, 2586, 21},   // 2 x 2586 + 1680 = 6852
      {600, 2587, 18},   // 2 x 2587 + 840 = 6014
      {600, 3426, 23},   // 6852 + 840 = 7692
      {600, 3427, 22},   // 3427 + 3426 = 6853 -> 21, + 1
      {900, 3879, 31},   // 7758 + 2520 = 10278
      {900, 3880, 27},   // 7760 + 1260 = 9020 -> 26.8
      {900, 5139, 35},   // 10278 + 1260 = 11538 -> 34.3
      {900, 5140, 32},   // 10279 -> 30.6 -> 31, + 1 (900 takes the extra of "other")
      {1200, 5172, 41},  // 10344 + 3360 = 13704 -> 40.8
      {1200, 5173, 36},  // 10346 + 1680 = 12026 -> 35.8
      {1200, 6852, 46},  // 13704 + 1680 = 15384 -> 45.8
      {1200, 6853, 43},  // 13705 -> 40.8 -> 41, + 2
  };
  for (const Case& c : cases) {
    TimeBlock b;
    b.colour = b.white = true;
    b.whiteCode = 10;
    b.repeat = 1;
    b.resolution = c.resolution;
    b.lines = c.lines;
    EXPECT_EQ(Scans(b), c.scans) << c.resolution << " dpi, " << c.lines << " lines";
  }
}

TEST(BlockScans, BandsRepeatsAndDoubledBlocks) {
  struct Case {
    const char* what;
    TimeBlock block;
    bool flag;
    int scans;
  };
  auto block = [](bool colour, bool white, int code, int repeat, int pass, int res, std::uint32_t lines) {
    TimeBlock b;
    b.colour = colour;
    b.white = white;
    b.whiteCode = code;
    b.repeat = repeat;
    b.colourPass = pass;
    b.resolution = res;
    b.lines = lines;
    return b;
  };
  const Case cases[] = {
      {"white code 9: bands of 240", block(false, true, 9, 1, 0, 600, 1000), false, 9},    // 1840 / 240 -> 8, + 1
      {"white code 8: bands of 288", block(false, true, 8, 1, 0, 600, 1000), false, 8},    // 6.4 -> 7, + 1
      {"white code 13: bands of 336", block(false, true, 13, 1, 0, 600, 1000), false, 7},  // 5.5 -> 6, + 1
      {"colour pass: 336, counted twice", block(true, false, 0, 1, 2, 600, 1000), false, 14},
      {"repeat 3", block(true, false, 0, 3, 0, 600, 1000), false, 18},
      {"1200 dpi with the flag: + 3", block(true, false, 0, 1, 0, 1200, 1000), true, 10},  // 2680 / 420 -> 7
      {"1200 dpi without: + 2", block(true, false, 0, 1, 0, 1200, 1000), false, 9},
      {"600 dpi with the flag: + 2", block(true, false, 0, 1, 0, 600, 1000), true, 7},
      {"no line-number command: empty", block(true, false, 0, 1, 0, 600, 0), false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Scans(c.block, c.flag), c.scans) << c.what;
}

TEST_F(PrintTimeTest, BlocksTheFileDoesNotHoldAreAnError) {
  struct Case {
    const char* what;
    int blockCountField;
    std::size_t cut;  // bytes kept from the front; 0: all
    int code;
  };
  const auto full = vrn7::test::buildJobFile(vrn7::test::colourJob(2));
  const auto layout = vrn7::test::builtLayout(vrn7::test::colourJob(2));
  const Case cases[] = {
      {"three blocks announced, two there", 3, 0, kErrJobEnds},
      {"file ends before the second end graphic", -1, layout.footer - 24, kErrJobEnds},
      {"file ends inside a command", -1, layout.firstBlock + 3, kErrCommandHead},
      {"file ends in the header", -1, layout.startFrame + 32 + 12, kErrJobEnds},
      {"file ends inside a payload", -1, layout.startFrame + 40, kErrCommandPayload},
  };
  for (const Case& c : cases) {
    BuiltJob job = vrn7::test::colourJob(2);
    job.blockCountField = c.blockCountField;
    auto bytes = vrn7::test::buildJobFile(job);
    if (c.cut) bytes.resize(c.cut);
    int seconds = 0;
    EXPECT_EQ(Estimate(bytes, &seconds), c.code) << c.what;
  }
  EXPECT_EQ(Estimate(full, nullptr), 0);

  CPrintTime t;
  EXPECT_EQ(t.Open((root_.root() / "none" / "x").c_str()), kErrOpen);
  int seconds = 0;
  EXPECT_EQ(t.Process(&seconds), kErrOpen);  // no estimate of a file that never opened
}

}  // namespace
