// The viewer's colour routines over the library's lookups (viewer_color_lookup.h).
#include "view_color.h"

#include <algorithm>

#include "viewer_color_lookup.h"

namespace vrn7::viewer {
namespace {

using namespace vrn7::img;

// Turns rows of four-byte ink cells into blue, green, red bytes shown over a garment colour. Each
// public with-white routine picks a head family and then either advancedLine or its own loop;
// without a white plane they fall back to noWhiteLine, which the two no-white routines use
// directly. Colours travel as int triples so that sums may leave 0..255 until put clamps them. The
// garment word is unpacked once per row, and viewerColorRoutines gathers the six with-white
// routines into one table.
struct Rgb {
  int r, g, b;
};

// The garment word holds red in its lowest byte, then green, then blue: 0xFF8000 gives r 0, g 128,
// b 255. The top byte is ignored.
Rgb channels(unsigned int c) {
  return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)};
}

// Table entries are blue, green, red.
Rgb inkRgb(const unsigned char* e) { return {e[2], e[1], e[0]}; }

// Lightens the garment per channel: 100 at white level 128 becomes 100 + 155 * 128 / 255 = 177.
Rgb lit(const Rgb& g, int w) { return {whiteLit(g.r, w), whiteLit(g.g, w), whiteLit(g.b, w)}; }

// Pairs like channels, a's first and b's second. The order matters to callers whose f treats ink
// and garment differently.
template <typename F>
Rgb each(const Rgb& a, const Rgb& b, F f) {
  return {f(a.r, b.r), f(a.g, b.g), f(a.b, b.b)};
}

// Moves the caller's pointer on by three bytes, so a loop must call it exactly once per cell or
// the rest of the row shifts.
void put(unsigned char*& o, const Rgb& c) {
  o[0] = static_cast<unsigned char>(std::clamp(c.b, 0, 255));
  o[1] = static_cast<unsigned char>(std::clamp(c.g, 0, 255));
  o[2] = static_cast<unsigned char>(std::clamp(c.r, 0, 255));
  o += 3;
}

// A zero or negative count counts as unusable too; callers then return with out untouched.
bool usable(const unsigned char* out, const unsigned char* cmyk, int count) {
  return out != nullptr && cmyk != nullptr && count > 0;
}

// Makes no check of its own: callers must have passed usable first. With whiteOnly set, the row is
// plain garment colour.
void noWhiteLine(ViewerHeads heads, unsigned char* out, const unsigned char* cmyk, int count, bool whiteOnly,
                 unsigned int garment) {
  const Rgb g = channels(garment);
  for (int i = 0; i < count; ++i, cmyk += 4) {
    if (whiteOnly) {
      put(out, g);
      continue;
    }
    // Ink 200 over garment 100 gives 45. A garment channel of 255 leaves the ink as it is, and one
    // of 0 gives black.
    put(out, each(inkRgb(plainInkEntry(heads, cmyk)), g, [](int ink, int gc) { return std::max(0, ink + gc - 255); }));
  }
}

enum class Mix { OverLitGarment, WhiteWeighted };

// The advanced and white+CMY routines: cells without ink show the white over the garment, cells
// with ink the ink over the garment lit by the white under it (Over) or weighed by it (Weighted).
void advancedLine(AdvancedCurves curves, Mix mix, unsigned char* out, const unsigned char* cmyk,
                  const unsigned char* white, int count, bool whiteOnly, unsigned int garment) {
  const Rgb g = channels(garment);
  for (int i = 0; i < count; ++i, cmyk += 4) {
    // White is read by cell index, while cmyk itself steps four bytes per cell.
    const int w = whiteCoverage(white, i);
    const int wr = CalW[w];
    if (whiteOnly) {
      put(out, lit(g, wr));
      continue;
    }
    const InkDensities d = advancedDensities(curves, cmyk);
    // Cells without ink use the direct white level wr, not the stepped level wp that lies under
    // ink.
    if (d.noInk) {
      put(out, lit(g, wr));
      continue;
    }
    const int wp = CalW[whitePowerStep(w)];
    if (mix == Mix::OverLitGarment) {
      // With the garment lit to 177, ink 220 gives 177 + 220 - 255 = 142.
      put(out, each(inkRgb(advancedInkEntry(curves, d)), lit(g, wp),
                    [](int ink, int base) { return std::max(0, base + ink - 255); }));
    } else {
      // Each share is truncated on its own: wp 128, garment 100 and ink 200 give 49 + 100 = 149.
      // At wp 0 the garment remains, at 255 the ink.
      put(out, each(inkRgb(compensatedInkEntry(curves, d, wp)), g,
                    [wp](int ink, int gc) { return (255 - wp) * gc / 255 + wp * ink / 255; }));
    }
  }
}

// A null white plane is a valid input and selects the no-white path; heads matters just there,
// curves and mix just on the other path.
void withWhite(ViewerHeads heads, AdvancedCurves curves, Mix mix, unsigned char* out, const unsigned char* cmyk,
               const unsigned char* white, int count, signed char whiteOnly, unsigned int garment) {
  if (!usable(out, cmyk, count)) return;
  if (white == nullptr) return noWhiteLine(heads, out, cmyk, count, whiteOnly != 0, garment);
  advancedLine(curves, mix, out, cmyk, white, count, whiteOnly != 0, garment);
}

}  // namespace

void viewNoWhite(unsigned char* out, unsigned char* cmyk, int count, signed char whiteOnly, unsigned int garment) {
  if (usable(out, cmyk, count)) noWhiteLine(ViewerHeads::Standard, out, cmyk, count, whiteOnly != 0, garment);
}

void viewNoWhiteHr(unsigned char* out, unsigned char* cmyk, int count, signed char whiteOnly, unsigned int garment) {
  if (usable(out, cmyk, count)) noWhiteLine(ViewerHeads::HighRes, out, cmyk, count, whiteOnly != 0, garment);
}

void viewAdvanced(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                  unsigned int garment) {
  withWhite(ViewerHeads::Standard, AdvancedCurves::Standard, Mix::OverLitGarment, out, cmyk, white, count, whiteOnly,
            garment);
}

void viewAdvancedHr(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                    unsigned int garment) {
  withWhite(ViewerHeads::HighRes, AdvancedCurves::HighRes, Mix::OverLitGarment, out, cmyk, white, count, whiteOnly,
            garment);
}

void viewAdvancedWcmy(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                      unsigned int garment) {
  withWhite(ViewerHeads::Standard, AdvancedCurves::Standard, Mix::WhiteWeighted, out, cmyk, white, count, whiteOnly,
            garment);
}

void viewAdvancedWcmyHr(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                        unsigned int garment) {
  withWhite(ViewerHeads::HighRes, AdvancedCurves::HighRes, Mix::WhiteWeighted, out, cmyk, white, count, whiteOnly,
            garment);
}

void viewAdvancedNoBks(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                       unsigned int garment) {
  withWhite(ViewerHeads::Standard, AdvancedCurves::NoBks, Mix::WhiteWeighted, out, cmyk, white, count, whiteOnly,
            garment);
}

void viewWcmyHr(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                unsigned int garment) {
  if (!usable(out, cmyk, count)) return;
  if (white == nullptr) return noWhiteLine(ViewerHeads::HighRes, out, cmyk, count, whiteOnly != 0, garment);
  const Rgb g = channels(garment);
  for (int i = 0; i < count; ++i, cmyk += 4) {
    const int w = whiteCoverage(white, i);
    const Rgb base0 = lit(g, wcmyHrWhite(w));
    const unsigned char* e = wcmyHrInkEntry(cmyk);
    // An entry that isWhiteEntry accepts is treated as a cell without ink, so it shows the lit
    // garment alone.
    if (whiteOnly != 0 || isWhiteEntry(e)) {
      put(out, base0);
      continue;
    }
    const int w1 = wcmyHrWhite(whitePowerStep(w));
    const Rgb ink = inkRgb(e);
    auto channel = [w1](int in, int gc, int b0) {
      // With ink 200, garment 100 and w1 128, f is 200 + 100 + 77 - 255 = 122; scaled by b0 177
      // and rounded, the channel is 85.
      const int f = in + gc + (255 - gc) * w1 / 255 - 255;
      return static_cast<int>(0.5 + std::max(0, f) * b0 / 255.0);
    };
    put(out, {channel(ink.r, g.r, base0.r), channel(ink.g, g.g, base0.g), channel(ink.b, g.b, base0.b)});
  }
}

const jobfile::SvqColorRoutines& viewerColorRoutines() {
  // The entries are matched to the fields by position and share one signature, so a swapped pair
  // would still compile.
  static const jobfile::SvqColorRoutines r{viewWcmyHr,       viewAdvancedWcmyHr, viewAdvancedNoBks,
                                           viewAdvancedWcmy, viewAdvancedHr,     viewAdvanced};
  return r;
}

}  // namespace vrn7::viewer
