// White volume by colour: scales the white plane per pixel by a percentage looked up over
// lightness and hue in a small CSV table (.svw) of the driver folder.
#ifndef VRN7_IMGLIB_WHITE_VOLUME_H
#define VRN7_IMGLIB_WHITE_VOLUME_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  void apply(const uint8_t* rgb, uint16_t* w, int pixels = -1) const;
  // The same for one pixel; the marker colour keeps its white.
  void applyPixel(const uint8_t* px, uint16_t& w) const {
    if (isMarker(px)) return;
    w = scale(w, percentOf(px));
  }
  // Scales w[i] for n pixels of rgb (no index, no width).
  void scaleRun(const uint8_t* rgb, uint16_t* w, int n) const;
  // percentOf of n pixels, the markers' included.
  void percentages(const uint8_t* rgb, int n, uint8_t* out) const;
  // factor() of the table for one colour.
  int percentOf(const uint8_t* px) const;
  // percent 0..255. Without a branch: whether the white saturates varies from pixel to pixel.
  static uint16_t scale(uint16_t w, int percent) {
    const uint32_t scaled = uint32_t{w} * static_cast<uint32_t>(percent);
    const uint32_t full = 0u - uint32_t{scaled > kSaturateAbove};
    return static_cast<uint16_t>((scaled / 100 & ~full) | (kFull16 & full));
  }
  int width() const { return width_; }
  static bool isMarker(const uint8_t* px) { return px[0] == 254 && px[1] == 254 && px[2] == 254; }

  static constexpr int kHueSteps = 361;  // hue - 45 in whole degrees, 0..360 (360 is 0 again)

 private:
  struct Spot;
  static inline Spot spotOf(const uint8_t* px);
  static constexpr int kStretch = 128;
  struct Spots {  // of a stretch of pixels; marker 0xFFFF for the marker colour
    alignas(16) uint16_t light[kStretch], chroma[kStretch], hue[kStretch], marker[kStretch];
  };
  static void spotAt(const uint8_t* px, int i, Spots& s);
  static void spots8(const uint8_t* px, Spots& s, int i);
  // percent and w, each when given, for n pixels.
  void run(const uint8_t* rgb, int n, uint16_t* w, uint8_t* percent) const;
  // spots8 for sixteen pixels (AVX2).
  static void spots16(const uint8_t* px, Spots& s, int i);
  // The factors and scaling of m pixels of a stretch eight (sixteen, AVX2) at a time, into pc and
  // v when given; the number of pixels done.
  static int factors8(const Spots& s, const uint16_t* base, const uint16_t* hv, int m, uint8_t* pc, uint16_t* v);
  static int factors16(const Spots& s, const uint16_t* base, const uint16_t* hv, int m, uint8_t* pc, uint16_t* v);
  // Pixels i..i + group - 1 all the colour of the one before them: its spots copied, true.
  static bool repeatSpots(const uint8_t* px, int i, int group, Spots& s);
  // The factors of pixels i..m - 1 of a stretch one by one, into pc and v when given.
  static void factorsFrom(const Spots& s, const uint16_t* base, const uint16_t* hv, int i, int m, uint8_t* pc,
                          uint16_t* v);
  // The two tables' entries of m pixels of a stretch.
  void tableReads(const Spots& s, int m, uint16_t* base, uint16_t* hv) const;
  inline int percentAt(const Spot& s) const;
  static constexpr uint32_t kSaturateAbove = 6528000;  // 0xFF00 x 100
  static constexpr uint16_t kFull16 = 0xFF00;
  int width_, index_;
  // The factor splits into a neutral part by lightness and a hue part by lightness and hue,
  // mixed by chroma: two small tables in place of one entry per colour, and nothing changes
  // after the open (lines may be scaled from several threads).
  std::array<uint8_t, 256> base_{};
  std::vector<uint8_t> hueByLight_;  // [lightness * kHueSteps + hue - 45]
};

// Exact 60 * d / c for 0 <= d <= c <= 255 by a reciprocal (d * 60 < 2^14, so the error of the
// reciprocal stays below 1/c).
inline constexpr auto kSixtiethsRecip = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t c = 1; c < 256; ++c) t[c] = (uint32_t{1} << 24) / c + 1;
  return t;
}();

// Where a colour's factor is found: its lightness, its chroma and its hue's entry of the hue part.
struct WhiteVolume::Spot {
  uint32_t hueAt;  // lightness * kHueSteps + hue - 45
  uint8_t light, chroma;
};

inline WhiteVolume::Spot WhiteVolume::spotOf(const uint8_t* px) {
  const int r = px[0], g = px[1], b = px[2];
  const int mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
  const int c = mx - mn, light = (mx + mn) >> 1;
  // The hue of sectorHue less 45, without branches (a photo's grain flips the channel order from
  // pixel to pixel): the sector's start, the difference it measures and its direction. Grey (c 0)
  // gets a hue of its sector's start, which its factor does not weigh.
  const bool rg = r < g;
  const int sector = int(rg) << 2 | int(rg ? b >= g : b >= r) << 1 | int(rg ? r < b : g < b);
  static constexpr int16_t kStart[8] = {0, 360, 240, 240, 120, 120, 240, 240};
  static constexpr int8_t kSign[8] = {1, -1, 1, 1, -1, 1, -1, -1};
  const int diff[8] = {g - b, b - g, r - g, r - g, r - b, b - r, g - r, g - r};
  const int part = int((uint64_t(60 * diff[sector]) * kSixtiethsRecip[size_t(c)]) >> 24);
  const int hue = kStart[sector] + kSign[sector] * part;
  return {uint32_t(light * kHueSteps + hue), uint8_t(light), uint8_t(c)};
}

inline int WhiteVolume::percentAt(const Spot& s) const {
  const int base = base_[s.light], hv = hueByLight_[s.hueAt];
  return ((255 - s.chroma) * base + s.chroma * hv) / 255;
}

inline int WhiteVolume::percentOf(const uint8_t* px) const { return percentAt(spotOf(px)); }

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
