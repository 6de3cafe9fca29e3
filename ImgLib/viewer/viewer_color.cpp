// Viewer colour simulation. Every member looks the printed colour of a pixel up in a 33 x 33 x 33
// table from per-ink density curves, black shifting every colour ink towards full density, and
// models white as an opacity curve over the garment.
#include "viewer_color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vrn7::img {
namespace {

constexpr int kFullCoverage = 64;
constexpr int kFullDensity = 255;
constexpr int kTopIndex = kViewerSteps - 1;  // density index when ink and black pass full coverage
constexpr int kRgba = 4;
constexpr int kRgb = 3;

// Tables fixed by a formula, computed once.
struct FormulaTables {
  int calK2[kCurveLength];       // 4 x i up to 252, then 255: black index = coverage
  int pow105[256];               // 255 x (i / 255)^1.05
  int powerStep[kFullCoverage + 1];  // white index after the power step, 64 x (W / 64)^0.333
};

const FormulaTables& Formulas() {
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

struct Rgb {
  int r, g, b;
};

// 0x00BBGGRR: red in the low byte, as the print dialog, the option record and the viewer pass it.
Rgb GarmentRgb(unsigned int c) {
  return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

// Coverage above 64 is outside the input; clamped before it indexes a white table.
int WhiteAt(const unsigned char* white, int i) {
  return white == nullptr ? 0 : std::min<int>(white[i], kFullCoverage);
}

int Lit(int g, int opacity) { return g + (kFullDensity - g) * opacity / kFullDensity; }

Rgb LitGarment(const Rgb& g, int opacity) { return {Lit(g.r, opacity), Lit(g.g, opacity), Lit(g.b, opacity)}; }

void Put3(unsigned char*& o, int r, int g, int b) {
  o[0] = static_cast<unsigned char>(r);
  o[1] = static_cast<unsigned char>(g);
  o[2] = static_cast<unsigned char>(b);
  o += kRgb;
}

void Put4(unsigned char*& o, int r, int g, int b, int a) {
  o[0] = static_cast<unsigned char>(r);
  o[1] = static_cast<unsigned char>(g);
  o[2] = static_cast<unsigned char>(b);
  o[3] = static_cast<unsigned char>(a);
  o += kRgba;
}

int BlackIndex(const int* curveK, int k) { return k > kFullCoverage ? kFullCoverage : curveK[k] / 4; }

// Density at coverage index x; past full coverage the ink is at full density.
int Density(const int* curve, int x) { return x > kFullCoverage ? kFullDensity : std::min(curve[x], kFullDensity); }

// Table index of a density, rounded to the nearest step of 8.
int RoundedIndex(int density) { return (density + 4) / 8; }

// Table index of a curve value, truncated.
int TruncatedIndex(const int* curve, int x) {
  return x > kFullCoverage ? kTopIndex : std::min(curve[x], kFullDensity) / 8;
}

const unsigned char* Entry(const unsigned char* table, int c, int m, int y) {
  return table + ((c * kViewerSteps + m) * kViewerSteps + y) * 3;
}

bool IsWhite(const unsigned char* e) { return e[0] == 255 && e[1] == 255 && e[2] == 255; }

// Printed colour divided out by the opacity: 255 - min(255, (255 - x) x 255 / opacity).
int Unveil(int x, int opacity) {
  return kFullDensity - std::min(kFullDensity, (kFullDensity - x) * kFullDensity / opacity);
}

// Ink colour x multiplied over garment channel g lit by white opacity h.
int Over(int x, int g, int h) { return std::max(0, x + Lit(g, h) - kFullDensity); }

// A plain curve set: the tables of MatQuickColor_NoWhite and the composited members.
struct PlainSet {
  const unsigned char* table;
  const int* cyan;
  const int* magenta;
  const int* yellow;
  const int* black;
};

PlainSet StandardPlain() { return {ViewerColorTable, CalC, CalM, CalY, Formulas().calK2}; }
PlainSet HighResPlain() { return {ViewerColorTableHR, CalM_CO, CalM_CO, CalY_CO, CalK_CO}; }

const unsigned char* PlainEntry(const PlainSet& s, const unsigned char* px) {
  const int k = BlackIndex(s.black, px[3]);
  return Entry(s.table, TruncatedIndex(s.cyan, px[0] + k), TruncatedIndex(s.magenta, px[1] + k),
               TruncatedIndex(s.yellow, px[2] + k));
}

void NoWhiteLine(const PlainSet& s, unsigned char* out, const unsigned char* cmyk, int count, bool whiteOnly) {
  if (whiteOnly) {
    std::memset(out, 0, static_cast<std::size_t>(count) * kRgba);
    return;
  }
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const unsigned char* e = PlainEntry(s, cmyk);
    const int r = kFullDensity - std::min({e[0], e[1], e[2]});
    if (r == 0) {
      Put4(out, e[2], e[1], e[0], 0);  // no ink: transparent
    } else {
      Put4(out, Unveil(e[2], r), Unveil(e[1], r), Unveil(e[0], r), r);
    }
  }
}

// Densities of the advanced members; yellow is kept as the light it lets through.
struct Densities {
  int cyan, magenta, yellowKeep;
  bool noInk;
};

enum class Yellow64 { Full, FromCurve };  // what yellow plus black at exactly 64 gives

Densities StandardDensities(const unsigned char* px, const int* calK2, Yellow64 at64) {
  const int k = BlackIndex(calK2, px[3]);
  Densities d{Density(CalC2, px[0] + k), Density(CalC2, px[1] + k), 0, false};
  const int y = px[2] + k;
  if (y <= kFullCoverage) {
    d.yellowKeep = (y == kFullCoverage && at64 == Yellow64::Full) ? 0 : kFullDensity - Density(CalY2, y);
    d.noInk = d.cyan == 0 && d.magenta == 0 && d.yellowKeep == kFullDensity;
  }
  return d;
}

Densities HighResDensities(const unsigned char* px, const FormulaTables& f) {
  const int k = BlackIndex(CalK3, px[3]);
  auto den = [&](int x) {
    if (x > kFullCoverage) return kFullDensity;
    return f.pow105[std::min(kFullDensity, (2 * CalC3[x] + CalY3[x]) / 3)];
  };
  Densities d{den(px[0] + k), den(px[1] + k), 0, false};
  const int y = px[2] + k;
  if (y <= kFullCoverage) {
    const int mo = CalC3[y] + CalY4[y];
    d.yellowKeep = (mo == 510 || mo == 511) ? 0 : kFullDensity - f.pow105[std::min(kFullDensity, mo / 2)];
    d.noInk = d.cyan == 0 && d.magenta == 0 && d.yellowKeep == kFullDensity;
  }
  return d;
}

enum class Advanced { Plain, WhiteCompensated };

template <typename DensityFn>
void AdvancedLine(const unsigned char* table, DensityFn density, Advanced mode, unsigned char* out,
                  const unsigned char* cmyk, const unsigned char* white, int count, bool whiteOnly,
                  unsigned int garment) {
  if (whiteOnly) {
    const Rgb g = GarmentRgb(garment);
    for (int i = 0; i < count; ++i) {
      const Rgb c = LitGarment(g, CalW[WhiteAt(white, i)]);
      Put3(out, c.r, c.g, c.b);
    }
    return;
  }
  const int* step = Formulas().powerStep;
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const int w0 = WhiteAt(white, i);
    const Densities d = density(cmyk);
    if (d.noInk) {
      Put4(out, 255, 255, 255, CalW[w0]);
      continue;
    }
    const int a = CalW[step[w0]];
    if (mode == Advanced::WhiteCompensated) {
      const int effC = kFullDensity - std::max(0, a - d.cyan);
      const int effM = kFullDensity - std::max(0, a - d.magenta);
      const int effY = kFullDensity - std::max(0, d.yellowKeep + a - kFullDensity);
      const unsigned char* e = Entry(table, RoundedIndex(effC), RoundedIndex(effM), RoundedIndex(effY));
      Put4(out, e[2], e[1], e[0], a);
    } else if (a <= 0) {
      Put4(out, 255, 255, 255, a);  // no white under the ink: nothing of it shows
    } else {
      const unsigned char* e = Entry(table, RoundedIndex(d.cyan), RoundedIndex(d.magenta),
                                     RoundedIndex(kFullDensity - d.yellowKeep));
      Put4(out, Unveil(e[2], a), Unveil(e[1], a), Unveil(e[0], a), a);
    }
  }
}

void Standard(Advanced mode, Yellow64 at64, bool reduced, unsigned char* out, const unsigned char* cmyk,
              const unsigned char* white, int count, bool whiteOnly, unsigned int garment) {
  const int* calK2 = Formulas().calK2;
  auto density = [calK2, at64, reduced](const unsigned char* px) {
    Densities d = StandardDensities(px, calK2, at64);
    if (reduced) {  // magenta and yellow at 90 %, truncated
      d.magenta = d.magenta * 9 / 10;
      d.yellowKeep = kFullDensity - (kFullDensity - d.yellowKeep) * 9 / 10;
    }
    return d;
  };
  AdvancedLine(ViewerColorTable, density, mode, out, cmyk, white, count, whiteOnly, garment);
}

void HighRes(Advanced mode, unsigned char* out, const unsigned char* cmyk, const unsigned char* white, int count,
             bool whiteOnly, unsigned int garment) {
  const FormulaTables& f = Formulas();
  auto density = [&f](const unsigned char* px) { return HighResDensities(px, f); };
  AdvancedLine(ViewerColorTableHR, density, mode, out, cmyk, white, count, whiteOnly, garment);
}

// MatQuickColor and MatQuickColor_HR: the ink multiplied over the garment lit by the white.
void CompositedLine(const PlainSet& s, unsigned char* out, const unsigned char* cmyk, const unsigned char* white,
                    int count, bool whiteOnly, unsigned int garment) {
  const Rgb g = GarmentRgb(garment);
  const int* step = Formulas().powerStep;
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const int w0 = WhiteAt(white, i);
    const unsigned char* e = PlainEntry(s, cmyk);
    if (whiteOnly || IsWhite(e)) {
      const Rgb c = LitGarment(g, CalW[w0]);
      Put3(out, c.r, c.g, c.b);
      continue;
    }
    const int h = CalW[step[w0]];
    Put3(out, Over(e[2], g.r, h), Over(e[1], g.g, h), Over(e[0], g.b, h));
  }
}

bool Usable(const unsigned char* out, const unsigned char* cmyk, int count) {
  return out != nullptr && cmyk != nullptr && count > 0;
}

// The members that hand a job without white to MatQuickColor_NoWhite of their resolution set.
template <typename WithWhite>
void WhiteOrNoWhite(const PlainSet& noWhite, unsigned char* out, const unsigned char* cmyk,
                    const unsigned char* white, int count, signed char whiteOnly, WithWhite withWhite) {
  if (!Usable(out, cmyk, count)) return;
  if (white == nullptr) return NoWhiteLine(noWhite, out, cmyk, count, whiteOnly != 0);
  withWhite(whiteOnly != 0);
}

}  // namespace
}  // namespace vrn7::img

using namespace vrn7::img;

void MatQuickColor_NoWhite(unsigned char* out, unsigned char* cmyk, int count, signed char whiteOnly, unsigned int) {
  if (!Usable(out, cmyk, count)) return;
  NoWhiteLine(StandardPlain(), out, cmyk, count, whiteOnly != 0);
}

// MatQuickColor_WCMY_HR and MatQuickColor_WCMY, last below, take no MatQuickColor_NoWhite road.
void MatQuickColor_AdvancedCM(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                              signed char whiteOnly, unsigned int garment) {
  WhiteOrNoWhite(StandardPlain(), out, cmyk, white, count, whiteOnly, [&](bool only) {
    Standard(Advanced::Plain, Yellow64::Full, false, out, cmyk, white, count, only, garment);
  });
}

void MatQuickColor_AdvancedCM_WCMY(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                   signed char whiteOnly, unsigned int garment) {
  WhiteOrNoWhite(StandardPlain(), out, cmyk, white, count, whiteOnly, [&](bool only) {
    Standard(Advanced::WhiteCompensated, Yellow64::Full, false, out, cmyk, white, count, only, garment);
  });
}

void MatQuickColor_AdvancedCM_NoBKS(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                    signed char whiteOnly, unsigned int garment) {
  WhiteOrNoWhite(StandardPlain(), out, cmyk, white, count, whiteOnly, [&](bool only) {
    Standard(Advanced::WhiteCompensated, Yellow64::FromCurve, true, out, cmyk, white, count, only, garment);
  });
}

void MatQuickColor_AdvancedCM_HR(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                 signed char whiteOnly, unsigned int garment) {
  WhiteOrNoWhite(HighResPlain(), out, cmyk, white, count, whiteOnly,
                 [&](bool only) { HighRes(Advanced::Plain, out, cmyk, white, count, only, garment); });
}

void MatQuickColor_AdvancedCM_WCMY_HR(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                      signed char whiteOnly, unsigned int garment) {
  WhiteOrNoWhite(HighResPlain(), out, cmyk, white, count, whiteOnly,
                 [&](bool only) { HighRes(Advanced::WhiteCompensated, out, cmyk, white, count, only, garment); });
}

void MatQuickColor(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                   signed char whiteOnly, unsigned int garment) {
  WhiteOrNoWhite(StandardPlain(), out, cmyk, white, count, whiteOnly,
                 [&](bool only) { CompositedLine(StandardPlain(), out, cmyk, white, count, only, garment); });
}

void MatQuickColor_HR(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                      signed char whiteOnly, unsigned int garment) {
  WhiteOrNoWhite(HighResPlain(), out, cmyk, white, count, whiteOnly,
                 [&](bool only) { CompositedLine(HighResPlain(), out, cmyk, white, count, only, garment); });
}

void MatQuickColor_WCMY_HR(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                           signed char whiteOnly, unsigned int garment) {
  if (!Usable(out, cmyk, count)) return;
  const Rgb g = GarmentRgb(garment);
  const int* step = Formulas().powerStep;
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const int w0 = WhiteAt(white, i);
    const Rgb lc = LitGarment(g, (CalW[w0] + CalW2[w0]) / 2);
    if (whiteOnly != 0) {
      Put3(out, lc.r, lc.g, lc.b);
      continue;
    }
    const int k = BlackIndex(CalK_CO, cmyk[3]);
    auto cyanLike = [](int x) { return x > kFullCoverage ? kTopIndex : (CalY3[x] + CalY4[x]) / 16 * 9 / 10; };
    auto magentaLike = [](int x) { return x > kFullCoverage ? kTopIndex : (2 * CalY3[x] + CalY4[x]) / 24 * 8 / 10; };
    const unsigned char* e =
        Entry(ViewerColorTableHR, cyanLike(cmyk[0] + k), magentaLike(cmyk[1] + k), cyanLike(cmyk[2] + k));
    const int w = step[w0];
    const int sum = CalW[w] + CalW2[w];
    const int opacity = sum / 2;
    if (IsWhite(e)) {
      Put4(out, 255, 255, 255, (CalW[w0] + CalW2[w0]) / 2);
      continue;
    }
    auto channel = [sum, opacity](int x, int lit) {
      const int v = sum < 2 ? 0 : std::min(kFullDensity, (kFullDensity - x) * kFullDensity / opacity);
      return static_cast<int>((kFullDensity - v) * lit / 255.0 + 0.5);
    };
    Put4(out, channel(e[2], lc.r), channel(e[1], lc.g), channel(e[0], lc.b), opacity);
  }
}

void MatQuickColor_WCMY(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                        signed char whiteOnly, unsigned int garment) {
  if (!Usable(out, cmyk, count)) return;
  const Rgb g = GarmentRgb(garment);
  // Lighter garments keep more of their own colour under the ink.
  const double e = 0.8 + 0.2 * ((g.r + 6 * g.b + 3 * g.g) / 10) / 255.0;
  const double f = 1 - e;
  const FormulaTables& ft = Formulas();
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const int w0 = WhiteAt(white, i);
    const Rgb lc = LitGarment(g, CalW[w0]);
    if (whiteOnly != 0) {
      Put3(out, lc.r, lc.g, lc.b);
      continue;
    }
    const int k = BlackIndex(ft.calK2, cmyk[3]);
    const int mx = cmyk[1] + k;
    const int mi = mx > kFullCoverage ? kTopIndex : (std::min(CalM[mx], 255) + std::min(CalC2[mx], 255)) / 16;
    const unsigned char* en =
        Entry(ViewerColorTable, TruncatedIndex(CalC, cmyk[0] + k), mi, TruncatedIndex(CalY, cmyk[2] + k));
    if (IsWhite(en)) {
      Put3(out, lc.r, lc.g, lc.b);
      continue;
    }
    const int h = CalW[ft.powerStep[w0]];
    const int sr = Over(en[2], g.r, h), sg = Over(en[1], g.g, h), sb = Over(en[0], g.b, h);
    const int red = static_cast<int>(lc.r * e * sr / 255 + f * lc.r + 0.5);
    const int green = static_cast<int>(lc.g * e * sg / 255 + f * lc.g + 0.5);
    const int blueIndex = std::min(255, static_cast<int>(f * lc.b + 0.5 + lc.b * e * sb / 255));
    Put3(out, std::min(red, 255), std::min(green, 255), TONE_WCMY_R[blueIndex]);
  }
}
