// LUT adjustments of a job: improve colour (.svia tone curve), chroma (.svcp saturation curve)
// and brightness (built-in curves), each applied once at open by re-sampling the 17^3 grid.
#ifndef VRN7_IMGLIB_LUT_ADJUST_H
#define VRN7_IMGLIB_LUT_ADJUST_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "lut.h"
#include "vrn7_export.h"

namespace vrn7::img::lutadjust {

inline constexpr int kErrImproveClose = -500;
inline constexpr int kErrImproveOpen = -501;
inline constexpr int kErrImproveHeader = -502;
inline constexpr int kErrImproveShort = -503;
inline constexpr int kErrImproveHandle = -504;
inline constexpr int kErrTableHandle = -506;
inline constexpr int kErrAdjustHandle = -708;
inline constexpr int kErrBits = -709;
inline constexpr int kErrBitsValue = -710;
inline constexpr int kErrChromaLevel = -711;
inline constexpr int kErrChromaOpen = -712;
inline constexpr int kErrChromaHeader = -713;
inline constexpr int kErrChromaShort = -714;
inline constexpr int kErrBrightness = -716;

inline constexpr const char* kChromaFileName = "VRN7.svcp";
inline constexpr int kCurveMax = 1020;  // 10-bit curve values

using lut::Curve;

// The handle of an opened improve curve.
struct ImproveTable : HandleTag<0x53564943u> {
  Curve curve{};
};

// The improve curve of a level (0..40, clamped) from a .svia file.
std::unique_ptr<Curve> openImprove(const std::string& path, int level, int* err);
Curve mixVivid(const Curve* c /* levels 0, 10, 20, 30, 40 */, int level);
// Re-samples the grid through the curve; recordCurve keeps it for the black-only conversion.
void adjustImprove(lut::Lut& lut, const Curve& curve, bool recordCurve);
int adjustChroma(lut::Lut& lut, int level);
int adjustBrightness(lut::Lut& lut, int level);
// Chroma curve of a level 0..40 from the chroma file (driver folder).
int chromaCurve(int level, Curve& out);

// Hue in degrees from the largest and smallest channel, in 45..405 before any wrapping; c is the
// chroma (max - min, not 0). T int gives the truncating integer form, double the exact one. Ties
// are decided by the comparisons R < G, then B >= G or B >= R, then R < B or G < B.
template <typename T>
T sectorHue(int r, int g, int b, T c) {
  if (r < g) {
    if (b >= g) return 285 - 60 * (g - r) / c;
    if (r < b) return 165 + 60 * (b - r) / c;
    return 165 - 60 * (r - b) / c;
  }
  if (b >= r) return 285 + 60 * (r - g) / c;
  if (g < b) return 405 - 60 * (b - g) / c;
  return 45 + 60 * (g - b) / c;
}

// Colour spaces of the chroma step.
void srgbToLch(int r, int g, int b, double* L, double* C, double* h);
void lchToSrgb10(double L, double C, double h, int* r, int* g, int* b);
void rgbToFastLch(int r, int g, int b, double* L, double* C, double* h);
void fastLchToRgb(double L, double C, double h, int* r, int* g, int* b);
// One colour through the chroma curve: 8-bit in, 10-bit out.
void chromaStep(int r, int g, int b, int* r10, int* g10, int* b10, const Curve& curve);

}  // namespace vrn7::img::lutadjust

extern "C" {
VRN7_API void* OpenSVImproveColorParam(char* path, int level, int* err);
VRN7_API unsigned short* GetTable(void* h, int* err);
VRN7_API int CloseSVImproveColorParam(void* h);
VRN7_API int SVImproveColor(void* h, unsigned char* rgb, unsigned short* out, int count);
VRN7_API void MakeVividTable(unsigned short* c0, unsigned short* c10, unsigned short* c20, unsigned short* c30,
                             unsigned short* c40, int level, unsigned short* out);
VRN7_API int SVAdjustLUT_KYCM(void* lut, unsigned short* curve);
VRN7_API int SVAdjustLUT_KYCMW(void* lut, unsigned short* curve);
VRN7_API int AdjustChroma(void* lut, int level);
VRN7_API int AdjustBrightness(void* lut, signed char withWhite, int level);
VRN7_API int SVAdjustLUT(void* lut, unsigned short* curve, int bits);
VRN7_API void sRGB2LCH(unsigned char r, unsigned char g, unsigned char b, double* L, double* C, double* h);
VRN7_API void RGBtoLCH(unsigned char r, unsigned char g, unsigned char b, double* L, double* C, double* h);
VRN7_API void LCHtoRGB(double L, double C, double h, unsigned char* r, unsigned char* g, unsigned char* b);
VRN7_API void LCH2sRGB10(double L, double C, double h, int* r, int* g, int* b);
}
// The per-colour chroma step; a C++ overload, as C linkage allows one function of the name.
VRN7_API void AdjustChroma(int r, int g, int b, int* r10, int* g10, int* b10, unsigned short* curve);

#endif
