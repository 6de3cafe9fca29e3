// Constant tables of the viewer colour simulation. Tables given by their values live in the
// generated viewer_color_tables.cpp (tools/gen-viewer-tables); those fixed by a formula are
// computed in viewer_color.cpp.
#ifndef VRN7_VIEWER_COLOR_TABLES_H
#define VRN7_VIEWER_COLOR_TABLES_H

#include "vrn7_export.h"

inline constexpr int kViewerSteps = 33;  // densities 0, 8, ... 248, 256 (counted as 255)
inline constexpr int kViewerTableBytes = kViewerSteps * kViewerSteps * kViewerSteps * 3;
inline constexpr int kCurveLength = 68;  // coverage 0..64 is used
inline constexpr int kToneLength = 256;

VRN7_EXTERN_C {
  // Printed colour of C, M, Y densities: index (c x 1089 + m x 33 + y) x 3, bytes blue, green, red.
  VRN7_API extern const unsigned char ViewerColorTable[kViewerTableBytes];
  // White coverage 0..64 to white opacity 0..255.
  VRN7_API extern const int CalW[kCurveLength];
}

namespace vrn7::img {

extern const unsigned char ViewerColorTableHR[kViewerTableBytes];  // high-resolution heads
extern const int CalW2[kCurveLength];  // second white opacity of the white+CMY high-resolution view
// Coverage to density 0..255: the advanced standard curves (CalC2 serves cyan and magenta) ...
extern const int CalC2[kCurveLength];
extern const int CalY2[kCurveLength];
// ... the plain standard curves ...
extern const int CalC[kCurveLength];
extern const int CalM[kCurveLength];
extern const int CalY[kCurveLength];
// ... the advanced high-resolution curves ...
extern const int CalK3[kCurveLength];
extern const int CalC3[kCurveLength];
extern const int CalY3[kCurveLength];
extern const int CalY4[kCurveLength];
// ... and the plain high-resolution curves (CalM_CO serves cyan and magenta).
extern const int CalK_CO[kCurveLength];
extern const int CalM_CO[kCurveLength];
extern const int CalY_CO[kCurveLength];
extern const unsigned char TONE_WCMY_R[kToneLength];  // blue tone of the white+CMY composite

}  // namespace vrn7::img

#endif
