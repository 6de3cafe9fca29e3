// Halftoning speed per method: one 9600-pixel line of K, Y, C, M and W through the stage.
// Items are pixel positions (all five planes of a pixel count once).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "cpu_features.h"
#include "error_diffusion.h"
#include "halftone.h"
#include "temp_root.h"

namespace {

using namespace vrn7::img;

constexpr int kWidth = 9600;
constexpr int kLines = 16;

// Smooth tones with edges and grain, different per plane and line, like a photograph.
void photoLine(_LINE_ORDERING_DATA& l, int y, int planes, std::mt19937& rng, bool blankAreas = true) {
  for (int p = 0; p < planes; ++p) {
    for (int x = 0; x < kWidth; ++x) {
      const double t = 0.5 + 0.45 * std::sin(x / (310.0 + 40 * p) + y * 0.05 + p) * std::cos(x / 1700.0 - p);
      double v = t * 0xFF00 + static_cast<int>(rng() % 2049) - 1024;
      if (blankAreas && (x / 1200 + p) % 5 == 0) v = 0;
      l.data16bit[p][x] = static_cast<std::uint16_t>(std::clamp(v, 0.0, 65280.0));
    }
  }
}

void flatLine(_LINE_ORDERING_DATA& l, int planes) {
  for (int p = 0; p < planes; ++p) {
    for (int x = 0; x < kWidth; ++x) l.data16bit[p][x] = 0x6000;
  }
}

// The photograph on a garment: 46 % of the line transparent, blank in every plane at once.
void garmentLine(_LINE_ORDERING_DATA& l, int y, int planes, std::mt19937& rng) {
  photoLine(l, y, planes, rng);
  const int edge = kWidth * 23 / 100;
  for (int p = 0; p < planes; ++p) {
    std::fill(l.data16bit[p], l.data16bit[p] + edge, std::uint16_t{0});
    std::fill(l.data16bit[p] + kWidth - edge, l.data16bit[p] + kWidth, std::uint16_t{0});
  }
}

enum class Page { kPhoto, kFlat, kGarment };

void runMethod(benchmark::State& state, Page page) {
  static vrn7::test::TempRoot root;  // the QM13v4 types read the default ".svqm" files
  static bool written = (root.writeDefaultData(), true);
  (void)written;
  const int type = static_cast<int>(state.range(0));
  const bool white = type != 0;
  std::vector<_LAYER_INFO> layers = {{1, -1, -1, 0, 1, 0}};
  if (white) layers.push_back({0, 4, -1, 0, 1, 1});
  int err = 0;
  auto b = Binarization::open(type, 0, kWidth, white, false, layers, err);
  if (!b) {
    state.SkipWithError("open failed");
    return;
  }
  const int planes = white ? 10 : 4;
  LineBuffers in(kLines, kWidth, planes, true);
  LineBuffers out(1, halftonePlaneBytes(type, kWidth), planes, false);
  std::mt19937 rng(11);
  for (int y = 0; y < kLines; ++y) {
    if (page == Page::kPhoto)
      photoLine(in[y], y, white ? 5 : 4, rng);
    else if (page == Page::kGarment)
      garmentLine(in[y], y, white ? 5 : 4, rng);
    else
      flatLine(in[y], white ? 5 : 4);
  }
  int y = 0;
  for (auto _ : state) {
    b->line(in[y % kLines], out[0], y);
    benchmark::DoNotOptimize(out[0].byteData[0][0]);
    ++y;
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}

void BM_HalftonePhoto(benchmark::State& state) { runMethod(state, Page::kPhoto); }
void BM_HalftoneFlat(benchmark::State& state) { runMethod(state, Page::kFlat); }
void BM_HalftoneGarment(benchmark::State& state) { runMethod(state, Page::kGarment); }

// The error diffusion's writers alone on an opaque photograph: colour (planes 0..3 side by side) and white,
// Tiravoln (0) and Variable (1), on the plain x86-64 path (0) and the widest the processor has (1).
// Items are pixels of the line (the colour writer's four planes of a pixel count once).
void runDiffusion(benchmark::State& state, bool white) {
  const auto family = state.range(0) == 0 ? EdFamily::kTiravoln : EdFamily::kVariable;
  const vrn7::ScopedSimdCap cap(state.range(1) == 0 ? vrn7::SimdLevel::kBaseline : vrn7::SimdLevel::kAvx2);
  if (state.range(1) != 0 && !vrn7::simdAvailable(vrn7::SimdLevel::kAvx2)) {
    state.SkipWithError("no AVX2 on this processor");
    return;
  }
  const std::vector<_LAYER_INFO> layers = {{1, -1, -1, 0, 1, 0}, {0, 4, -1, 0, 1, 1}};
  auto ed = ErrorDiffusion::open(family, kWidth, kEdMaxPlanes, layers);
  LineBuffers in(kLines, kWidth, kEdMaxPlanes, true);
  LineBuffers out(1, (kWidth + 7) / 8, kEdMaxPlanes, false);
  std::mt19937 rng(11);
  // Opaque, as the photo page: no blank areas.
  for (int y = 0; y < kLines; ++y) photoLine(in[y], y, 5, rng, false);
  int y = 0;
  for (auto _ : state) {
    auto& l = in[y % kLines];
    if (white)
      ed->writeWhite(l.data16bit, out[0].byteData, kWidth);
    else
      ed->writeColour(l.data16bit, out[0].byteData, kWidth);
    benchmark::DoNotOptimize(out[0].byteData[0][0]);
    ++y;
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}

void BM_DiffusionColour(benchmark::State& state) { runDiffusion(state, false); }
void BM_DiffusionWhite(benchmark::State& state) { runDiffusion(state, true); }

BENCHMARK(BM_HalftonePhoto)->DenseRange(0, 6);
BENCHMARK(BM_DiffusionColour)->ArgsProduct({{0, 1}, {0, 1}});
BENCHMARK(BM_DiffusionWhite)->ArgsProduct({{0, 1}, {0, 1}});
BENCHMARK(BM_HalftoneFlat)->DenseRange(0, 6);
BENCHMARK(BM_HalftoneGarment)->DenseRange(0, 6);

}  // namespace
