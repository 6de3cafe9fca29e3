// Page preview: cell grid, averaging, bilinear scaling, ink-set compositing and PNG in memory.
#include "page_preview.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "transparent_color.h"

namespace vrn7::img {

namespace {

// Platen size in hundredths of an inch, thumbnail size in pixels, and the percentage that turns
// platen units into grid cells.
struct PreviewRow {
  int platenWidth, platenHeight, pngWidth, pngHeight, percent;
};
// 700 x 800 at 40 percent gives 280 x 320 cells. At 6 pixels per unit that page is 4200 x 4800
// pixels, so a cell covers exactly 15 x 15 of them.
constexpr PreviewRow kPreviewTable[] = {
    {700, 800, 138, 157, 40},   {1000, 1200, 136, 163, 25}, {1400, 1600, 138, 159, 20},
    {1600, 1800, 138, 155, 15}, {1600, 2100, 120, 158, 15},
};

// Thumbnail box used for a platen that is not in the table.
constexpr int kFallbackMaxWidth = 138;
constexpr int kFallbackMaxHeight = 158;
// Grid bounds for a platen outside the table: at least 2 x 2 cells for the scaling, and a
// bounded allocation whatever the record says.
constexpr int kMinCells = 2;
constexpr int kMaxCells = 512;
constexpr int kDefaultCellPercent = 8;
// Both factors are pixels per hundredth of an inch: 12 means 1200 to the inch, 6 means 600.
constexpr int kPixelsPer100InchHigh = 12;
constexpr int kPixelsPer100Inch = 6;
constexpr int kCheckerDark = 190;
constexpr int kCheckerLight = 240;

// The product is formed in 64 bits and clamped: a negative size becomes 0 pixels and a huge one
// INT32_MAX instead of wrapping.
int pagePixels(int hundredths, int resolution) {
  const std::int64_t px =
      std::int64_t{hundredths} * (resolution == RESOLUTION_1200 ? kPixelsPer100InchHigh : kPixelsPer100Inch);
  return static_cast<int>(std::clamp<std::int64_t>(px, 0, INT32_MAX));
}

}  // namespace

PreviewSettings previewSettingsFor(const _PRINT_INFO& print, const _OUTPUT_INFO& out) {
  PreviewSettings s;
  s.inkSet = print.inkSet;
  s.platenWidth = print.platenWidth;
  s.platenHeight = print.platenHeight;
  s.resolution = out.resolution;
  s.resolutionY = out.resolutionY;
  s.transColorOn = out.transColorOn != 0;
  s.transColor = static_cast<std::uint32_t>(out.transColor);
  s.transTolerance = out.transTolerance;
  return s;
}

// Page size, grid size and thumbnail size are settled here once and do not change afterwards. Both
// branches give at least two cells each way, which keeps the division in cellArea() away from
// zero. The page width follows resolution and the height resolutionY, so pixels need not be
// square.
PagePreview::PagePreview(const PreviewSettings& s, int width)
    : width_(std::max(width, 0)),
      pageWidth_(pagePixels(s.platenWidth, s.resolution)),
      pageHeight_(pagePixels(s.platenHeight, s.resolutionY)),
      inkSet_(s.inkSet),
      transColorOn_(s.transColorOn),
      keyR_(static_cast<int>(s.transColor & 0xFF)),
      keyG_(static_cast<int>((s.transColor >> 8) & 0xFF)),
      keyB_(static_cast<int>((s.transColor >> 16) & 0xFF)),
      tolerance2_(std::int64_t{s.transTolerance} * s.transTolerance) {
  const PreviewRow* row = nullptr;
  for (const PreviewRow& r : kPreviewTable) {
    if (r.platenWidth == s.platenWidth && r.platenHeight == s.platenHeight) row = &r;
  }
  if (row != nullptr) {
    cellsX_ = s.platenWidth * row->percent / 100;
    cellsY_ = s.platenHeight * row->percent / 100;
    outWidth_ = row->pngWidth;
    outHeight_ = row->pngHeight;
  } else {
    auto cells = [](int v) {
      return static_cast<int>(
          std::clamp<std::int64_t>(std::int64_t{v} * kDefaultCellPercent / 100, kMinCells, kMaxCells));
    };
    // A side of 1200 gives 96 cells; one of 10 would give 0 and is raised to 2.
    cellsX_ = cells(s.platenWidth);
    cellsY_ = cells(s.platenHeight);
    // Fit the platen's shape into the usual thumbnail box.
    const std::int64_t w = s.platenWidth;
    const std::int64_t h = s.platenHeight;
    // Without a usable size there is no shape to keep, and the division below would fail on zero,
    // so the whole box is used.
    if (w <= 0 || h <= 0) {
      outWidth_ = kFallbackMaxWidth;
      outHeight_ = kFallbackMaxHeight;
    } else if (w * kFallbackMaxHeight >= h * kFallbackMaxWidth) {
      // The platen is at least as wide in shape as the box, so the width is the limit: 1200 x 1200
      // gives 138 x 138. A narrow one is limited by its height in the other branch: 1000 x 2000
      // gives 79 x 158.
      outWidth_ = kFallbackMaxWidth;
      outHeight_ = static_cast<int>(std::max<std::int64_t>(1, kFallbackMaxWidth * h / w));
    } else {
      outHeight_ = kFallbackMaxHeight;
      outWidth_ = static_cast<int>(std::max<std::int64_t>(1, kFallbackMaxHeight * w / h));
    }
  }
  // Four sums per cell, so the cell at (cx, cy) starts at (cy * cellsX_ + cx) * 4. AddLine and
  // bilinearScale both count on this layout.
  sums_.assign(static_cast<std::size_t>(cellsX_) * static_cast<std::size_t>(cellsY_) * 4, 0);
}

std::int64_t PagePreview::cellArea() const {
  return std::int64_t{pageWidth_} * pageHeight_ / (std::int64_t{cellsX_} * cellsY_);
}

// Takes the largest step of 4, 3 or 2 whose square divides the cell area, so that a whole number
// of samples falls into a cell. An area of 225 pixels is not divisible by 16 but is by 9, which
// gives step 3. AddLine and samplesPerCell must use the same step, or the averages come out too
// dark or too bright.
int PagePreview::sampleStep() const {
  const std::int64_t area = cellArea();
  if (area % 16 == 0) return 4;
  if (area % 9 == 0) return 3;
  if (area % 4 == 0) return 2;
  return 1;
}

// An area of 225 at step 3 gives 25 samples. The lower bound of 1 matters because raw() divides by
// this number.
int PagePreview::samplesPerCell() const {
  const int c = sampleStep();
  return static_cast<int>(std::clamp<std::int64_t>(cellArea() / (c * c), 1, INT32_MAX));
}

// Adds every c-th pixel of every c-th line to the sums of its cell. The averaging waits until
// raw(), so lines only ever add to the grid and a line given twice can count twice.
void PagePreview::AddLine(const std::uint8_t* rgb, const std::uint8_t* mask, int lineNo) {
  // Lines outside the page have no cell row.
  if (rgb == nullptr || lineNo < 0 || lineNo >= pageHeight_) return;
  const int c = sampleStep();
  if (lineNo >= linesSeen_) linesSeen_ = lineNo + 1;
  if (linesSeen_ % c != 0) return;
  const auto cy = static_cast<std::size_t>(std::int64_t{lineNo} * cellsY_ / pageHeight_);
  // Pixels past the page width have no cell column, and a line holds no pixels past width_.
  const int limit = std::min(pageWidth_, width_);
  for (int x = 0; x < limit; x += c) {
    const std::uint8_t* px = rgb + 3 * static_cast<std::size_t>(x);
    // Pure white counts as unprinted: it adds neither colour nor opacity, so a cell of white
    // pixels only ends up fully transparent.
    if (px[0] == 255 && px[1] == 255 && px[2] == 255) continue;
    const auto cx = static_cast<std::size_t>(std::int64_t{x} * cellsX_ / pageWidth_);
    std::int32_t* cell = &sums_[(cy * static_cast<std::size_t>(cellsX_) + cx) * 4];
    cell[0] += px[0];
    cell[1] += px[1];
    cell[2] += px[2];
    cell[3] += mask != nullptr ? mask[x] : 255;
  }
}

// Averages the grid, scales it to the thumbnail and blends it for the ink set. The sums are left
// untouched, so a preview can be taken at any point of the page; cells without lines yet are
// transparent.
std::vector<std::uint8_t> PagePreview::raw() const {
  const int n = samplesPerCell();
  std::vector<int> cells(sums_.size());
  // White pixels were not added but count in n; more samples than n can land in a cell when
  // the step does not divide its sides, hence the clamp.
  for (std::size_t i = 0; i < sums_.size(); ++i) cells[i] = std::min(sums_[i] / n, 255);

  const std::size_t pixels = static_cast<std::size_t>(outWidth_) * outHeight_;
  // The zero fill matters: bilinearScale skips pixels at the far edges when it enlarges, and those
  // then stay transparent.
  std::vector<std::uint8_t> rgba(pixels * 4, 0);
  bilinearScale(cells, cellsX_, cellsY_, rgba, outWidth_, outHeight_);

  std::vector<std::uint8_t> out(pixels * 3);
  for (int row = 0; row < outHeight_; ++row) {
    for (int col = 0; col < outWidth_; ++col) {
      const std::size_t i = static_cast<std::size_t>(row) * outWidth_ + col;
      const int r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2];
      int alpha = rgba[i * 4 + 3];
      // Fades colours near the key colour. With a zero tolerance the fade is off, which also keeps
      // the division below from dividing by zero.
      if (transColorOn_ && tolerance2_ > 0) {
        const std::int64_t d = std::int64_t{r - keyR_} * (r - keyR_) + std::int64_t{g - keyG_} * (g - keyG_) +
                               std::int64_t{b - keyB_} * (b - keyB_);
        // d is below tolerance2_, so the index stays within 0 to 254. A tolerance of 10 and a
        // squared distance of 50 give 50 * 255 / 100 = 127.
        if (d < tolerance2_) alpha = alpha * iTRANS_TABLE[d * 255 / tolerance2_] / 254;
      }
      // The background is a checkerboard of 3 x 3 pixel squares, starting light at the top left.
      const int bg = ((row / 3 + col / 3) % 2 != 0) ? kCheckerDark : kCheckerLight;
      std::uint8_t* o = &out[i * 3];
      if (inkSet_ == kInkSetBlackOnly) {
        // The weights add up to 256, so white stays exactly 255. Black ink is blended over white
        // instead of the checkerboard.
        const int grey = (77 * r + 150 * g + 29 * b) / 256;
        o[0] = o[1] = o[2] = static_cast<std::uint8_t>((grey * alpha + (255 - alpha) * 255) / 255);
      } else if (inkSet_ == kInkSetWhiteOnly) {
        const int grey = (77 * r + 150 * g + 29 * b) / 256;
        // Brightness acts as the amount of white ink: grey 128 at full alpha gives 128, which is
        // then painted as white over the checkerboard.
        const int op = alpha * grey / 255;
        o[0] = o[1] = o[2] = static_cast<std::uint8_t>((op * 255 + (255 - op) * bg) / 255);
      } else if (inkSet_ == kInkSetColourOnly) {
        // White pixels were left out of the sums, so their share is added back rather than blended
        // in. A cell half covered with value 200 has r = 100 and alpha 127, giving 100 + 255 - 127
        // = 228.
        o[0] = static_cast<std::uint8_t>(std::min(r + 255 - alpha, 255));
        o[1] = static_cast<std::uint8_t>(std::min(g + 255 - alpha, 255));
        o[2] = static_cast<std::uint8_t>(std::min(b + 255 - alpha, 255));
      } else {
        o[0] = static_cast<std::uint8_t>((r * alpha + (255 - alpha) * bg) / 255);
        o[1] = static_cast<std::uint8_t>((g * alpha + (255 - alpha) * bg) / 255);
        o[2] = static_cast<std::uint8_t>((b * alpha + (255 - alpha) * bg) / 255);
      }
    }
  }
  return out;
}

void bilinearScale(std::span<const int> cells, int cellsX, int cellsY, std::span<std::uint8_t> out, int outWidth,
                   int outHeight) {
  // Bad sizes or spans too short for them leave the output untouched, with no error returned.
  if (cellsX <= 0 || cellsY <= 0 || outWidth <= 0 || outHeight <= 0) return;
  if (cells.size() < static_cast<std::size_t>(cellsX) * cellsY * 4 ||
      out.size() < static_cast<std::size_t>(outWidth) * outHeight * 4) {
    return;
  }
  // Output pixels per cell; dividing a pixel position by it gives the position in the grid. With
  // 157 rows over 320 cells, row 100 lies at about 203.8, between cell rows 203 and 204.
  const double scaleY = static_cast<double>(outHeight) / cellsY;
  const double scaleX = static_cast<double>(outWidth) / cellsX;
  auto v = [&](int x, int y, int ch) {
    return static_cast<double>(cells[(static_cast<std::size_t>(y) * cellsX + x) * 4 + ch]);
  };
  for (int i = 0; i < outHeight; ++i) {
    const double sy = i / scaleY;
    const int y0 = static_cast<int>(sy);
    const double fy = sy - y0;
    // The blend needs a cell row below y0, so pixels from the last cell row on are not written;
    // the same holds for the last column. A grid that is one cell high or wide writes nothing at
    // all.
    if (y0 >= cellsY - 1) continue;
    for (int k = 0; k < outWidth; ++k) {
      const double sx = k / scaleX;
      const int x0 = static_cast<int>(sx);
      const double fx = sx - x0;
      if (x0 >= cellsX - 1) continue;
      std::uint8_t* o = &out[(static_cast<std::size_t>(i) * outWidth + k) * 4];
      for (int ch = 0; ch < 4; ++ch) {
        // The four weights add up to 1, so an even area keeps its value.
        const double val = v(x0, y0, ch) * (1 - fx) * (1 - fy) + v(x0 + 1, y0, ch) * fx * (1 - fy) +
                           v(x0, y0 + 1, ch) * (1 - fx) * fy + v(x0 + 1, y0 + 1, ch) * fx * fy;
        o[ch] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(val + 0.5), 0, 255));
      }
    }
  }
}

namespace {

// The sink grows in steps of 65536 bytes, so the many small writes of libpng rarely cause a
// realloc.
constexpr std::size_t kSinkStep = 0x10000;

// Memory sink of the PNG writer; plain data because libpng unwinds with longjmp.
struct PngSink {
  unsigned char* data;
  std::size_t used;
  std::size_t capacity;
};

extern "C" void PNGWrite(png_structp png, png_bytep data, size_t len) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (sink->used + len > sink->capacity) {
    std::size_t cap = sink->capacity;
    while (sink->used + len > cap) cap += kSinkStep;
    auto* grown = static_cast<unsigned char*>(std::realloc(sink->data, cap));
    // After a failed realloc the old block is still held in sink->data, where encodePngRgb frees
    // it. png_error does not return, so the memcpy below is not reached.
    if (grown == nullptr) png_error(png, "out of memory");
    sink->data = grown;
    sink->capacity = cap;
  }
  std::memcpy(sink->data + sink->used, data, len);
  sink->used += len;
}

extern "C" void PNGFlush(png_structp) {}

// libpng would print and abort by default; here an error only unwinds to the caller.
extern "C" void pngErrorToCode(png_structp png, png_const_charp) { png_longjmp(png, 1); }
extern "C" void pngIgnoreWarning(png_structp, png_const_charp) {}

// Runs libpng over prepared rows; no C++ object with a destructor lives in this frame.
int writePng(png_bytep* rows, int width, int height, PngSink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngErrorToCode, pngIgnoreWarning);
  if (png == nullptr) return kPreviewErrWriter;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return kPreviewErrInfo;
  }
  // Errors during the calls below return here. png and info were set before the setjmp and are not
  // changed until they are destroyed, so their values are still valid after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return kPreviewErrEncode;
  }
  png_set_write_fn(png, sink, PNGWrite, PNGFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Only the row pointers are handed over, so the row table and the pixels must live until
  // png_write_png is done.
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return 0;
}

}  // namespace

// Output goes to a malloc block first and is copied to png only on success, so after an error code
// png is empty.
int encodePngRgb(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>& png) {
  png.clear();
  if (rgb == nullptr || width <= 0 || height <= 0) return kPreviewErrEncode;
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Rows lie back to back, 3 * width bytes each with no padding. The cast is needed because
    // libpng takes non-const row pointers.
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgb + static_cast<std::size_t>(y) * width * 3);
  }
  // The block must come from malloc because PNGWrite enlarges it with realloc.
  PngSink sink{static_cast<unsigned char*>(std::malloc(kSinkStep)), 0, kSinkStep};
  if (sink.data == nullptr) return kPreviewErrEncode;
  const int rc = writePng(rows.data(), width, height, &sink);
  if (rc == 0) png.assign(sink.data, sink.data + sink.used);
  std::free(sink.data);
  return rc;
}

}  // namespace vrn7::img

namespace {

using vrn7::img::kPreviewErrHandle;
using vrn7::img::PagePreview;

// A null handle is no preview: the calls along the page do nothing. Any other handle must be one.
template <typename F>
int onPreview(void* h, F&& f) {
  if (h == nullptr) return 0;
  return vrn7::img::callStage<PagePreview>(h, kPreviewErrHandle, kPreviewErrHandle, std::forward<F>(f));
}

// Copies into a buffer the caller frees with free().
int toMalloced(const std::vector<std::uint8_t>& bytes, int* size, unsigned char** out) {
  // malloc(0) may return null, which would look like a lack of memory, so at least one byte is
  // requested.
  auto* buf = static_cast<unsigned char*>(std::malloc(std::max<std::size_t>(bytes.size(), 1)));
  if (buf == nullptr) return vrn7::img::kPreviewErrEncode;
  std::memcpy(buf, bytes.data(), bytes.size());
  *out = buf;
  *size = static_cast<int>(bytes.size());
  return 0;
}

}  // namespace

// Ownership passes to the caller until CloseSVMakePreViewParam. Exceptions must not cross the C
// surface, so a failed allocation comes back as a null handle, which the per-line calls accept and
// ignore.
void* OpenSVMakePreViewParam(_PRINT_INFO print, _OUTPUT_INFO out, int width) {
  try {
    return std::make_unique<vrn7::img::PagePreview>(vrn7::img::previewSettingsFor(print, out), width).release();
  } catch (...) {
    return nullptr;
  }
}

int CloseSVMakePreViewParam(void* h) {
  if (h == nullptr) return 0;
  return vrn7::img::adoptHandle<PagePreview>(h) ? 0 : kPreviewErrHandle;
}

int SVResetMakePreviewParam(void* h) {
  return onPreview(h, [](PagePreview&) { return 0; });
}

// Lines that AddLine ignores, such as one outside the page, still return 0. The signed char
// pointer is not used.
int SVMakePreview(void* h, unsigned char* rgb, unsigned char* mask, signed char*, int lineNo) {
  return onPreview(h, [&](PagePreview& p) {
    p.AddLine(rgb, mask, lineNo);
    return 0;
  });
}

int SVGetPreviewRAW(void* h, int* size, unsigned char** image) {
  auto* p = vrn7::img::handleOf<PagePreview>(h);
  if (p == nullptr) return kPreviewErrHandle;
  if (size == nullptr || image == nullptr) return vrn7::img::kPreviewErrEncode;
  try {
    // For a 138 x 157 thumbnail the size is 138 * 157 * 3 = 64998 bytes.
    return toMalloced(p->raw(), size, image);
  } catch (...) {
    return vrn7::img::kPreviewErrEncode;
  }
}

int SVGetPreviewPNG(void* h, int* size, unsigned char** png) {
  auto* p = vrn7::img::handleOf<PagePreview>(h);
  if (p == nullptr) return kPreviewErrHandle;
  if (size == nullptr || png == nullptr) return vrn7::img::kPreviewErrEncode;
  try {
    const std::vector<std::uint8_t> raw = p->raw();
    std::vector<std::uint8_t> bytes;
    const int rc = vrn7::img::encodePngRgb(raw.data(), p->outWidth(), p->outHeight(), bytes);
    // size and png are written only on success; after an error they keep what the caller had in
    // them.
    if (rc != 0) return rc;
    return toMalloced(bytes, size, png);
  } catch (...) {
    return vrn7::img::kPreviewErrEncode;
  }
}

void Bilinear(int* cells, int cellsX, int cellsY, unsigned char* out, int outWidth, int outHeight) {
  if (cells == nullptr || out == nullptr || cellsX <= 0 || cellsY <= 0 || outWidth <= 0 || outHeight <= 0) {
    return;
  }
  // The spans are built from the given sizes, so the caller must really provide cellsX * cellsY *
  // 4 ints and outWidth * outHeight * 4 bytes.
  vrn7::img::bilinearScale({cells, static_cast<std::size_t>(cellsX) * cellsY * 4}, cellsX, cellsY,
                           {out, static_cast<std::size_t>(outWidth) * outHeight * 4}, outWidth, outHeight);
}
