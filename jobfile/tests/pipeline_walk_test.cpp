// The record reader and the tools over job files that the pipeline itself wrote.
#include <gtest/gtest.h>

#include "job_file_builder.h"
#include "pipeline_job_file.h"
#include "merge_svp.h"
#include "print_time.h"
#include "rewrite_svp.h"
#include "stack_svp.h"
#include "stream_checker.h"
#include "temp_root.h"

namespace {

using namespace vrn7::jobfile;

TEST(PipelineJobFiles, WalkEndToEndCopyExactlyAndStack) {
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  struct Case {
    const char* what;
    int inkSet, resolution;
    bool previewAhead;
  };
  const Case cases[] = {{"colour, 600 dpi", 0, 0, true},
                        {"white and colour, 1200 dpi", 2, 1, false},
                        {"white, 1200 dpi", 1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vrn7::pagejob::JobSettings js;
    js.inkSet = c.inkSet;
    js.resolution = c.resolution;
    js.fileOutput = c.previewAhead;
    const auto bytes = vrn7::jobfile::fixture::PipelineJobFile(js, 300);
    ASSERT_TRUE(vrn7::test::isValidStream(bytes));
    const auto in = root.root() / "pipeline.svq7", copy = root.root() / "copy.svq7";
    vrn7::test::writeBytes(in, bytes);

    CSvpCmd r, w;
    ASSERT_EQ(r.Open(in.c_str(), 0), 0);
    ASSERT_EQ(w.Open(copy.c_str(), 1), 0);
    int n, blocks = 0, announced = -1, records = 0;
    bool ended = false;
    std::uint64_t total = 0;
    while ((n = r.Read()) > 0) {
      ++records;
      total += static_cast<std::uint64_t>(n);
      if (r.IsStartFrame()) announced = r.FrameByte(kStartOffBlockCount);
      blocks += r.Is(SVCMD_STARTGRAPHIC);
      ended = ended || r.IsEndFrame();
      w.Write(r);
    }
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(ended);
    EXPECT_EQ(total, bytes.size());
    EXPECT_EQ(blocks, announced);
    EXPECT_GT(records, 300);
    ASSERT_TRUE(w.Finish());
    w.Close();
    EXPECT_EQ(vrn7::test::readBytes(copy), bytes);

    CPrintTime t;
    ASSERT_EQ(t.Open(in.c_str()), 0);
    int seconds = -1;
    EXPECT_EQ(t.Process(&seconds), 0);
    EXPECT_GT(seconds, 0);
    EXPECT_EQ(static_cast<int>(t.Blocks().size()), announced);
  }

  // Two one-block colour jobs of the pipeline stack into a stream that passes the checker.
  vrn7::pagejob::JobSettings js;
  js.inkSet = 0;
  js.resolution = 0;
  vrn7::test::writeBytes(root.root() / "a.svq7", vrn7::jobfile::fixture::PipelineJobFile(js, 200));
  CStackSvp s;
  ASSERT_EQ(
      s.Open((root.root() / "a.svq7").c_str(), (root.root() / "a.svq7").c_str(), (root.root() / "s.svq7").c_str()), 0);
  ASSERT_EQ(s.Process(20), 0);
  s.Close();
  EXPECT_TRUE(vrn7::test::isValidStream(vrn7::test::readBytes(root.root() / "s.svq7")));
}

// The pipeline writes a white-and-colour page as one block that carries both: split gives each
// output its part; reversal has no order to reverse and refuses it.
TEST(PipelineJobFiles, OneBlockOfWhiteAndColour) {
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  vrn7::pagejob::JobSettings js;
  js.inkSet = 2;
  js.resolution = 1;
  const auto in = root.root() / "wc.svq7", w = root.root() / "w.svq7", c = root.root() / "c.svq7";
  vrn7::test::writeBytes(in, vrn7::jobfile::fixture::PipelineJobFile(js, 200));
  CSplitSvp s;
  ASSERT_EQ(s.Open(in.c_str(), w.c_str(), c.c_str()), 0);
  ASSERT_EQ(s.Process(), 0);
  s.Close();
  for (const auto& out : {w, c}) {
    const vrn7::test::StreamInfo info = vrn7::test::checkStream(vrn7::test::readBytes(out));
    EXPECT_TRUE(info.ok()) << out << ": " << (info.errors.empty() ? "" : info.errors[0]);
    ASSERT_EQ(info.blocks.size(), 1u);
    EXPECT_GT(info.blocks[0].rasterCount, 0);
  }
  CReversalSvp r;
  ASSERT_EQ(r.Open(in.c_str(), (root.root() / "r.svq7").c_str()), 0);
  EXPECT_EQ(r.Process(1), kErrReversalBlock);
}

}  // namespace
