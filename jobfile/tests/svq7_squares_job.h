// A job file made by the library's own pipeline from a 7 x 8 inch test page with a red square on
// the left and a cyan square on the right, for the tests that load and show real jobs.
#ifndef VRN7_JOBFILE_TESTS_SVQ7_SQUARES_JOB_H
#define VRN7_JOBFILE_TESTS_SVQ7_SQUARES_JOB_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "page_job.h"

namespace vrn7::jobfile::test {

inline constexpr int kPage7x8 = 4;
// Squares in inches from the page's top left: red at x 1..2.5, cyan at x 4.5..6, both at y 1..2.5.
inline constexpr double kSquareTop = 1.0, kSquareBottom = 2.5, kRedLeft = 1.0, kCyanLeft = 4.5, kSquareSide = 1.5;

// The job's bytes; empty when the pipeline failed. painted false leaves the page empty.
inline std::vector<std::uint8_t> MakeSquaresJob(int inkSet, int resolution, bool painted = true) {
  pagejob::JobSettings js;
  js.inkSet = inkSet;
  js.pageSize = kPage7x8;
  js.resolution = resolution;
  printapi::JobRecords records;
  std::string error;
  if (!pagejob::makeRecords(js, records, error)) {
    ADD_FAILURE() << error;
    return {};
  }
  const int w = records.pageWidth, h = records.pageHeight;
  const double dpi = w / 7.0;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * 4, 0);
  auto paint = [&](double left, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int x = static_cast<int>(left * dpi); x < static_cast<int>((left + kSquareSide) * dpi); ++x) {
      std::uint8_t* p = &line[static_cast<std::size_t>(x) * 4];
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  };
  paint(kRedLeft, 255, 0, 0);
  paint(kCyanLeft, 0, 255, 255);
  const int y0 = static_cast<int>(kSquareTop * dpi), y1 = static_cast<int>(kSquareBottom * dpi);
  std::FILE* f = std::tmpfile();
  pagejob::JobSink sink(f);
  sink.keepCopy();
  const auto run = pagejob::runPage(
      records, h, sink,
      [&](int y) -> const std::uint8_t* { return painted && y >= y0 && y < y1 ? line.data() : nullptr; }, 256);
  std::fclose(f);
  EXPECT_EQ(run.result, 0);
  return run.result == 0 ? sink.copy() : std::vector<std::uint8_t>{};
}

}  // namespace vrn7::jobfile::test

#endif
