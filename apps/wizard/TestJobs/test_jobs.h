// The test jobs of the wizard applications: check patterns this project draws (nozzle-check
// like staircases and lines, a position cross), each turned by the imaging pipeline into a
// complete job-data stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vrn7::testjobs {

struct TestJob {
  const char* name;  // resource name without ".svq7"
  int inkSet;        // 0 colour only, 1 white only, 2 white and colour
  int resolution;    // 0 600 dpi, 1 1200 dpi
  enum class Pattern { FiringLines, PositionCross, FeedBands, FeedSteps } pattern;
};

const std::vector<TestJob>& testJobs();

// Runs the pipeline over the job's pattern; the driver data files must be in the driver folder.
// Empty with `error` set on failure.
std::vector<std::uint8_t> makeTestJob(const TestJob& job, std::string& error);

}  // namespace vrn7::testjobs
