/*
 * Checks the job files already built in VRN7_TEST_JOBS_DIR from two sides. One test reads each
 * file that testJobs() names and requires a valid stream that carries raster data. The other makes
 * the first job again in a temporary root and compares it with its file command by command, so a
 * difference is reported at the command where it occurs.
 */
#include "test_jobs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "stream_checker.h"
#include "temp_root.h"

namespace vrn7::testjobs {
namespace {

// A file that can't be opened yields an empty vector rather than an error, so a missing job shows
// up in the caller's checks.
std::vector<std::uint8_t> slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::filesystem::path built(const TestJob& job) {
  return std::filesystem::path(VRN7_TEST_JOBS_DIR) / (std::string(job.name) + ".svq7");
}

TEST(TestJobs, EveryBuiltJobIsACompleteStreamWithInk) {
  // The names the operations layer sends.
  const std::vector<std::string> names = {"FireColor_1200",
                                          "FireWhite_1200",
                                          "FireColor_600",
                                          "SetPos",
                                          "SetPos2",
                                          "PlatenFeeding",
                                          "Platen Feed Adjusting Pattern1"};
  std::vector<std::string> have;
  for (const TestJob& job : testJobs()) have.push_back(job.name);
  // The vectors are compared in order, so reordering testJobs() fails here just as a renamed job
  // does.
  EXPECT_EQ(have, names);
  for (const TestJob& job : testJobs()) {
    SCOPED_TRACE(job.name);
    const auto bytes = slurp(built(job));
    ASSERT_FALSE(bytes.empty()) << built(job);
    EXPECT_TRUE(test::isValidStream(bytes));
    const test::StreamInfo info = test::checkStream(bytes);
    ASSERT_GE(info.blocks.size(), 1u) << "a job with no graphic block prints nothing";
    int rasters = 0;
    // Rasters are summed over the blocks: a block without any passes as long as another one has
    // some.
    for (const auto& b : info.blocks) rasters += b.rasterCount;
    EXPECT_GT(rasters, 0);
  }
}

// The same sources give the same job; only the record of the host it was made on (free memory)
// may differ.
TEST(TestJobs, BuildIsReproducible) {
  constexpr std::uint16_t kHostRecord = 0x0071;
  test::TempRoot root;
  root.writeDefaultData();
  const TestJob& job = testJobs().front();
  std::string error;
  const auto again = makeTestJob(job, error);
  ASSERT_FALSE(again.empty()) << error;
  const test::StreamInfo a = test::checkStream(again), b = test::checkStream(slurp(built(job)));
  // Equal counts are required first because the loop indexes both lists with the same i.
  ASSERT_EQ(a.commands.size(), b.commands.size());
  for (std::size_t i = 0; i < a.commands.size(); ++i) {
    ASSERT_EQ(a.commands[i].code, b.commands[i].code) << i;
    // The code was compared before this skip, so the host record must still stand at the same
    // place in both streams; only its bytes are exempt.
    if (a.commands[i].code == kHostRecord) continue;
    EXPECT_TRUE(std::equal(a.commands[i].bytes.begin(), a.commands[i].bytes.end(), b.commands[i].bytes.begin(),
                           b.commands[i].bytes.end()))
        << "command " << i << " (" << a.commands[i].code << ")";
  }
}

}  // namespace
}  // namespace vrn7::testjobs
