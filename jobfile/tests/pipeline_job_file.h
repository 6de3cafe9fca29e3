// Job files made by the library's own pipeline (the print interface's records, a synthetic page)
// for the walk tests and the copy benchmark. Needs a driver folder with the default data.
#ifndef VRN7_JOBFILE_TESTS_PIPELINE_JOB_FILE_H
#define VRN7_JOBFILE_TESTS_PIPELINE_JOB_FILE_H

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "page_job.h"

namespace vrn7::jobfile::fixture {

inline std::uint32_t FixedJobClock() { return 0x2F000000u; }

// lines 0: the whole page of the settings' platen. `adjust` may change the records first.
inline std::vector<std::uint8_t> PipelineJobFile(const vrn7::pagejob::JobSettings& js, int lines,
                                                 const std::function<void(vrn7::printapi::JobRecords&)>& adjust = {}) {
  using namespace vrn7::pagejob;
  vrn7::printapi::JobRecords records;
  std::string error;
  if (!makeRecords(js, records, error, false)) throw std::runtime_error(error);
  if (adjust) adjust(records);
  const int w = records.pageWidth;
  const int h = lines > 0 ? lines : records.pageHeight;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * 4);
  int made = -1;
  // Colour bands with holes of no ink, so every plane and both compression modes get work.
  const LineSource source = [&](int y) -> const std::uint8_t* {
    if (y == made) return line.data();
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &line[static_cast<std::size_t>(x) * 4];
      const bool hole = ((x / 200) + (y / 200)) % 5 == 0;
      p[0] = static_cast<std::uint8_t>(x * 255 / w);
      p[1] = static_cast<std::uint8_t>(y * 7);
      p[2] = static_cast<std::uint8_t>((x + y) & 0xFF);
      p[3] = hole ? 0 : 255;
    }
    made = y;
    return line.data();
  };
  JobSink sink(nullptr);
  sink.keepCopy();
  const PageRun run = runPage(records, h, sink, source, 64, FixedJobClock);
  if (run.result < 0 || run.openError < 0)
    throw std::runtime_error("pipeline failed with " + std::to_string(run.result) + "/" +
                             std::to_string(run.openError));
  return sink.copy();
}

}  // namespace vrn7::jobfile::fixture

#endif
