// Trans file writer, sequential reader and the three ways of applying a mask line.
#include "trans_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "byte_order.h"
#include "job_fields.h"
#include "lut_data_file.h"
#include "sv_result.h"

namespace vrn7::img::transfile {
namespace {

// The records have the shape of the job data's line-number and raster commands.
using namespace fields;
constexpr uint8_t kLineNoCode = 'V';
constexpr uint8_t kDataCode = 'W';
constexpr size_t kOffLength = kCmdOffLength;
// Width, resolution and page size sit right behind the eight bytes of mark, code and length;
// writeHeader leaves the rest of the 16 bytes at zero.
constexpr size_t kOffWidth = 8;
constexpr size_t kOffResolution = 10;
constexpr size_t kOffPageSize = 11;
constexpr size_t kOffLineNo = kCommandHeaderSize + kLineNoOffLine;
// Left and right are counts of white pixels trimmed from each end, so right is not a column
// position. With width 100 and ink in columns 10 to 79, left is 10, right is 20 and 70 bytes of
// mask are stored.
constexpr size_t kOffLeft = kCommandHeaderSize + kRasterOffLeft;
constexpr size_t kOffRight = kCommandHeaderSize + kRasterOffRight;
constexpr int kRatioPercent = 99;

// Compares the first four bytes only, so the caller must have read at least that many. Code 0 is
// what the file header carries.
bool hasCode(const uint8_t* rec, uint8_t code) {
  return rec[0] == '#' && rec[1] == '#' && rec[2] == 0 && rec[3] == code;
}

// PackBits into `out` from `in`; false when the runs do not fill `out` exactly.
bool unpackBits(std::span<const uint8_t> in, std::span<uint8_t> out) {
  size_t i = 0, o = 0;
  while (i < in.size()) {
    // A header byte below 128 announces h + 1 literal bytes, any other announces 257 - h copies of
    // the next byte: 0x02 is followed by three literals, 0xFE by one byte to be repeated three
    // times. Both lengths are checked before anything is written.
    const uint8_t h = in[i++];
    if (h < 128) {
      const size_t n = size_t(h) + 1;
      if (i + n > in.size() || o + n > out.size()) return false;
      std::memcpy(&out[o], &in[i], n);
      i += n, o += n;
    } else {
      const size_t n = 257 - size_t(h);
      if (i >= in.size() || o + n > out.size()) return false;
      std::memset(&out[o], in[i++], n);
      o += n;
    }
  }
  return o == out.size();
}

}  // namespace

size_t packBits(std::span<const uint8_t> in, uint8_t* out, size_t limit) {
  const size_t n = in.size();
  if (n < 3) return 0;
  size_t o = 0;
  size_t litStart = 0, litLen = 0;
  bool full = false;
  // Once the limit is reached, bytes are dropped and only the flag is set, so out is never written
  // at or past limit. The main loop then stops early and the function returns 0.
  auto emit = [&](uint8_t b) {
    if (o >= limit)
      full = true;
    else
      out[o++] = b;
  };
  auto flushLiteral = [&] {
    if (litLen == 0) return;
    emit(static_cast<uint8_t>(litLen - 1));
    for (size_t k = 0; k < litLen; ++k) emit(in[litStart + k]);
    litLen = 0;
  };
  size_t i = 0;
  while (i < n && !full) {
    // Only three or more equal bytes start a run; a pair stays in the literal. A A B B B becomes
    // 01 A A FE B.
    if (i + 2 < n && in[i] == in[i + 1] && in[i + 1] == in[i + 2]) {
      // The pending literal has to go out first, or the run would land before bytes that precede
      // it in the input.
      flushLiteral();
      const uint8_t v = in[i];
      size_t run = 3;
      while (i + run < n && in[i + run] == v) ++run;
      i += run;
      // Each full piece covers 127 bytes, as 257 - 0x82 is 127. A run of 200 gives 0x82 v, then 73
      // left over as 0xB8 v; a run of 128 leaves a single byte, which goes out as a one-byte
      // literal.
      for (; run > 127; run -= 127) emit(0x82), emit(v);
      if (run >= 2)
        emit(static_cast<uint8_t>(257 - run)), emit(v);
      else if (run == 1)
        emit(0), emit(v);
    } else {
      // A literal header holds the length less one and must stay below 128 to be read as a
      // literal, so 128 bytes is the longest piece.
      if (litLen == 128) flushLiteral();
      if (litLen == 0) litStart = i;
      ++litLen, ++i;
    }
  }
  flushLiteral();
  // Output that exactly fills limit also counts as failure, so a nonzero result is strictly below
  // limit. Writer and Reader depend on this to tell packed data from raw.
  return full || o >= limit ? 0 : o;
}

int Writer::send(const uint8_t* data, size_t length) {
  // Without a callback every send succeeds and does nothing, so writeHeader and openWriter still
  // work for such a writer.
  if (!send_) return 0;
  return send_(data, static_cast<int>(length), user_, 1, 0, 0) < 0 ? kErrSend : 0;
}

int Writer::writeHeader(int resolution, int pageSize) {
  uint8_t h[kHeaderSize] = {'#', '#', 0, 0};
  putBe32(h, kOffLength, 8);
  // The cast loses nothing for a writer from openWriter, which refuses widths above kMaxWidth.
  putBe16(h, kOffWidth, static_cast<uint16_t>(width_));
  h[kOffResolution] = static_cast<uint8_t>(resolution);
  h[kOffPageSize] = static_cast<uint8_t>(pageSize);
  return send(h, sizeof h);
}

int Writer::writeStrip(const uint8_t* rgb, size_t rgbStride, int lines, int firstLine) {
  if (!rgb || !send_) return 0;
  const size_t w = size_t(width_);
  std::vector<uint8_t> record;
  for (int line = 0; line < lines; ++line) {
    const uint8_t* px = rgb + size_t(line) * rgbStride;
    // The weights 3, 6 and 1 add up to 10 and the division truncates, so grey is 255 only for pure
    // white: 255, 255, 254 gives 2549 / 10 = 254. The search below therefore finds every pixel
    // that is not pure white.
    for (size_t i = 0; i < w; ++i)
      grey_[i] = static_cast<uint8_t>((3 * px[3 * i] + 6 * px[3 * i + 1] + px[3 * i + 2]) / 10);
    auto first = std::find_if(grey_.begin(), grey_.end(), [](uint8_t g) { return g != 255; });
    // A wholly white line gets no record at all. Reader::get later reports it as absent, with
    // length 0 and a null mask.
    if (first == grey_.end()) continue;
    const size_t left = size_t(first - grey_.begin());
    const size_t right =
        size_t(std::find_if(grey_.rbegin(), grey_.rend(), [](uint8_t g) { return g != 255; }) - grey_.rbegin());
    const size_t span = w - left - right;

    uint8_t lineNo[kLineRecordSize] = {'#', '#', 0, kLineNoCode};
    putBe32(lineNo, kOffLength, 8);
    putBe16(lineNo, kOffLineNo, static_cast<uint16_t>(firstLine + line));
    if (int r = send(lineNo, sizeof lineNo); r < 0) return r;

    record.assign(kDataHeaderSize + span + 1, 0);
    // Taken after assign, since assign may move the buffer to new storage.
    uint8_t* data = record.data() + kDataHeaderSize;
    size_t n = packBits({grey_.data() + left, span}, data, span);
    // Packing must save a little over one percent to be used. For a span of 200 the bound is 198,
    // so 196 packed bytes are kept and 197 are replaced by the raw span. Raw data then has exactly
    // span bytes, which is how the reader recognises it.
    if (n == 0 || n + 1 >= span * kRatioPercent / 100) {
      n = span;
      std::memcpy(data, grey_.data() + left, span);
    }
    record[0] = '#', record[1] = '#', record[2] = 0, record[3] = kDataCode;
    // The length field counts the two margin fields as well as the mask bytes; readRecord
    // subtracts them again.
    putBe32(record, kOffLength, static_cast<uint32_t>(n + kRasterOffsetsSize));
    putBe16(record, kOffLeft, static_cast<uint16_t>(left));
    putBe16(record, kOffRight, static_cast<uint16_t>(right));
    if (int r = send(record.data(), kDataHeaderSize + n); r < 0) return r;
  }
  return 0;
}

// err must not be null here. A failed header send also destroys the new writer, so the caller gets
// either a usable writer or nullptr with a negative code.
std::unique_ptr<Writer> openWriter(SendCallback send, void* user, int width, int resolution, int pageSize, int* err) {
  if (width <= 0 || width > kMaxWidth) {
    *err = kErrWriterWidth;
    return nullptr;
  }
  auto w = std::make_unique<Writer>(send, user, width);
  *err = w->writeHeader(resolution, pageSize);
  if (*err < 0) return nullptr;
  return w;
}

int Writer::writeImage(const uint8_t* rgb, const _SV_IMAGE_INFO& info, int firstLine) {
  if (info.width != width_) return kErrStripWidth;
  if (info.lines < 0) return kErrStrip;
  // Rounds the line up to a multiple of four bytes: a width of 5 has 15 bytes of pixels and a
  // stride of 16.
  const size_t stride = (size_t(info.width) * 3 + 3) & ~size_t{3};
  return writeStrip(rgb, stride, info.lines, firstLine);
}

std::unique_ptr<Reader> Reader::open(const char* path, int* err) {
  datafile::File f = path ? datafile::openRead(path) : nullptr;
  if (!f) {
    *err = kErrOpen;
    return nullptr;
  }
  uint8_t h[kHeaderSize];
  if (std::fread(h, 1, sizeof h, f.get()) < sizeof h || !hasCode(h, 0)) {
    *err = kErrHeader;
    return nullptr;
  }
  *err = 0;
  // The Reader takes over the open file, and its line buffers are sized from the width in the
  // header.
  return std::unique_ptr<Reader>(new Reader(f.release(), getBe16(h, kOffWidth)));
}

int Reader::readRecord() {
  uint8_t rec[kLineRecordSize];
  const size_t got = read(rec, sizeof rec);
  if (got == 0) {
    // A clean end of file poses as a line beyond all others, so the loop in get stops and later
    // requests find no match without reading again. A partial record is an error instead.
    currentLine_ = INT_MAX;
    return 0;
  }
  if (got < sizeof rec || !hasCode(rec, kLineNoCode)) return kErrLineRecord;
  currentLine_ = getBe16(rec, kOffLineNo);
  uint8_t head[kDataHeaderSize];
  if (read(head, sizeof head) < sizeof head || !hasCode(head, kDataCode)) return kErrDataRecord;
  const uint32_t total = getBe32(head, kOffLength);
  const size_t left = getBe16(head, kOffLeft), right = getBe16(head, kOffRight);
  // Both tests come before the subtractions below, which are unsigned and would wrap to huge
  // values.
  if (total < kRasterOffsetsSize || left + right > size_t(width_)) return kErrDataLength;
  const size_t n = total - kRasterOffsetsSize;
  const size_t span = size_t(width_) - left - right;
  // Keeps the read within line_ or packed_, which are both width_ bytes long.
  if (n > span) return kErrDataLength;
  // The record covers only the part between the margins; the margins must read as 255, and the
  // previous line's bytes must not remain.
  std::fill(line_.begin(), line_.end(), uint8_t{255});
  const bool raw = n == span;
  // Packed data goes to its own buffer: decoding in place would overrun its own input.
  if (read(raw ? line_.data() + left : packed_.data(), n) < n) return kErrDataShort;
  if (!raw && !unpackBits({packed_.data(), n}, {line_.data() + left, span})) return kErrRequest;
  // Skips to the next multiple of four, so that the following read starts on a record: 5 data
  // bytes are followed by 3 of padding.
  if ((n + 4) % 4 != 0) {
    uint8_t pad[4];
    read(pad, 4 - (n + 4) % 4);  // a file may end without its last padding
  }
  return 0;
}

int Reader::get(int lineNo, int* len, unsigned char** mask) {
  *len = 0;
  *mask = nullptr;
  while (error_ == 0 && currentLine_ < lineNo) error_ = readRecord();
  if (error_ < 0) return error_;
  if (currentLine_ == lineNo) {
    *len = width_;
    *mask = line_.data();
  }
  return 0;
}

int checkReaderWidth(const Reader& reader, int pageWidth) { return reader.width() == pageWidth ? 0 : kErrWidth; }

}  // namespace vrn7::img::transfile

using namespace vrn7::img::transfile;
using vrn7::img::adoptHandle;
using vrn7::img::callStage;

extern "C" {

// Indexed by the mask byte and used as a fraction of 65535, so 255 keeps the value whole. The
// curve lies well below a straight line: a mask of 128 gives 10942, about 17 percent.
const unsigned short wConvTable[256] = {
    0,     0,     0,     0,     0,     0,     100,   117,   133,   149,   165,   181,   197,   212,   227,   242,
    256,   271,   285,   299,   313,   327,   341,   356,   371,   386,   402,   418,   435,   454,   473,   493,
    513,   536,   559,   584,   610,   637,   665,   695,   726,   759,   793,   828,   865,   903,   943,   985,
    1027,  1073,  1118,  1167,  1215,  1267,  1320,  1375,  1431,  1491,  1550,  1611,  1676,  1740,  1808,  1877,
    1948,  2021,  2095,  2171,  2248,  2330,  2411,  2496,  2582,  2671,  2757,  2852,  2945,  3040,  3137,  3238,
    3338,  3443,  3549,  3658,  3768,  3879,  3993,  4111,  4228,  4350,  4474,  4600,  4727,  4857,  4988,  5120,
    5259,  5395,  5537,  5681,  5827,  5975,  6124,  6280,  6433,  6592,  6754,  6917,  7082,  7249,  7417,  7593,
    7770,  7944,  8125,  8308,  8499,  8685,  8874,  9070,  9268,  9467,  9669,  9873,  10078, 10291, 10506, 10723,
    10942, 11163, 11386, 11617, 11844, 12079, 12316, 12554, 12795, 13044, 13295, 13542, 13797, 14054, 14320, 14581,
    14851, 15123, 15397, 15673, 15951, 16237, 16526, 16817, 17111, 17406, 17703, 18009, 18318, 18628, 18941, 19263,
    19579, 19905, 20234, 20564, 20896, 21238, 21583, 21929, 22277, 22628, 22988, 23350, 23707, 24081, 24450, 24820,
    25201, 25584, 25969, 26364, 26753, 27152, 27553, 27957, 28370, 28778, 29195, 29615, 30037, 30461, 30895, 31331,
    31770, 32210, 32661, 33105, 33560, 34016, 34475, 34944, 35406, 35879, 36354, 36831, 37319, 37799, 38290, 38783,
    39277, 39783, 40281, 40790, 41300, 41812, 42326, 42851, 43367, 43895, 44424, 44955, 45487, 46030, 46565, 47110,
    47657, 48206, 48755, 49315, 49867, 50430, 50984, 51549, 52114, 52681, 53259, 53828, 54397, 54977, 55548, 56130,
    56713, 57296, 57880, 58464, 59049, 59634, 60220, 60806, 61392, 61989, 62576, 63164, 63761, 64349, 64947, 65535,
};

int CloseSVMakeTransFileParam(void* h) { return adoptHandle<Writer>(h) ? 0 : kErrCloseWriter; }

int SVMakeTransFile(void* h, unsigned char* rgb, _SV_IMAGE_INFO info, int firstLine) {
  return callStage<Writer>(h, kErrWriter, kErrFailed, [&](Writer& w) { return w.writeImage(rgb, info, firstLine); });
}

void* OpenSVApplyTransFileParam(char* path, signed char /*whiteOn: kept by the format, unused*/, int* err) {
  int dummy;
  // Lets a caller pass a null err, since Reader::open writes through the pointer in every case.
  if (!err) err = &dummy;
  try {
    // Ownership passes to the caller, who gives the handle back through
    // CloseSVApplyTransFileParam. The catch keeps exceptions from leaving the C interface.
    return Reader::open(path, err).release();
  } catch (...) {
    *err = kErrFailed;
    return nullptr;
  }
}

int CloseSVApplyTransFileParam(void* h) {
  adoptHandle<Reader>(h);
  return 0;
}

// On success the mask is borrowed from the reader: it must not be freed, nor used after the handle
// is closed.
int SVGetTransFile(void* h, int lineNo, int* len, unsigned char** mask) {
  return callStage<Reader>(h, kErrRequest, kErrFailed, [&](Reader& r) {
    if (!len || !mask) return kErrRequest;
    return r.get(lineNo, len, mask);
  });
}

// The mask is read from its first byte, while offset shifts only the position in the planes. Each
// of the five planes must hold at least offset + count values.
int SVApplyTransFileCMYKW(unsigned short** planes, unsigned char* mask, int count, int offset) {
  if (!planes || !mask || count < 0 || offset < 0) return kErrApplyArgs;
  for (int i = 0; i < count; ++i) maskCmykwAt(planes, size_t(offset) + size_t(i), mask[i]);
  return 0;
}

// Scales planes 0 to 3 and leaves planes[4] untouched.
int SVApplyTransFileCMYK(unsigned short** planes, unsigned char* mask, int count, int offset) {
  if (!planes || !mask || count < 0 || offset < 0) return kErrApplyArgs;
  for (int i = 0; i < count; ++i) maskCmykAt(planes, size_t(offset) + size_t(i), mask[i]);
  return 0;
}

int SVApplyTransFileW(unsigned short** planes, unsigned char* mask, int count, int offset) {
  if (!planes || !mask || count < 0 || offset < 0) return kErrApplyArgs;
  for (int i = 0; i < count; ++i) {
    const size_t at = size_t(offset) + size_t(i);
    // The 64-bit factor matters because two 16-bit values would multiply as int and could
    // overflow. A value of 40000 under mask 128 becomes 10942 * 40000 / 65535 = 6678. Mask 255
    // leaves the value as it is, without the decrement that maskCmykwAt applies.
    planes[4][at] = static_cast<uint16_t>(uint64_t{wConvTable[mask[i]]} * planes[4][at] / 65535);
  }
  return 0;
}

}  // extern "C"
