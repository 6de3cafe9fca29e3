#include "test_jobs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "page_job.h"

namespace vrn7::testjobs {
namespace {

constexpr int kPage7x8 = 4;  // the smallest platen: small jobs, the pattern fits on every platen
// Job time in the stream, fixed so that a build makes the same bytes every time.
constexpr std::uint32_t kJobTime = 1767225600;  // 2026-01-01 00:00 UTC
std::uint32_t fixedClock() { return kJobTime; }

struct Rgba {
  std::uint8_t r, g, b, a;
};
constexpr Rgba kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255}, kYellow{255, 255, 0, 255},
    kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// A pattern draws line y of a page of `w` x `h` pixels at `dpi`; false for a line without ink.
class Canvas {
 public:
  Canvas(int w, int h, int dpi) : w_(w), h_(h), dpi_(dpi), line_(static_cast<std::size_t>(w) * 4) {}
  int width() const { return w_; }
  int height() const { return h_; }
  int px(double inches) const { return static_cast<int>(inches * dpi_); }
  void clear() { std::fill(line_.begin(), line_.end(), std::uint8_t{0}); }
  void span(int x0, int x1, Rgba c) {
    x0 = std::clamp(x0, 0, w_), x1 = std::clamp(x1, 0, w_);
    for (int x = x0; x < x1; ++x) {
      std::uint8_t* p = &line_[static_cast<std::size_t>(x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
  const std::uint8_t* data() const { return line_.data(); }

 private:
  int w_, h_, dpi_;
  std::vector<std::uint8_t> line_;
};

// Four rows (one per colour, or white) of a nozzle-check staircase: dashes one pixel wide
// stepping down, then a row of vertical lines to judge the firing timing.
bool firingLines(Canvas& c, int y, bool white) {
  const Rgba colours[4] = {kCyan, kMagenta, kYellow, kBlack};
  const int rows = white ? 1 : 4;
  const int top = c.px(1.0), rowHeight = c.px(1.0), dash = c.px(0.05), steps = 8;
  const int pitch = std::max(4, c.px(0.02));
  if (y < top || y >= top + rows * rowHeight) return false;
  const int row = (y - top) / rowHeight, in = (y - top) % rowHeight;
  const Rgba ink = white ? kWhite : colours[row];
  c.clear();
  bool any = false;
  const int left = c.px(0.5), right = c.width() - c.px(0.5);
  if (in < steps * dash) {
    const int step = in / dash;
    for (int x = left + step * pitch; x < right; x += steps * pitch) c.span(x, x + 1, ink), any = true;
  } else if (in >= steps * dash + c.px(0.1) && in < steps * dash + c.px(0.4)) {
    for (int x = left; x < right; x += c.px(0.1)) c.span(x, x + 2, ink), any = true;
  }
  return any;
}

// A cross through the middle of the platen with a square frame around it.
bool positionCross(Canvas& c, int y, bool withWhite) {
  const Rgba ink = withWhite ? kBlack : kMagenta;
  const int cx = c.width() / 2, cy = c.height() / 2, arm = c.px(2.0), frame = c.px(1.5), t = std::max(2, c.px(0.02));
  if (y < cy - arm || y >= cy + arm) return false;
  c.clear();
  if (withWhite) c.span(cx - frame, cx + frame, kWhite);  // an underbase the cross shows on
  if (std::abs(y - cy) < t) c.span(cx - arm, cx + arm, ink);
  c.span(cx - t, cx + t, ink);
  if (std::abs(std::abs(y - cy) - frame) < t) c.span(cx - frame, cx + frame, ink);
  if (std::abs(y - cy) < frame) c.span(cx - frame - t, cx - frame + t, ink), c.span(cx + frame - t, cx + frame + t, ink);
  return true;
}

// Thin full-width bands, one every half inch: uneven feed shows as uneven gaps.
bool feedBands(Canvas& c, int y) {
  const int top = c.px(0.5), bottom = c.height() - c.px(0.5), pitch = c.px(0.5), t = std::max(2, c.px(0.01));
  if (y < top || y >= bottom || (y - top) % pitch >= t) return false;
  c.clear();
  c.span(c.px(0.25), c.width() - c.px(0.25), kBlack);
  return true;
}

// Pairs of short bars, the right one a step lower each pair: the pair that lines up tells the
// feed correction.
bool feedSteps(Canvas& c, int y) {
  const int top = c.px(1.0), bar = std::max(2, c.px(0.02)), step = std::max(1, c.px(0.005)), pairs = 11;
  const int width = c.px(0.25), gap = c.px(0.3);
  if (y < top || y >= top + bar + pairs * step) return false;
  c.clear();
  bool any = false;
  for (int i = 0; i < pairs; ++i) {
    const int x = c.px(0.5) + i * (2 * width + gap);
    if (y < top + bar) c.span(x, x + width, kBlack), any = true;
    const int ry = top + i * step;
    if (y >= ry && y < ry + bar) c.span(x + width, x + 2 * width, kCyan), any = true;
  }
  return any;
}

}  // namespace

const std::vector<TestJob>& testJobs() {
  using P = TestJob::Pattern;
  static const std::vector<TestJob> jobs = {
      {"FireColor_1200", 0, 1, P::FiringLines},
      {"FireWhite_1200", 1, 1, P::FiringLines},
      {"FireColor_600", 0, 0, P::FiringLines},
      {"SetPos", 2, 1, P::PositionCross},
      {"SetPos2", 0, 1, P::PositionCross},
      {"PlatenFeeding", 0, 1, P::FeedBands},
      {"Platen Feed Adjusting Pattern1", 0, 1, P::FeedSteps},
  };
  return jobs;
}

std::vector<std::uint8_t> makeTestJob(const TestJob& job, std::string& error) {
  pagejob::JobSettings js;
  js.inkSet = job.inkSet;
  js.resolution = job.resolution;
  js.pageSize = kPage7x8;
  js.fileOutput = false;  // sent to a queue: no preview ahead of the blocks
  printapi::JobRecords records;
  if (!pagejob::MakeRecords(js, records, error)) return {};
  _PRINT_INFO& print = records.print;
  std::memset(print.jobName, 0, sizeof print.jobName);
  std::memcpy(print.jobName, job.name, std::min(std::strlen(job.name), sizeof print.jobName - 1));
  const int w = records.pageWidth, h = records.pageHeight;
  Canvas canvas(w, h, w / 7);
  const bool white = job.inkSet == 1, withWhite = job.inkSet == 2;
  const pagejob::LineSource lines = [&](int y) -> const std::uint8_t* {
    bool ink = false;
    switch (job.pattern) {
      case TestJob::Pattern::FiringLines: ink = firingLines(canvas, y, white); break;
      case TestJob::Pattern::PositionCross: ink = positionCross(canvas, y, withWhite); break;
      case TestJob::Pattern::FeedBands: ink = feedBands(canvas, y); break;
      case TestJob::Pattern::FeedSteps: ink = feedSteps(canvas, y); break;
    }
    return ink ? canvas.data() : nullptr;
  };
  std::FILE* tmp = std::tmpfile();
  if (tmp == nullptr) {
    error = "no temporary file";
    return {};
  }
  pagejob::JobSink sink(tmp);
  sink.KeepCopy();
  const pagejob::PageRun run = pagejob::RunPage(records, h, sink, lines, 64, fixedClock);
  std::fclose(tmp);
  if (run.openError != 0 || run.result < 0) {
    error = "pipeline failed with " + std::to_string(run.openError != 0 ? run.openError : run.result);
    return {};
  }
  return sink.copy();
}

}  // namespace vrn7::testjobs
