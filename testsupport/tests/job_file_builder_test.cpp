/*
 * Builds four small jobs with different block and preview arrangements, passes each through the
 * stream checker, and then confirms that the offsets from builtLayout land on the expected bytes.
 */
#include "job_file_builder.h"

#include <gtest/gtest.h>

#include "stream_checker.h"

namespace {

using vrn7::test::BuiltJob;

TEST(JobFileBuilder, SmallJobsPassTheStreamChecker) {
  struct Case {
    const char* what;
    BuiltJob job;
    std::uint8_t layoutFlag;
  };
  const Case cases[] = {
      {"one colour block", vrn7::test::colourJob(1), 0},
      {"three colour blocks, preview ahead", vrn7::test::colourJob(3), 1},
      {"white and colour, preview in the footer", vrn7::test::whiteColourJob(1), 2},
      {"two white blocks and colour", vrn7::test::whiteColourJob(2), 0},
  };
  for (const Case& c : cases) {
    // The cases are const, so the flag is set on a copy. It must be set before both calls below,
    // because the offsets only fit bytes built from the same job.
    BuiltJob job = c.job;
    job.layoutFlag = c.layoutFlag;
    const auto bytes = vrn7::test::buildJobFile(job);
    EXPECT_TRUE(vrn7::test::isValidStream(bytes)) << c.what;
    const auto at = vrn7::test::builtLayout(job);
    EXPECT_EQ(bytes[at.startFrame], 0x1B) << c.what;
    EXPECT_EQ(bytes[at.firstBlock + 3], 0x50) << c.what;
    EXPECT_EQ(bytes[at.footer + 3], 0x54) << c.what;
    EXPECT_EQ(bytes[at.endFrame + 4], '$') << c.what;
  }
}

}  // namespace
