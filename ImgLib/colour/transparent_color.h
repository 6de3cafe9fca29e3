// Transparent colour and white generation: decides the white of every pixel of a white job and
// fades out one key colour of the artwork (colour inks within t, white within 3t, t the tolerance).
#ifndef VRN7_IMGLIB_TRANSPARENT_COLOR_H
#define VRN7_IMGLIB_TRANSPARENT_COLOR_H

#include <cstdint>
#include <memory>
#include <vector>

#include "cpu_features.h"
#include "stage_handle.h"
#include "sv_types.h"
#include "vrn7_export.h"

namespace vrn7::img::transcolor {

inline constexpr int kErrClose = -542;
inline constexpr int kErrSetRgb = -543;
inline constexpr int kErrHandle = -544;
inline constexpr int kErrOnly255 = -545;
inline constexpr int kErrNoTable = -546;  // keying without the opaque-pixel white table
inline constexpr int kErrSetTable = -547;
inline constexpr int kErrOpen = -548;  // the stage cannot be made (memory)
inline constexpr uint16_t kWhiteFull = 4080;

class TransColor : public HandleTag<0x53565443u> {
 public:
  TransColor(bool enabled, uint32_t keyColor, int tolerance, int index, int width, bool copyRgb, int whiteInType);
  void setTables(const uint16_t* forTrans, const uint16_t* noTrans) { forTrans_ = forTrans, noTrans_ = noTrans; }
  void setRgb(const uint8_t* rgb);
  int index() const { return index_; }
  int width() const { return width_; }
  bool enabled() const { return enabled_; }

  // Each walks the first `pixels` pixels of the line (all `width` when negative).
  int keyAndWhite(uint16_t* const* planes, int pixels = -1) const;      // before calibration
  void clearPureWhite(uint16_t* const* planes, int pixels = -1) const;  // after calibration, white type 2
  void fadeWhite(uint16_t* const* planes, int pixels = -1) const;       // after the white scaling

  // The colour the walks read (null before setRgb, or when a copy was asked for and none given)
  // and whether keyAndWhite has its table; the pixel forms below assume both.
  const uint8_t* rgb() const { return rgb_; }
  bool hasTable() const { return !enabled_ || noTrans_; }
  // One pixel of each walk: position `at` of the planes, px its colour.
  inline void keyAndWhiteAt(uint16_t* const* planes, size_t at, const uint8_t* px) const;
  // keyAndWhiteAt for n pixels from `at`, px the first one's colour; false when none of them is
  // pure white (a later pure-white step has nothing to do).
  inline bool keyAndWhiteRun(uint16_t* const* planes, size_t at, const uint8_t* px, int n) const;
  static bool isPureWhite(const uint8_t* px) { return px[0] == 255 && px[1] == 255 && px[2] == 255; }
  // The white of keyAndWhiteRun without the key, eight pixels at a time on AVX2 (the same bytes).
  static bool pureWhiteRunAvx2(uint16_t* w, const uint8_t* px, int n, bool lutWhite);
  inline void fadeWhiteAt(uint16_t& w, const uint8_t* px) const;

 private:
  int64_t distance(const uint8_t* px) const {
    const int dr = px[0] - keyR_, dg = px[1] - keyG_, db = px[2] - keyB_;
    return int64_t{dr * dr + dg * dg + db * db};
  }
  int walk(int pixels) const { return pixels < 0 || pixels > width_ ? width_ : pixels; }
  bool enabled_;
  int keyR_, keyG_, keyB_;
  int64_t inner2_, outer2_;
  int index_, width_;
  bool copyRgb_;
  int whiteInType_;
  const uint8_t* rgb_ = nullptr;
  std::vector<uint8_t> own_;
  const uint16_t* forTrans_ = nullptr;  // installed, not used by any operation
  const uint16_t* noTrans_ = nullptr;
};

}  // namespace vrn7::img::transcolor

extern "C" {
// Remaining strength out of 255 at a squared distance to the key scaled to 0..254.
VRN7_API extern const int iTRANS_TABLE[256];
VRN7_API void* OpenSVTransColorParam(signed char enabled, unsigned int keyColor, int tolerance, int index, int width,
                                     signed char copyRgb, WHITE_IN_TYPE whiteInType, int* err);
VRN7_API int CloseSVTransColorParam(void* h);
VRN7_API int SetWhiteCalibrationTable(void* h, unsigned short* forTrans, unsigned short* noTrans);
VRN7_API int SVSetRGBData_TransColor(void* h, unsigned char* rgb);
VRN7_API int SVTransColor(void* h, unsigned short** planes);
VRN7_API int SVTransColor_Only255Whtie(void* h, unsigned short** planes);
VRN7_API int SVTransColor_White(void* h, unsigned short** planes);
}

namespace vrn7::img::transcolor {

inline void TransColor::keyAndWhiteAt(uint16_t* const* planes, size_t at, const uint8_t* px) const {
  const bool pure = isPureWhite(px);
  const bool lutWhite = whiteInType_ == WHITE_IN_WCMY || whiteInType_ == WHITE_IN_WCMYK;
  uint16_t& w = planes[4][at];
  if (!lutWhite) w = pure ? 0 : kWhiteFull;
  if (!enabled_) {
    if (pure) w = 0;
    return;
  }
  const int64_t d = distance(px);
  if (d < inner2_) {
    const int64_t f = iTRANS_TABLE[d * 255 / inner2_];
    for (int p = 0; p < 4; ++p) planes[p][at] = static_cast<uint16_t>(planes[p][at] * f / 255);
  }
  if (lutWhite && pure)
    w = 0;
  else
    w = noTrans_[w < 4080 ? w : 4080];
}

inline bool TransColor::keyAndWhiteRun(uint16_t* const* planes, size_t at, const uint8_t* px, int n) const {
  if (enabled_) {
    for (int i = 0; i < n; ++i) keyAndWhiteAt(planes, at + size_t(i), px + size_t(i) * 3);
    return true;
  }
  // Without the key only pure white changes the white; the test without branches.
  uint16_t* w = planes[4] + at;
  const bool lutWhite = whiteInType_ == WHITE_IN_WCMY || whiteInType_ == WHITE_IN_WCMYK;
#if defined(__x86_64__)
  if (simdLevel() == SimdLevel::kAvx2) return pureWhiteRunAvx2(w, px, n, lutWhite);
#endif
  unsigned any = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t* p = px + size_t(i) * 3;
    const unsigned pure = (p[0] & p[1] & p[2]) == 255;
    any |= pure;
    if (!lutWhite) w[i] = kWhiteFull;
    if (pure) w[i] = 0;
  }
  return any != 0;
}

inline void TransColor::fadeWhiteAt(uint16_t& w, const uint8_t* px) const {
  if (!enabled_) return;
  const int64_t d = distance(px);
  if (d < outer2_) w = static_cast<uint16_t>(static_cast<int>(iTRANS_TABLE[d * 255 / outer2_] * (w / 255.0) + 0.5));
}

}  // namespace vrn7::img::transcolor

#endif
