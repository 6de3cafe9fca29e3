// Transparent-colour keying, white generation and the pure-white clean-up.
#include "transparent_color.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "simd_lanes.h"
#include "sv_result.h"

// Both lookups divide the squared distance by a squared radius it lies below, so the index stays
// in 0..254. Entry 0 takes the strength away completely at the key colour itself, and the values
// never fall towards the rim.
extern "C" const int iTRANS_TABLE[256] = {
    0,   3,   6,   9,   12,  15,  17,  20,  23,  26,  29,  32,  35,  37,  40,  43,  46,  48,  51,  54,  57,  59,
    62,  64,  67,  70,  72,  75,  77,  80,  82,  84,  87,  89,  92,  94,  96,  98,  101, 103, 105, 107, 109, 112,
    114, 116, 118, 120, 122, 124, 126, 128, 130, 131, 133, 135, 137, 139, 140, 142, 144, 146, 147, 149, 151, 152,
    154, 156, 157, 159, 160, 162, 163, 165, 166, 168, 169, 170, 172, 173, 175, 176, 177, 179, 180, 181, 183, 184,
    185, 186, 188, 189, 190, 191, 192, 194, 195, 196, 197, 198, 199, 200, 201, 202, 204, 205, 206, 207, 208, 209,
    210, 211, 212, 213, 213, 214, 215, 216, 217, 218, 219, 220, 221, 221, 222, 223, 224, 225, 225, 226, 227, 228,
    228, 229, 230, 230, 231, 232, 232, 233, 234, 234, 235, 235, 236, 236, 237, 238, 238, 239, 239, 240, 240, 240,
    241, 241, 242, 242, 243, 243, 243, 244, 244, 244, 245, 245, 245, 246, 246, 246, 247, 247, 247, 247, 248, 248,
    248, 248, 249, 249, 249, 249, 250, 250, 250, 250, 250, 250, 251, 251, 251, 251, 251, 251, 251, 252, 252, 252,
    252, 252, 252, 252, 252, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 253, 254, 254,
    254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254,
    254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254, 254,
};

namespace vrn7::img::transcolor {
// The key colour holds red in its lowest byte: 0xFF8000 gives red 0, green 128, blue 255. Squared
// radii are kept in 64 bits so that pixel distances compare without a square root. A tolerance of
// 0 makes both radii 0; no distance is below that, so the divisions by them are never reached.
TransColor::TransColor(bool enabled, uint32_t keyColor, int tolerance, int index, int width, bool copyRgb,
                       int whiteInType)
    : enabled_(enabled),
      keyR_(int(keyColor & 0xFF)),
      keyG_(int(keyColor >> 8 & 0xFF)),
      keyB_(int(keyColor >> 16 & 0xFF)),
      inner2_(int64_t{tolerance} * tolerance),
      index_(index),
      width_(width),
      copyRgb_(copyRgb),
      whiteInType_(whiteInType) {
  // The half rounds before truncation: tolerance 10 gives 30.5, then 30, so outer2_ is 900 against
  // an inner2_ of 100.
  const int64_t outer = static_cast<int64_t>(static_cast<float>(tolerance) * 3.0f + 0.5f);
  outer2_ = outer * outer;
  if (copyRgb_) own_.resize(size_t(width) * 3);
}

// Without copyRgb the caller's line is borrowed and must stay alive through the walks that follow.
// With it, a full line of width * 3 bytes is read here, and null leaves no colour, which turns the
// walks into no-ops.
void TransColor::setRgb(const uint8_t* rgb) {
  if (copyRgb_ && rgb) {
    std::memcpy(own_.data(), rgb, own_.size());
    rgb_ = own_.data();
  } else {
    rgb_ = copyRgb_ ? nullptr : rgb;
  }
}

#if defined(__x86_64__)
VRN7_AVX2 bool TransColor::pureWhiteRunAvx2(uint16_t* w, const uint8_t* px, int n, bool lutWhite) {
  __m128i any = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(static_cast<short>(kWhiteFull));
  int i = 0;
  // A run of 20 takes two rounds here and leaves four pixels to the loop below, so nothing past n
  // is touched.
  for (; i + 8 <= n; i += 8) {
    const __m128i pure = lanes::words8(lanes::greyIs8(lanes::load8Pixels(px + size_t(i) * 3), 255));
    auto* at = reinterpret_cast<__m128i*>(w + i);
    // The mask is all ones where the pixel is pure white, so and-not zeroes those lanes and passes
    // the others: the white already there, or full white.
    _mm_storeu_si128(at, _mm_andnot_si128(pure, lutWhite ? _mm_loadu_si128(at) : full));
    any = _mm_or_si128(any, pure);
  }
  bool some = !_mm_testz_si128(any, any);
  for (; i < n; ++i) {
    const bool pure = isPureWhite(px + size_t(i) * 3);
    some = some || pure;
    if (!lutWhite) w[i] = kWhiteFull;
    if (pure) w[i] = 0;
  }
  return some;
}
#endif

// Colour is tested before the table, so a line without colour succeeds untouched. A missing table
// is reported before any plane is changed.
int TransColor::keyAndWhite(uint16_t* const* planes, int pixels) const {
  if (!rgb_) return 0;
  if (!hasTable()) return kErrNoTable;
  // index_ shifts the planes but not the colour: colour pixel 0 belongs to plane position index_.
  for (int i = 0, n = walk(pixels); i < n; ++i) keyAndWhiteAt(planes, size_t(index_) + size_t(i), rgb_ + size_t(i) * 3);
  return 0;
}

void TransColor::clearPureWhite(uint16_t* const* planes, int pixels) const {
  if (!rgb_) return;
  for (int i = 0, n = walk(pixels); i < n; ++i)
    if (isPureWhite(rgb_ + size_t(i) * 3)) planes[4][index_ + i] = 0;
}

// With tolerance 10, a pixel 20 away has d = 400 and index 400 * 255 / 900 = 113, strength 213, so
// white 4080 becomes 3408. Its inks stay whole, as 400 is beyond the inner 100.
void TransColor::fadeWhite(uint16_t* const* planes, int pixels) const {
  if (!rgb_ || !enabled_) return;
  uint16_t* w = planes[4] + index_;
  for (int i = 0, n = walk(pixels); i < n; ++i) fadeWhiteAt(w[i], rgb_ + size_t(i) * 3);
}

}  // namespace vrn7::img::transcolor

using namespace vrn7::img::transcolor;
using vrn7::img::callStage;

extern "C" {

void* OpenSVTransColorParam(signed char enabled, unsigned int keyColor, int tolerance, int index, int width,
                            signed char copyRgb, WHITE_IN_TYPE whiteInType, int* err) {
  if (err) *err = 0;
  // No exception may leave through the C interface; a failed allocation becomes kErrOpen and the
  // failed handle.
  try {
    // Negative sizes would walk outside the planes: nothing to walk.
    return new TransColor(enabled != 0, keyColor, tolerance, std::max(index, 0), std::max(width, 0), copyRgb != 0,
                          whiteInType);
  } catch (...) {
    if (err) *err = kErrOpen;
    return vrn7::img::failedHandle();
  }
}

int CloseSVTransColorParam(void* h) { return vrn7::img::adoptHandle<TransColor>(h) ? 0 : kErrClose; }

// The pointers are stored, not copied: the tables must outlive their use. noTrans is read at
// indices up to 4080, so it needs 4081 entries.
int SetWhiteCalibrationTable(void* h, unsigned short* forTrans, unsigned short* noTrans) {
  return callStage<TransColor>(h, kErrSetTable, kErrSetTable, [&](TransColor& tc) {
    tc.setTables(forTrans, noTrans);
    return 0;
  });
}

int SVSetRGBData_TransColor(void* h, unsigned char* rgb) {
  return callStage<TransColor>(h, kErrSetRgb, kErrSetRgb, [&](TransColor& tc) {
    tc.setRgb(rgb);
    return 0;
  });
}

// With the key enabled, planes 0..3 are the inks that fade and plane 4 is the white; each needs
// index + width entries.
int SVTransColor(void* h, unsigned short** planes) {
  return callStage<TransColor>(h, kErrHandle, kErrHandle,
                               [&](TransColor& tc) { return planes ? tc.keyAndWhite(planes) : kErrHandle; });
}

int SVTransColor_Only255Whtie(void* h, unsigned short** planes) {
  return callStage<TransColor>(h, kErrOnly255, kErrOnly255, [&](TransColor& tc) {
    if (!planes) return kErrOnly255;
    tc.clearPureWhite(planes);
    return 0;
  });
}

int SVTransColor_White(void* h, unsigned short** planes) {
  return callStage<TransColor>(h, kErrHandle, kErrHandle, [&](TransColor& tc) {
    if (!planes) return kErrHandle;
    tc.fadeWhite(planes);
    return 0;
  });
}

}  // extern "C"
