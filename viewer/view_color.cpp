// The viewer's colour routines over the library's lookups (viewer_color_lookup.h).
#include "view_color.h"

#include <algorithm>

#include "viewer_color_lookup.h"

namespace vrn7::viewer {
namespace {

using namespace vrn7::img;

struct Rgb {
  int r, g, b;
};

Rgb Channels(unsigned int c) {
  return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

// Table entries are blue, green, red.
Rgb inkRgb(const unsigned char* e) { return {e[2], e[1], e[0]}; }

Rgb Lit(const Rgb& g, int w) { return {WhiteLit(g.r, w), WhiteLit(g.g, w), WhiteLit(g.b, w)}; }

template <typename F>
Rgb Each(const Rgb& a, const Rgb& b, F f) {
  return {f(a.r, b.r), f(a.g, b.g), f(a.b, b.b)};
}

void Put(unsigned char*& o, const Rgb& c) {
  o[0] = static_cast<unsigned char>(std::clamp(c.b, 0, 255));
  o[1] = static_cast<unsigned char>(std::clamp(c.g, 0, 255));
  o[2] = static_cast<unsigned char>(std::clamp(c.r, 0, 255));
  o += 3;
}

bool Usable(const unsigned char* out, const unsigned char* cmyk, int count) {
  return out != nullptr && cmyk != nullptr && count > 0;
}

void NoWhiteLine(ViewerHeads heads, unsigned char* out, const unsigned char* cmyk, int count, bool whiteOnly,
                 unsigned int garment) {
  const Rgb g = Channels(garment);
  for (int i = 0; i < count; ++i, cmyk += 4) {
    if (whiteOnly) {
      Put(out, g);
      continue;
    }
    Put(out, Each(inkRgb(PlainInkEntry(heads, cmyk)), g, [](int ink, int gc) { return std::max(0, ink + gc - 255); }));
  }
}

enum class Mix { OverLitGarment, WhiteWeighted };

// The advanced and white+CMY routines: cells without ink show the white over the garment, cells
// with ink the ink over the garment lit by the white under it (Over) or weighed by it (Weighted).
void AdvancedLine(AdvancedCurves curves, Mix mix, unsigned char* out, const unsigned char* cmyk,
                  const unsigned char* white, int count, bool whiteOnly, unsigned int garment) {
  const Rgb g = Channels(garment);
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const int w = WhiteCoverage(white, i);
    const int wr = CalW[w];
    if (whiteOnly) {
      Put(out, Lit(g, wr));
      continue;
    }
    const InkDensities d = AdvancedDensities(curves, cmyk);
    if (d.noInk) {
      Put(out, Lit(g, wr));
      continue;
    }
    const int wp = CalW[WhitePowerStep(w)];
    if (mix == Mix::OverLitGarment) {
      Put(out, Each(inkRgb(AdvancedInkEntry(curves, d)), Lit(g, wp),
                    [](int ink, int base) { return std::max(0, base + ink - 255); }));
    } else {
      Put(out, Each(inkRgb(CompensatedInkEntry(curves, d, wp)), g,
                    [wp](int ink, int gc) { return (255 - wp) * gc / 255 + wp * ink / 255; }));
    }
  }
}

void WithWhite(ViewerHeads heads, AdvancedCurves curves, Mix mix, unsigned char* out, const unsigned char* cmyk,
               const unsigned char* white, int count, signed char whiteOnly, unsigned int garment) {
  if (!Usable(out, cmyk, count)) return;
  if (white == nullptr) return NoWhiteLine(heads, out, cmyk, count, whiteOnly != 0, garment);
  AdvancedLine(curves, mix, out, cmyk, white, count, whiteOnly != 0, garment);
}

}  // namespace

void ViewNoWhite(unsigned char* out, unsigned char* cmyk, int count, signed char whiteOnly, unsigned int garment) {
  if (Usable(out, cmyk, count)) NoWhiteLine(ViewerHeads::Standard, out, cmyk, count, whiteOnly != 0, garment);
}

void ViewNoWhiteHr(unsigned char* out, unsigned char* cmyk, int count, signed char whiteOnly, unsigned int garment) {
  if (Usable(out, cmyk, count)) NoWhiteLine(ViewerHeads::HighRes, out, cmyk, count, whiteOnly != 0, garment);
}

void ViewAdvanced(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                  unsigned int garment) {
  WithWhite(ViewerHeads::Standard, AdvancedCurves::Standard, Mix::OverLitGarment, out, cmyk, white, count,
            whiteOnly, garment);
}

void ViewAdvancedHr(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                    signed char whiteOnly, unsigned int garment) {
  WithWhite(ViewerHeads::HighRes, AdvancedCurves::HighRes, Mix::OverLitGarment, out, cmyk, white, count, whiteOnly,
            garment);
}

void ViewAdvancedWcmy(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                      signed char whiteOnly, unsigned int garment) {
  WithWhite(ViewerHeads::Standard, AdvancedCurves::Standard, Mix::WhiteWeighted, out, cmyk, white, count,
            whiteOnly, garment);
}

void ViewAdvancedWcmyHr(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                        signed char whiteOnly, unsigned int garment) {
  WithWhite(ViewerHeads::HighRes, AdvancedCurves::HighRes, Mix::WhiteWeighted, out, cmyk, white, count, whiteOnly,
            garment);
}

void ViewAdvancedNoBks(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                       signed char whiteOnly, unsigned int garment) {
  WithWhite(ViewerHeads::Standard, AdvancedCurves::NoBks, Mix::WhiteWeighted, out, cmyk, white, count, whiteOnly,
            garment);
}

void ViewWcmyHr(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                unsigned int garment) {
  if (!Usable(out, cmyk, count)) return;
  if (white == nullptr) return NoWhiteLine(ViewerHeads::HighRes, out, cmyk, count, whiteOnly != 0, garment);
  const Rgb g = Channels(garment);
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const int w = WhiteCoverage(white, i);
    const Rgb base0 = Lit(g, WcmyHrWhite(w));
    const unsigned char* e = WcmyHrInkEntry(cmyk);
    if (whiteOnly != 0 || IsWhiteEntry(e)) {
      Put(out, base0);
      continue;
    }
    const int w1 = WcmyHrWhite(WhitePowerStep(w));
    const Rgb ink = inkRgb(e);
    auto channel = [w1](int in, int gc, int b0) {
      const int f = in + gc + (255 - gc) * w1 / 255 - 255;
      return static_cast<int>(0.5 + std::max(0, f) * b0 / 255.0);
    };
    Put(out, {channel(ink.r, g.r, base0.r), channel(ink.g, g.g, base0.g), channel(ink.b, g.b, base0.b)});
  }
}

const jobfile::SvqColorRoutines& ViewerColorRoutines() {
  static const jobfile::SvqColorRoutines r{ViewWcmyHr,     ViewAdvancedWcmyHr, ViewAdvancedNoBks,
                                           ViewAdvancedWcmy, ViewAdvancedHr,   ViewAdvanced};
  return r;
}

}  // namespace vrn7::viewer
