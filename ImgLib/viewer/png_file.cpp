// PNG files through libpng. libpng reports errors by longjmp: every function that can be unwound
// holds no C++ object with a destructor; the owners live in the callers' frames.
#include "png_file.h"

#include "regular_file.h"

#include <png.h>

#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace vrn7::img {
namespace {

constexpr int kSignatureBytes = 8;
constexpr int kDefaultDpi = 72;
constexpr double kInchMetres = 0.0254;
constexpr int kDpiUnit = 1;
constexpr int kDepth8 = 8;

// libpng would print and abort by default; an error here only unwinds to the setjmp.
void PngFileError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngFileWarning(png_structp, png_const_charp) {}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ReadState() = default;
  ReadState(const ReadState&) = delete;
  ReadState& operator=(const ReadState&) = delete;
  ~ReadState() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

struct WriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  WriteState() = default;
  WriteState(const WriteState&) = delete;
  WriteState& operator=(const WriteState&) = delete;
  ~WriteState() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  }
};

// What the header tells after the transforms.
struct Header {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int channels = 0;
  int bitDepth = 0;
  std::size_t rowBytes = 0;
  bool hasPhys = false;
  png_uint_32 xPerUnit = 0;
  png_uint_32 yPerUnit = 0;
  int physUnit = 0;
};

int ReadHeader(ReadState* r, std::FILE* file, Header* h) {
  if (setjmp(png_jmpbuf(r->png))) return kPngErrHeader;
  png_init_io(r->png, file);
  png_read_info(r->png, r->info);
  png_set_strip_16(r->png);
  png_set_packing(r->png);
  png_set_expand(r->png);  // palette to colour, low-depth grey to 8 bits, tRNS to alpha
  png_set_bgr(r->png);
  png_set_interlace_handling(r->png);
  png_read_update_info(r->png, r->info);
  h->width = png_get_image_width(r->png, r->info);
  h->height = png_get_image_height(r->png, r->info);
  h->channels = png_get_channels(r->png, r->info);
  h->bitDepth = png_get_bit_depth(r->png, r->info);
  h->rowBytes = png_get_rowbytes(r->png, r->info);
  int unit = 0;
  h->hasPhys = png_get_pHYs(r->png, r->info, &h->xPerUnit, &h->yPerUnit, &unit) != 0;
  h->physUnit = unit;
  return 0;
}

int ReadRows(ReadState* r, png_bytep* rows) {
  if (setjmp(png_jmpbuf(r->png))) return kPngErrDecode;
  png_read_image(r->png, rows);
  png_read_end(r->png, nullptr);
  return 0;
}

int ToDpi(png_uint_32 perUnit, int physUnit) {
  if (physUnit == PNG_RESOLUTION_METER) return static_cast<int>(perUnit * kInchMetres + 0.5);
  return perUnit > INT_MAX ? INT_MAX : static_cast<int>(perUnit);
}

// Pixels per metre for the pHYs chunk, or -1 when the value cannot be written.
long long ToPerUnit(int resolution, int unit) {
  const double v = unit == kDpiUnit ? resolution / kInchMetres + 0.5 : resolution;
  if (!(v >= 0.0) || v > static_cast<double>(PNG_UINT_31_MAX)) return -1;
  return static_cast<long long>(v);
}

struct WriteRequest {
  png_bytep* rows;
  png_uint_32 width, height;
  int colorType;
  png_uint_32 xPerMetre, yPerMetre;
  bool fast;
};

int WriteRows(WriteState* w, std::FILE* file, const WriteRequest* q) {
  if (setjmp(png_jmpbuf(w->png))) return kPngErrEncode;
  png_init_io(w->png, file);
  png_set_IHDR(w->png, w->info, q->width, q->height, kDepth8, q->colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_pHYs(w->png, w->info, q->xPerMetre, q->yPerMetre, PNG_RESOLUTION_METER);
  if (q->fast) {
    png_set_compression_level(w->png, 1);
    png_set_filter(w->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  }
  png_write_info(w->png, w->info);
  png_set_bgr(w->png);
  png_write_image(w->png, q->rows);
  png_write_end(w->png, nullptr);
  return 0;
}

int ColorType(int channels) {
  switch (channels) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 2: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 3: return PNG_COLOR_TYPE_RGB;
    default: return PNG_COLOR_TYPE_RGB_ALPHA;
  }
}

// Bytes of a width x height x channels image, or 0 when it exceeds limit.
std::size_t ImageBytes(std::size_t width, std::size_t height, std::size_t channels, std::size_t limit) {
  if (width == 0 || height == 0 || channels == 0) return 0;
  if (width > limit / channels || width * channels > limit / height) return 0;
  return width * height * channels;
}

bool ValidShape(const _RESIZE_PARAM& im) {
  return im.data != nullptr && im.width > 0 && im.height > 0;
}

bool ValidChannels(int channels) { return channels >= 1 && channels <= 4; }

}  // namespace

int LoadPngFile(const char* path, _RESIZE_PARAM* image, std::size_t maxBytes) {
  if (path == nullptr || image == nullptr) return kPngErrArgument;
  File file(openRegularFile(path, false));  // a FIFO or a device would hold the read
  if (!file) return kPngErrOpen;
  png_byte signature[kSignatureBytes];
  if (std::fread(signature, 1, kSignatureBytes, file.get()) != kSignatureBytes ||
      png_sig_cmp(signature, 0, kSignatureBytes) != 0) {
    return kPngErrSignature;
  }
  std::rewind(file.get());

  ReadState r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFileError, PngFileWarning);
  if (r.png == nullptr) return kPngErrReader;
  r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) return kPngErrInfo;

  Header h;
  if (const int rc = ReadHeader(&r, file.get(), &h); rc != 0) return rc;
  const std::size_t bytes = ImageBytes(h.width, h.height, static_cast<std::size_t>(h.channels), maxBytes);
  if (bytes == 0) return kPngErrTooLarge;
  const std::size_t stride = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.channels);
  if (h.bitDepth != kDepth8 || h.rowBytes != stride) return kPngErrLayout;

  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[bytes]);
  if (!data) return kPngErrMemory;
  // The file is top row first, the record bottom row first.
  std::vector<png_bytep> rows(h.height);
  for (std::size_t y = 0; y < h.height; ++y) rows[y] = data.get() + (h.height - 1 - y) * stride;
  if (const int rc = ReadRows(&r, rows.data()); rc != 0) return rc;

  if (!h.hasPhys || h.xPerUnit == 0 || h.yPerUnit == 0) {
    image->xResolution = kDefaultDpi;
    image->yResolution = kDefaultDpi;
  } else {
    image->xResolution = ToDpi(h.xPerUnit, h.physUnit);
    image->yResolution = ToDpi(h.yPerUnit, h.physUnit);
  }
  image->unit = kDpiUnit;
  image->width = static_cast<int>(h.width);
  image->height = static_cast<int>(h.height);
  image->channels = h.channels;
  image->bitDepth = kDepth8;
  image->data = data.release();
  return 0;
}

int SavePngFile(const char* path, const _RESIZE_PARAM* image, bool fast) {
  if (path == nullptr || image == nullptr || !ValidShape(*image)) return kPngErrArgument;
  if (!ValidChannels(image->channels)) return kPngErrChannels;
  if (image->bitDepth != kDepth8) return kPngErrDepth;
  const long long xPerMetre = ToPerUnit(image->xResolution, image->unit);
  const long long yPerMetre = ToPerUnit(image->yResolution, image->unit);
  if (xPerMetre < 0 || yPerMetre < 0) return kPngErrResolution;
  const std::size_t stride =
      static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->channels);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image->height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = image->data + (rows.size() - 1 - y) * stride;

  WriteState w;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFileError, PngFileWarning);
  if (w.png == nullptr) return kPngErrWriter;
  w.info = png_create_info_struct(w.png);
  if (w.info == nullptr) return kPngErrInfo;

  File file(std::fopen(path, "wb"));
  if (!file) return kPngErrOpen;
  const WriteRequest q{rows.data(),
                       static_cast<png_uint_32>(image->width),
                       static_cast<png_uint_32>(image->height),
                       ColorType(image->channels),
                       static_cast<png_uint_32>(xPerMetre),
                       static_cast<png_uint_32>(yPerMetre),
                       fast};
  int rc = WriteRows(&w, file.get(), &q);
  if (rc == 0 && (std::fflush(file.get()) != 0 || std::ferror(file.get()) != 0)) rc = kPngErrClose;
  if (std::fclose(file.release()) != 0 && rc == 0) rc = kPngErrClose;
  if (rc != 0) std::remove(path);  // no half-written picture stays behind
  return rc;
}

int ResizeImageData(const _RESIZE_PARAM* src, _RESIZE_PARAM* dst) {
  if (src == nullptr || dst == nullptr || !ValidShape(*src) || !ValidShape(*dst)) return kPngErrArgument;
  if (!ValidChannels(src->channels) || !ValidChannels(dst->channels) || dst->channels > src->channels) {
    return kPngErrChannels;
  }
  if (src->bitDepth != kDepth8 || dst->bitDepth != kDepth8) return kPngErrDepth;
  const std::size_t ws = static_cast<std::size_t>(src->width);
  const std::size_t hs = static_cast<std::size_t>(src->height);
  const std::size_t wd = static_cast<std::size_t>(dst->width);
  const std::size_t hd = static_cast<std::size_t>(dst->height);
  const std::size_t sc = static_cast<std::size_t>(src->channels);
  const std::size_t dc = static_cast<std::size_t>(dst->channels);
  if (ImageBytes(ws, hs, sc, kPngMaxImageBytes) == 0 || ImageBytes(wd, hd, dc, kPngMaxImageBytes) == 0) {
    return kPngErrTooLarge;
  }
  const unsigned char* s = src->data;
  auto at = [&](std::size_t x, std::size_t y, std::size_t k) -> double { return s[(y * ws + x) * sc + k]; };

  // Corners aligned: the last destination column and row sit on the last source ones, so a
  // destination of width or height 1 needs no division by Wd - 1 or Hd - 1.
  struct Axis {
    std::size_t lo, hi;
    double wLo, wHi;  // distance to the other side
  };
  auto axis = [](std::size_t d, std::size_t dn, std::size_t sn) {
    if (d == dn - 1) return Axis{sn - 1, sn - 1, 1.0, 0.0};
    const double pos = static_cast<double>(sn - 1) * static_cast<double>(d) / static_cast<double>(dn - 1);
    const std::size_t lo = static_cast<std::size_t>(pos);
    // A source of one pixel has no upper neighbour: its weight is 0, the pixel is read twice.
    const std::size_t hi = lo + 1 < sn ? lo + 1 : lo;
    return Axis{lo, hi, static_cast<double>(lo + 1) - pos, pos - static_cast<double>(lo)};
  };

  std::vector<Axis> xs(wd);
  for (std::size_t x = 0; x < wd; ++x) xs[x] = axis(x, wd, ws);
  for (std::size_t y = 0; y < hd; ++y) {
    const Axis ay = axis(y, hd, hs);
    const bool lastRow = y == hd - 1;
    unsigned char* out = dst->data + y * wd * dc;
    for (std::size_t x = 0; x < wd; ++x) {
      const Axis& ax = xs[x];
      const bool lastCol = x == wd - 1;
      for (std::size_t k = 0; k < dc; ++k, ++out) {
        double v;
        if (lastRow && lastCol) {
          v = at(ws - 1, hs - 1, k);
        } else if (lastCol) {
          v = (at(ws - 1, ay.lo, k) * ay.wLo + at(ws - 1, ay.hi, k) * ay.wHi) / (ay.wLo + ay.wHi) + 0.5;
        } else if (lastRow) {
          v = (at(ax.lo, hs - 1, k) * ax.wLo + at(ax.hi, hs - 1, k) * ax.wHi) / (ax.wLo + ax.wHi) + 0.5;
        } else {
          const double w00 = ax.wLo * ay.wLo, w10 = ax.wHi * ay.wLo;
          const double w01 = ax.wLo * ay.wHi, w11 = ax.wHi * ay.wHi;
          v = (at(ax.lo, ay.lo, k) * w00 + at(ax.hi, ay.lo, k) * w10 + at(ax.lo, ay.hi, k) * w01 +
               at(ax.hi, ay.hi, k) * w11) /
                  (w00 + w10 + w01 + w11) +
              0.5;
        }
        *out = static_cast<unsigned char>(v > 255.0 ? 255.0 : v);
      }
    }
  }
  return 0;
}

}  // namespace vrn7::img

int LoadPNG(const char* path, _RESIZE_PARAM* image) { return vrn7::img::LoadPngFile(path, image) == 0 ? 1 : 0; }

int SavePNG(const char* path, _RESIZE_PARAM* image) { return vrn7::img::SavePngFile(path, image) == 0 ? 1 : 0; }

int ResizeImage(_RESIZE_PARAM* src, _RESIZE_PARAM* dst) { return vrn7::img::ResizeImageData(src, dst) == 0 ? 1 : 0; }
