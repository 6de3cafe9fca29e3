// Trans file: a grey mask of a page, one byte per pixel (255 prints unchanged, 0 removes all ink).
// A trans-mode-1 job writes it through the pipeline's first encoder; a trans-mode-2 job reads it
// line by line and scales the ink planes with it.
#ifndef VRN7_IMGLIB_TRANS_FILE_H
#define VRN7_IMGLIB_TRANS_FILE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "job_encoder.h"
#include "stage_handle.h"
#include "vrn7_export.h"
#include "unique_fd.h"

// Image information of a strip, as handed to SVImgProcess: a first int that is not read, the width
// in pixels, the number of lines.
struct _SV_IMAGE_INFO {
  int reserved;
  int width;
  int lines;
};

namespace vrn7::img::transfile {

inline constexpr int kErrOpen = -851;
inline constexpr int kErrHeader = -852;
inline constexpr int kErrWidth = -853;  // the file's width is not the page's
inline constexpr int kErrLineRecord = -855;
inline constexpr int kErrDataRecord = -856;
inline constexpr int kErrDataLength = -857;
inline constexpr int kErrDataShort = -858;
inline constexpr int kErrRequest = -859;  // bad handle, or PackBits that does not fill the span
inline constexpr int kErrApplyArgs = -860;
inline constexpr int kErrFailed = -861;  // the reader or writer gave up unexpectedly (out of memory)
inline constexpr int kErrEncoder = -871;
inline constexpr int kErrWriterWidth = -872;
inline constexpr int kErrStrip = -873;
inline constexpr int kErrCloseWriter = -874;
inline constexpr int kErrStripWidth = -875;
inline constexpr int kErrWriter = -876;
inline constexpr int kErrSend = -877;

inline constexpr size_t kHeaderSize = 16;
inline constexpr size_t kLineRecordSize = 16;
inline constexpr size_t kDataHeaderSize = 12;
inline constexpr int kMaxWidth = 0xFFFF;  // the header holds the width in 16 bits

// The encoder's send callback: (data, length, user, pad, channel, flush) -> negative on failure.
using SendCallback = SV_SEND_CALLBACK;

// TIFF PackBits as the band output sends it; returns the compressed length, or 0 when the output
// would reach `limit` bytes (or the input is shorter than 3 bytes).
size_t packBits(std::span<const uint8_t> in, uint8_t* out, size_t limit);

class Writer : public HandleTag<0x53565457u> {
 public:
  // A null callback gives a writer that never writes (a pipeline without encoder).
  Writer(SendCallback callback, void* user, int width)
      : send_(callback), user_(user), width_(width), grey_(size_t(width)) {}
  int writeHeader(int resolution, int pageSize);
  // Lines of rgbStride bytes, 3 bytes per pixel.
  int writeStrip(const uint8_t* rgb, size_t rgbStride, int lines, int firstLine);
  // A strip as SVMakeTransFile takes it: the page's width, lines padded to 4 bytes.
  int writeImage(const uint8_t* rgb, const _SV_IMAGE_INFO& info, int firstLine);
  int width() const { return width_; }

 private:
  int send(const uint8_t* data, size_t length);
  SendCallback send_;
  void* user_;
  int width_;
  std::vector<uint8_t> grey_;
};

// Opens a writer and writes the header; nullptr with *err on failure.
std::unique_ptr<Writer> openWriter(SendCallback send, void* user, int width, int resolution, int pageSize, int* err);

// Sequential reader of a trans file: lines are asked for in increasing order.
class Reader : public HandleTag<0x53565452u> {
 public:
  // Opens the file and reads its header; nullptr with *err (kErrOpen, kErrHeader) on failure.
  static std::unique_ptr<Reader> open(const char* path, int* err);
  int width() const { return width_; }
  // The mask of lineNo (len = width), or len 0 and null when the file holds no such line.
  int get(int lineNo, int* len, unsigned char** mask);

 private:
  Reader(std::FILE* f, int width) : file_(f), width_(width), line_(size_t(width), 255), packed_(size_t(width)) {}
  int readRecord();
  size_t read(uint8_t* p, size_t n) { return std::fread(p, 1, n, file_.get()); }
  UniqueFile file_;
  int width_;
  int currentLine_ = -1;
  int error_ = 0;  // a broken file stays broken: later requests see the first error
  std::vector<uint8_t> line_;
  std::vector<uint8_t> packed_;
};

// 0 when the file was made for pages of `pageWidth` pixels, else kErrWidth.
int checkReaderWidth(const Reader& reader, int pageWidth);

}  // namespace vrn7::img::transfile

extern "C" {
// White strength for a mask value, 0..65535.
VRN7_API extern const unsigned short wConvTable[256];

VRN7_API int CloseSVMakeTransFileParam(void* h);
VRN7_API int SVMakeTransFile(void* h, unsigned char* rgb, _SV_IMAGE_INFO info, int firstLine);
VRN7_API void* OpenSVApplyTransFileParam(char* path, signed char whiteOn, int* err);
VRN7_API int CloseSVApplyTransFileParam(void* h);
VRN7_API int SVGetTransFile(void* h, int lineNo, int* len, unsigned char** mask);
VRN7_API int SVApplyTransFileCMYKW(unsigned short** planes, unsigned char* mask, int count, int offset);
VRN7_API int SVApplyTransFileCMYK(unsigned short** planes, unsigned char* mask, int count, int offset);
VRN7_API int SVApplyTransFileW(unsigned short** planes, unsigned char* mask, int count, int offset);
}

namespace vrn7::img::transfile {
// One pixel of SVApplyTransFileCMYKW: mask byte b on the five planes at `at`. A mask of 0 leaves
// all five at zero.
inline void maskCmykwAt(uint16_t* const* planes, size_t at, unsigned b) {
  if (b == 255) {
    // Full white is nudged below 0xFF00 so that a masked page never prints the top level.
    if (planes[4][at] > 0x8000) --planes[4][at];
    return;
  }
  for (int p = 0; p < 4; ++p) planes[p][at] = static_cast<uint16_t>(planes[p][at] * b / 255);
  planes[4][at] = static_cast<uint16_t>(uint64_t{wConvTable[b]} * planes[4][at] / 65535);
}

// One pixel of SVApplyTransFileCMYK.
inline void maskCmykAt(uint16_t* const* planes, size_t at, unsigned b) {
  if (b == 255) return;
  for (int p = 0; p < 4; ++p) planes[p][at] = static_cast<uint16_t>(planes[p][at] * b / 255);
}
}  // namespace vrn7::img::transfile

#endif
