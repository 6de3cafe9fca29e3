// PNG files through libpng. libpng reports errors by longjmp: every function that can be unwound
// holds no C++ object with a destructor; the owners live in the callers' frames.
#include "png_file.h"

#include "byte_order.h"
#include "regular_file.h"
#include "unique_fd.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace vrn7::img {
namespace {

constexpr int kSignatureBytes = 8;
// Stands in for both axes when a file gives no resolution or a zero one.
constexpr int kDefaultDpi = 72;
constexpr double kInchMetres = 0.0254;
// The record's unit value for pixels per inch. toPerUnit takes any other unit as already counted
// per metre.
constexpr int kDpiUnit = 1;
constexpr int kDepth8 = 8;

// libpng would print and abort by default; an error here only unwinds to the setjmp.
void pngFileError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Replaces libpng's printing to the error stream; a warning does not stop the work.
void pngFileWarning(png_structp, png_const_charp) {}

using File = UniqueFile;

// Owns the two libpng reading structures. It lives in loadPngFile's frame, outside the functions
// that a longjmp leaves, so its destructor runs on every return. Copying is barred because two
// owners would destroy the same structures twice.
struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ReadState() = default;
  ReadState(const ReadState&) = delete;
  ReadState& operator=(const ReadState&) = delete;
  ~ReadState() {
    // info is still null when creating it failed after png succeeded; png is then destroyed alone.
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

// The same ownership for writing, held in savePngFile's frame.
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
  // Bytes libpng will write per row, later checked against width times channels.
  std::size_t rowBytes = 0;
  bool hasPhys = false;
  png_uint_32 xPerUnit = 0;
  png_uint_32 yPerUnit = 0;
  int physUnit = 0;
};

// Reads everything before the pixels and asks for 8-bit samples, blue first. The transforms must
// be set after png_read_info and before png_read_update_info, because the getters below then
// report the converted layout. A 4-bit palette image 10 pixels wide with transparency shows up as
// 4 channels, 8 bits and 40 bytes a row.
int readHeader(ReadState* r, std::FILE* file, Header* h) {
  // The jump target must be set in this frame before any libpng call that can fail. An error in
  // one of them returns here with a nonzero value.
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

// Needs a setjmp of its own: the one in readHeader belongs to a frame that has returned, and
// jumping there would be undefined. The row pointers and pixels belong to the caller, which frees
// them after an error. png_read_end also reads the chunks behind the pixels, so damage there fails
// the load.
int readRows(ReadState* r, png_bytep* rows) {
  if (setjmp(png_jmpbuf(r->png))) return kPngErrDecode;
  png_read_image(r->png, rows);
  png_read_end(r->png, nullptr);
  return 0;
}

// Rounds to the nearest whole number: 11811 per metre is 299.9994, stored as 300. Even the largest
// 32-bit value times 0.0254 fits an int. With any other unit the number is taken over as it is,
// limited to INT_MAX.
int toDpi(png_uint_32 perUnit, int physUnit) {
  if (physUnit == PNG_RESOLUTION_METER) return static_cast<int>(perUnit * kInchMetres + 0.5);
  return perUnit > INT_MAX ? INT_MAX : static_cast<int>(perUnit);
}

// Pixels per metre for the pHYs chunk, or -1 when the value cannot be written.
long long toPerUnit(int resolution, int unit) {
  // 300 per inch becomes 11811.02 and is written as 11811, which toDpi turns back into 300. A
  // resolution of 0 is allowed and written as 0, and loadPngFile reads that as the default.
  const double v = unit == kDpiUnit ? resolution / kInchMetres + 0.5 : resolution;
  if (!(v >= 0.0) || v > static_cast<double>(PNG_UINT_31_MAX)) return -1;
  return static_cast<long long>(v);
}

// Borrows the row pointers and has no destructor, so a longjmp may pass over it. The strip threads
// share it and only read it.
struct WriteRequest {
  png_bytep* rows;
  png_uint_32 width, height;
  int colorType;
  png_uint_32 xPerMetre, yPerMetre;
  bool fast;
};

// Writes the whole file through libpng. The header fields and resolution must be set before
// png_write_info puts them into the file.
int writeRows(WriteState* w, std::FILE* file, const WriteRequest* q) {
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
  // Tells libpng that colour rows are blue first in memory; grey rows are not affected.
  png_set_bgr(w->png);
  png_write_image(w->png, q->rows);
  png_write_end(w->png, nullptr);
  return 0;
}

// The fast form: strips of rows filtered with Sub and deflated at level 1 on several threads, each
// strip ending on a byte boundary (a sync flush) so that the strips join into one zlib stream.
// The pixels are those libpng would write; only the compressed bytes differ.
constexpr png_uint_32 kStripRows = 64;
// Upper limit on threads, the calling one included.
constexpr unsigned kMaxStrips = 8;

// The result of one thread, which writes to no other strip. adler starts at 1, the initial value
// of Adler-32, and raw counts the bytes before compression, filter bytes included. ok stays false
// until the strip is complete, so an early return counts as a failure.
struct Strip {
  std::vector<unsigned char> out;
  uLong adler = 1;
  uLong raw = 0;
  bool ok = false;
};

// Filters and compresses rows first to end - 1 independently of the other strips. The negative
// window size asks for raw deflate data without zlib header or checksum; writeRowsFast adds these
// once around the joined strips.
void deflateStrip(const WriteRequest& q, int channels, png_uint_32 first, png_uint_32 end, bool last, Strip& s) {
  const std::size_t stride = static_cast<std::size_t>(q.width) * static_cast<std::size_t>(channels);
  z_stream zs{};
  if (deflateInit2(&zs, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  // Each row carries one extra byte in front that names its filter.
  s.raw = static_cast<uLong>((end - first) * (stride + 1));
  // The buffer is sized for the whole strip, so deflate never has to be called again for more
  // room. The extra 16 bytes are for the sync flush marker, which deflateBound does not count.
  s.out.resize(deflateBound(&zs, s.raw) + 16);
  zs.next_out = s.out.data();
  zs.avail_out = static_cast<uInt>(s.out.size());
  std::vector<unsigned char> row(stride + 1);
  const bool swap = channels >= 3;  // blue first in memory, red first in the file
  bool ok = true;
  for (png_uint_32 y = first; y < end && ok; ++y) {
    const unsigned char* in = q.rows[y];
    unsigned char* f = row.data() + 1;
    row[0] = PNG_FILTER_VALUE_SUB;
    // Sub takes the pixel left of the first one as 0, so prev starts afresh in every row.
    unsigned char prev[4] = {0, 0, 0, 0};
    for (std::size_t x = 0; x < stride; x += static_cast<std::size_t>(channels)) {
      for (int c = 0; c < channels; ++c) {
        // Swaps the first and third channel: c 0 reads byte 2, c 2 reads byte 0, while green and
        // alpha stay in place.
        const int from = swap && c != 1 && c != 3 ? 2 - c : c;
        const unsigned char v = in[x + static_cast<std::size_t>(from)];
        // The difference wraps modulo 256: 10 after 250 is stored as 16, and the reader's 250 + 16
        // gives 10 again.
        f[x + static_cast<std::size_t>(c)] = static_cast<unsigned char>(v - prev[c]);
        prev[c] = v;
      }
    }
    // The checksum covers the data as it was before compression, so the filter byte is part of it.
    s.adler = adler32(s.adler, row.data(), static_cast<uInt>(row.size()));
    zs.next_in = row.data();
    zs.avail_in = static_cast<uInt>(row.size());
    // Only the last row of the image ends the deflate stream. The last row of any earlier strip is
    // flushed to a byte boundary instead, leaving the stream open for the strip that follows.
    const int flush = y + 1 < end ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
    const int r = deflate(&zs, flush);
    // Input left over means the output buffer was full. The final call has to report the end of
    // the stream, the others just success.
    ok = zs.avail_in == 0 && (flush == Z_FINISH ? r == Z_STREAM_END : r == Z_OK);
  }
  if (first == end && last) ok = deflate(&zs, Z_FINISH) == Z_STREAM_END;
  // avail_out is the unused room, so this keeps exactly the bytes produced.
  s.out.resize(s.out.size() - zs.avail_out);
  deflateEnd(&zs);
  s.ok = ok;
}

// Appends v with the highest byte first, the order PNG and the zlib trailer use.
void put32(std::vector<unsigned char>& b, png_uint_32 v) {
  std::array<std::uint8_t, 4> p;
  putBe32(p, 0, v);
  b.insert(b.end(), p.begin(), p.end());
}

// Writes length, type, data and CRC, and returns false on the first short write. The length counts
// the data alone, while the CRC covers type and data.
bool putChunk(std::FILE* file, const char* type, const unsigned char* data, std::size_t n) {
  std::vector<unsigned char> head;
  put32(head, static_cast<png_uint_32>(n));
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32(0, head.data() + 4, 4);
  // crc32 with a null buffer returns its starting value and would lose the sum over the type, so
  // an empty chunk such as IEND skips this step.
  if (n > 0) crc = crc32(crc, data, static_cast<uInt>(n));
  std::vector<unsigned char> tail;
  put32(tail, static_cast<png_uint_32>(crc));
  return std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
         (n == 0 || std::fwrite(data, 1, n, file) == n) && std::fwrite(tail.data(), 1, 4, file) == 4;
}

// Splits the image into strips, compresses them in parallel and writes the PNG chunks by hand. The
// file is not touched until all strips are done, and the strips are written in row order whichever
// thread ended first.
int writeRowsFast(std::FILE* file, const WriteRequest* q, int channels) {
  const png_uint_32 h = q->height;
  // hardware_concurrency may return 0 when the number is unknown.
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  // One strip per 64 rows begun, limited by processors and kMaxStrips. With 1000 rows and 16
  // processors, 16 strips are wanted and 8 are used, each of 125 rows.
  const unsigned count =
      static_cast<unsigned>(std::clamp<png_uint_32>((h + kStripRows - 1) / kStripRows, 1, std::min(hw, kMaxStrips)));
  // Sized once before any thread starts, because the workers hold references into it.
  std::vector<Strip> strips(count);
  std::vector<std::thread> workers;
  // Each strip ends where the next begins and bounds(count) is h, so no row is lost or doubled:
  // 100 rows in 3 strips split at 33 and 66. The product is taken in 64 bits so that it cannot
  // overflow.
  auto bounds = [&](unsigned i) { return static_cast<png_uint_32>(static_cast<unsigned long long>(h) * i / count); };
  try {
    for (unsigned i = 1; i < count; ++i)
      workers.emplace_back(deflateStrip, std::cref(*q), channels, bounds(i), bounds(i + 1), i + 1 == count,
                           std::ref(strips[i]));
  } catch (...) {
    // Starting a thread can throw. Those already running use strips and q, and destroying an
    // unjoined thread would end the program, so they are joined first.
    for (std::thread& t : workers) t.join();
    return kPngErrEncode;
  }
  // The calling thread does strip 0 itself, which is why the loop above starts at 1.
  deflateStrip(*q, channels, bounds(0), bounds(1), count == 1, strips[0]);
  for (std::thread& t : workers) t.join();
  uLong adler = 1;
  for (const Strip& s : strips) {
    if (!s.ok) return kPngErrEncode;
    // Joins the checksums as if the strips had been summed in one go; that needs the uncompressed
    // length of each strip being appended.
    adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.raw));
  }
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> ihdr;
  put32(ihdr, q->width);
  put32(ihdr, h);
  // Completes the 13 bytes of IHDR: depth, colour type, then zeros for standard compression,
  // standard filtering and no interlacing.
  const unsigned char rest[5] = {kDepth8, static_cast<unsigned char>(q->colorType), 0, 0, 0};
  ihdr.insert(ihdr.end(), rest, rest + 5);
  std::vector<unsigned char> phys;
  put32(phys, q->xPerMetre);
  put32(phys, q->yPerMetre);
  phys.push_back(PNG_RESOLUTION_METER);
  const unsigned char zlibHeader[2] = {0x78, 0x01};  // deflate, 32 KiB window, fastest level
  std::vector<unsigned char> trailer;
  put32(trailer, static_cast<png_uint_32>(adler));
  bool ok = std::fwrite(kSignature, 1, 8, file) == 8 && putChunk(file, "IHDR", ihdr.data(), ihdr.size()) &&
            putChunk(file, "pHYs", phys.data(), phys.size()) && putChunk(file, "IDAT", zlibHeader, 2);
  // Readers join consecutive IDAT chunks into one stream, so zlib header, strips and checksum can
  // each have a chunk of their own. No other chunk may come between them.
  for (const Strip& s : strips) ok = ok && putChunk(file, "IDAT", s.out.data(), s.out.size());
  ok = ok && putChunk(file, "IDAT", trailer.data(), trailer.size()) && putChunk(file, "IEND", nullptr, 0);
  return ok ? 0 : kPngErrClose;
}

// The default stands for 4 channels; callers check the count with validChannels first.
int colorType(int channels) {
  switch (channels) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 2: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 3: return PNG_COLOR_TYPE_RGB;
    default: return PNG_COLOR_TYPE_RGB_ALPHA;
  }
}

// Bytes of a width x height x channels image, or 0 when it exceeds limit.
std::size_t imageBytes(std::size_t width, std::size_t height, std::size_t channels, std::size_t limit) {
  // An empty image also gives 0. Dividing the limit keeps the products from overflowing: with
  // limit 100, 10 x 4 pixels of 3 channels pass the first test (10 <= 33) and fail the second (30
  // > 25).
  if (width == 0 || height == 0 || channels == 0) return 0;
  if (width > limit / channels || width * channels > limit / height) return 0;
  return width * height * channels;
}

bool validShape(const _RESIZE_PARAM& im) { return im.data != nullptr && im.width > 0 && im.height > 0; }

bool validChannels(int channels) { return channels >= 1 && channels <= 4; }

}  // namespace

// Fills image only after the whole file has been decoded, so a failed load leaves it unchanged. On
// success the caller owns image->data, allocated with new[]; a pointer already stored there is
// replaced without being freed.
int loadPngFile(const char* path, _RESIZE_PARAM* image, std::size_t maxBytes) {
  if (path == nullptr || image == nullptr) return kPngErrArgument;
  File file(openRegularFile(path, false));  // a FIFO or a device would hold the read
  if (!file) return kPngErrOpen;
  png_byte signature[kSignatureBytes];
  if (std::fread(signature, 1, kSignatureBytes, file.get()) != kSignatureBytes ||
      png_sig_cmp(signature, 0, kSignatureBytes) != 0) {
    return kPngErrSignature;
  }
  // libpng is not told that the signature has been read, so it must find it again at the start.
  std::rewind(file.get());

  // Declared after file and so destroyed before it: libpng's structures go while the stream is
  // still open.
  ReadState r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFileError, pngFileWarning);
  if (r.png == nullptr) return kPngErrReader;
  r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) return kPngErrInfo;

  Header h;
  if (const int rc = readHeader(&r, file.get(), &h); rc != 0) return rc;
  // The size comes from the file, so it is held against maxBytes before any memory is requested.
  const std::size_t bytes = imageBytes(h.width, h.height, static_cast<std::size_t>(h.channels), maxBytes);
  if (bytes == 0) return kPngErrTooLarge;
  const std::size_t stride = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.channels);
  // The row pointers below are stride bytes apart. If libpng wrote longer rows than that, they
  // would run into each other and past the buffer.
  if (h.bitDepth != kDepth8 || h.rowBytes != stride) return kPngErrLayout;

  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[bytes]);
  if (!data) return kPngErrMemory;
  // The file is top row first, the record bottom row first.
  std::vector<png_bytep> rows(h.height);
  // With 3 rows, file row 0 goes to offset 2 * stride and row 2 to offset 0.
  for (std::size_t y = 0; y < h.height; ++y) rows[y] = data.get() + (h.height - 1 - y) * stride;
  if (const int rc = readRows(&r, rows.data()); rc != 0) return rc;

  // A zero on one axis makes both fall back to the default, so the two never mix sources.
  if (!h.hasPhys || h.xPerUnit == 0 || h.yPerUnit == 0) {
    image->xResolution = kDefaultDpi;
    image->yResolution = kDefaultDpi;
  } else {
    image->xResolution = toDpi(h.xPerUnit, h.physUnit);
    image->yResolution = toDpi(h.yPerUnit, h.physUnit);
  }
  image->unit = kDpiUnit;
  image->width = static_cast<int>(h.width);
  image->height = static_cast<int>(h.height);
  image->channels = h.channels;
  image->bitDepth = kDepth8;
  image->data = data.release();
  return 0;
}

// Checks the whole request before opening the file, since opening for writing empties an existing
// picture. After a failed write the path is removed, so the earlier picture is gone as well.
int savePngFile(const char* path, const _RESIZE_PARAM* image, bool fast) {
  if (path == nullptr || image == nullptr || !validShape(*image)) return kPngErrArgument;
  if (!validChannels(image->channels)) return kPngErrChannels;
  if (image->bitDepth != kDepth8) return kPngErrDepth;
  const long long xPerMetre = toPerUnit(image->xResolution, image->unit);
  const long long yPerMetre = toPerUnit(image->yResolution, image->unit);
  if (xPerMetre < 0 || yPerMetre < 0) return kPngErrResolution;
  const std::size_t stride = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->channels);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image->height));
  // The record is bottom row first and PNG top row first, so the pointers run backwards and no
  // pixels are copied.
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = image->data + (rows.size() - 1 - y) * stride;

  WriteState w;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFileError, pngFileWarning);
  if (w.png == nullptr) return kPngErrWriter;
  w.info = png_create_info_struct(w.png);
  if (w.info == nullptr) return kPngErrInfo;

  File file(std::fopen(path, "wb"));
  if (!file) return kPngErrOpen;
  const WriteRequest q{rows.data(),
                       static_cast<png_uint_32>(image->width),
                       static_cast<png_uint_32>(image->height),
                       colorType(image->channels),
                       static_cast<png_uint_32>(xPerMetre),
                       static_cast<png_uint_32>(yPerMetre),
                       fast};
  int rc = fast ? writeRowsFast(file.get(), &q, image->channels) : writeRows(&w, file.get(), &q);
  // Small writes may still sit in the stream's buffer; flushing brings out errors such as a full
  // disk that fwrite did not show.
  if (rc == 0 && (std::fflush(file.get()) != 0 || std::ferror(file.get()) != 0)) rc = kPngErrClose;
  // release() hands over the stream so that the owner does not close it a second time. fclose
  // comes first in the condition, so it runs even after an error, and the first error code is
  // kept.
  if (std::fclose(file.release()) != 0 && rc == 0) rc = kPngErrClose;
  if (rc != 0) std::remove(path);  // no half-written picture stays behind
  return rc;
}

// Scales by bilinear interpolation into memory that the caller provides. dst->data must hold width
// * height * channels bytes and must not overlap the source, which is still read while rows are
// written. Rows are packed without padding on both sides.
int resizeImageData(const _RESIZE_PARAM* src, _RESIZE_PARAM* dst) {
  if (src == nullptr || dst == nullptr || !validShape(*src) || !validShape(*dst)) return kPngErrArgument;
  // Channel k of the result is read from channel k of the source, so the destination may drop
  // channels, such as alpha, but not add them.
  if (!validChannels(src->channels) || !validChannels(dst->channels) || dst->channels > src->channels) {
    return kPngErrChannels;
  }
  if (src->bitDepth != kDepth8 || dst->bitDepth != kDepth8) return kPngErrDepth;
  const std::size_t ws = static_cast<std::size_t>(src->width);
  const std::size_t hs = static_cast<std::size_t>(src->height);
  const std::size_t wd = static_cast<std::size_t>(dst->width);
  const std::size_t hd = static_cast<std::size_t>(dst->height);
  const std::size_t sc = static_cast<std::size_t>(src->channels);
  const std::size_t dc = static_cast<std::size_t>(dst->channels);
  if (imageBytes(ws, hs, sc, kPngMaxImageBytes) == 0 || imageBytes(wd, hd, dc, kPngMaxImageBytes) == 0) {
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
    // Going from 4 pixels to 7, destination pixel 3 falls at 3 * 3 / 6 = 1.5, so source pixels 1
    // and 2 get weight 0.5 each.
    const double pos = static_cast<double>(sn - 1) * static_cast<double>(d) / static_cast<double>(dn - 1);
    const std::size_t lo = static_cast<std::size_t>(pos);
    // A source of one pixel has no upper neighbour: its weight is 0, the pixel is read twice.
    const std::size_t hi = lo + 1 < sn ? lo + 1 : lo;
    return Axis{lo, hi, static_cast<double>(lo + 1) - pos, pos - static_cast<double>(lo)};
  };

  // Column positions are the same for every row, so they are worked out once.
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
        // The sums carry + 0.5 because the cast below cuts off the fraction. A full 255 becomes
        // 255.5, which the limit brings back to 255.
        double v;
        if (lastRow && lastCol) {
          // The last corner is a single source byte and needs no rounding.
          v = at(ws - 1, hs - 1, k);
        } else if (lastCol) {
          v = (at(ws - 1, ay.lo, k) * ay.wLo + at(ws - 1, ay.hi, k) * ay.wHi) / (ay.wLo + ay.wHi) + 0.5;
        } else if (lastRow) {
          v = (at(ax.lo, hs - 1, k) * ax.wLo + at(ax.hi, hs - 1, k) * ax.wHi) / (ax.wLo + ax.wHi) + 0.5;
        } else {
          // Each weight is the product of its column and row weight. At x 1.25 and y 2.5 they are
          // 0.375, 0.125, 0.375 and 0.125, which add up to 1.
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

// The exported functions return 1 for success and 0 for any failure, the reverse of the inner
// ones, and the particular error code is dropped.
int LoadPNG(const char* path, _RESIZE_PARAM* image) { return vrn7::img::loadPngFile(path, image) == 0 ? 1 : 0; }

int SavePNG(const char* path, _RESIZE_PARAM* image) { return vrn7::img::savePngFile(path, image) == 0 ? 1 : 0; }

int ResizeImage(_RESIZE_PARAM* src, _RESIZE_PARAM* dst) { return vrn7::img::resizeImageData(src, dst) == 0 ? 1 : 0; }
