// Mpixel/s of the viewer colour line routines on one grid row of a 16-inch platen (4800 cells)
// with smoothly varying ink and white coverage, the way decoded job planes look.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "viewer_color.h"

namespace {

// Times the viewer's colour routines on one synthetic row held in memory. The row is built once
// before the timed loop, and every iteration converts it again into the same output buffer, so
// only the routine itself is measured.
constexpr int kCells = 4800;

struct Line {
  std::vector<unsigned char> cmyk, white, out;
  Line() : cmyk(kCells * 4), white(kCells), out(kCells * 4) {
    for (int i = 0; i < kCells; ++i) {
      const double t = i / double(kCells);
      for (int c = 0; c < 4; ++c) {
        // The wave stays within 0 to 64, and the fourth channel is cut to a quarter of that, at
        // most 16. For cell 0 the four bytes are 32, 58, 61 and 9.
        const double v = 32 + 32 * std::sin((5 + 3 * c) * t + c);
        cmyk[4 * i + c] = static_cast<unsigned char>(c == 3 ? v / 4 : v);
      }
      white[i] = static_cast<unsigned char>(32 + 32 * std::cos(7 * t));
    }
  }
};

using Member = void (*)(unsigned char*, unsigned char*, unsigned char*, int, signed char, unsigned int);

void run(benchmark::State& state, Member fn, bool withWhite) {
  Line l;
  for (auto _ : state) {
    fn(l.out.data(), l.cmyk.data(), withWhite ? l.white.data() : nullptr, kCells, 0, 0x00336699);
    benchmark::DoNotOptimize(l.out.data());
    // Makes the output bytes count as read, so the writes cannot be optimised away.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCells);  // items/s = pixels/s
}

void BM_AdvancedCM(benchmark::State& s) { run(s, MatQuickColor_AdvancedCM, true); }
void BM_AdvancedCM_HR(benchmark::State& s) { run(s, MatQuickColor_AdvancedCM_HR, true); }
void BM_AdvancedCM_WCMY(benchmark::State& s) { run(s, MatQuickColor_AdvancedCM_WCMY, true); }
// Same routine as the first benchmark but with a null white row, so the two differ only in white
// handling.
void BM_AdvancedCM_NoWhite(benchmark::State& s) { run(s, MatQuickColor_AdvancedCM, false); }
void BM_WCMY_HR(benchmark::State& s) { run(s, MatQuickColor_WCMY_HR, true); }

BENCHMARK(BM_AdvancedCM);
BENCHMARK(BM_AdvancedCM_HR);
BENCHMARK(BM_AdvancedCM_WCMY);
BENCHMARK(BM_AdvancedCM_NoWhite);
BENCHMARK(BM_WCMY_HR);

}  // namespace
