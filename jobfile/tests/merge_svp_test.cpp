/*
 * Writes built job files into a temporary directory, runs the merge, split, stack and reversal
 * tools on them and checks the return codes and the files that come out. Most results are read
 * back with WalkFile, which turns the block records into short tokens, so an expected block can be
 * written down as a list of strings. Cases the builder does not produce are made by changing the
 * bytes of a built file at offsets taken from builtLayout. The split tests depend on the merge too
 * where they take its output m.svq7 as their input.
 */
#include "merge_svp.h"

#include "rewrite_svp.h"
#include "stack_svp.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// A merged block alternates colour and white rasters within a line.
constexpr vrn7::test::StreamRules kMerged{.interleavedWhite = true};

vrn7::test::BuiltBlock Block(vrn7::test::BuiltBlock b, int first, int lines, std::uint8_t compression = 1) {
  b.firstLine = first;
  b.lines = lines;
  b.compression = compression;
  return b;
}

// The helpers use fixed file names: w and c go into a merge and m comes out, while sw and sc come
// out of a split. A second call in the same test reuses these names, so results have to be read
// before the next call.
class MergeTest : public ::testing::Test {
 protected:
  std::string Put(const BuiltJob& job, const char* name) { return Put(vrn7::test::buildJobFile(job), name); }
  std::string Put(const Bytes& bytes, const char* name) {
    const auto p = root_.root() / name;
    vrn7::test::writeBytes(p, bytes);
    return p.string();
  }
  std::string At(const char* name) const { return (root_.root() / name).string(); }
  int Merge(const BuiltJob& white, const BuiltJob& colour) {
    return Merge(vrn7::test::buildJobFile(white), vrn7::test::buildJobFile(colour));
  }
  // Takes raw bytes so that tests can cut or damage a file after building it. A negative code from
  // Open is returned as it is and Process is not run; otherwise the result is that of Process.
  int Merge(const Bytes& white, const Bytes& colour) {
    CMergeSvp m;
    // The path strings are temporaries that end with this statement, so the pointers are good only
    // while Open runs.
    const int r = m.Open(Put(white, "w.svq7").c_str(), Put(colour, "c.svq7").c_str(), At("m.svq7").c_str());
    return r < 0 ? r : m.Process();
  }
  int Split(const std::string& in) {
    CSplitSvp s;
    const int r = s.Open(in.c_str(), At("sw.svq7").c_str(), At("sc.svq7").c_str());
    return r < 0 ? r : s.Process();
  }

  // The test framework makes a new fixture object for each test, so no files carry over from one
  // test to another.
  vrn7::test::TempRoot root_;
};

TEST_F(MergeTest, LinesInterleaveUnderOneLineCommand) {
  struct Case {
    const char* what;
    std::uint8_t colourMode;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"same compression: one command before the first raster",
       1,
       {"50", "0b:1", "56:10", "5b:10", "56:11", "57:11", "5b:11", "5a:11", "56:12", "57:12", "5a:12", "51"}},
      {"colour in another mode: a command where the mode changes",
       2,
       {"50", "0b:1", "56:10", "5b:10", "56:11", "0b:2", "57:11", "0b:1", "5b:11", "0b:2", "5a:11", "56:12", "57:12",
        "5a:12", "51"}},
  };
  for (const Case& c : cases) {
    // colourJob(0) brings no blocks, so the block pushed below is the only one. A colour job of
    // two blocks would be refused.
    BuiltJob white = vrn7::test::whiteJob(1), colour = vrn7::test::colourJob(0);
    white.blocks[0] = Block(white.blocks[0], 10, 2);
    colour.blocks.push_back(Block(vrn7::test::colourBlock(0, 0), 11, 2, c.colourMode));
    ASSERT_EQ(Merge(white, colour), 0) << c.what;
    const Walked w = WalkFile(At("m.svq7"));
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(w.tokens, c.tokens) << c.what;
    EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(At("m.svq7")), kMerged)) << c.what;
  }
}

TEST_F(MergeTest, ThreeWhiteBlocksKeepTheFirstTwoAndUpdateTheFooter) {
  BuiltJob white = vrn7::test::whiteJob(3), colour = vrn7::test::colourJob(1);
  colour.blocks[0].startGraphic[10] = 2;     // colour pass
  colour.blocks[0].startGraphic[13] = 0x01;  // two bits per colour dot
  // The stray bits must not reach the output: of 0x07 only 0x04 is kept, and with colour's 0x01
  // that gives 0x05. Had they come through, the result would stay 0x07.
  white.blocks[2].startGraphic[13] = 0x07;   // white bits and stray colour bits
  ASSERT_EQ(Merge(white, colour), 0);
  const Bytes out = vrn7::test::readBytes(At("m.svq7"));
  EXPECT_TRUE(vrn7::test::isValidStream(out, kMerged));

  // The first two blocks byte for byte.
  const Bytes in = vrn7::test::buildJobFile(white);
  const auto inAt = vrn7::test::builtLayout(white);
  const std::size_t twoBlocks = inAt.firstBlock;  // the headers have the same length
  // With the job cut to two blocks, the footer begins where the third block of the full job
  // begins, which gives the end of the range to compare.
  BuiltJob third = white;
  third.blocks.resize(2);
  const std::size_t blocksEnd = vrn7::test::builtLayout(third).footer;
  EXPECT_TRUE(std::equal(in.begin() + twoBlocks, in.begin() + blocksEnd, out.begin() + twoBlocks));

  const Walked w = WalkFile(At("m.svq7"));
  // 0x14 joins the white job's 0x04 and the colour job's 0x10. The block count stays at 3 because
  // the colour goes into the third white block and adds no fourth.
  EXPECT_EQ(w.startFrame[12], 0x14);
  EXPECT_EQ(w.startFrame[13], 3);
  // The layout has 32 bytes per block, so three blocks take 96 and the merged block's entry starts
  // at 64.
  ASSERT_EQ(w.layout.size(), 96u);
  const std::uint8_t* last = w.layout.data() + 64;
  EXPECT_EQ(last[0], 1);
  EXPECT_EQ(last[10], 2);
  EXPECT_EQ(last[13], 0x05);                   // white's 0x04 and colour's 0x01
  EXPECT_EQ(w.dots.value[0][0], 200u + 100u);  // white entry 0 plus the colour job's entry 0
  EXPECT_EQ(w.dots.whiteInk, 100u);
  EXPECT_EQ(w.dots.colourInk, 50u);
}

TEST_F(MergeTest, PreviewsGoWithTheirMarks) {
  for (std::uint8_t flag : {1, 2}) {
    BuiltJob white = vrn7::test::whiteJob(2);
    white.layoutFlag = flag;
    ASSERT_EQ(Merge(white, vrn7::test::colourJob(1)), 0) << int(flag);
    const Walked w = WalkFile(At("m.svq7"));
    // WalkFile enters a code in the map only when it meets that command, so a missing key means
    // that no preview command is left.
    EXPECT_EQ(w.count.count(SVCMD_PREVIEW), 0u) << int(flag);
    EXPECT_EQ(w.startFrame[15], 0) << int(flag);
    EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(At("m.svq7")), kMerged)) << int(flag);
  }
}

TEST_F(MergeTest, RefusedJobs) {
  struct Case {
    const char* what;
    BuiltJob white, colour;
    int code;
  };
  // Gives a row its own changed job and leaves w and c as the accepted pair for the other rows.
  const auto with = [](const BuiltJob& j, auto change) { return vrn7::test::changed(j, change); };
  const BuiltJob w = vrn7::test::whiteJob(1), c = vrn7::test::colourJob(1);
  const Case cases[] = {
      {"colour job of two blocks", w, vrn7::test::colourJob(2), kErrMergeColourJob},
      {"colour job with white", w, with(c, [](BuiltJob& j) { j.inkLayout = 0x14; }), kErrMergeColourJob},
      {"white job with colour", with(w, [](BuiltJob& j) { j.inkLayout = 0x14; }), c, kErrMergeWhiteJob},
      {"white job of version 0x09", with(w, [](BuiltJob& j) { j.version = 0x09; }), c, kErrMergeWhiteJob},
      {"16-byte frames are fine", with(w, [](BuiltJob& j) { j.version = 0x0A; }),
       with(c, [](BuiltJob& j) { j.version = 0x0A; }), 0},
      {"white job without blocks", with(w, [](BuiltJob& j) { j.blockCountField = 0; }), c, kErrNoBlock},
      {"platens differ", w, with(c, [](BuiltJob& j) { j.platenWidth = 8400; }), kErrMergePlaten},
      {"resolutions differ", w, with(c, [](BuiltJob& j) { j.blocks[0].startGraphic[9] = 0x2C; }), kErrMergeResolution},
  };
  for (const Case& k : cases) EXPECT_EQ(Merge(k.white, k.colour), k.code) << k.what;

  // Lines that go back inside the merged block, in either job.
  Bytes colour = vrn7::test::buildJobFile(c);
  const auto at = vrn7::test::builtLayout(c);
  // The second line command of the colour block (start graphic 24, compression 16, line 16, 2 rasters 16 each).
  const std::size_t secondLine = at.firstBlock + 24 + 16 + 16 + 2 * 16;
  // Byte 3 of a command is the low byte of its code. Checking it stops the test if the builder's
  // record sizes change and the offset lands on some other record.
  ASSERT_EQ(colour[secondLine + 3], 0x56);
  // The line number follows the 8-byte command head with its high byte first, so offset 9 is its
  // low byte.
  colour[secondLine + 9] = 0;  // line 11 becomes line 0
  EXPECT_EQ(Merge(vrn7::test::buildJobFile(w), colour), kErrLineOrder);

  // Ends and broken records inside the merged block.
  const Bytes white = vrn7::test::buildJobFile(w);
  const auto wAt = vrn7::test::builtLayout(w);
  // Built again because the copy used above still carries the changed line number.
  colour = vrn7::test::buildJobFile(c);
  // Cut 24 bytes ahead of the footer, the input ends between two records and the job just ends.
  // Cut at 20, four bytes of the next command head remain, which is a reading error. Errors from
  // the second input are told apart by a code of their own or by the added shift.
  EXPECT_EQ(Merge(Bytes(white.begin(), white.begin() + wAt.footer - 24), vrn7::test::buildJobFile(c)), kErrJobEnds);
  EXPECT_EQ(Merge(white, Bytes(colour.begin(), colour.begin() + at.footer - 24)), kErrJobEnds2);
  EXPECT_EQ(Merge(white, Bytes(colour.begin(), colour.begin() + at.footer - 20)), kErrCommandHead + kSecondInputShift);
  Bytes preview = white;
  // Turns the start graphic's code 0x50 into the preview's 0x65, so the block's remaining records
  // follow without a start graphic.
  preview[wAt.firstBlock + 3] = 0x65;  // a preview then no start graphic
  EXPECT_EQ(Merge(preview, vrn7::test::buildJobFile(c)), kErrMergeNoWhiteStart);
}

TEST_F(MergeTest, SplitGivesBackTheColourJobAndTheWhiteBlocks) {
  const BuiltJob white = vrn7::test::whiteJob(3), colour = vrn7::test::colourJob(1);
  ASSERT_EQ(Merge(white, colour), 0);
  ASSERT_EQ(Split(At("m.svq7")), 0);
  const Walked c = WalkFile(At("sc.svq7")), w = WalkFile(At("sw.svq7"));
  // The colour job is written out and walked as well, so that its raster payloads can be compared
  // in content and order with those of the split.
  const Walked original = WalkFile(Put(colour, "orig.svq7"));
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(w.result, 0);
  EXPECT_EQ(c.rasters, original.rasters);
  EXPECT_EQ(c.startFrame[12], 0x10);
  EXPECT_EQ(c.startFrame[13], 1);
  EXPECT_EQ(w.startFrame[12], 0x04);
  EXPECT_EQ(w.startFrame[13], 3);
  EXPECT_EQ(w.layout.size(), 96u);
  EXPECT_EQ(c.layout.size(), 32u);
  EXPECT_EQ(c.dots.value[0][0], 0u);  // the colour output carries entries 4..7 only
  EXPECT_EQ(w.dots.value[4][0], 0u);
  EXPECT_EQ(c.dots.colourInk, 50u);
  EXPECT_EQ(w.dots.whiteInk, 100u);
  // Checked without kMerged, since white and colour rasters no longer share a block after the
  // split.
  EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(At("sw.svq7"))));
  EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(At("sc.svq7"))));
}

TEST_F(MergeTest, SplitOfATwoBlockJob) {
  // Here white and colour stand in separate blocks, white first, so the split has to sort whole
  // blocks and not the rasters within one.
  BuiltJob job = vrn7::test::whiteColourJob(1);
  job.blocks[1].startGraphic[11] = 1;  // the colour block's pause: kept only with a level
  job.blocks[1].startGraphic[12] = 7;
  job.blocks[0].startGraphic[11] = 1;
  job.blocks[0].startGraphic[12] = 9;
  job.driverSetting[14] = 9;
  job.driverSetting[24] = 5;
  job.layoutFlag = 2;
  ASSERT_EQ(Split(Put(job, "wc.svq7")), 0);
  const Walked c = WalkFile(At("sc.svq7")), w = WalkFile(At("sw.svq7"));
  EXPECT_EQ(c.startFrame[13], 1);
  EXPECT_EQ(c.startFrame[14], 1);
  EXPECT_EQ(c.startFrame[15], 0);
  EXPECT_EQ(w.startFrame[13], 1);
  EXPECT_EQ(w.startFrame[12], 0x04);
  EXPECT_EQ(c.layout[11], 0);
  EXPECT_EQ(w.layout[11], 0);
  EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(At("sw.svq7"))));
  EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(At("sc.svq7"))));
  CSvpCmd r;
  ASSERT_EQ(r.Open(At("sc.svq7").c_str(), 0), 0);
  // Leaves the loop with the driver setting as the current record, which the two checks below then
  // read.
  while (r.Read() > 0 && !r.Is(SVCMD_DRVSETTING)) {
  }
  EXPECT_EQ(r.Body().GetByte(14), 4);
  // The word at 23 includes byte 24, so the 5 set there before the split must be gone.
  EXPECT_EQ(r.Body().GetWord(23), 0);

  struct Refused {
    const char* what;
    BuiltJob job;
    int code;
  };
  BuiltJob many = vrn7::test::whiteJob(0);
  // Declares both inks although all the blocks are white. With white alone the job would be
  // refused with kErrSplitJob, as in the white-only row, and the block count would not be what is
  // tested.
  many.inkLayout = 0x14;
  for (int i = 0; i < 33; ++i) many.blocks.push_back(vrn7::test::whiteBlock(i, 1));
  BuiltJob none = vrn7::test::whiteColourJob(1);
  none.blockCountField = 0;
  const Refused refused[] = {{"colour only", vrn7::test::colourJob(2), kErrSplitJob},
                             {"white only", vrn7::test::whiteJob(2), kErrSplitJob},
                             {"no blocks", none, kErrNoBlock},
                             {"33 white blocks", many, kErrSplitTooManyBlocks}};
  for (const Refused& k : refused) EXPECT_EQ(Split(Put(k.job, "bad.svq7")), k.code) << k.what;
}

TEST_F(MergeTest, OneCompressionCommandAtTheBlockStartInTheFirstRastersMode) {
  // The colour job switches to mode 2 behind its first line command, as the band output does:
  // the block starts with one command in mode 2, not one in mode 1 followed by another.
  BuiltJob white = vrn7::test::whiteJob(1), colour = vrn7::test::colourJob(0);
  white.blocks[0] = Block(white.blocks[0], 12, 1);
  colour.blocks.push_back(Block(vrn7::test::colourBlock(0, 0), 10, 1));
  Bytes c = vrn7::test::buildJobFile(colour);
  // Skips the start graphic (24), the compression command (16) and the line command (16), so the
  // insertion point is 56 bytes into the block, just ahead of the first raster.
  const std::size_t afterLine = vrn7::test::builtLayout(colour).firstBlock + 24 + 16 + 16;
  // A whole compression command: an 8-byte head with code 0x0B and length 8, then a payload whose
  // first byte is mode 2.
  const Bytes mode2 = {0x23, 0x23, 0, 0x0B, 0, 0, 0, 8, 2, 0, 0, 0, 0, 0, 0, 0};
  c.insert(c.begin() + static_cast<std::ptrdiff_t>(afterLine), mode2.begin(), mode2.end());
  ASSERT_EQ(Merge(vrn7::test::buildJobFile(white), c), 0);
  const Walked w = WalkFile(At("m.svq7"));
  const std::vector<std::string> want = {"50", "0b:2", "56:10", "57:10", "5a:10", "56:12", "0b:1", "5b:12", "51"};
  EXPECT_EQ(w.tokens, want);
  EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(At("m.svq7")), kMerged));
}

// Start-frame byte 15 and the preview-position command of a file.
std::pair<int, int> PreviewMarks(const std::string& path) {
  CSvpCmd r;
  EXPECT_EQ(r.Open(path.c_str(), 0), 0);
  // A mark that was not found stays -1 and so cannot pass for one that was cleared to 0.
  int frame = -1, command = -1;
  while (r.Read() > 0 && !r.Is(SVCMD_HEADFASTMOVE)) {
    if (r.IsStartFrame()) frame = r.FrameByte(kStartOffPreviewPosition);
    if (r.Is(SVCMD_PREVIEWPOSITION)) command = r.Body().GetByte(0);
  }
  return {frame, command};
}

TEST_F(MergeTest, ToolsThatDropThePreviewsClearBothMarks) {
  // Left at 1, the marks would announce a preview ahead of the blocks that is gone: a reader
  // takes the first block for it (the reversal rewrite then finds no block at all).
  BuiltJob white = vrn7::test::whiteJob(1), colour = vrn7::test::colourJob(1), both = vrn7::test::whiteColourJob(1);
  for (BuiltJob* j : {&white, &colour, &both}) j->layoutFlag = 1;
  ASSERT_EQ(Merge(white, colour), 0);
  EXPECT_EQ(PreviewMarks(At("m.svq7")), std::pair(0, 0));
  ASSERT_EQ(Split(Put(both, "wc.svq7")), 0);
  EXPECT_EQ(PreviewMarks(At("sw.svq7")), std::pair(0, 0));
  EXPECT_EQ(PreviewMarks(At("sc.svq7")), std::pair(0, 0));
  CStackSvp stack;
  // One colour job serves as both inputs. At only forms the path, so the order in which the
  // arguments are evaluated does not matter.
  ASSERT_EQ(stack.Open(Put(colour, "c1.svq7").c_str(), At("c1.svq7").c_str(), At("st.svq7").c_str()), 0);
  ASSERT_EQ(stack.Process(3), 0);
  EXPECT_EQ(PreviewMarks(At("st.svq7")), std::pair(0, 0));
  for (const char* out : {"m.svq7", "sw.svq7", "sc.svq7", "st.svq7"})
    EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(At(out)), kMerged)) << out;
  // A job whose marks still say 1 once its preview is gone is read wrongly: the reversal
  // rewrite looks for the preview through the blocks and the job ends first.
  Bytes marked = vrn7::test::buildJobFile(both);
  const std::size_t blocks = vrn7::test::builtLayout(both).firstBlock;
  const Bytes previewHead = {0x23, 0x23, 0, 0x65};
  const auto preview = std::search(marked.begin(), marked.end(), previewHead.begin(), previewHead.end());
  // Also fails when the search finds nothing, because it then returns the end of the file, which
  // lies behind the first block.
  ASSERT_LT(preview, marked.begin() + static_cast<std::ptrdiff_t>(blocks));
  // Removes everything from the preview's head up to the first block and leaves both marks at 1.
  marked.erase(preview, marked.begin() + static_cast<std::ptrdiff_t>(blocks));
  // Besides checking the marks, this call writes marked.svq7, which the reversal below opens, so
  // it has to come first.
  EXPECT_EQ(PreviewMarks(Put(marked, "marked.svq7")), std::pair(1, 1));
  CReversalSvp reversal;
  ASSERT_EQ(reversal.Open(At("marked.svq7").c_str(), At("r.svq7").c_str()), 0);
  EXPECT_EQ(reversal.Process(1), kErrJobEnds);
}

}  // namespace
