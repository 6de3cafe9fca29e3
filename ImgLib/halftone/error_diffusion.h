// Tiravoln and Variable error diffusion: 1-bit, serpentine per plane, 16.16 fixed point, the error
// of a pixel from its neighbour in the line and the one above, thresholds from a 4096-step walk
// that starts at a random place on every line. Tiravoln spreads one white plane over several white
// output planes; Variable weighs the neighbours by ink amount and lets blank areas decay.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "stage_handle.h"
#include "sv_types.h"
#include "vrn7_export.h"

namespace vrn7::img {

inline constexpr int kEdMaxPlanes = 10;
inline constexpr int kEdFirstWhite = 4;
inline constexpr int kEdWhiteSlots = 6;  // white planes 4..9
inline constexpr int kErrEdLine = -1;    // writer: bad width, or no white in the layout

enum class EdFamily { kTiravoln, kVariable };

// Use counts of the white planes 4..9 in a layout; nothing when an index is out of range or the
// planes in use do not run contiguously from plane 4.
struct WhiteUses {
  std::array<int, kEdWhiteSlots> uses{};
  int planes = 0;
  int total = 0;
};
std::optional<WhiteUses> countWhiteUses(std::span<const _LAYER_INFO> layers);

class ErrorDiffusion : public HandleTag<0x53564544u> {
 public:
  ErrorDiffusion(EdFamily family, int width, int planes, const WhiteUses& white);

  // Null for a bad width or plane count, or a layout that countWhiteUses refuses.
  static std::unique_ptr<ErrorDiffusion> open(EdFamily family, int width, int planes,
                                              std::span<const _LAYER_INFO> layers);

  void reset();
  // reset() in two halves: colour planes 0..3, and the white planes after them. The colour and
  // white writers touch only their own half, so each half may run on a thread of its own.
  void resetColour();
  void resetWhite();

  // Planes 0..3 into output planes 0..3.
  int writeColour(const std::uint16_t* const* planes, std::uint8_t* const* out, int width);
  // Plane 4 into the white output planes (Tiravoln: 4 .. 4 + white planes - 1; Variable: 4).
  int writeWhite(const std::uint16_t* const* planes, std::uint8_t* const* out, int width);
  // Every plane in use into the output plane of the same number, walks starting at 0.
  int writeAll(const std::uint16_t* const* planes, std::uint8_t* const* out, int width);
  // Plane 4 as four white levels into output planes 4..7 (W1..W4), the printing planes rotating.
  int writeFourLevel(const std::uint16_t* const* planes, std::uint8_t* const* out, int width);
  // Plane 4 (0..0xFF00, two layers of 0x7F80) into output planes 4 (level 1 and 2) and 5 (level 2).
  int writeTwoLevel(const std::uint16_t* const* planes, std::uint8_t* const* out, int width);
  // `lines` lines of each of the first `count` planes, 8-bit (255 full) or, given in16, 16-bit
  // samples, lines `width` samples apart, into 32-bit big-endian words, first pixel in the top
  // bit, output lines outStride / 4 words apart. The walk starts at 0 per plane and runs on
  // through its lines; a blank pixel whose carried error reaches the threshold loses a dot's ink.
  int writeLines(int count, const std::uint8_t* const* in8, const std::uint16_t* const* in16, std::uint8_t* const* out,
                 unsigned width, unsigned outStride, unsigned lines);

  EdFamily family() const { return family_; }
  int width() const { return width_; }
  int planeCount() const { return static_cast<int>(planes_.size()); }
  const WhiteUses& white() const { return white_; }
  std::array<std::uint32_t, 3> seeds() const { return seeds_; }
  bool forward(int plane) const { return planes_[plane].forward; }
  // Error of pixel x in the row the plane wrote last (16.16).
  std::int32_t lastError(int plane, int x) const;

 private:
  struct Plane {
    std::vector<std::int32_t> err;  // current and previous row interleaved
    int cur = 4;
    int prev = 5;
    bool forward = true;
    int seedIdx = 0;
  };
  void seed(Plane& p) const;
  // The colour planes' rows between the side-by-side writer and the others (see colourRows_).
  void packColour();
  void unpackColour();
  std::uint32_t stepSeed(int which);
  // Both return where the threshold walk ends.
  template <EdFamily kFamily, bool kForward, bool kBlankAgainstThreshold>
  int core(Plane& p, const std::uint16_t* in, std::uint8_t* out, int width, int start) const;
  int runCore(Plane& p, const std::uint16_t* in, std::uint8_t* out, int width, int start, bool forward,
              bool blankAgainstThreshold = false) const;
  void tiravolnWhite(const std::uint16_t* in, std::uint8_t* const* out, int width);

  EdFamily family_;
  int width_;
  std::vector<Plane> planes_;
  // While colourPacked_, the rows of planes 0..3 are here lane by lane (element j of plane k at
  // 4 j + k) and their own err vectors are empty.
  std::vector<std::int32_t> colourRows_;
  bool colourPacked_ = false;
  WhiteUses white_;
  // Per state, not per process, so that two jobs never disturb each other's sequences.
  std::array<std::uint32_t, 3> seeds_{1, 1, 1};
  // Which planes print next in the four-level writer: per level (3, 2, 1 planes) and direction.
  std::array<std::array<int, 2>, 3> rotation_{};
};

}  // namespace vrn7::img

extern "C" {
VRN7_API void* OpenErrdiff_Tiravoln(int width, int planes, int layerCount, _LAYER_INFO* layers);
VRN7_API void ResetErrdiff_Tiravoln(void* state);
VRN7_API void CloseErrdiff_Tiravoln(void* state);
VRN7_API int WriteErrdiff_From2_Tiravoln_InFF00_CMYK(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                     int width, int outWidth);
VRN7_API int WriteErrdiff_From2_Tiravoln_InFF00_WHITE(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                      int width, int outWidth);
VRN7_API int WriteErrdiff_From2_Tiravoln_InFF00(void* state, unsigned short** planes, char** outPlanes, int width);
VRN7_API int WriteErrdiff_From2_Tiravoln_TatiW4_InFF00(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                       int width);
VRN7_API int WriteErrdiff_From2_Tiravoln_W800_InFF00(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                     int width);
VRN7_API int WriteErrdiff_From2_Tiravoln(void* state, int planeCount, unsigned char** in, unsigned char** out,
                                         unsigned width, unsigned outStride, unsigned lines);
VRN7_API int WriteErrdiff_From2_Tiravoln_In16bit(void* state, unsigned short** in, int** out, unsigned width,
                                                 unsigned outStride, int lines);
VRN7_API void* OpenErrdiff_Variable(int width, int planes, int layerCount, _LAYER_INFO* layers);
VRN7_API void ResetErrdiff_Variable(void* state);
VRN7_API void CloseErrdiff_Variable(void* state);
VRN7_API int WriteErrdiff_From2_Variable_InFF00_CMYK(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                     int width, int outWidth);
VRN7_API int WriteErrdiff_From2_Variable_InFF00_WHITE(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                      int width, int outWidth);
VRN7_API int WriteErrdiff_From2_Variable_InFF00(void* state, unsigned short** planes, char** outPlanes, int width);
VRN7_API int WriteErrdiff_From2_Variable_TatiW4_InFF00(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                       int width);
VRN7_API int WriteErrdiff_From2_Variable_W800_InFF00(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                     int width);
VRN7_API int WriteErrdiff_From2_Variable(void* state, int planeCount, unsigned char** in, unsigned char** out,
                                         unsigned width, unsigned outStride, unsigned lines);
VRN7_API int WriteErrdiff_From2_Variable_In16bit(void* state, unsigned short** in, int** out, unsigned width,
                                                 unsigned outStride, int lines);
}
