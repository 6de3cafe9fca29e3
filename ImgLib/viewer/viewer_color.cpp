// Viewer colour simulation. Every member looks the printed colour of a pixel up in a 33 x 33 x 33
// table from per-ink density curves, black shifting every colour ink towards full density, and
// models white as an opacity curve over the garment.
#include "viewer_color.h"

#include "viewer_color_lookup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vrn7::img {
namespace {

constexpr int kFullDensity = kViewerFullDensity;
constexpr int kRgba = 4;
constexpr int kRgb = 3;

struct Rgb {
  int r, g, b;
};

// 0x00BBGGRR: red in the low byte, as the print dialog, the option record and the viewer pass it.
Rgb garmentRgb(unsigned int c) {
  // 0x00FF8000 gives r 0, g 128, b 255; the top byte is ignored.
  return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

int whiteAt(const unsigned char* white, int i) { return whiteCoverage(white, i); }

// Opacity moves g towards 255 in proportion: g 55 at opacity 102 gives 55 + 200 x 102 / 255 = 135.
int lit(int g, int opacity) { return g + (kFullDensity - g) * opacity / kFullDensity; }

Rgb litGarment(const Rgb& g, int opacity) { return {lit(g.r, opacity), lit(g.g, opacity), lit(g.b, opacity)}; }

// o is taken by reference and moved on by one pixel, so each loop turn must write one pixel, early
// continues included. The casts keep only the low byte: values must already lie in 0..255.
void put3(unsigned char*& o, int r, int g, int b) {
  o[0] = static_cast<unsigned char>(r);
  o[1] = static_cast<unsigned char>(g);
  o[2] = static_cast<unsigned char>(b);
  o += kRgb;
}

void put4(unsigned char*& o, int r, int g, int b, int a) {
  o[0] = static_cast<unsigned char>(r);
  o[1] = static_cast<unsigned char>(g);
  o[2] = static_cast<unsigned char>(b);
  o[3] = static_cast<unsigned char>(a);
  o += kRgba;
}

// Printed colour divided out by the opacity: 255 - min(255, (255 - x) x 255 / opacity).
int unveil(int x, int opacity) {
  // opacity must not be 0; callers branch off that case first. x 200 at opacity 110 gives 55 x 255
  // / 110 = 127, so 128, which blended at alpha 110 over white returns to about 200.
  return kFullDensity - std::min(kFullDensity, (kFullDensity - x) * kFullDensity / opacity);
}

// Ink colour x multiplied over garment channel g lit by white opacity h.
int over(int x, int g, int h) { return std::max(0, x + lit(g, h) - kFullDensity); }

void noWhiteLine(ViewerHeads s, unsigned char* out, const unsigned char* cmyk, int count, bool whiteOnly) {
  if (whiteOnly) {
    std::memset(out, 0, static_cast<std::size_t>(count) * kRgba);
    return;
  }
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const unsigned char* e = plainInkEntry(s, cmyk);
    // The darkest channel sets alpha, so unveil turns that channel to 0 and its min never cuts
    // here. Entry bytes 155, 205, 55 (blue, green, red) give r 200 and the output 0, 192, 128,
    // 200.
    const int r = kFullDensity - std::min({e[0], e[1], e[2]});
    if (r == 0) {
      put4(out, e[2], e[1], e[0], 0);  // no ink: transparent
    } else {
      put4(out, unveil(e[2], r), unveil(e[1], r), unveil(e[0], r), r);
    }
  }
}

// Plain divides the looked-up colour by the white opacity afterwards; WhiteCompensated changes the
// densities before the lookup instead.
enum class Advanced { Plain, WhiteCompensated };

// Writes 3 bytes per pixel with whiteOnly and 4 otherwise. garment is read only for whiteOnly; the
// 4-byte pixels leave it to whoever blends them.
void advancedLine(AdvancedCurves curves, Advanced mode, unsigned char* out, const unsigned char* cmyk,
                  const unsigned char* white, int count, bool whiteOnly, unsigned int garment) {
  if (whiteOnly) {
    const Rgb g = garmentRgb(garment);
    for (int i = 0; i < count; ++i) {
      const Rgb c = litGarment(g, CalW[whiteAt(white, i)]);
      put3(out, c.r, c.g, c.b);
    }
    return;
  }
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const int w0 = whiteAt(white, i);
    const InkDensities d = advancedDensities(curves, cmyk);
    if (d.noInk) {
      put4(out, 255, 255, 255, CalW[w0]);
      continue;
    }
    // Under ink the coverage goes through whitePowerStep first, which lifts thin white: 8 becomes
    // 32. Pixels without ink, above, use CalW of the raw coverage.
    const int a = CalW[whitePowerStep(w0)];
    if (mode == Advanced::WhiteCompensated) {
      // The missing white is already in the densities, so the entry goes out undivided and an a of
      // 0 needs no branch. With a 200 and cyan 150 the lookup uses 255 - 50 = 205.
      const unsigned char* e = compensatedInkEntry(curves, d, a);
      put4(out, e[2], e[1], e[0], a);
    } else if (a <= 0) {
      // This branch also keeps unveil from dividing by 0.
      put4(out, 255, 255, 255, a);  // no white under the ink: nothing of it shows
    } else {
      const unsigned char* e = advancedInkEntry(curves, d);
      put4(out, unveil(e[2], a), unveil(e[1], a), unveil(e[0], a), a);
    }
  }
}

// MatQuickColor and MatQuickColor_HR: the ink multiplied over the garment lit by the white.
void compositedLine(ViewerHeads s, unsigned char* out, const unsigned char* cmyk, const unsigned char* white, int count,
                    bool whiteOnly, unsigned int garment) {
  const Rgb g = garmentRgb(garment);
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const int w0 = whiteAt(white, i);
    const unsigned char* e = plainInkEntry(s, cmyk);
    // An entry of pure white counts as no ink: the pixel shows the garment lit by the raw
    // coverage, without the power step.
    if (whiteOnly || isWhiteEntry(e)) {
      const Rgb c = litGarment(g, CalW[w0]);
      put3(out, c.r, c.g, c.b);
      continue;
    }
    const int h = CalW[whitePowerStep(w0)];
    // over adds the shortfalls from 255: an entry value of 200 on a garment channel lit to 135
    // gives 80, and results below 0 stop at 0.
    put3(out, over(e[2], g.r, h), over(e[1], g.g, h), over(e[0], g.b, h));
  }
}

// A null white is no error and is not tested here. When this fails, the members return with out
// untouched.
bool usable(const unsigned char* out, const unsigned char* cmyk, int count) {
  return out != nullptr && cmyk != nullptr && count > 0;
}

// The members that hand a job without white to MatQuickColor_NoWhite of their resolution set.
template <typename WithWhite>
void whiteOrNoWhite(ViewerHeads noWhite, unsigned char* out, const unsigned char* cmyk, const unsigned char* white,
                    int count, signed char whiteOnly, WithWhite withWhite) {
  if (!usable(out, cmyk, count)) return;
  // This road writes 4 bytes per pixel even for MatQuickColor and MatQuickColor_HR, which write 3
  // when white is present, so out must hold 4 x count bytes if white may be null.
  if (white == nullptr) return noWhiteLine(noWhite, out, cmyk, count, whiteOnly != 0);
  withWhite(whiteOnly != 0);
}

}  // namespace
}  // namespace vrn7::img

using namespace vrn7::img;

void MatQuickColor_NoWhite(unsigned char* out, unsigned char* cmyk, int count, signed char whiteOnly, unsigned int) {
  if (!usable(out, cmyk, count)) return;
  noWhiteLine(ViewerHeads::Standard, out, cmyk, count, whiteOnly != 0);
}

// MatQuickColor_WCMY_HR and MatQuickColor_WCMY, last below, take no MatQuickColor_NoWhite road.
void MatQuickColor_AdvancedCM(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                              signed char whiteOnly, unsigned int garment) {
  whiteOrNoWhite(ViewerHeads::Standard, out, cmyk, white, count, whiteOnly, [&](bool only) {
    advancedLine(AdvancedCurves::Standard, Advanced::Plain, out, cmyk, white, count, only, garment);
  });
}

void MatQuickColor_AdvancedCM_WCMY(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                   signed char whiteOnly, unsigned int garment) {
  whiteOrNoWhite(ViewerHeads::Standard, out, cmyk, white, count, whiteOnly, [&](bool only) {
    advancedLine(AdvancedCurves::Standard, Advanced::WhiteCompensated, out, cmyk, white, count, only, garment);
  });
}

void MatQuickColor_AdvancedCM_NoBKS(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                    signed char whiteOnly, unsigned int garment) {
  // NoBks takes magenta and yellow at 90 %, so magenta 200 becomes 180. Without white the standard
  // plain curves apply and that reduction does not.
  whiteOrNoWhite(ViewerHeads::Standard, out, cmyk, white, count, whiteOnly, [&](bool only) {
    advancedLine(AdvancedCurves::NoBks, Advanced::WhiteCompensated, out, cmyk, white, count, only, garment);
  });
}

void MatQuickColor_AdvancedCM_HR(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                 signed char whiteOnly, unsigned int garment) {
  whiteOrNoWhite(ViewerHeads::HighRes, out, cmyk, white, count, whiteOnly, [&](bool only) {
    advancedLine(AdvancedCurves::HighRes, Advanced::Plain, out, cmyk, white, count, only, garment);
  });
}

void MatQuickColor_AdvancedCM_WCMY_HR(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                      signed char whiteOnly, unsigned int garment) {
  whiteOrNoWhite(ViewerHeads::HighRes, out, cmyk, white, count, whiteOnly, [&](bool only) {
    advancedLine(AdvancedCurves::HighRes, Advanced::WhiteCompensated, out, cmyk, white, count, only, garment);
  });
}

void MatQuickColor(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                   unsigned int garment) {
  whiteOrNoWhite(ViewerHeads::Standard, out, cmyk, white, count, whiteOnly,
                 [&](bool only) { compositedLine(ViewerHeads::Standard, out, cmyk, white, count, only, garment); });
}

void MatQuickColor_HR(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                      unsigned int garment) {
  whiteOrNoWhite(ViewerHeads::HighRes, out, cmyk, white, count, whiteOnly,
                 [&](bool only) { compositedLine(ViewerHeads::HighRes, out, cmyk, white, count, only, garment); });
}

void MatQuickColor_WCMY_HR(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                           signed char whiteOnly, unsigned int garment) {
  if (!usable(out, cmyk, count)) return;
  const Rgb g = garmentRgb(garment);
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const int w0 = whiteAt(white, i);
    const Rgb lc = litGarment(g, wcmyHrWhite(w0));
    if (whiteOnly != 0) {
      put3(out, lc.r, lc.g, lc.b);
      continue;
    }
    const unsigned char* e = wcmyHrInkEntry(cmyk);
    const int w = whitePowerStep(w0);
    const int sum = CalW[w] + CalW2[w];
    const int opacity = sum / 2;
    if (isWhiteEntry(e)) {
      // No ink gives plain white with the raw-coverage opacity as alpha, not the lit garment.
      put4(out, 255, 255, 255, wcmyHrWhite(w0));
      continue;
    }
    auto channel = [sum, opacity](int x, int lit) {
      // A sum below 2 means opacity 0, so the division is skipped and the channel returns lit
      // unchanged. Otherwise x 200 with sum 220 gives v 127, and with lit 100 the result is 128 x
      // 100 / 255 + 0.5, cut to 50.
      const int v = sum < 2 ? 0 : std::min(kFullDensity, (kFullDensity - x) * kFullDensity / opacity);
      return static_cast<int>((kFullDensity - v) * lit / 255.0 + 0.5);
    };
    put4(out, channel(e[2], lc.r), channel(e[1], lc.g), channel(e[0], lc.b), opacity);
  }
}

void MatQuickColor_WCMY(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                        unsigned int garment) {
  if (!usable(out, cmyk, count)) return;
  const Rgb g = garmentRgb(garment);
  // Lighter garments keep more of their own colour under the ink.
  const double e = 0.8 + 0.2 * ((g.r + 6 * g.b + 3 * g.g) / 10) / 255.0;
  // f is the part of the lit garment added whatever the ink. A black garment gives e 0.8 and f
  // 0.2, a white one e 1 and f 0.
  const double f = 1 - e;
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const int w0 = whiteAt(white, i);
    const Rgb lc = litGarment(g, CalW[w0]);
    if (whiteOnly != 0) {
      put3(out, lc.r, lc.g, lc.b);
      continue;
    }
    const unsigned char* en = wcmyInkEntry(cmyk);
    // The lit garment goes out before the mix by e and f, so blue skips TONE_WCMY_R here.
    if (isWhiteEntry(en)) {
      put3(out, lc.r, lc.g, lc.b);
      continue;
    }
    const int h = CalW[whitePowerStep(w0)];
    // The garment enters twice: here lit by the power-stepped white, and in the mix below as lc
    // from the raw coverage.
    const int sr = over(en[2], g.r, h), sg = over(en[1], g.g, h), sb = over(en[0], g.b, h);
    // Lit red 200 with e 0.8, f 0.2 and sr 102 gives 64 + 40 + 0.5, cut to 104.
    const int red = static_cast<int>(lc.r * e * sr / 255 + f * lc.r + 0.5);
    const int green = static_cast<int>(lc.g * e * sg / 255 + f * lc.g + 0.5);
    // Only blue goes through the tone table, so it is capped before it indexes the 256 entries;
    // red and green are capped on output.
    const int blueIndex = std::min(255, static_cast<int>(f * lc.b + 0.5 + lc.b * e * sb / 255));
    put3(out, std::min(red, 255), std::min(green, 255), TONE_WCMY_R[blueIndex]);
  }
}
