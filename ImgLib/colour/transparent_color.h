// Transparent colour and white generation: decides the white of every pixel of a white job and
// fades out one key colour of the artwork (colour inks within t, white within 3t, t the tolerance).
#ifndef VRN7_IMGLIB_TRANSPARENT_COLOR_H
#define VRN7_IMGLIB_TRANSPARENT_COLOR_H

#include <cstdint>
#include <memory>
#include <vector>

#include "sv_types.h"
#include "vrn7_export.h"

namespace vrn7::img::transcolor {

inline constexpr int kErrClose = -542;
inline constexpr int kErrSetRgb = -543;
inline constexpr int kErrHandle = -544;
inline constexpr int kErrOnly255 = -545;
inline constexpr int kErrNoTable = -546;  // keying without the opaque-pixel white table
inline constexpr int kErrSetTable = -547;
inline constexpr uint16_t kWhiteFull = 4080;

class TransColor {
 public:
  TransColor(bool enabled, uint32_t keyColor, int tolerance, int index, int width, bool copyRgb, int whiteInType);
  void setTables(const uint16_t* forTrans, const uint16_t* noTrans) { forTrans_ = forTrans, noTrans_ = noTrans; }
  void setRgb(const uint8_t* rgb);
  int index() const { return index_; }
  int width() const { return width_; }
  bool enabled() const { return enabled_; }

  // Each walks the first `pixels` pixels of the line (all `width` when negative).
  int keyAndWhite(uint16_t* const* planes, int pixels = -1) const;  // before calibration
  void clearPureWhite(uint16_t* const* planes, int pixels = -1) const;  // after calibration, white type 2
  void fadeWhite(uint16_t* const* planes, int pixels = -1) const;  // after the white scaling

 private:
  int64_t distance(const uint8_t* px) const;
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

#endif
