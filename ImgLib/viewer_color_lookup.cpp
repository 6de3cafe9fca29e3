// Colour lookups of the viewer colour simulation: a 33 x 33 x 33 table indexed by per-ink density
// curves, black shifting every colour ink towards full density.
#include "viewer_color_lookup.h"

#include <algorithm>
#include <cmath>

namespace vrn7::img {
namespace {

constexpr int kFullCoverage = kViewerFullCoverage;
constexpr int kFullDensity = kViewerFullDensity;
constexpr int kTopIndex = kViewerSteps - 1;  // density index when ink and black pass full coverage

// Tables fixed by a formula, computed once.
struct FormulaTables {
  int calK2[kCurveLength];           // 4 x i up to 252, then 255: black index = coverage
  int pow105[256];                   // 255 x (i / 255)^1.05
  int powerStep[kFullCoverage + 1];  // white index after the power step, 64 x (W / 64)^0.333
};

const FormulaTables& formulas() {
  static const FormulaTables t = [] {
    FormulaTables f{};
    for (int i = 0; i < kCurveLength; ++i) f.calK2[i] = i < kFullCoverage ? 4 * i : kFullDensity;
    for (int i = 0; i < 256; ++i) f.pow105[i] = static_cast<int>(255.0 * std::pow(i / 255.0, 1.05));
    for (int w = 0; w <= kFullCoverage; ++w) {
      f.powerStep[w] = std::min(kFullCoverage, static_cast<int>(std::pow(w / 64.0, 0.333) * 64));
    }
    return f;
  }();
  return t;
}

int blackIndex(const int* curveK, int k) { return k > kFullCoverage ? kFullCoverage : curveK[k] / 4; }

// Density at coverage index x; past full coverage the ink is at full density.
int density(const int* curve, int x) { return x > kFullCoverage ? kFullDensity : std::min(curve[x], kFullDensity); }

// Table index of a density, rounded to the nearest step of 8.
int roundedIndex(int density) { return (density + 4) / 8; }

// Table index of a curve value, truncated.
int truncatedIndex(const int* curve, int x) {
  return x > kFullCoverage ? kTopIndex : std::min(curve[x], kFullDensity) / 8;
}

const unsigned char* entry(const unsigned char* table, int c, int m, int y) {
  return table + ((c * kViewerSteps + m) * kViewerSteps + y) * 3;
}

enum class Yellow64 { Full, FromCurve };  // what yellow plus black at exactly 64 gives

InkDensities standardDensities(const unsigned char* px, Yellow64 at64) {
  const int k = blackIndex(formulas().calK2, px[3]);
  InkDensities d{density(CalC2, px[0] + k), density(CalC2, px[1] + k), 0, false};
  const int y = px[2] + k;
  if (y <= kFullCoverage) {
    d.yellowKeep = (y == kFullCoverage && at64 == Yellow64::Full) ? 0 : kFullDensity - density(CalY2, y);
    d.noInk = d.cyan == 0 && d.magenta == 0 && d.yellowKeep == kFullDensity;
  }
  return d;
}

InkDensities highResDensities(const unsigned char* px) {
  const FormulaTables& f = formulas();
  const int k = blackIndex(CalK3, px[3]);
  auto den = [&](int x) {
    if (x > kFullCoverage) return kFullDensity;
    return f.pow105[std::min(kFullDensity, (2 * CalC3[x] + CalY3[x]) / 3)];
  };
  InkDensities d{den(px[0] + k), den(px[1] + k), 0, false};
  const int y = px[2] + k;
  if (y <= kFullCoverage) {
    const int mo = CalC3[y] + CalY4[y];
    d.yellowKeep = (mo == 510 || mo == 511) ? 0 : kFullDensity - f.pow105[std::min(kFullDensity, mo / 2)];
    d.noInk = d.cyan == 0 && d.magenta == 0 && d.yellowKeep == kFullDensity;
  }
  return d;
}

const unsigned char* advancedTable(AdvancedCurves curves) {
  return curves == AdvancedCurves::HighRes ? ViewerColorTableHR : ViewerColorTable;
}

}  // namespace

int whitePowerStep(int w) { return formulas().powerStep[std::clamp(w, 0, kFullCoverage)]; }

const unsigned char* plainInkEntry(ViewerHeads heads, const unsigned char* px) {
  const bool hr = heads == ViewerHeads::HighRes;
  const unsigned char* table = hr ? ViewerColorTableHR : ViewerColorTable;
  const int k = blackIndex(hr ? CalK_CO : formulas().calK2, px[3]);
  return entry(table, truncatedIndex(hr ? CalM_CO : CalC, px[0] + k), truncatedIndex(hr ? CalM_CO : CalM, px[1] + k),
               truncatedIndex(hr ? CalY_CO : CalY, px[2] + k));
}

InkDensities advancedDensities(AdvancedCurves curves, const unsigned char* px) {
  switch (curves) {
    case AdvancedCurves::HighRes: return highResDensities(px);
    case AdvancedCurves::NoBks: {
      InkDensities d = standardDensities(px, Yellow64::FromCurve);
      d.magenta = d.magenta * 9 / 10;  // magenta and yellow at 90 %, truncated
      d.yellowKeep = kFullDensity - (kFullDensity - d.yellowKeep) * 9 / 10;
      return d;
    }
    case AdvancedCurves::Standard: break;
  }
  return standardDensities(px, Yellow64::Full);
}

const unsigned char* advancedInkEntry(AdvancedCurves curves, const InkDensities& d) {
  return entry(advancedTable(curves), roundedIndex(d.cyan), roundedIndex(d.magenta),
               roundedIndex(kFullDensity - d.yellowKeep));
}

const unsigned char* compensatedInkEntry(AdvancedCurves curves, const InkDensities& d, int a) {
  const int effC = kFullDensity - std::max(0, a - d.cyan);
  const int effM = kFullDensity - std::max(0, a - d.magenta);
  const int effY = kFullDensity - std::max(0, d.yellowKeep + a - kFullDensity);
  return entry(advancedTable(curves), roundedIndex(effC), roundedIndex(effM), roundedIndex(effY));
}

const unsigned char* wcmyHrInkEntry(const unsigned char* px) {
  const int k = blackIndex(CalK_CO, px[3]);
  auto cyanLike = [](int x) { return x > kFullCoverage ? kTopIndex : (CalY3[x] + CalY4[x]) / 16 * 9 / 10; };
  auto magentaLike = [](int x) { return x > kFullCoverage ? kTopIndex : (2 * CalY3[x] + CalY4[x]) / 24 * 8 / 10; };
  return entry(ViewerColorTableHR, cyanLike(px[0] + k), magentaLike(px[1] + k), cyanLike(px[2] + k));
}

const unsigned char* wcmyInkEntry(const unsigned char* px) {
  const int k = blackIndex(formulas().calK2, px[3]);
  const int mx = px[1] + k;
  const int mi = mx > kFullCoverage ? kTopIndex : (std::min(CalM[mx], 255) + std::min(CalC2[mx], 255)) / 16;
  return entry(ViewerColorTable, truncatedIndex(CalC, px[0] + k), mi, truncatedIndex(CalY, px[2] + k));
}

}  // namespace vrn7::img
