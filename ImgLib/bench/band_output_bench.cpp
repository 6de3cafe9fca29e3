// Band output speed per compression type: halftoned photo-like lines (Variable, colour and
// white) masked, trimmed, compressed and framed through an encoder whose sink drops the bytes.
// Bytes are plane bytes handed to the stage.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <zlib.h>

#include "band_output.h"
#include "halftone.h"
#include "job_encoder.h"

namespace {

using namespace vrn7::img;

constexpr int kWidth = 9600;
constexpr int kLines = 32;

int dropBytes(const unsigned char*, int length, void*, signed char, int, signed char) { return length; }

void BM_BandOutput(benchmark::State& state) {
  const int compression = static_cast<int>(state.range(0));
  const _LAYER_INFO layer = {1, 4, -1, 0, 1, 1};
  int err = 0;
  auto ht = Binarization::open(BINARIZATION_VARIABLE, 0, kWidth, true, false, std::vector<_LAYER_INFO>{layer}, err);
  const int planeBytes = halftonePlaneBytes(BINARIZATION_VARIABLE, kWidth);
  LineBuffers in(1, kWidth, 10, true);
  LineBuffers halftoned(kLines, planeBytes, 10, false);
  std::mt19937 rng(5);
  for (int y = 0; y < kLines; ++y) {
    for (int p = 0; p < 5; ++p) {
      for (int x = 0; x < kWidth; ++x) {
        const double t = 0.5 + 0.45 * std::sin(x / (290.0 + 30 * p) + y * 0.07 + p);
        const double v = (x / 1500 + p) % 4 == 0 ? 0 : t * 0xFF00 + static_cast<int>(rng() % 1025) - 512;
        in[0].data16bit[p][x] = static_cast<std::uint16_t>(std::clamp(v, 0.0, 65280.0));
      }
    }
    ht->line(in[0], halftoned[y], y);
  }
  void* enc = OpenSVSendCmd(nullptr, dropBytes, 0, 0, 0, &err);
  _WHITEDATA_TYPE wd{};
  void* band = OpenSVSetNLineParam(layer, planeBytes, BINARIZATION_VARIABLE, static_cast<COMPRESSION_TYPE>(compression),
                                   99, wd, 0, 0, enc, &err);
  int y = 0;
  for (auto _ : state) {
    // Without masks the stage leaves the line as it is, so the lines can be handed in again.
    SVSet_N_LineData(band, &halftoned[y % kLines], 0);
    ++y;
  }
  state.SetBytesProcessed(state.iterations() * planeBytes * 5);
  CloseSVSetNLineParam(band);
  CloseSVSendCmd(enc);
}

BENCHMARK(BM_BandOutput)->Arg(0)->Arg(1)->Arg(2);

// Why one stream is reset per line: a fresh stream per plane costs its set-up every time.
void BM_DeflatePlane(benchmark::State& state) {
  const bool reuse = state.range(0) != 0;
  const int kBytes = static_cast<int>(state.range(1));  // trimmed plane length
  std::vector<std::uint8_t> plane(kBytes), out(kBytes);
  std::mt19937 rng(9);
  for (auto& b : plane) b = (rng() % 3 == 0) ? static_cast<std::uint8_t>(rng()) : 0;
  z_stream zs{};
  deflateInit(&zs, Z_DEFAULT_COMPRESSION);
  for (auto _ : state) {
    if (reuse) {
      deflateReset(&zs);
      zs.next_in = plane.data();
      zs.avail_in = static_cast<uInt>(kBytes);
      zs.next_out = out.data();
      zs.avail_out = static_cast<uInt>(kBytes);
      benchmark::DoNotOptimize(deflate(&zs, Z_FINISH));
    } else {
      uLongf n = static_cast<uLongf>(kBytes);
      benchmark::DoNotOptimize(
          compress2(out.data(), &n, plane.data(), static_cast<uLong>(kBytes), Z_DEFAULT_COMPRESSION));
    }
  }
  deflateEnd(&zs);
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_DeflatePlane)->ArgsProduct({{0, 1}, {64, 1200}});

}  // namespace
