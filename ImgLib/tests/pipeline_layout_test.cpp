/*
 * Checks how job settings are turned into a page layout by choosing a row of kLayoutTable.
 * makePageLayout gets the two job records, fills a PageLayout with one layer entry per printed
 * block and writes white scale values back into out.whiteData. The tests pin the chosen row, the
 * planes of the blocks, the scale and the shape of the table, so a moved row or changed number
 * shows up here.
 */
#include "pipeline_layout.h"

#include <gtest/gtest.h>

namespace vrn7::img {
namespace {

// Expected values of one layer. A plane of -1 means none. With dbl 2 the block lays white twice,
// from plane and second, or from plane both times when second is -1.
struct Block {
  int hasColor, plane, second, dbl, step;
};

struct Case {
  const char* name;
  int inkSet, whiteInk, resolution;
  bool pauseWhite, pauseColour;
  int whiteLevel, whiteVolume;
  int row;  // -1: no layout
  std::vector<Block> blocks;
};

// The other keys narrow the rows, then the first one with enough volume wins: 400 lands on row 19,
// which holds 405. Without white ink, through ink set 0 or whiteInk 0, the rows from 104 on are
// used. pauseColour moves the colour out of the white block into one added at the end, so two
// table blocks can become three.
TEST(PipelineLayout, RowAndBlocksByKeys) {
  const Case cases[] = {
      {"colour only", 0, 0, 0, false, false, 2, 0, 106, {{1, -1, -1, 0, 0}}},
      {"colour only ignores pauses", 0, 1, 0, true, true, 0, 0, 104, {{1, -1, -1, 0, 0}}},
      {"black only takes colour rows", 3, 1, 3, false, false, 4, 0, 118, {{1, -1, -1, 0, 0}}},
      {"first row with enough volume", 2, 1, 0, false, false, 3, 400, 19, {{1, 4, -1, 0, 1}}},
      {"same plane twice doubles", 2, 1, 0, false, false, 2, 720, 5, {{1, 4, -1, 2, 0}}},
      {"two table blocks, colour last", 2, 1, 0, false, false, 0, 1080, 6, {{0, 4, -1, 0, 0}, {1, 5, 6, 2, 0}}},
      {"pause colour appends a colour block", 2, 1, 0, false, true, 3, 400, 26, {{0, 4, -1, 0, 1}, {1, -1, -1, 0, 0}}},
      {"white only never has colour", 1, 1, 0, false, false, 0, 1080, 15, {{0, 4, 5, 2, 0}, {0, 6, -1, 0, 0}}},
      {"separate white blocks", 2, 1, 0, true, false, 0, 720, 42, {{0, 4, -1, 0, 0}, {1, 4, -1, 0, 0}}},
      {"separate white and colour: three blocks",
       2,
       1,
       0,
       true,
       true,
       0,
       700,
       43,
       {{0, 4, -1, 0, 0}, {0, 4, -1, 0, 0}, {1, -1, -1, 0, 0}}},
      {"high resolution", 2, 1, 3, false, false, 4, 800, 89, {{1, 4, -1, 2, 0}}},
      {"white ink off in a white job", 2, 0, 0, false, false, 1, 0, 105, {{1, -1, -1, 0, 0}}},
      {"volume beyond every row", 2, 1, 0, false, false, 0, 2000, -1, {}},
      {"resolution without rows", 2, 1, 1, false, false, 0, 360, -1, {}},
      {"white level without rows", 0, 0, 0, false, false, 5, 0, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _PRINT_INFO print{};
    _OUTPUT_INFO out{};
    print.inkSet = c.inkSet;
    print.whiteInk = c.whiteInk;
    out.resolution = c.resolution;
    out.pauseWhiteOn = c.pauseWhite;
    out.pauseColorOn = c.pauseColour;
    out.whiteData.whiteLevelIndex = c.whiteLevel;
    out.whiteData.whiteVolume = c.whiteVolume;
    PageLayout layout;
    const bool ok = makePageLayout(print, out, layout);
    ASSERT_EQ(ok, c.row >= 0);
    // After a refusal there is nothing more to compare, and a row of -1 must not index the table
    // below.
    if (!ok) continue;
    EXPECT_EQ(layout.row, c.row);
    ASSERT_EQ(layout.blocks, static_cast<int>(c.blocks.size()));
    for (int b = 0; b < layout.blocks; ++b) {
      const _LAYER_INFO& l = layout.layers[b];
      EXPECT_EQ(l.hasColor, c.blocks[b].hasColor) << "block " << b;
      EXPECT_EQ(l.whitePlane, c.blocks[b].plane) << "block " << b;
      EXPECT_EQ(l.secondWhitePlane, c.blocks[b].second) << "block " << b;
      EXPECT_EQ(l.whiteDouble, c.blocks[b].dbl) << "block " << b;
      EXPECT_EQ(l.whiteStep, c.blocks[b].step) << "block " << b;
      EXPECT_EQ(l.passCount, 1);
    }
    EXPECT_EQ(layout.passTotal, layout.blocks);
    EXPECT_EQ(out.whiteData.whiteVolumeBase, kLayoutTable[c.row][kColWhiteVolume]);
    EXPECT_EQ(out.whiteData.whiteByColorOn, kLayoutTable[c.row][kColWhiteByColor]);
  }
}

TEST(PipelineLayout, WhiteScaleFromTheRow) {
  // Row 19 worked through: 400 * 65280 / 405 = 64474, with the fraction cut off. Index 0 is a step
  // of 100 and gives 16118, index 5 is a step of 350. Index 6 reaches the volume itself, index 7
  // gives a minimum of 0, and -1 and 8 are refused.
  struct Scale {
    int whiteVolume, minIndex;
    bool ok;
    int whiteMax, whiteMin;
  };
  // Row 19 (volume 405): whiteMax = v x 0xFF00 / 405, whiteMin = min(step, v) x 0xFF00 / 405.
  const Scale cases[] = {
      {400, 0, true, 64474, 16118}, {400, 6, true, 64474, 64474}, {400, 7, true, 64474, 0},
      {380, 5, true, 61250, 56414}, {400, 8, false, 0, 0},        {400, -1, false, 0, 0},
  };
  for (const Scale& c : cases) {
    SCOPED_TRACE(testing::Message() << c.whiteVolume << " index " << c.minIndex);
    _PRINT_INFO print{};
    _OUTPUT_INFO out{};
    print.inkSet = 2;
    print.whiteInk = 1;
    out.whiteData.whiteLevelIndex = 3;
    out.whiteData.whiteVolume = c.whiteVolume;
    out.whiteData.whiteMinIndex = c.minIndex;
    PageLayout layout;
    ASSERT_EQ(makePageLayout(print, out, layout), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(out.whiteData.whiteMax, c.whiteMax);
    EXPECT_EQ(out.whiteData.whiteMin, c.whiteMin);
  }
}

TEST(PipelineLayout, TableShape) {
  for (int i = 0; i < kLayoutRowCount; ++i) {
    const LayoutRow& r = kLayoutTable[i];
    EXPECT_EQ(r[kColWhiteInk], i < 104 ? 1 : 0) << i;
    EXPECT_GE(r[kColBlocks], 1) << i;
    EXPECT_LE(r[kColBlocks], 2) << i;
    for (int c = 15; c < kLayoutColumnCount; ++c) EXPECT_EQ(r[c], 0) << i;
    if (i >= 104) {
      EXPECT_EQ(r[kColWhiteVolume], 9999) << i;
    }
  }
}

}  // namespace
}  // namespace vrn7::img
