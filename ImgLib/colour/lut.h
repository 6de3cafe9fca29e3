// 3-D LUT from 8-bit RGB to ink amounts: the .svl file, tetrahedral interpolation on the
// 17-node grid, and the line conversions of the colour stage.
#ifndef VRN7_IMGLIB_LUT_H
#define VRN7_IMGLIB_LUT_H

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "stage_handle.h"
#include "vrn7_export.h"

namespace vrn7::img::lut {

inline constexpr int kNodes = 17;
inline constexpr int kNodeCount = kNodes * kNodes * kNodes;  // 4913
inline constexpr int kStrideR = kNodes * kNodes;             // 289
inline constexpr int kStrideG = kNodes;
inline constexpr int kHeaderSize = 116;
inline constexpr uint16_t kInkFull = 4080;  // 12-bit ink scale, 255 x 16

inline constexpr int kErrOpen = -701;
inline constexpr int kErrShortGrid = -703;
inline constexpr int kErrHeader = -704;
inline constexpr int kErrCloseHandle = -605;
inline constexpr int kErrLutHandle = -707;
inline constexpr int kErrAdjustHandle = -708;
inline constexpr int kErrCmykHandle = -715;
inline constexpr int kErrInMemory = -717;
inline constexpr int kErrCmykwHandle = -719;
inline constexpr int kErrRange = -720;  // negative count or index

enum class GridType : int32_t { Rgb = 1, Cmyk = 2, Cmykw = 3 };

// A curve counts as present when its last entry is non-zero.
using Curve = std::array<uint16_t, 256>;
inline bool curvePresent(const Curve& c) { return c[255] != 0; }

// Zero values after the last node, so that a whole 8-lane load at any node stays inside the grid.
inline constexpr size_t kGridSlack = 8;

// One opened LUT. grid16 holds channels() values per node, node r*289 + g*17 + b, then kGridSlack zeros.
struct Lut : HandleTag<0x53564C54u> {
  std::vector<uint16_t> grid16;
  std::vector<uint8_t> grid8;  // type-1 grids of 8 bits only
  int bits = 16;
  bool inMemory = false;
  bool isCmyk = false;
  bool isCmykw = false;
  bool blackGrid = false;
  std::vector<std::array<int32_t, 8>> weights;  // trilinear table, empty when not built
  Curve improveCurve{};
  Curve brightnessCurve{};

  int channels() const { return isCmykw ? 5 : (isCmyk ? 4 : 3); }
};

// Opens a CMYK (withWhite false) or CMYKW grid; nullptr with *err on failure.
std::unique_ptr<Lut> openInk(const std::string& path, bool withWhite, bool blackGrid, int* err);
std::unique_ptr<Lut> openRgb(const std::string& path, bool buildWeights, int* err);
// Builds an ink grid from 4 or 5 plane arrays of kNodeCount values.
std::unique_ptr<Lut> fromPlanes(std::span<const uint16_t* const> planes, bool withWhite);

// Tetrahedral interpolation of one pixel: out[ch] for every grid channel (node order K, Y, C, M, W).
void interpolate(const uint16_t* grid, int channels, const uint8_t rgb[3], uint16_t* out);

// Line conversions into 16-bit plane pointers (plane order K, Y, C, M, W), pixel index + i.
void lineToCmyk(const Lut& lut, const uint8_t* rgb, uint16_t* const* planes, int count, int index);
void lineToCmykw(const Lut& lut, const uint8_t* rgb, uint16_t* const* planes, int count, int index);
// lineToCmykw for planes not cleared before: the near-white marker gets 0 in planes 0..3 too.
void lineToCmykwWhole(const Lut& lut, const uint8_t* rgb, uint16_t* const* planes, int count, int index);
void lineToK(const Lut& lut, const uint8_t* rgb, uint16_t* const* planes, int count, int index);

std::vector<std::array<int32_t, 8>> makeTrilinearWeights();

// RGB-to-RGB lookup of a type-1 grid, by its bit depth (8: bytes in and out; 10 and 12: bytes in,
// uint16 out; 16: uint16 in and out). 0, kErrInMemory or kErrLutHandle (an ink grid).
int lookupRgb(const Lut& lut, const unsigned char* in, unsigned char* out, int count);

// The four corners of the tetrahedron of one fraction triple; weights in sixteenths (sum 16),
// so the interpolated value is the weighted sum shifted right by 4, the floor of the exact value.
struct TetraEntry {
  uint16_t offset[4];  // corner node offsets from the base node
  uint16_t weight[4];
};
const TetraEntry& tetraEntry(int kr, int kg, int kb);

}  // namespace vrn7::img::lut

extern "C" {
VRN7_API void* OpenSVLutParam_OutCMYKW(char* path, signed char withWhite, signed char blackGrid, int* err);
VRN7_API void* OpenSVLutParam(char* path, signed char buildWeights, int* err);
VRN7_API void* OpenSVLutParam_RGB8toCMYK16(unsigned short** planes, signed char withWhite, int* err);
VRN7_API int CloseSVLutParam(void* h);
VRN7_API void RGB8ToCMYK16_Sankaku(unsigned char rgb[3], unsigned short* c, unsigned short* m, unsigned short* y,
                                   unsigned short* k, unsigned short* grid);
VRN7_API void RGB8ToCMYKW16_Sankaku(unsigned char rgb[3], unsigned short* c, unsigned short* m, unsigned short* y,
                                    unsigned short* k, unsigned short* w, unsigned short* grid);
VRN7_API void RGB8ToRGB16_Sankaku(unsigned char rgb[3], unsigned short out[3], unsigned short* grid);
VRN7_API int SVLutRGB8toCMYK16(void* lut, unsigned char* rgb, unsigned short** planes, int count, int index);
VRN7_API int SVLutRGB8toCMYKW16(void* lut, unsigned char* rgb, unsigned short** planes, int count, int index);
VRN7_API int SVLut(void* lut, void* in, void* out, int count);
VRN7_API int SVLutRGB8toK16(void* lut, unsigned char* rgb, unsigned short** planes, int count, int index);
}

#endif
