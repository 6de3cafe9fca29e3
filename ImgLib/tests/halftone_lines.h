// Test helpers of the halftoning tests: line buffers of the band maker's shape and pixel readers.
#pragma once

#include <cstdint>
#include <vector>

#include "line_buffers.h"

namespace vrn7::img::ht {

// One input line of 16-bit samples and one output line of bytes, in the shape that
// Binarization::line takes.
struct HtLines {
  LineBuffers in;
  LineBuffers out;
  // The output is sized in bytes per plane, not in pixels, so callers pass halftonePlaneBytes or a
  // deliberate size.
  HtLines(int width, int inPlanes, int outPlanes, int outBytes)
      : in(1, width, inPlanes, true), out(1, outBytes, outPlanes, false) {}
  _LINE_ORDERING_DATA& input() { return in[0]; }
  _LINE_ORDERING_DATA& output() { return out[0]; }
  std::uint16_t** planes() { return in[0].data16bit; }
  std::uint8_t** outPlanes() { return out[0].byteData; }
  void fill(int plane, std::uint16_t v) {
    for (int x = 0; x < in[0].dataSize; ++x) in[0].data16bit[plane][x] = v;
  }
  void fillOut(int plane, std::uint8_t v) {
    for (int x = 0; x < out[0].dataSize; ++x) out[0].byteData[plane][x] = v;
  }
  std::vector<std::uint8_t> bytes(int plane) const {
    return {out[0].byteData[plane], out[0].byteData[plane] + out[0].dataSize};
  }
};

// The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
inline int pixel1(const std::uint8_t* plane, int x) { return (plane[x >> 3] >> (7 - (x & 7))) & 1; }
// Four pixels to a byte, leftmost on top: x = 5 reads byte 1, shifted right by 4.
inline int pixel2(const std::uint8_t* plane, int x) { return (plane[x >> 2] >> (6 - 2 * (x & 3))) & 3; }

inline _LAYER_INFO colourLayer() { return {1, -1, -1, 0, 1, 0}; }
inline _LAYER_INFO whiteLayer(int plane = 4) { return {0, plane, -1, 0, 1, 1}; }

}  // namespace vrn7::img::ht
