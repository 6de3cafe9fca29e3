// Mpixel/s of the LUT interpolation alone, of the white volume alone and of the whole colour
// conversion stage on a photo-like 9600-pixel line (smooth gradients with sensor noise, few
// repeated pixels), with and without a mask that leaves about half of the line fully transparent;
// each on the baseline vector path and on AVX2 (simd 1, where the processor has it).
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "auto_setting.h"
#include "color_conversion.h"
#include "cpu_features.h"
#include "line_buffers.h"
#include "lut.h"
#include "temp_root.h"
#include "white_volume.h"

namespace {

constexpr int kWidth = 9600;

std::vector<uint8_t> photoLine() {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> noise(-3, 3);
  std::vector<uint8_t> rgb(size_t(kWidth) * 3);
  for (int i = 0; i < kWidth; ++i) {
    const double t = i / double(kWidth);
    const double v[3] = {128 + 110 * std::sin(9 * t), 128 + 100 * std::sin(5 * t + 1), 128 + 120 * std::cos(13 * t)};
    for (int c = 0; c < 3; ++c) rgb[size_t(3 * i + c)] = uint8_t(std::clamp(int(v[c]) + noise(rng), 0, 255));
  }
  return rgb;
}

// A photo page's line: smooth fields with grain on every pixel, mostly in lightness.
std::vector<uint8_t> grainLine() {
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> grain(-16, 15), tint(-4, 3);
  std::vector<uint8_t> rgb(size_t(kWidth) * 3);
  for (int i = 0; i < kWidth; ++i) {
    const double t = i / double(kWidth);
    const int light = grain(rng);
    const double v[3] = {128 + 90 * std::sin(3 * t), 128 + 80 * std::sin(2 * t + 1), 128 + 100 * std::cos(4 * t)};
    for (int c = 0; c < 3; ++c) rgb[size_t(3 * i + c)] = uint8_t(std::clamp(int(v[c]) + light + tint(rng), 0, 255));
  }
  return rgb;
}

struct Job {
  vrn7::test::TempRoot root;
  _OUTPUT_INFO out{};
  _PRINT_INFO print{};
  explicit Job(bool white, bool key = true) {
    root.writeDefaultData();
    out.autoSettingOn = 1;
    print.inkSet = white ? 2 : 0;
    if (white) {
      auto& w = out.whiteData;
      w.whiteOn = 1, w.whiteInType = 2, w.whiteVolume = w.whiteVolumeBase = 100;
      w.whiteMax = 0xFF00, w.whiteMin = 0x2000, w.whiteVolumeLevel = 7, w.whiteByColorOn = 1;
      out.transColorOn = key ? 1 : 0, out.transColor = 0x202020, out.transTolerance = 8;
    }
    SVAutoSetting(&out);
  }
};

// The vector path of the argument (0 baseline, 1 AVX2) for the benchmark's scope; false when the
// processor lacks it (the benchmark is skipped).
bool pathOf(benchmark::State& state, int64_t arg, std::optional<vrn7::ScopedSimdCap>& cap) {
  const auto level = arg != 0 ? vrn7::SimdLevel::kAvx2 : vrn7::SimdLevel::kBaseline;
  if (!vrn7::simdAvailable(level)) {
    state.SkipWithError("the processor has no AVX2");
    return false;
  }
  cap.emplace(level);
  return true;
}

void BM_LutLine(benchmark::State& state) {
  const bool white = state.range(0) != 0;
  std::optional<vrn7::ScopedSimdCap> cap;
  if (!pathOf(state, state.range(1), cap)) return;
  Job job(white);
  int err;
  auto lut = vrn7::img::lut::openInk(job.out.lutPath, white, false, &err);
  const auto rgb = photoLine();
  vrn7::img::LineBuffers line(1, kWidth, 5, true);
  for (auto _ : state) {
    if (white)
      vrn7::img::lut::lineToCmykw(*lut, rgb.data(), line[0].data16bit, kWidth, 0);
    else
      vrn7::img::lut::lineToCmyk(*lut, rgb.data(), line[0].data16bit, kWidth, 0);
    benchmark::DoNotOptimize(line[0].data16bit[0][kWidth / 2]);
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(state.iterations()) * kWidth / 1e6, benchmark::Counter::kIsRate);
}

// A garment-page mask: about half the line fully transparent, in runs, the rest opaque.
std::vector<uint8_t> garmentMask() {
  std::vector<uint8_t> mask(kWidth, 255);
  for (int i = 0; i < kWidth; ++i)
    if (i < kWidth / 4 || i >= kWidth * 3 / 4 || (i / 300) % 5 == 0) mask[size_t(i)] = 0;
  return mask;
}

void BM_ConversionStage(benchmark::State& state) {
  const bool white = state.range(0) != 0;
  std::optional<vrn7::ScopedSimdCap> cap;
  if (!pathOf(state, state.range(2), cap)) return;
  const auto mask = garmentMask();
  const uint8_t* m = state.range(1) != 0 ? mask.data() : nullptr;
  Job job(white);
  int err;
  void* cm = OpenSVColorMatchParam(job.out, kWidth, 0, &err, 0, nullptr);
  void* conv = OpenSV_RGB8toCMYK16Param(job.out, job.print, &err);
  auto rgb = photoLine();
  vrn7::img::LineBuffers line(1, kWidth, white ? 10 : 4, true);
  for (auto _ : state) {
    SVSetRGBData_ForTransColor(cm, rgb.data());
    benchmark::DoNotOptimize(
        SV_RGB8toCMYK16(conv, rgb.data(), const_cast<uint8_t*>(m), kWidth, line.get(), 0, 0, 0, cm));
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(state.iterations()) * kWidth / 1e6, benchmark::Counter::kIsRate);
  CloseSV_RGB8toCMYK16Param(conv);
  CloseSVColorMatchParam(cm);
}

// The white-and-colour stage as the photo page runs it: no key colour, an opaque mask, grain.
void BM_PhotoLineStage(benchmark::State& state) {
  std::optional<vrn7::ScopedSimdCap> cap;
  if (!pathOf(state, state.range(0), cap)) return;
  Job job(true, false);
  int err;
  void* cm = OpenSVColorMatchParam(job.out, kWidth, 0, &err, 0, nullptr);
  void* conv = OpenSV_RGB8toCMYK16Param(job.out, job.print, &err);
  auto rgb = grainLine();
  std::vector<uint8_t> opaque(kWidth, 255);
  vrn7::img::LineBuffers line(1, kWidth, 5, true);
  for (auto _ : state) {
    SVSetRGBData_ForTransColor(cm, rgb.data());
    benchmark::DoNotOptimize(SV_RGB8toCMYK16(conv, rgb.data(), opaque.data(), kWidth, line.get(), 0, 0, 0, cm));
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(state.iterations()) * kWidth / 1e6, benchmark::Counter::kIsRate);
  CloseSV_RGB8toCMYK16Param(conv);
  CloseSVColorMatchParam(cm);
}

// The white volume of a line whose every pixel is a new colour.
void BM_WhiteVolumeLine(benchmark::State& state) {
  std::optional<vrn7::ScopedSimdCap> cap;
  if (!pathOf(state, state.range(0), cap)) return;
  Job job(true);
  int err;
  auto volume = vrn7::img::whitevolume::open(kWidth, 0, 7, 0, false, &err);
  const auto rgb = photoLine();
  std::vector<uint16_t> w(kWidth);
  for (auto _ : state) {
    std::fill(w.begin(), w.end(), uint16_t{0x8000});
    volume->apply(rgb.data(), w.data());
    benchmark::DoNotOptimize(w[kWidth / 2]);
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(state.iterations()) * kWidth / 1e6, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_WhiteVolumeLine)->Arg(0)->Arg(1)->ArgName("simd");
BENCHMARK(BM_PhotoLineStage)->Arg(0)->Arg(1)->ArgName("simd");
BENCHMARK(BM_LutLine)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"white", "simd"});
BENCHMARK(BM_ConversionStage)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->ArgNames({"white", "mask", "simd"});
