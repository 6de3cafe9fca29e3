#include "stack_svp.h"

#include <gtest/gtest.h>

#include "job_file_builder.h"
#include "job_walk.h"
#include "sample_stream.h"
#include "stream_checker.h"
#include "temp_root.h"

namespace {

using namespace vrn7::jobfile;
using vrn7::test::BuiltJob;
using Bytes = std::vector<std::uint8_t>;

using vrn7::jobfile::fixture::Walk;
using vrn7::jobfile::fixture::WalkFile;

class StackTest : public ::testing::Test {
 protected:
  std::string Put(const Bytes& bytes, const char* name) {
    const auto p = root_.root() / name;
    vrn7::test::writeBytes(p, bytes);
    return p.string();
  }
  std::string Out() const { return (root_.root() / "out.svq7").string(); }
  int Stack(const Bytes& a, const Bytes& b, int pause) {
    CStackSvp s;
    const int r = s.Open(Put(a, "a.svq7").c_str(), Put(b, "b.svq7").c_str(), Out().c_str());
    return r < 0 ? r : s.Process(pause);
  }
  int StackPxf(const Bytes& a, const Bytes& b, int pause, std::uint8_t step) {
    CStackSvp_PXF s;
    const int r = s.Open(Put(a, "a.svq7").c_str(), Put(b, "b.svq7").c_str(), Out().c_str());
    return r < 0 ? r : s.Process(pause, step);
  }

  vrn7::test::TempRoot root_;
};

BuiltJob Numbered(BuiltJob job, std::uint8_t mark) {
  for (std::size_t i = 0; i < job.blocks.size(); ++i) job.blocks[i].startGraphic[4] = std::uint8_t(mark + i);
  return job;
}

TEST_F(StackTest, FivePlusFiveBlocksMakeOneJob) {
  BuiltJob a = Numbered(vrn7::test::colourJob(5), 0x10);
  a.layoutFlag = 1;  // preview ahead of the blocks: dropped
  a.driverSetting[14] = 3;
  a.driverSetting[23] = 0x01, a.driverSetting[24] = 0x90;  // 400
  BuiltJob b = Numbered(vrn7::test::whiteColourJob(4), 0x20);
  b.layoutFlag = 2;  // preview in the footer: dropped
  b.driverSetting[14] = 4;
  b.driverSetting[23] = 0x01, b.driverSetting[24] = 0xF4;  // 500
  b.jobTime = 0x01020304;
  ASSERT_EQ(Stack(vrn7::test::buildJobFile(a), vrn7::test::buildJobFile(b), 300), 0);

  const Walk w = WalkFile(Out());
  EXPECT_EQ(w.result, 0);
  ASSERT_EQ(w.startFrame.size(), 32u);
  EXPECT_EQ(w.startFrame[8], 0x04);  // the second job's frame
  EXPECT_EQ(w.startFrame[12], 0x14);
  EXPECT_EQ(w.startFrame[13], 10);
  EXPECT_EQ(w.startFrame[14], 10);
  EXPECT_EQ(w.startFrame[15], 0);
  EXPECT_EQ(w.count.count(SVCMD_PREVIEW), 0u);
  ASSERT_EQ(w.startGraphics.size(), 10u);
  ASSERT_EQ(w.layout.size(), 320u);
  for (std::size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w.startGraphics[i][4], i < 5 ? 0x10 + i : 0x20 + i - 5);  // blocks in order
    const bool paused = i == 5;
    EXPECT_EQ(w.startGraphics[i][11], paused ? 1 : 0);
    EXPECT_EQ(w.startGraphics[i][12], paused ? 44 : 0);  // 300 stores its low byte
    // The layout records follow the blocks, with the same pause bytes.
    EXPECT_TRUE(std::equal(w.startGraphics[i].begin(), w.startGraphics[i].begin() + 16, w.layout.begin() + 32 * i));
  }
  EXPECT_EQ(w.footerField, w.footerBytes);
  EXPECT_EQ(w.footerField, 8 + 320 + 8 + 136u);
  EXPECT_EQ(w.driver[14], 7);  // block level and white maximum summed
  EXPECT_EQ(w.driver[23] << 8 | w.driver[24], 900);
  // Dot counts and ink amounts are the sums of both jobs.
  EXPECT_EQ(w.dots.value[0][0], 100u + 200u);
  EXPECT_EQ(w.dots.value[6][1], 0u + 20u);
  EXPECT_EQ(w.dots.whiteInk, 100u);
  EXPECT_EQ(w.dots.colourInk, 50u + 60u);
}

TEST_F(StackTest, RefusedJobs) {
  struct Case {
    const char* what;
    BuiltJob a, b;
    int code;
  };
  const auto with = [](const BuiltJob& j, auto change) { return vrn7::test::changed(j, change); };
  const BuiltJob five = vrn7::test::colourJob(5), six = vrn7::test::colourJob(6);
  const Case cases[] = {
      {"6 + 5 blocks", six, five, kErrStackTooManyBlocks},
      {"platens differ", five, with(five, [](BuiltJob& j) { j.platenHeight = 8400; }), kErrStackPlaten},
      {"first job of version 0x0B", with(five, [](BuiltJob& j) { j.version = 0x0B; }), five, kErrVersion},
      {"first job not a print job", with(five, [](BuiltJob& j) { j.kind = 'C'; }), five, kErrKind},
      {"second job of version 0x0A", five, with(five, [](BuiltJob& j) { j.version = 0x0A; }), kErrVersion2},
      {"second job not a print job", five, with(five, [](BuiltJob& j) { j.kind = 'C'; }), kErrKind2},
      {"second job announces a block it lacks", vrn7::test::colourJob(1),
       with(five,
            [](BuiltJob& j) {
              j.blockCountField = 6;
              j.blocks.pop_back();
            }),
       kErrJobEnds2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Stack(vrn7::test::buildJobFile(c.a), vrn7::test::buildJobFile(c.b), 5), c.code) << c.what;

  // Broken records: the first job's codes as they are, the second's shifted by -50.
  const Bytes good = vrn7::test::buildJobFile(five);
  const auto lay = vrn7::test::builtLayout(five);
  Bytes cut(good.begin(), good.begin() + lay.footer + 5);
  Bytes bad = good;
  bad[lay.footer] = 0x42;
  EXPECT_EQ(Stack(cut, good, 5), kErrCommandHead);
  EXPECT_EQ(Stack(good, cut, 5), kErrCommandHead + kSecondInputShift);
  EXPECT_EQ(Stack(good, bad, 5), kErrRecordKind + kSecondInputShift);
  Bytes noEnd(good.begin(), good.begin() + lay.endFrame);
  EXPECT_EQ(Stack(noEnd, good, 5), kErrJobEnds);
  EXPECT_EQ(Stack(good, noEnd, 5), kErrJobEnds2);

  CStackSvp s;
  const auto missing = (root_.root() / "none" / "x").string();
  const auto a = Put(good, "a.svq7");
  EXPECT_EQ(s.Open(missing.c_str(), a.c_str(), Out().c_str()), kErrOpen);
  EXPECT_EQ(s.Open(a.c_str(), missing.c_str(), Out().c_str()), kErrOpenSecond);
  EXPECT_EQ(s.Open(a.c_str(), a.c_str(), missing.c_str()), kErrOpenThird);
}

TEST_F(StackTest, PauseMinusOneLeavesThePauseBytesAlone) {
  BuiltJob b = vrn7::test::colourJob(2);
  b.blocks[0].startGraphic[11] = 1;
  b.blocks[0].startGraphic[12] = 9;
  ASSERT_EQ(Stack(vrn7::test::buildJobFile(vrn7::test::colourJob(1)), vrn7::test::buildJobFile(b), kPauseUnchanged), 0);
  const Walk w = WalkFile(Out());
  ASSERT_EQ(w.startGraphics.size(), 3u);
  ASSERT_EQ(w.layout.size(), 96u);
  EXPECT_EQ(w.startGraphics[1][11], 1);
  EXPECT_EQ(w.startGraphics[1][12], 9);
  EXPECT_EQ(w.layout[32 + 11], 1);
  EXPECT_EQ(w.layout[32 + 12], 9);
}

TEST_F(StackTest, PipelineMadeJobsStackIntoAValidStream) {
  vrn7::test::SamplePage one, two;
  one.blocks = 1;
  one.previewPosition = 2;
  two.blocks = 2;
  two.previewPosition = 1;
  ASSERT_EQ(Stack(vrn7::test::encodeSamplePage(one), vrn7::test::encodeSamplePage(two), 30), 0);
  const Bytes out = vrn7::test::readBytes(Out());
  EXPECT_TRUE(vrn7::test::isValidStream(out));
  const Walk w = WalkFile(Out());
  EXPECT_EQ(w.result, 0);
  ASSERT_EQ(w.startGraphics.size(), 3u);
  EXPECT_EQ(w.startGraphics[1][12], 30);

  // Builder-made jobs as well, with the PXF form: the layout mirrors every block's mode byte.
  ASSERT_EQ(StackPxf(vrn7::test::buildJobFile(vrn7::test::whiteColourJob()),
                     vrn7::test::buildJobFile(Numbered(vrn7::test::whiteColourJob(0), 0)), 12, 7),
            0);
  EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(Out())));
}

TEST_F(StackTest, PxfModeBytesForEachBlockCountAndStep) {
  struct Case {
    int firstBlocks;
    std::uint8_t step;
    std::uint8_t firstMode, secondMode;
  };
  const Case cases[] = {{1, 5, 18, 20}, {1, 6, 18, 0}, {2, 7, 18, 0}, {2, 8, 22, 0}, {3, 0, 18, 20}};
  BuiltJob second = vrn7::test::whiteColourJob(0);  // one block of white and colour
  second.inkLayout = 0x12;
  second.blocks[0].startGraphic[1] = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstBlocks << " blocks, step " << int(c.step));
    BuiltJob first = vrn7::test::whiteColourJob(c.firstBlocks - 1);
    ASSERT_EQ(StackPxf(vrn7::test::buildJobFile(first), vrn7::test::buildJobFile(second), 40, c.step), 0);
    const Walk w = WalkFile(Out());
    EXPECT_EQ(w.result, 0);
    ASSERT_EQ(w.startGraphics.size(), std::size_t(c.firstBlocks + 1));
    ASSERT_EQ(w.layout.size(), 32u * (c.firstBlocks + 1));
    EXPECT_EQ(w.startFrame[13], c.firstBlocks + 1);
    for (int i = 0; i <= c.firstBlocks; ++i) {
      const bool last = i == c.firstBlocks;
      EXPECT_EQ(w.startGraphics[i][14], last ? c.secondMode : c.firstMode) << i;
      EXPECT_EQ(w.layout[32 * i + 14], w.startGraphics[i][14]) << i;
      EXPECT_EQ(w.startGraphics[i][12], last ? 40 : 0) << i;
      EXPECT_EQ(w.layout[32 * i + 12], w.startGraphics[i][12]) << i;
    }
    // White entries weighed, colour entries summed: first 200 + e, second 200 + e.
    const std::uint32_t c1 = c.step <= 7 ? 1 : 2, d = c.step <= 5 ? 3 : 4, e = c.step <= 5 ? 4 : c.step <= 7 ? 5 : 6;
    EXPECT_EQ(w.dots.value[1][0], (201 * c1 + 201 * d) / e);
    EXPECT_EQ(w.dots.value[5][0], 2 * 205u);
    EXPECT_EQ(w.dots.whiteInk, (100 * c1 + 100 * d) / e);
    EXPECT_EQ(w.dots.colourInk, 120u);
  }

  struct Refused {
    const char* what;
    BuiltJob b;
    int code;
  };
  BuiltJob two = vrn7::test::whiteColourJob(1), colour = vrn7::test::colourJob(1), platen = second;
  platen.platenWidth = 8400;
  const Refused refused[] = {{"two blocks", two, kErrPxfBlockCount},
                             {"colour only", colour, kErrPxfInkLayout},
                             {"platen", platen, kErrPxfPlaten}};
  for (const Refused& r : refused)
    EXPECT_EQ(StackPxf(vrn7::test::buildJobFile(vrn7::test::whiteColourJob()), vrn7::test::buildJobFile(r.b), 5, 5),
              r.code)
        << r.what;
}

}  // namespace
