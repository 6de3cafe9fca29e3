#include "rewrite_svp.h"

#include <gtest/gtest.h>

#include "job_file_builder.h"
#include "job_walk.h"
#include "stream_checker.h"
#include "temp_root.h"

namespace {

using namespace vrn7::jobfile;
using vrn7::test::BuiltJob;
using Bytes = std::vector<std::uint8_t>;

using vrn7::jobfile::fixture::WalkFile;
using Walked = vrn7::jobfile::fixture::Walk;

class RewriteTest : public ::testing::Test {
 protected:
  std::string Put(const BuiltJob& job) {
    const auto p = root_.root() / "in.svq7";
    vrn7::test::writeBytes(p, vrn7::test::buildJobFile(job));
    return p.string();
  }
  std::string Out() const { return (root_.root() / "out.svq7").string(); }
  template <typename Tool, typename... A>
  int RunTool(const std::string& in, A... args) {
    Tool t;
    const int r = t.Open(in.c_str(), Out().c_str());
    return r < 0 ? r : t.Process(args...);
  }

  vrn7::test::TempRoot root_;
};

// A white-and-colour job as the driver writes it for cotton: white level 5, bidirectional.
BuiltJob PlainJob(bool colour = true) {
  BuiltJob j = colour ? vrn7::test::whiteColourJob(1) : vrn7::test::whiteJob(1);
  j.driverSetting[14] = 2;
  j.driverSetting[15] = 5;
  return j;
}

TEST_F(RewriteTest, PolyesterLevels) {
  struct Case {
    int level;
    std::uint8_t blockMode, driverLevel, whiteLevel;
    std::uint16_t whiteMax;
    std::uint32_t whiteInk;  // from 100
  };
  const Case cases[] = {{0, 12, 2, 5, 400, 100},
                        {1, 24, 3, 7, 500, 120},
                        {2, 14, 4, 9, 600, 140},
                        {3, 26, 5, 11, 700, 160},
                        {4, 16, 6, 13, 800, 180}};
  for (bool colour : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "level " << c.level << (colour ? ", white and colour" : ", white"));
      BuiltJob job = PlainJob(colour);
      ASSERT_EQ(RunTool<CPolyESvp>(Put(job), c.level), 0);
      const Walked w = WalkFile(Out());
      EXPECT_EQ(w.result, 0);
      EXPECT_EQ(w.driver[9], 3);
      EXPECT_EQ(w.driver[14], c.driverLevel);
      EXPECT_EQ(w.driver[15], c.whiteLevel);
      EXPECT_EQ(w.driver[23] << 8 | w.driver[24], c.whiteMax);
      ASSERT_EQ(w.startGraphics.size(), colour ? 2u : 1u);
      EXPECT_EQ(w.startGraphics[0][14], c.blockMode);
      EXPECT_EQ(w.layout[14], c.blockMode);
      if (colour) {
        EXPECT_EQ(w.startGraphics[1][14], 1);
        EXPECT_EQ(w.layout[46], 1);
      }
      EXPECT_EQ(w.dots.whiteInk, c.whiteInk);
      EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(Out())));
    }
  }
}

TEST_F(RewriteTest, PolyesterWhiteAmountsAndRefusals) {
  struct Amount {
    std::uint32_t in, out;
  };
  // Level 2 (x 6/4): 0 stays 0; below 20 the subtraction would wrap and is held at 20.
  for (const Amount& a : {Amount{0, 0}, Amount{10, 20}, Amount{20, 20}, Amount{100, 140}}) {
    BuiltJob job = PlainJob();
    job.whiteInk = a.in;
    ASSERT_EQ(RunTool<CPolyESvp>(Put(job), 2), 0);
    EXPECT_EQ(WalkFile(Out()).dots.whiteInk, a.out) << a.in;
  }

  // Command 0x0090 of the header is dropped.
  {
    const BuiltJob job = PlainJob();
    Bytes bytes = vrn7::test::buildJobFile(job);
    const std::size_t headFastMove = vrn7::test::builtLayout(job).firstBlock - 16;
    const Bytes extra = {0x23, 0x23, 0x00, 0x90, 0, 0, 0, 4, 1, 2, 3, 4};
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(headFastMove), extra.begin(), extra.end());
    vrn7::test::writeBytes(root_.root() / "extra.svq7", bytes);
    ASSERT_EQ(WalkFile((root_.root() / "extra.svq7").string()).count[0x0090], 1);
    ASSERT_EQ(RunTool<CPolyESvp>((root_.root() / "extra.svq7").string(), 1), 0);
    EXPECT_EQ(WalkFile(Out()).count.count(0x0090), 0u);
  }

  // Running it on its own output.
  ASSERT_EQ(RunTool<CPolyESvp>(Put(PlainJob()), 2), 0);
  const auto once = root_.root() / "once.svq7";
  std::filesystem::rename(Out(), once);
  EXPECT_EQ(RunTool<CPolyESvp>(once.string(), 2), kErrPolyAlready);

  struct Case {
    const char* what;
    void (*change)(BuiltJob&);
    int level;
    int code;
  };
  const Case cases[] = {
      {"colour only", [](BuiltJob& j) { j.inkLayout = 0x10; }, 0, kErrPolyInkLayout},
      {"white and colour of 0x12", [](BuiltJob& j) { j.inkLayout = 0x12; }, 0, kErrPolyInkLayout},
      {"version 0x0B", [](BuiltJob& j) { j.version = 0x0B; }, 0, kErrVersion},
      {"not a print job", [](BuiltJob& j) { j.kind = 'C'; }, 0, kErrKind},
      {"three blocks", [](BuiltJob& j) { j.blockCountField = 3; }, 0, kErrPolyBlockCount},
      {"unidirectional", [](BuiltJob& j) { j.driverSetting[10] = 1; }, 0, kErrPolyDriverKind},
      {"block 1 with colour", [](BuiltJob& j) { j.blocks[0].startGraphic[0] = 1; }, 0, kErrPolyWhiteBlock},
      {"block 1 with a colour pass", [](BuiltJob& j) { j.blocks[0].startGraphic[10] = 2; }, 0, kErrPolyWhitePass},
      {"block 2 with white", [](BuiltJob& j) { j.blocks[1].startGraphic[1] = 1; }, 0, kErrPolyColourBlock},
      {"block 2 with a colour pass", [](BuiltJob& j) { j.blocks[1].startGraphic[10] = 2; }, 0, kErrPolyColourPass},
      {"level 5", [](BuiltJob&) {}, 5, kErrLevelRange},
      {"level -1", [](BuiltJob&) {}, -1, kErrLevelRange},
  };
  for (const Case& c : cases) {
    BuiltJob job = PlainJob();
    c.change(job);
    EXPECT_EQ(RunTool<CPolyESvp>(Put(job), c.level), c.code) << c.what;
  }
}

TEST_F(RewriteTest, ReversalPutsColourFirst) {
  struct Case {
    int index;
    int whiteBlocks;
    std::uint8_t colourPause;  // the colour block's pause before the rewrite
    std::uint8_t level;
  };
  const Case cases[] = {{0, 1, 30, 0}, {2, 1, 30, 45}, {3, 2, 0, 70}, {0x101, 1, 5, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << ", " << c.whiteBlocks << " white blocks");
    BuiltJob job = vrn7::test::whiteColourJob(c.whiteBlocks);
    job.blocks.back().startGraphic[11] = c.colourPause ? 1 : 0;
    job.blocks.back().startGraphic[12] = c.colourPause;
    job.blocks.back().startGraphic[4] = 0xCC;  // marks the colour block
    job.layoutFlag = 1;                        // the header runs through the preview
    ASSERT_EQ(RunTool<CReversalSvp>(Put(job), c.index), 0);
    const Walked w = WalkFile(Out());
    EXPECT_EQ(w.result, 0);
    ASSERT_EQ(w.startGraphics.size(), std::size_t(c.whiteBlocks + 1));
    const Bytes& colour = w.startGraphics[0];
    EXPECT_EQ(colour[4], 0xCC);
    EXPECT_EQ(colour[14], c.level ? 1 : 0);
    EXPECT_EQ(colour[11], c.level ? 1 : 0);
    EXPECT_EQ(colour[12], c.level);
    EXPECT_EQ(w.startGraphics[1][11], c.colourPause ? 1 : 0);
    EXPECT_EQ(w.startGraphics[1][12], c.colourPause);
    for (std::size_t i = 0; i < w.startGraphics.size(); ++i)
      EXPECT_TRUE(std::equal(w.startGraphics[i].begin(), w.startGraphics[i].end(), w.layout.begin() + 32 * i)) << i;
    EXPECT_EQ(w.printMode[14], 1);
    EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(Out())));
  }

  BuiltJob colourOnly = vrn7::test::colourJob(2), merged = vrn7::test::whiteColourJob(0);
  merged.blocks[0].startGraphic[1] = 1;
  EXPECT_EQ(RunTool<CReversalSvp>(Put(colourOnly), 0), kErrReversalJob);
  EXPECT_EQ(RunTool<CReversalSvp>(Put(merged), 0), kErrReversalBlock);
  EXPECT_EQ(RunTool<CReversalSvp>(Put(vrn7::test::whiteColourJob(1)), 4), kErrLevelRange);
}

// The blocks are read once and the white ones again from where they start: the output is, byte
// for byte, the job built with its colour block first, white blocks in their order, patched.
TEST_F(RewriteTest, ReversalIsTheJobBuiltColourFirst) {
  struct Case {
    int whiteBefore, whiteAfter;
    int index;
    std::uint8_t colourPause;
    std::uint8_t layoutFlag;
  };
  const Case cases[] = {{1, 0, 1, 30, 0}, {2, 0, 3, 0, 1}, {1, 1, 2, 7, 0}, {0, 2, 0, 9, 2}, {2, 2, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.whiteBefore << " white blocks, colour, " << c.whiteAfter << " white blocks");
    const std::uint8_t level = std::array<std::uint8_t, 4>{0, 25, 45, 70}[static_cast<std::size_t>(c.index)];
    BuiltJob job = vrn7::test::whiteColourJob(c.whiteBefore + c.whiteAfter);
    job.layoutFlag = c.layoutFlag;
    vrn7::test::BuiltBlock colour = job.blocks.back();
    job.blocks.pop_back();
    colour.startGraphic[11] = c.colourPause ? 1 : 0;
    colour.startGraphic[12] = c.colourPause;
    for (int i = 0; i < c.whiteBefore + c.whiteAfter; ++i)
      job.blocks[static_cast<std::size_t>(i)].startGraphic[5] = static_cast<std::uint8_t>(i + 1);
    job.blocks.insert(job.blocks.begin() + c.whiteBefore, colour);

    BuiltJob want = job;
    want.blocks.erase(want.blocks.begin() + c.whiteBefore);
    colour.startGraphic[14] = colour.startGraphic[11] = level ? 1 : 0;
    colour.startGraphic[12] = level;
    want.blocks.insert(want.blocks.begin(), colour);
    if (want.blocks.size() > 1) {
      want.blocks[1].startGraphic[11] = c.colourPause ? 1 : 0;
      want.blocks[1].startGraphic[12] = c.colourPause;
    }
    want.printMode[14] = 1;

    ASSERT_EQ(RunTool<CReversalSvp>(Put(job), c.index), 0);
    EXPECT_EQ(vrn7::test::readBytes(Out()), vrn7::test::buildJobFile(want));
  }

  // Cut inside a white block behind the colour one, or before the footer: refused, as before.
  const BuiltJob job = vrn7::test::changed(vrn7::test::whiteColourJob(2), [](BuiltJob& j) {
    std::rotate(j.blocks.begin() + 1, j.blocks.begin() + 2, j.blocks.end());  // white, colour, white
  });
  const Bytes bytes = vrn7::test::buildJobFile(job);
  struct Cut {
    std::size_t size;
    int code;
  };
  const std::size_t footer = vrn7::test::builtLayout(job).footer;
  for (const Cut& cut : {Cut{footer - 10, kErrCommandPayload}, Cut{footer, kErrJobEnds}}) {
    vrn7::test::writeBytes(root_.root() / "cut.svq7",
                           Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut.size)));
    EXPECT_EQ(RunTool<CReversalSvp>((root_.root() / "cut.svq7").string(), 1), cut.code) << cut.size;
  }
}

// A start graphic of the other kind inside a block: what follows it goes with that kind, the
// rest of its block with the block's own (and the white blocks are read again from their first
// white start graphic).
TEST_F(RewriteTest, ReversalOfBlocksWithBothKindsOfStartGraphic) {
  const BuiltJob job = vrn7::test::whiteColourJob(1);  // white lines 20-22, colour lines 21-23
  Bytes bytes = vrn7::test::buildJobFile(job);
  auto startGraphic = [&](std::size_t block, std::uint8_t mark) {
    Bytes r = {0x23, 0x23, 0x00, 0x50, 0, 0, 0, 16};
    r.insert(r.end(), job.blocks[block].startGraphic.begin(), job.blocks[block].startGraphic.end());
    r[8 + 5] = mark;
    return r;
  };
  // Before the n-th line command of the line.
  auto insertBefore = [&](int line, int n, const Bytes& record) {
    const Bytes lineNo = {0x23, 0x23, 0x00, 0x56, 0, 0, 0, 8, 0, static_cast<std::uint8_t>(line)};
    auto at = bytes.begin();
    for (int i = 0; i < n; ++i) at = std::search(i ? at + 1 : at, bytes.end(), lineNo.begin(), lineNo.end());
    ASSERT_NE(at, bytes.end());
    bytes.insert(at, record.begin(), record.end());
  };
  insertBefore(21, 1, startGraphic(1, 2));  // colour, in the white block
  insertBefore(22, 2, startGraphic(0, 4));  // white, in the colour block
  vrn7::test::writeBytes(root_.root() / "mixed.svq7", bytes);
  ASSERT_EQ(RunTool<CReversalSvp>((root_.root() / "mixed.svq7").string(), 0), 0);
  const Walked w = WalkFile(Out());
  EXPECT_EQ(w.result, 0);
  // The colour part of block 1, block 2 up to its white start graphic, block 1 up to its colour
  // one, the white part of block 2.
  const std::vector<std::string> want = {"50",    "56:21", "5b:21", "56:22", "5b:22", "51",    "50",    "0b:1",
                                         "56:21", "57:21", "5a:21", "50",    "0b:1",  "56:20", "5b:20", "50",
                                         "56:22", "57:22", "5a:22", "56:23", "57:23", "5a:23", "51"};
  EXPECT_EQ(w.tokens, want);
  ASSERT_EQ(w.startGraphics.size(), 4u);
  const std::uint8_t marks[] = {2, 0, 0, 4};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(w.startGraphics[i][5], marks[i]) << i;
}

TEST_F(RewriteTest, DivideSetsTheFirstTwoBlocks) {
  BuiltJob job = vrn7::test::whiteColourJob(2);  // white, white, colour
  for (auto& b : job.blocks) b.startGraphic[2] = 10;
  ASSERT_EQ(RunTool<CModifyDivide2>(Put(job), std::uint8_t{7}, std::uint8_t{9}), 0);
  const Walked w = WalkFile(Out());
  EXPECT_EQ(w.result, 0);
  ASSERT_EQ(w.startGraphics.size(), 3u);
  struct Want {
    std::size_t at;
    std::uint8_t value;
  };
  for (const Want& k : {Want{2, 0}, Want{14, 7}, Want{34, 0}, Want{46, 9}, Want{66, 10}, Want{78, 0}})
    EXPECT_EQ(w.layout[k.at], k.value) << k.at;
  EXPECT_EQ(w.startGraphics[0][14], 7);
  EXPECT_EQ(w.startGraphics[1][14], 9);
  EXPECT_EQ(w.startGraphics[2], Bytes(job.blocks[2].startGraphic.begin(), job.blocks[2].startGraphic.end()));
  EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(Out())));

  EXPECT_EQ(RunTool<CModifyDivide2>(Put(vrn7::test::colourJob(1)), std::uint8_t{1}, std::uint8_t{2}), kErrNoBlock);
  auto cut = vrn7::test::buildJobFile(job);
  cut.resize(vrn7::test::builtLayout(job).footer);
  vrn7::test::writeBytes(root_.root() / "cut.svq7", cut);
  EXPECT_EQ(RunTool<CModifyDivide2>((root_.root() / "cut.svq7").string(), std::uint8_t{1}, std::uint8_t{2}),
            kErrJobEnds);
  EXPECT_EQ(RunTool<CModifyDivide2>((root_.root() / "none").string(), std::uint8_t{1}, std::uint8_t{2}), kErrOpen);
}

}  // namespace
