// Load and render of a 16 x 21 inch, 1200-dpi white-and-colour job file: a 12 x 16 inch design of
// PackBits lines in C, M, Y, K and four-channel white. Reports the loader's plane memory and the
// process's peak resident size next to the time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/svq7_fixture.h"
#include "imglib_viewer.h"
#include "svq7_file.h"

namespace {

using vrn7::jobfile::CSvq7File;
using vrn7::jobfile::test::BlockSpec;
using vrn7::jobfile::test::Bytes;
using vrn7::jobfile::test::Svq7Builder;

constexpr int kWidthInches = 16, kHeightInches = 21;
constexpr int kLines = kHeightInches * 1200;
constexpr int kLineBytes = kWidthInches * 300;
constexpr int kDesignLeft = 600, kDesignBytes = 3600;  // bytes of two-bit data
constexpr int kDesignTop = 3000, kDesignLines = 16 * 1200;

// One plane's line: runs of a level that changes along the line and down the page, with a stretch
// of literal bytes (halftone noise) in every 64.
Bytes PackedLine(int line, int plane) {
  Bytes out;
  for (int x = 0; x < kDesignBytes; x += 64) {
    const auto level = static_cast<std::uint8_t>((x / 64 + line / 97 + plane * 13) * 37);
    out.push_back(0xD1);  // 47 copies
    out.push_back(level);
    out.push_back(0x10);  // 17 literal bytes
    for (int i = 0; i < 17; ++i) out.push_back(static_cast<std::uint8_t>(level ^ (line * 7 + x + i * 31)));
  }
  return out;
}

const std::string& JobPath() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "svq7_load_bench.svq7").string();
    std::FILE* f = std::fopen(p.c_str(), "wb");
    Svq7Builder head;
    head.Zeros(2432).Start(0x14).Platen(kWidthInches, kHeightInches);
    BlockSpec block;
    block.whiteKind = 1;
    block.direction = 0;
    head.StartGraphic(block).Compression(1);
    std::fwrite(head.bytes().data(), 1, head.bytes().size(), f);
    for (int l = kDesignTop; l < kDesignTop + kDesignLines && l < kLines; ++l) {
      Svq7Builder b;
      b.Line(l);
      for (std::uint16_t code : {0x63, 0x59, 0x5a, 0x58, 0x57})
        b.Raster(code, kDesignLeft * 4, PackedLine(l, code), (kLineBytes - kDesignLeft - kDesignBytes) * 4);
      std::fwrite(b.bytes().data(), 1, b.bytes().size(), f);
    }
    Svq7Builder tail;
    tail.EndGraphic().End();
    std::fwrite(tail.bytes().data(), 1, tail.bytes().size(), f);
    std::fclose(f);
    return p;
  }();
  return path;
}

double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_Load16x21(benchmark::State& state) {
  const std::string& path = JobPath();
  std::size_t planes = 0;
  for (auto _ : state) {
    CSvq7File job(path.c_str());
    char message[vrn7::jobfile::kSvqMessageSize];
    unsigned int colour = 0;
    if (job.LoadData(message, sizeof message, 0, &colour, false, false) != 0) {
      state.SkipWithError(message);
      return;
    }
    planes = job.PlaneMemory();
    benchmark::DoNotOptimize(job.inkCountW);
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  state.counters["planes_MB"] = static_cast<double>(planes) / (1 << 20);
  state.counters["peak_rss_MB"] = PeakMb();
}
BENCHMARK(BM_Load16x21)->Unit(benchmark::kMillisecond);

// The job loaded ahead of the timed loop; false (the run skipped) when it does not load.
bool LoadOnce(CSvq7File& job, unsigned int& colour, benchmark::State& state) {
  char message[vrn7::jobfile::kSvqMessageSize];
  if (job.LoadData(message, sizeof message, 0, &colour, false, false) == 0) return true;
  state.SkipWithError(message);
  return false;
}

void BM_Render16x21(benchmark::State& state) {
  CSvq7File job(JobPath().c_str());
  unsigned int colour = 0;
  if (!LoadOnce(job, colour, state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(job.ReShow(job.CompositeEntry(), false, 0));
  state.counters["peak_rss_MB"] = PeakMb();
}
BENCHMARK(BM_Render16x21)->Unit(benchmark::kMillisecond);

// What `vrn7-jobtool render` does after the load: the composite over the garment, scaled to 150
// pixels per inch and written as a PNG at the fast level.
void BM_RenderPng16x21(benchmark::State& state) {
  CSvq7File job(JobPath().c_str());
  unsigned int colour = 0;
  if (!LoadOnce(job, colour, state)) return;
  const std::string out = (std::filesystem::temp_directory_path() / "svq7_render_bench.png").string();
  for (auto _ : state) {
    job.ReShow(job.CompositeEntry(), false, colour);
    std::vector<unsigned char> bgr = vrn7::jobfile::PictureBgr(job, colour);
    _RESIZE_PARAM src{150, 150, 1, job.PictureWidth(), job.PictureHeight(), 3, 8, bgr.data()};
    std::vector<unsigned char> scaled(static_cast<std::size_t>(kWidthInches) * 150 * job.PictureHeight() * 3);
    _RESIZE_PARAM dst{150, 150, 1, kWidthInches * 150, job.PictureHeight(), 3, 8, scaled.data()};
    if (vrn7::img::resizeImageData(&src, &dst) != 0 || vrn7::img::savePngFile(out.c_str(), &dst, true) != 0) {
      state.SkipWithError("cannot scale or write the picture");
      return;
    }
  }
  std::filesystem::remove(out);
  state.counters["peak_rss_MB"] = PeakMb();
}
BENCHMARK(BM_RenderPng16x21)->Unit(benchmark::kMillisecond);

}  // namespace
