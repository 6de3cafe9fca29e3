// Page speed by thread count: an opaque photograph-like 16 x 21 inch page (smooth colour fields
// with per-pixel grain) as white and colour through the whole pipeline, at 600 and 1200 dpi, on
// 1, 2, 4 and 8 threads. Items are page pixels; the time includes making the lines on the
// caller's thread (making_s alone). The stream's hash is checked against the one-thread run of
// the same page: a count that changes a byte fails the benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "auto_setting.h"
#include "pipeline.h"
#include "../tests/pipeline_job.h"  // the job records of the pipeline tests
#include "temp_root.h"

namespace {

using namespace vrn7::img;

// The page's lines, made as they are needed: three smooth fields (one per channel) that change
// across and down the page, with grain in every pixel. The fields are separable in x and y, so a
// line costs little next to the pipeline.
class PhotoPage {
 public:
  explicit PhotoPage(int resolution) {
    scale_ = resolution == RESOLUTION_1200 ? 2 : 1;
    width_ = 9600 * scale_;
    lines_ = 12600 * scale_;
    for (int c = 0; c < 3; ++c) {
      sinA_[c].resize(static_cast<std::size_t>(width_));
      cosA_[c].resize(static_cast<std::size_t>(width_));
      cosD_[c].resize(static_cast<std::size_t>(width_));
      for (int x = 0; x < width_; ++x) {
        const double u = static_cast<double>(x) / scale_;
        sinA_[c][static_cast<std::size_t>(x)] = static_cast<float>(std::sin(u / (700.0 + 170 * c) + c));
        cosA_[c][static_cast<std::size_t>(x)] = static_cast<float>(std::cos(u / (700.0 + 170 * c) + c));
        cosD_[c][static_cast<std::size_t>(x)] = static_cast<float>(100 * std::cos(u / 2300.0 - c));
      }
    }
  }
  int width() const { return width_; }
  int lines() const { return lines_; }
  void line(int y, unsigned char* px) const {
    const double v = static_cast<double>(y) / scale_;
    float sb[3], cb[3];
    for (int c = 0; c < 3; ++c) {
      sb[c] = static_cast<float>(std::sin(v / 700.0 - 0.7 * c));
      cb[c] = static_cast<float>(std::cos(v / 700.0 - 0.7 * c));
    }
    for (int x = 0; x < width_; ++x, px += 4) {
      const auto i = static_cast<std::size_t>(x);
      std::uint32_t h = (static_cast<std::uint32_t>(x) * 2654435761u) ^ (static_cast<std::uint32_t>(y) * 40503u);
      for (int c = 0; c < 3; ++c) {
        h = h * 1103515245u + 12345u;
        const int grain = static_cast<int>((h >> 16) % 25) - 12;
        const float field = 128.0f + (sinA_[c][i] * cb[c] + cosA_[c][i] * sb[c]) * cosD_[c][i];
        px[c] = static_cast<unsigned char>(std::clamp(static_cast<int>(field) + grain, 0, 255));
      }
      px[3] = 255;
    }
  }

 private:
  int scale_ = 1;
  int width_ = 0;
  int lines_ = 0;
  std::vector<float> sinA_[3], cosA_[3], cosD_[3];
};

struct Sink {
  std::uint64_t hash = 1469598103934665603ull;
  std::uint64_t bytes = 0;
  static int callback(const unsigned char* data, int length, void* user, signed char, int channel, signed char) {
    auto* s = static_cast<Sink*>(user);
    // Every channel in one hash, with its number: the later blocks' parts as well.
    s->hash = (s->hash ^ static_cast<unsigned>(channel)) * 1099511628211ull;
    for (int i = 0; i < length; ++i) s->hash = (s->hash ^ data[i]) * 1099511628211ull;
    s->bytes += static_cast<std::uint64_t>(length);
    return length;
  }
};

std::uint32_t fixedClock() { return 0x2F000000u; }

constexpr int kStrip = 64;

int runPage(const PhotoPage& page, int resolution, int threads, Sink& sink) {
  testjob::JobSetup setup;
  setup.resolution = resolution;
  _PRINT_INFO print{};
  _OUTPUT_INFO out{};
  testjob::makeJob(setup, print, out);
  int err = 0;
  auto p = Pipeline::Open(page.width(), &sink, &Sink::callback, print, out, &err, fixedClock, threads);
  if (!p) return err < 0 ? err : -1;
  std::vector<unsigned char> strip(static_cast<std::size_t>(page.width()) * 4 * kStrip);
  for (int y = 0; y < page.lines(); y += kStrip) {
    const int n = std::min(kStrip, page.lines() - y);
    for (int i = 0; i < n; ++i) page.line(y + i, &strip[static_cast<std::size_t>(i) * page.width() * 4]);
    const int rc = p->processStrip(strip.data(), 4, _SV_IMAGE_INFO{0, page.width(), n}, y, 0, 0);
    if (rc < 0) return rc;
  }
  if (const int rc = p->endPage(0); rc < 0) return rc;
  return p->Close();
}

// Seconds to make the page's lines alone (part of every timed page).
double makingSeconds(const PhotoPage& page) {
  std::vector<unsigned char> strip(static_cast<std::size_t>(page.width()) * 4 * kStrip);
  const auto t0 = std::chrono::steady_clock::now();
  for (int y = 0; y < page.lines(); ++y) page.line(y, &strip[static_cast<std::size_t>(y % kStrip) * page.width() * 4]);
  benchmark::DoNotOptimize(strip.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_PhotoPage(benchmark::State& state) {
  static vrn7::test::TempRoot root;
  static bool written = (root.writeDefaultData(), true);
  (void)written;
  // The one-thread stream's hash per resolution: the first run of a resolution is its one-thread run.
  static std::map<int, std::uint64_t> oneThread;
  const int resolution = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  const PhotoPage page(resolution);
  for (auto _ : state) {
    Sink s;
    const int rc = runPage(page, resolution, threads, s);
    if (rc < 0) {
      state.SkipWithError(("the page failed with " + std::to_string(rc)).c_str());
      return;
    }
    if (threads == 1) oneThread[resolution] = s.hash;
    if (oneThread.count(resolution) && s.hash != oneThread[resolution]) {
      state.SkipWithError("the stream differs from the one-thread stream");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(page.width()) * page.lines());
  state.counters["making_s"] = makingSeconds(page);
  state.SetLabel(std::to_string(resolution == RESOLUTION_1200 ? 1200 : 600) + " dpi, " + std::to_string(threads) +
                 " threads");
}

}  // namespace

// A whole 16 x 21 inch page per iteration; the one-thread run of each resolution comes first.
BENCHMARK(BM_PhotoPage)
    ->ArgsProduct({{RESOLUTION_600, RESOLUTION_1200}, {1, 2, 4, 8}})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
