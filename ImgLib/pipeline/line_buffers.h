// Line buffers: one image line with each ink plane in an array of its own, 16-bit samples or bytes,
// and a no-data flag for lines on which nothing is printed. Planes: 0 K, 1 Y, 2 C, 3 M, 4 W,
// 5 second W, 6 and up further white planes.
#ifndef VRN7_IMGLIB_LINE_BUFFERS_H
#define VRN7_IMGLIB_LINE_BUFFERS_H

#include <cstdint>
#include <memory>
#include <span>

#include "sv_types.h"
#include "vrn7_export.h"

struct _LINE_ORDERING_DATA {
  int colorNum;                // planes
  unsigned char** byteData;    // byte planes; null in a 16-bit buffer
  int dataSize;                // samples per plane
  signed char bNULL;           // the line carries no data; plane contents are meaningless
  signed char b16bit;          // fixed at allocation
  unsigned short** data16bit;  // 16-bit planes; null in a byte buffer
};
static_assert(sizeof(_LINE_ORDERING_DATA) == 32);

extern "C" {
// count buffers of colorNum planes of size samples each, all zero; null on failure or bad sizes.
VRN7_API _LINE_ORDERING_DATA* SVAlloc_N_LineOrderingData(int count, int size, int colorNum, signed char b16bit);
VRN7_API int SVFree_N_LineOrderingData(_LINE_ORDERING_DATA* data, int count);
VRN7_API unsigned char** SVGetByteData_LineOrdering(_LINE_ORDERING_DATA* data);
VRN7_API unsigned short** SVGet16bitData_LineOrdering(_LINE_ORDERING_DATA* data);
VRN7_API int SVGetDataSize_LineOrdering(_LINE_ORDERING_DATA* data);
VRN7_API int SVGetColorNum_LineOrdering(_LINE_ORDERING_DATA* data);
VRN7_API signed char SVGetBNULL_LineOrderingData(_LINE_ORDERING_DATA* data);
VRN7_API void SVSetBNULL_LineOrderingData(_LINE_ORDERING_DATA* data, signed char value);
VRN7_API signed char SVGetB16bit_LineOrderingData(_LINE_ORDERING_DATA* data);
// Whole-line copy: 0, -225 null source, -228 other shape (the flag is copied first).
VRN7_API int SVCopyLineOrderingData(_LINE_ORDERING_DATA* dst, const _LINE_ORDERING_DATA* src);
VRN7_API int SVReset_N_LineOrderingData(_LINE_ORDERING_DATA* data, int count);
}
// Planes first..last of src into planes 0..last-first of dst: 0, -230 null source, -229 other shape.
// A C++ overload: C linkage allows one function of the name.
VRN7_API int SVCopyLineOrderingData(_LINE_ORDERING_DATA* dst, const _LINE_ORDERING_DATA* src, int first, int last);

namespace vrn7::img {

struct LineBuffersFree {
  int count = 0;
  void operator()(_LINE_ORDERING_DATA* p) const { SVFree_N_LineOrderingData(p, count); }
};

// Owner of an array made by SVAlloc_N_LineOrderingData.
class LineBuffers {
 public:
  LineBuffers() = default;
  LineBuffers(int count, int size, int colorNum, bool sixteenBit)
      : lines_(SVAlloc_N_LineOrderingData(count, size, colorNum, sixteenBit ? 1 : 0), LineBuffersFree{count}),
        count_(lines_ ? count : 0) {}
  explicit operator bool() const { return lines_ != nullptr; }
  int count() const { return count_; }
  _LINE_ORDERING_DATA* get() const { return lines_.get(); }
  _LINE_ORDERING_DATA& operator[](int i) const { return lines_.get()[i]; }

 private:
  std::unique_ptr<_LINE_ORDERING_DATA, LineBuffersFree> lines_;
  int count_ = 0;
};

inline std::span<std::uint16_t> plane16(const _LINE_ORDERING_DATA& line, int plane) {
  return {line.data16bit[plane], static_cast<std::size_t>(line.dataSize)};
}
inline std::span<std::uint8_t> plane8(const _LINE_ORDERING_DATA& line, int plane) {
  return {line.byteData[plane], static_cast<std::size_t>(line.dataSize)};
}

}  // namespace vrn7::img

#endif
