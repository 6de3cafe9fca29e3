// White volume by colour: scales the white plane per pixel by a percentage looked up over
// lightness and hue in a small CSV table (.svw) of the driver folder.
#ifndef VRN7_IMGLIB_WHITE_VOLUME_H
#define VRN7_IMGLIB_WHITE_VOLUME_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sv_types.h"
#include "vrn7_export.h"

namespace vrn7::img::whitevolume {

inline constexpr int kErrClose = -551;
inline constexpr int kErrHandle = -552;
inline constexpr int kErrOpen = -553;
inline constexpr int kErrContents = -554;  // blank or short lines, breakpoints not ascending
inline constexpr int kErrLevel = -555;     // a level without a table (0, above 13)
inline constexpr int kErrDivisor = -556;

inline constexpr int kMaxRows = 64;
inline constexpr int kHueColumns = 13;  // 45, 75, ..., 375 degrees and 45 again as 405

struct Table {
  int rows = 0;
  uint8_t lightness[kMaxRows] = {};
  uint8_t neutral[kMaxRows] = {};
  uint8_t hue[kHueColumns][kMaxRows] = {};
};

// Parses the text of a .svw file; 0 or kErrContents.
int parse(std::string_view text, Table& table);
// Percentage of white for a colour.
int factor(const Table& t, int r, int g, int b);
// File name for a level at a resolution; empty for levels without a table.
std::string fileName(int level, int resolution, bool eco);

class WhiteVolume {
 public:
  WhiteVolume(int width, int index, const Table& t);
  // Scales w[index + i] for the first `pixels` pixels of the line (all `width` when negative).
  void apply(const uint8_t* rgb, uint16_t* w, int pixels = -1);
  int width() const { return width_; }

 private:
  int width_, index_;
  Table table_;
  std::unique_ptr<uint16_t[]> cache_;  // per 24-bit colour: 0x100 | factor once computed
};

std::unique_ptr<WhiteVolume> open(int width, int index, int level, int resolution, bool eco, int* err);

}  // namespace vrn7::img::whitevolume

extern "C" {
VRN7_API void* OpenSVW400Param(int width, int index, int level, _RESOLUTION resolution, signed char eco, int* err);
VRN7_API int CloseSVW400Param(void* h);
VRN7_API int SVW400(void* h, unsigned char* rgb, unsigned short* w);
VRN7_API void* OpenSVW800Param(int width, int index, int level, int divisor, _RESOLUTION resolution, int* err);
VRN7_API int CloseSVW800Param(void* h);
VRN7_API int SVW800(void* h, unsigned char* rgb, unsigned short* w);
}

#endif
