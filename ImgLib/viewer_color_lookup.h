// Colour lookups of the viewer colour simulation, shared by the library's routines (which turn the
// looked-up colour into R G B A) and the job-file viewer's own routines (which composite it over the
// garment themselves). One source, so the two can never drift apart.
#ifndef VRN7_VIEWER_COLOR_LOOKUP_H
#define VRN7_VIEWER_COLOR_LOOKUP_H

#include "viewer_color_tables.h"

namespace vrn7::img {

inline constexpr int kViewerFullCoverage = 64;
inline constexpr int kViewerFullDensity = 255;

// White index after the power step: min(64, integer part of 64 x (w / 64)^0.333), w in 0..64.
int whitePowerStep(int w);

// Coverage of cell i of a white line, clamped to 64; 0 without a line.
inline int whiteCoverage(const unsigned char* white, int i) {
  if (white == nullptr) return 0;
  return white[i] > kViewerFullCoverage ? kViewerFullCoverage : white[i];
}

// Colour-table entry (bytes blue, green, red) of the plain curves of a cell's C M Y K bytes:
// the lookup of the no-white and the composited routines.
enum class ViewerHeads { Standard, HighRes };
const unsigned char* plainInkEntry(ViewerHeads heads, const unsigned char* cmyk);

// Densities of the advanced routines; yellow is kept as the light it lets through.
struct InkDensities {
  int cyan, magenta, yellowKeep;
  bool noInk;
};
// Standard: the advanced and the white+CMY standard routines; NoBks: the one without black
// separation (magenta and yellow at 90 %); HighRes: the advanced high-resolution routines.
enum class AdvancedCurves { Standard, NoBks, HighRes };
InkDensities advancedDensities(AdvancedCurves curves, const unsigned char* cmyk);
// Entry of the densities as they are (advanced routines).
const unsigned char* advancedInkEntry(AdvancedCurves curves, const InkDensities& d);
// Entry of the densities reduced by the white opacity under them (white+CMY routines).
const unsigned char* compensatedInkEntry(AdvancedCurves curves, const InkDensities& d, int whiteOpacity);

// The white+CMY high-resolution routine: its entry and its averaged white opacity of coverage w.
const unsigned char* wcmyHrInkEntry(const unsigned char* cmyk);
inline int wcmyHrWhite(int w) { return (CalW[w] + CalW2[w]) / 2; }

// The white+CMY standard composite's entry.
const unsigned char* wcmyInkEntry(const unsigned char* cmyk);

inline bool isWhiteEntry(const unsigned char* e) { return e[0] == 255 && e[1] == 255 && e[2] == 255; }

}  // namespace vrn7::img

#endif
