// Ordered dither: four screened threshold matrices, one per colour plane, 16-bit or 8-bit K, Y, C, M
// lines to 1-bit planes. No error memory: the line number alone picks the matrix row.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "stage_handle.h"
#include "sv_types.h"
#include "vrn7_export.h"

namespace vrn7::img {

inline constexpr int kErrDitherCloseHandle = -160;
inline constexpr int kErrDitherLineHandle = -161;

struct DitherScreen {
  const std::uint8_t* matrix;  // rows x rowLength thresholds, row-major
  int rows;
  int rowLength;
  int shift;  // columns each repetition down the page moves sideways
};

class OrderedDither : public HandleTag<0x53564F44u> {
 public:
  // Null for a resolution without a matrix set (only 0, 1 and 2 have one).
  static std::unique_ptr<OrderedDither> open(int resolution);
  explicit OrderedDither(const DitherScreen (&set)[4]);

  const DitherScreen& screen(int plane) const { return screens_[plane]; }

  // Planes 0..3 of a line into 1-bit output planes 0..3, each (width + 7) / 8 bytes.
  void line16(const std::uint16_t* const* planes, std::uint8_t* const* out, int width, int lineNo) const;
  void line8(const std::uint8_t* const* planes, std::uint8_t* const* out, int width, int lineNo) const;

 private:
  DitherScreen screens_[4];
};

}  // namespace vrn7::img

extern "C" {
VRN7_API void* OpenSVDitherParam(_RESOLUTION resolution);
VRN7_API int CloseSVDitherParam(void* h);
VRN7_API int SVDither16(void* h, unsigned short** planes, unsigned char** outPlanes, int width, int lineNo);
VRN7_API int SVDither(void* h, unsigned char** planes, unsigned char** outPlanes, int width, int lineNo);
}
