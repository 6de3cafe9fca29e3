// Line buffers. They cross the C surface as raw arrays, so they are made with calloc and freed here.
#include "line_buffers.h"

#include <cstdlib>
#include <cstring>

#include "sv_result.h"

using namespace vrn7::img;

namespace {

// A dataSize of 1000 gives 2000 bytes in a 16-bit buffer and 1000 in a byte buffer. The size is
// widened before the multiplication, so a large int does not overflow.
std::size_t planeBytes(const _LINE_ORDERING_DATA& line) {
  return static_cast<std::size_t>(line.dataSize) * (line.b16bit ? 2u : 1u);
}

unsigned char* planeAt(const _LINE_ORDERING_DATA& line, int plane) {
  return line.b16bit ? reinterpret_cast<unsigned char*>(line.data16bit[plane]) : line.byteData[plane];
}

}  // namespace

// The pointer array and each plane of a line are separate allocations, so the result has to go
// back through SVFree_N_LineOrderingData with the same count. A failure part way uses that
// function to take down what is already built.
_LINE_ORDERING_DATA* SVAlloc_N_LineOrderingData(int count, int size, int colorNum, signed char b16bit) {
  if (count < 0 || size < 0 || colorNum < 0) return nullptr;
  // calloc of 0 elements may give null; an empty array must still be a valid pointer.
  auto* lines = static_cast<_LINE_ORDERING_DATA*>(std::calloc(count > 0 ? count : 1, sizeof(_LINE_ORDERING_DATA)));
  if (!lines) return nullptr;
  // Sizes go into all lines before the first plane is allocated, because the cleanup after a
  // failure reads colorNum of lines that were not reached yet.
  for (int i = 0; i < count; ++i) {
    lines[i].dataSize = size;
    lines[i].colorNum = colorNum;
  }
  const std::size_t sampleBytes = b16bit ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    _LINE_ORDERING_DATA& line = lines[i];
    line.bNULL = 0;
    line.b16bit = b16bit;
    void** planes = static_cast<void**>(std::calloc(colorNum > 0 ? colorNum : 1, sizeof(void*)));
    if (!planes) {
      SVFree_N_LineOrderingData(lines, count);
      return nullptr;
    }
    if (b16bit)
      line.data16bit = reinterpret_cast<unsigned short**>(planes);
    else
      line.byteData = reinterpret_cast<unsigned char**>(planes);
    for (int p = 0; p < colorNum; ++p) {
      planes[p] = std::calloc(size > 0 ? static_cast<std::size_t>(size) : 1, sampleBytes);
      // Planes not reached yet are still null from calloc and free accepts null, so a half-built
      // line can go through the normal cleanup.
      if (!planes[p]) {
        SVFree_N_LineOrderingData(lines, count);
        return nullptr;
      }
    }
  }
  return lines;
}

int SVFree_N_LineOrderingData(_LINE_ORDERING_DATA* data, int count) {
  if (!data) return kErrFreeNullLines;
  for (int i = 0; i < count; ++i) {
    _LINE_ORDERING_DATA& line = data[i];
    // A line whose pointer array was never made has no planes to walk; without this test planeAt
    // would index a null array.
    if (line.b16bit ? line.data16bit != nullptr : line.byteData != nullptr) {
      for (int p = 0; p < line.colorNum; ++p) std::free(planeAt(line, p));
    }
    // At most one of the two arrays is set in a line; freeing the other, which is null, does
    // nothing.
    std::free(line.data16bit);
    std::free(line.byteData);
  }
  std::free(data);
  return kOk;
}

unsigned char** SVGetByteData_LineOrdering(_LINE_ORDERING_DATA* data) { return data->byteData; }
unsigned short** SVGet16bitData_LineOrdering(_LINE_ORDERING_DATA* data) { return data->data16bit; }
int SVGetDataSize_LineOrdering(_LINE_ORDERING_DATA* data) { return data->dataSize; }
int SVGetColorNum_LineOrdering(_LINE_ORDERING_DATA* data) { return data->colorNum; }
signed char SVGetBNULL_LineOrderingData(_LINE_ORDERING_DATA* data) { return data->bNULL; }
void SVSetBNULL_LineOrderingData(_LINE_ORDERING_DATA* data, signed char value) { data->bNULL = value; }
signed char SVGetB16bit_LineOrderingData(_LINE_ORDERING_DATA* data) { return data->b16bit; }

int SVCopyLineOrderingData(_LINE_ORDERING_DATA* dst, const _LINE_ORDERING_DATA* src) {
  if (!src) return kErrCopyNullSource;
  dst->bNULL = src->bNULL;
  // A line without data ends before the shape test, and the old samples stay in the planes of dst.
  if (src->bNULL) return kOk;
  if ((dst->b16bit != 0) != (src->b16bit != 0) || dst->colorNum != src->colorNum || dst->dataSize != src->dataSize)
    return kErrCopyShape;
  for (int p = 0; p < src->colorNum; ++p) std::memcpy(planeAt(*dst, p), planeAt(*src, p), planeBytes(*src));
  return kOk;
}

int SVCopyLineOrderingData(_LINE_ORDERING_DATA* dst, const _LINE_ORDERING_DATA* src, int first, int last) {
  if (!src) return kErrCopyRangeNullSource;
  dst->bNULL = src->bNULL;
  if (src->bNULL) return kOk;
  // Planes 4 to 5 need a dst of exactly two planes: source plane 4 lands in plane 0 and plane 5 in
  // plane 1.
  if ((dst->b16bit != 0) != (src->b16bit != 0) || dst->colorNum != last - first + 1 || dst->dataSize != src->dataSize)
    return kErrCopyRangeShape;
  // A range outside the source's planes has no planes to copy from.
  if (first < 0 || last >= src->colorNum) return kErrCopyRangeShape;
  for (int i = 0; i <= last - first; ++i) std::memcpy(planeAt(*dst, i), planeAt(*src, first + i), planeBytes(*src));
  return kOk;
}

int SVReset_N_LineOrderingData(_LINE_ORDERING_DATA* data, int count) {
  if (!data) return kErrResetNull;
  // One allocation gives all its lines the same colorNum, so the first line speaks for the array.
  // With a count of 0 there is no first line to read.
  const int planes = count > 0 ? data[0].colorNum : 0;
  for (int i = 0; i < count; ++i) {
    data[i].bNULL = 0;
    for (int p = 0; p < planes; ++p) std::memset(planeAt(data[i], p), 0, planeBytes(data[i]));
  }
  return kOk;
}
