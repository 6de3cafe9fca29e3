// White volume by colour: scales the white plane per pixel by a percentage looked up over
// lightness and hue in a small CSV table (.svw) of the driver folder.
#ifndef VRN7_IMGLIB_WHITE_VOLUME_H
#define VRN7_IMGLIB_WHITE_VOLUME_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "stage_handle.h"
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

class WhiteVolume : public HandleTag<0x53565734u> {
 public:
  WhiteVolume(int width, int index, const Table& t);
  // Scales w[index + i] for the first `pixels` pixels of the line (all `width` when negative).
  void apply(const uint8_t* rgb, uint16_t* w, int pixels = -1);
  // The same for one pixel; the marker colour keeps its white.
  void applyPixel(const uint8_t* px, uint16_t& w) {
    if (isMarker(px)) return;
    w = scale(w, percentOf(px));
  }
  // The percentages of n pixels, for a pass that scales later (markers get 0: they keep their white).
  // Kept apart from the scaling so that the table's cache misses overlap one another.
  void percentages(const uint8_t* rgb, int n, uint8_t* out) {
    for (int i = 0; i < n; ++i) {
      const uint8_t* px = rgb + size_t(i) * 3;
      out[i] = isMarker(px) ? 0 : static_cast<uint8_t>(percentOf(px));
    }
  }
  static uint16_t scale(uint16_t w, int percent) {
    const uint64_t scaled = uint64_t{w} * static_cast<unsigned>(percent);
    return scaled > kSaturateAbove ? kFull16 : static_cast<uint16_t>(scaled / 100);
  }
  int width() const { return width_; }
  static bool isMarker(const uint8_t* px) { return px[0] == 254 && px[1] == 254 && px[2] == 254; }

 private:
  static constexpr uint64_t kSaturateAbove = 6528000;  // 0xFF00 x 100
  static constexpr uint16_t kFull16 = 0xFF00;
  struct FreeCache {
    void operator()(uint16_t* p) const;
  };
  // Runs of one colour are common: the last colour's percentage is kept beside the table.
  int percentOf(const uint8_t* px) {
    const uint32_t key = uint32_t{px[0]} << 16 | uint32_t{px[1]} << 8 | px[2];
    if (key == lastKey_) return lastPercent_;
    const uint16_t slot = cache_.get()[key];
    lastKey_ = key;
    lastPercent_ = slot ? slot & 0xFF : fillSlot(key);
    return lastPercent_;
  }
  int fillSlot(uint32_t key);  // computes and stores an uncached colour
  struct Light {
    int j, frac, span, base;  // breakpoint segment of a lightness and the neutral value there
  };
  int width_, index_;
  Table table_;
  std::array<Light, 256> lights_{};
  std::unique_ptr<uint16_t, FreeCache> cache_;  // per 24-bit colour: 0x100 | factor once computed
  uint32_t lastKey_ = 0xFFFFFFFFu;              // no colour yet
  int lastPercent_ = 0;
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
