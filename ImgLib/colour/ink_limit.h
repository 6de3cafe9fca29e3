// Total ink limit: caps the sum of K, Y, C and M of every pixel after calibration; black is capped
// first and the colour inks are scaled into what remains. White is never limited.
#ifndef VRN7_IMGLIB_INK_LIMIT_H
#define VRN7_IMGLIB_INK_LIMIT_H

#include <cstdint>
#include <memory>

#include "vrn7_export.h"

namespace vrn7::img::inklimit {

inline constexpr int kErrClose = -120;
inline constexpr int kErrHandle8 = -121;
inline constexpr int kErrHandle16 = -123;
inline constexpr int kErrOpen = -124;
inline constexpr int kErrCount = -125;  // negative count or missing planes

struct InkLimit {
  int limit = 0;             // percent of one full channel, on the plane's scale
  float blackFactor = 1.0f;  // divisor of black; 1 is the plain rule
};

// nullptr when percent is outside 0..400 or blackFactor outside 1..1000 (NaN included).
std::unique_ptr<InkLimit> open(int percent, bool sixteenBit, float blackFactor);
void limit16(const InkLimit& l, uint16_t* const* planes, int count);
void limit8(const InkLimit& l, uint8_t* const* planes, int count);

}  // namespace vrn7::img::inklimit

extern "C" {
VRN7_API void* OpenSVINKLimitParam(int percent, int* err, signed char sixteenBit, float blackFactor);
VRN7_API int CloseSVINKLimitParam(void* h);
VRN7_API int SVINKLimit16(void* h, unsigned short** planes, int count);
VRN7_API int SVINKLimit(void* h, unsigned char** planes, int count);
}

#endif
