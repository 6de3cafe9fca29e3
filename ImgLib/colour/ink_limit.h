// Total ink limit: caps the sum of K, Y, C and M of every pixel after calibration; black is capped
// first and the colour inks are scaled into what remains. White is never limited.
#ifndef VRN7_IMGLIB_INK_LIMIT_H
#define VRN7_IMGLIB_INK_LIMIT_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "stage_handle.h"
#include "vrn7_export.h"

namespace vrn7::img::inklimit {

inline constexpr int kErrClose = -120;
inline constexpr int kErrHandle8 = -121;
inline constexpr int kErrHandle16 = -123;
inline constexpr int kErrOpen = -124;
inline constexpr int kErrCount = -125;  // negative count or missing planes

struct InkLimit : HandleTag<0x5356494Cu> {
  InkLimit() = default;
  InkLimit(int percentLimit, float factor) : limit(percentLimit), blackFactor(factor) {}
  int limit = 0;             // percent of one full channel, on the plane's scale
  float blackFactor = 1.0f;  // divisor of black; 1 is the plain rule
};

// nullptr when percent is outside 0..400 or blackFactor outside 1..1000 (NaN included).
std::unique_ptr<InkLimit> open(int percent, bool sixteenBit, float blackFactor);
void limit16(const InkLimit& l, uint16_t* const* planes, int count);

// What limit16 does to each pixel: nothing where no pixel can exceed the limit.
enum class Rule16 { kNone, kPlain, kBlackFactor };
Rule16 rule16(const InkLimit& l);

// The plain rule on planes K, Y, C, M at one position.
template <typename T>
inline void plainPixel(int limit, T* const* planes, size_t at) {
  const int k = planes[0][at];
  if (k > limit) {
    planes[0][at] = static_cast<T>(limit);
    planes[1][at] = planes[2][at] = planes[3][at] = 0;
    return;
  }
  const int rest = planes[1][at] + planes[2][at] + planes[3][at];
  if (k + rest <= limit) return;
  const float scale = static_cast<float>(limit - k) / static_cast<float>(rest);
  for (int p = 1; p < 4; ++p)
    planes[p][at] = static_cast<T>(static_cast<int>(static_cast<float>(planes[p][at]) * scale));
}

// The rule with black counted by its factor, 16-bit planes.
inline void blackFactorPixel(const InkLimit& l, uint16_t* const* planes, size_t at) {
  const int k = planes[0][at];
  const float kEff = static_cast<float>(k) / l.blackFactor;
  if (static_cast<int>(kEff) > l.limit) {
    planes[0][at] = static_cast<uint16_t>(l.limit < 0xFFFF ? l.limit : 0xFFFF);
    planes[1][at] = planes[2][at] = planes[3][at] = 0;
    return;
  }
  const int total = k + planes[1][at] + planes[2][at] + planes[3][at];
  if (total <= l.limit) return;
  const float scale = (static_cast<float>(l.limit) - kEff) / (static_cast<float>(total) - kEff);
  int colour = 0;
  for (int p = 1; p < 4; ++p) {
    planes[p][at] = static_cast<uint16_t>(static_cast<int>(static_cast<float>(planes[p][at]) * scale));
    colour += planes[p][at];
  }
  // Black takes the room the scaled colour inks leave, but stays a 16-bit value.
  const int black = l.limit - colour;
  planes[0][at] = static_cast<uint16_t>(black < 0 ? 0 : black > 0xFFFF ? 0xFFFF : black);
}

inline void limitPixel16(Rule16 rule, const InkLimit& l, uint16_t* const* planes, size_t at) {
  if (rule == Rule16::kPlain)
    plainPixel(l.limit, planes, at);
  else if (rule == Rule16::kBlackFactor)
    blackFactorPixel(l, planes, at);
}
// limitPixel16 for n pixels from position at.
void limitRun16(Rule16 rule, const InkLimit& l, uint16_t* const* planes, size_t at, int n);
void limit8(const InkLimit& l, uint8_t* const* planes, int count);

}  // namespace vrn7::img::inklimit

extern "C" {
VRN7_API void* OpenSVINKLimitParam(int percent, int* err, signed char sixteenBit, float blackFactor);
VRN7_API int CloseSVINKLimitParam(void* h);
VRN7_API int SVINKLimit16(void* h, unsigned short** planes, int count);
VRN7_API int SVINKLimit(void* h, unsigned char** planes, int count);
}

#endif
