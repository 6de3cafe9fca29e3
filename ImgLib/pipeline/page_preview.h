// Page preview: a coarse grid of the page's lines, averaged, scaled to a thumbnail for the
// platen, composited for the ink set and encoded as an 8-bit RGB PNG in memory.
#ifndef VRN7_PAGE_PREVIEW_H
#define VRN7_PAGE_PREVIEW_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "stage_handle.h"
#include "sv_types.h"
#include "vrn7_export.h"

namespace vrn7::img {

// What the preview reads of the job's two setting records.
struct PreviewSettings {
  int inkSet = 0;       // 0 colour only, 1 white only, 2 white and colour, 3 black only
  int platenWidth = 0;  // hundredths of an inch
  int platenHeight = 0;
  int resolution = 0;   // 3: high resolution across
  int resolutionY = 0;  // 3: high resolution down
  bool transColorOn = false;
  std::uint32_t transColor = 0;  // 0x00BBGGRR
  int transTolerance = 0;
};

PreviewSettings previewSettingsFor(const _PRINT_INFO& print, const _OUTPUT_INFO& out);

// Result codes of the PNG encoding.
inline constexpr int kPreviewErrWriter = -1;  // libpng writer cannot be created
inline constexpr int kPreviewErrInfo = -2;    // libpng information record cannot be created
inline constexpr int kPreviewErrEncode = -3;  // libpng failed while writing (memory, ...)
inline constexpr int kPreviewErrHandle = -4;  // a handle of another stage or of a failed open

class PagePreview : public HandleTag<0x53565056u> {
 public:
  PagePreview(const PreviewSettings& s, int width);

  // One RGB line (3 bytes per pixel) of the page; mask one byte per pixel or empty (opaque).
  void AddLine(const std::uint8_t* rgb, const std::uint8_t* mask, int lineNo);

  // outWidth x outHeight RGB pixels, rows top to bottom.
  std::vector<std::uint8_t> raw() const;

  int pageWidth() const { return pageWidth_; }
  int pageHeight() const { return pageHeight_; }
  int cellsX() const { return cellsX_; }
  int cellsY() const { return cellsY_; }
  int outWidth() const { return outWidth_; }
  int outHeight() const { return outHeight_; }
  int sampleStep() const;
  int samplesPerCell() const;

 private:
  std::int64_t cellArea() const;

  int width_;
  int pageWidth_;
  int pageHeight_;
  int cellsX_;
  int cellsY_;
  int outWidth_;
  int outHeight_;
  int linesSeen_ = 0;
  int inkSet_;
  bool transColorOn_;
  int keyR_, keyG_, keyB_;
  std::int64_t tolerance2_;
  std::vector<std::int32_t> sums_;  // cellsX x cellsY x (R, G, B, mask), row order
};

// Bilinear scaling of a grid of 4-int cells to outWidth x outHeight pixels of 4 bytes.
void bilinearScale(std::span<const int> cells, int cellsX, int cellsY, std::span<std::uint8_t> out, int outWidth,
                   int outHeight);

// Encodes 8-bit RGB pixels as PNG into memory; 0 or a kPreviewErr code.
int encodePngRgb(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& png);

}  // namespace vrn7::img

VRN7_EXTERN_C {
  VRN7_API void* OpenSVMakePreViewParam(_PRINT_INFO print, _OUTPUT_INFO out, int width);
  VRN7_API int CloseSVMakePreViewParam(void* h);
  VRN7_API int SVResetMakePreviewParam(void* h);
  VRN7_API int SVMakePreview(void* h, unsigned char* rgb, unsigned char* mask, signed char* spare, int lineNo);
  VRN7_API int SVGetPreviewRAW(void* h, int* size, unsigned char** image);
  VRN7_API int SVGetPreviewPNG(void* h, int* size, unsigned char** png);
  VRN7_API void Bilinear(int* cells, int cellsX, int cellsY, unsigned char* out, int outWidth, int outHeight);
}

#endif
