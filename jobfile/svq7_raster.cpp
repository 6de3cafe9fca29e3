// Job-file loader: raster lines into the grid of dot counts, the closing of a block, the ink amounts
// of the dot-count command and the composite layer.
#include <zlib.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>

#include "byte_order.h"
#include "imglib_stream.h"
#include "svq7_file.h"
#include "svq7_load.h"

namespace vrn7::jobfile {

class SvqInflater {
 public:
  SvqInflater() { ready_ = inflateInit(&zs_) == Z_OK; }
  ~SvqInflater() {
    if (ready_) inflateEnd(&zs_);
  }
  SvqInflater(const SvqInflater&) = delete;
  SvqInflater& operator=(const SvqInflater&) = delete;
  z_stream* Reset() { return ready_ && inflateReset(&zs_) == Z_OK ? &zs_ : nullptr; }

 private:
  z_stream zs_{};
  bool ready_ = false;
};

SvqLoadState::SvqLoadState() = default;
SvqLoadState::~SvqLoadState() = default;

namespace {
using namespace img::fields;

constexpr int kFullCell = 16384;  // eight lines of full bytes
constexpr int kCountMax = 0xFFFF;
constexpr int kSplitBase = 400;
constexpr int kChannels = 4;
constexpr int kOneBitHalf = 256;

// Dot weights of a raster byte: two-bit data (four dots of level 0..3, the sum x 512 / 3) in the
// first half, one-bit data (256 per set bit) in the second.
constexpr std::array<std::uint16_t, 512> MakeDot4Table() {
  std::array<std::uint16_t, 512> t{};
  for (int b = 0; b < 256; ++b) {
    const int levels = (b & 3) + (b >> 2 & 3) + (b >> 4 & 3) + (b >> 6 & 3);
    t[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(levels * 512 / 3);
    int bits = 0;
    for (int i = 0; i < 8; ++i) bits += b >> i & 1;
    t[static_cast<std::size_t>(kOneBitHalf + b)] = static_cast<std::uint16_t>(bits * 256);
  }
  return t;
}
constexpr std::array<std::uint16_t, 512> DOT4_TABLE = MakeDot4Table();
static_assert(DOT4_TABLE[0x01] == 170 && DOT4_TABLE[0x05] == 341 && DOT4_TABLE[0xFF] == 2048);
static_assert(DOT4_TABLE[kOneBitHalf + 0xFF] == 2048);

// White multiplier by start-graphic byte 2; steps past the table are not scaled.
constexpr double kWhiteMultiplier[] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.25, 1.5, 1.75, 1.25, 1.5};
double WhiteMultiplier(int step) {
  return step >= 0 && step < static_cast<int>(std::size(kWhiteMultiplier)) ? kWhiteMultiplier[step] : 1.0;
}

// Message suffix and code offset of a raster error by plane id. The suffixes of the single white
// channels do not follow the command names; files and callers already know them so.
struct PlaneError {
  int id;
  const char* suffix;
  int offset;
};
constexpr PlaneError kPlaneErrors[] = {
    {0, "C", -1000},
    {1, "M", -1100},
    {2, "Y", -1200},
    {3, "K", -1300},
    {0x100, "W3", -1600},
    {0x101, "W2", -1500},
    {0x102, "W4", -1700},
    {0x103, "W1", -1400},
    {0x200, "W7", -2000},
    {0x201, "W6", -1900},
    {0x202, "W8", -2100},
    {0x203, "W5", -1800},
    {0x1FF, "W4ch Normal", -2200},
    {0x2FF, "W4ch Reverse", -2300},
};

const char* RasterMessage(int code) {
  switch (code) {
    case kSvqErrRasterOffsets: return "incomplete start command";
    case kSvqErrZlibData: return "broken compress raster. ";
    case kSvqErrRawOverflow: return "overflow raw raster. ";
    case kSvqErrRawShort: return "incomplete raw raster. ";
    case kSvqErrPackControlShort: return "incomplete compress raster. ";
    case kSvqErrPackRepeatShort: return "incomplete compress repeat raster. ";
    case kSvqErrPackRepeatOverflow: return "overflow compress repeat raster. ";
    case kSvqErrPackLiteralOverflow: return "overflow compress raw raster. ";
    default: return "incomplete compress raw raster. ";
  }
}

std::uint16_t Clamp(long long v, long long hi) { return static_cast<std::uint16_t>(std::clamp(v, 0LL, hi)); }

std::size_t Cells(const SvqPlaneSet& s) {
  return static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
}

// Spreads a half-resolution block over the grid: its data lies in the bottom half of the rows (and,
// with half the columns too, in the left half of each row); every source row becomes two rows and,
// with columns, every cell two cells. k values per cell.
void ExpandHalf(std::uint16_t* p, int width, int height, int k, bool columns, std::vector<std::uint16_t>& row) {
  if (height < 2) return;
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(k);
  const int half = height / 2;
  row.resize(stride);
  for (int r = 0; r < half; ++r) {
    const std::uint16_t* src = p + static_cast<std::size_t>(height - half + r) * stride;
    std::copy(src, src + stride, row.begin());
    for (int d = 0; d < 2; ++d) {
      std::uint16_t* dst = p + static_cast<std::size_t>(height % 2 + 2 * r + d) * stride;
      if (!columns) {
        std::copy(row.begin(), row.end(), dst);
        continue;
      }
      for (int j = width / 2 - 1; j >= 0; --j) {
        for (int c = 0; c < k; ++c) {
          const std::uint16_t v = row[static_cast<std::size_t>(j * k + c)];
          dst[static_cast<std::size_t>(2 * j * k + c)] = v;
          dst[static_cast<std::size_t>((2 * j + 1) * k + c)] = v;
        }
      }
    }
  }
}

// The weights of line bytes left..end-1 added into one channel of interleaved C M Y K cells, each
// count held at 0xFFFF: a saturating add, two cells (one 128-bit word) at a time where SSE2 is.
template <int Ch>
void AddChannel(std::uint16_t* cells, const std::uint8_t* line, const std::uint16_t* table, std::size_t x,
                std::size_t end) {
#ifdef __SSE2__
  for (; x + 2 <= end; x += 2) {
    __m128i* p = reinterpret_cast<__m128i*>(cells + x * kChannels);
    __m128i a = _mm_insert_epi16(_mm_setzero_si128(), table[line[x]], Ch);
    a = _mm_insert_epi16(a, table[line[x + 1]], Ch + kChannels);
    _mm_storeu_si128(p, _mm_adds_epu16(_mm_loadu_si128(p), a));
  }
#endif
  for (; x < end; ++x) {
    std::uint16_t& c = cells[x * kChannels + Ch];
    c = static_cast<std::uint16_t>(std::min(kCountMax, c + table[line[x]]));
  }
}

void AddWhite(std::uint16_t* cells, const std::uint8_t* line, const std::uint16_t* table, std::size_t x,
              std::size_t end) {
#ifdef __SSE2__
  for (; x + 8 <= end; x += 8) {
    const std::uint8_t* b = line + x;
    const __m128i a = _mm_setr_epi16(static_cast<short>(table[b[0]]), static_cast<short>(table[b[1]]),
                                     static_cast<short>(table[b[2]]), static_cast<short>(table[b[3]]),
                                     static_cast<short>(table[b[4]]), static_cast<short>(table[b[5]]),
                                     static_cast<short>(table[b[6]]), static_cast<short>(table[b[7]]));
    __m128i* p = reinterpret_cast<__m128i*>(cells + x);
    _mm_storeu_si128(p, _mm_adds_epu16(_mm_loadu_si128(p), a));
  }
#endif
  for (; x < end; ++x) cells[x] = static_cast<std::uint16_t>(std::min(kCountMax, cells[x] + table[line[x]]));
}

// PackBits from memory, as ExtractTiffCompression reads it from the file: `used` is what that
// would have taken of the payload when it stops, at the end or at a fault.
int UnpackBits(const std::uint8_t* in, std::size_t n, std::uint8_t* line, std::size_t cap, std::size_t& pos,
               std::size_t& used) {
  std::size_t i = 0;
  int rc = 0;
  while (i < n) {
    const std::uint8_t control = in[i++];
    if (control >= 0x80) {
      if (i == n) break;  // a run control as the payload's last byte ends the line
      const std::uint8_t value = in[i++];
      const std::size_t count = 257 - std::size_t{control};
      if (pos + count > cap) {
        rc = kSvqErrPackRepeatOverflow;
        break;
      }
      std::memset(line + pos, value, count);
      pos += count;
    } else {
      const std::size_t count = std::size_t{control} + 1;
      if (pos + count > cap) {
        rc = kSvqErrPackLiteralOverflow;
        break;
      }
      if (count > n - i) {
        rc = kSvqErrPackLiteralShort;
        break;
      }
      std::memcpy(line + pos, in + i, count);
      i += count;
      pos += count;
    }
  }
  used = i;
  return rc;
}

}  // namespace

int CSvq7File::MakeRasterBuffer(const std::uint8_t* startGraphic, SvqLoadState& st) {
  if (!st.lineReady) {
    st.lineBytes = static_cast<std::size_t>(platenWidth * 1200) / 4;
    st.lineBuffer.assign(st.lineBytes, 0);
    st.lineReady = true;
  }
  if (!gridMade_) {
    gridHeight = static_cast<int>(platenHeight * 1200) / 8;
    gridMade_ = true;
  }
  const int width = SvqBlockWidth(st.lineBytes, SvqColourBits(startGraphic), SvqWhiteBits(startGraphic));
  return AllocPlaneSet(planeCount_, width, gridHeight, startGraphic[kSgOffWhiteKind] != 0, st);
}

int CSvq7File::ErrMsg_MakeRaster(int code, int planeId, SvqLoadState& st) {
  for (const PlaneError& e : kPlaneErrors) {
    if (e.id != planeId) continue;
    if (st.message != nullptr && st.messageSize > 0)
      std::snprintf(st.message, st.messageSize, "%s%s", RasterMessage(code), e.suffix);
    return code + e.offset;
  }
  SvqMessage(st, RasterMessage(code));
  return code;
}

int CSvq7File::ExtractNotCompression(SvqReader& f, SvqLoadState& st, std::size_t n, std::size_t& end) {
  if (st.leftOffset + st.rightOffset + n > st.lineBytes) return kSvqErrRawOverflow;
  if (f.Read(st.lineBuffer.data() + st.leftOffset, n) != n) return kSvqErrRawShort;
  end = st.leftOffset + n;
  return 0;
}

int CSvq7File::ExtractTiffCompression(SvqReader& f, SvqLoadState& st, std::size_t n, std::size_t& end) {
  std::uint8_t* line = st.lineBuffer.data();
  const std::size_t cap = st.lineBytes;
  std::size_t pos = st.leftOffset;
  if (f.Ensure(n)) {
    // The whole payload is in the block: decoded in place, the bytes used taken as below.
    std::size_t used = 0;
    const int rc = UnpackBits(f.Current(), n, line, cap, pos, used);
    f.Advance(used);
    if (rc == 0) end = pos;
    return rc;
  }
  std::size_t left = n;
  while (left > 0) {
    std::uint8_t control = 0;
    if (!f.Byte(control)) return kSvqErrPackControlShort;
    --left;
    if (control >= 0x80) {
      // A run control as the payload's last byte ends the line.
      if (left == 0) break;
      std::uint8_t value = 0;
      if (!f.Byte(value)) return kSvqErrPackRepeatShort;
      --left;
      const std::size_t count = 257 - std::size_t{control};
      if (pos + count > cap) return kSvqErrPackRepeatOverflow;
      std::memset(line + pos, value, count);
      pos += count;
    } else {
      const std::size_t count = std::size_t{control} + 1;
      if (pos + count > cap) return kSvqErrPackLiteralOverflow;
      // A literal that runs past its command is cut short like one that runs past the file.
      if (count > left || f.Read(line + pos, count) != count) return kSvqErrPackLiteralShort;
      left -= count;
      pos += count;
    }
  }
  end = pos;
  return 0;
}

int CSvq7File::ExtractZlib(SvqReader& f, SvqLoadState& st, std::size_t n, std::size_t& end) {
  if (n == 0) {
    end = st.leftOffset;
    return 0;
  }
  if (!st.inflater) st.inflater = std::make_unique<SvqInflater>();
  z_stream* zs = st.inflater->Reset();
  if (zs == nullptr) return kSvqErrZlibData;
  // Bounded by the line: bytes past the line capacity are an overflow, never written.
  const std::size_t room = st.leftOffset < st.lineBytes ? st.lineBytes - st.leftOffset : 0;
  zs->next_out = st.lineBuffer.data() + st.leftOffset;
  zs->avail_out = static_cast<uInt>(room);
  zs->avail_in = 0;
  std::size_t remaining = n;
  bool done = false;
  while (!done) {
    if (zs->avail_in == 0) {
      if (remaining == 0) break;
      if (f.Buffered() == 0 && !f.Fill()) return kSvqErrRawShort;
      const std::size_t take = std::min(f.Buffered(), remaining);
      zs->next_in = const_cast<Bytef*>(f.Current());
      zs->avail_in = static_cast<uInt>(take);
      f.Advance(take);
      remaining -= take;
    }
    const int r = inflate(zs, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      done = true;
    } else if (r == Z_BUF_ERROR && zs->avail_out == 0) {
      return kSvqErrRawOverflow;
    } else if (r != Z_OK) {
      return kSvqErrZlibData;
    }
  }
  if (!done && zs->avail_out == 0) {
    // The line is full: the stream must end here, without one more byte.
    std::uint8_t probe = 0;
    zs->next_out = &probe;
    zs->avail_out = 1;
    if (inflate(zs, Z_NO_FLUSH) != Z_STREAM_END || zs->avail_out == 0) return kSvqErrRawOverflow;
    zs->avail_out = 0;
    done = true;
  }
  if (!done) return kSvqErrRawShort;
  // Bytes after the end of the stream belong to the line's payload all the same.
  if (f.Skip(remaining) != remaining) return kSvqErrRawShort;
  end = st.leftOffset + (room - zs->avail_out);
  return 0;
}

int CSvq7File::MakeRaster(SvqReader& f, std::uint32_t length, SvqLoadState& st, int planeId) {
  std::uint8_t offsets[kRasterOffsetsSize];
  if (length < sizeof offsets) {
    f.Skip(length);
    return ErrMsg_MakeRaster(kSvqErrRasterOffsets, planeId, st);
  }
  if (f.Read(offsets, sizeof offsets) != sizeof offsets) return ErrMsg_MakeRaster(kSvqErrRasterOffsets, planeId, st);
  const int mode = planeId < kChannels ? colorBits : whiteBits;
  // Dots to bytes of one-bit data, doubled for two-bit data.
  const std::size_t scale = mode == 1 ? 2 : 1;
  st.leftOffset = std::size_t{getBe16(offsets, kRasterOffLeft)} / 8 * scale;
  st.rightOffset = std::size_t{getBe16(offsets, kRasterOffRight)} / 8 * scale;
  if (!st.lineReady) {
    // Raster ahead of any block is decoded (and checked) against the platen's line, then dropped.
    st.lineBytes = static_cast<std::size_t>(platenWidth * 1200) / 4;
    st.lineBuffer.assign(st.lineBytes, 0);
    st.lineReady = true;
  }
  const std::size_t n = length - sizeof offsets;
  std::size_t end = st.leftOffset;
  int rc = 0;
  switch (st.compression) {
    case 0: rc = ExtractNotCompression(f, st, n, end); break;
    case 1: rc = ExtractTiffCompression(f, st, n, end); break;
    default: rc = ExtractZlib(f, st, n, end); break;
  }
  if (rc < 0) return ErrMsg_MakeRaster(rc, planeId, st);
  if (!skipBlock) AddLine(st, planeId, st.leftOffset, end);
  return 0;
}

void CSvq7File::AddLine(SvqLoadState& st, int planeId, std::size_t left, std::size_t end) {
  SvqPlaneSet* s = set(planeCount_);
  if (s == nullptr || !s->color) return;
  int row = st.line / 8;
  if (st.direction == 0) row = s->height - 1 - row;
  if (row < 0 || row >= s->height) return;
  end = std::min(end, static_cast<std::size_t>(s->width));
  if (left >= end) return;
  const std::uint8_t* line = st.lineBuffer.data();
  const std::size_t base = static_cast<std::size_t>(row) * static_cast<std::size_t>(s->width);
  if (planeId < kChannels) {
    const std::uint16_t* table = DOT4_TABLE.data() + (colorBits == 0 ? kOneBitHalf : 0);
    std::uint16_t* cells = s->color.get() + base * kChannels;
    switch (planeId) {
      case 0: AddChannel<0>(cells, line, table, left, end); break;
      case 1: AddChannel<1>(cells, line, table, left, end); break;
      case 2: AddChannel<2>(cells, line, table, left, end); break;
      default: AddChannel<3>(cells, line, table, left, end); break;
    }
    return;
  }
  const int channel = planeId & 0xFF;
  if (!s->white || (channel != 0xFF && channel != whiteSelect)) return;
  const std::uint16_t* table = DOT4_TABLE.data() + (whiteBits == 0 ? kOneBitHalf : 0);
  AddWhite(s->white.get() + base, line, table, left, end);
}

void CSvq7File::ExpandHalfResolution(SvqPlaneSet& s) {
  if (dpiY != 600) return;
  // Half the lines and, at 600 x 600 dpi, half the cells per line.
  const bool columns = dpiX == 600;
  std::vector<std::uint16_t> row;
  if (s.white) ExpandHalf(s.white.get(), s.width, s.height, 1, columns, row);
  ExpandHalf(s.color.get(), s.width, s.height, kChannels, columns, row);
}

void CSvq7File::AdjustWhite(SvqPlaneSet& s) {
  if (!s.white) return;
  std::uint16_t* w = s.white.get();
  const std::size_t cells = Cells(s);
  if (whiteKind == 3) {
    for (std::size_t i = 0; i < cells; ++i) w[i] = std::min<std::uint16_t>(w[i], kFullCell);
  } else if (whiteKind == 2) {
    for (std::size_t i = 0; i < cells; ++i) w[i] = Clamp(2LL * w[i], kFullCell);
  }
  if (whiteKind != 0 && colorBits != 0 && whiteBits == 0) {
    // One-bit white under two-bit colour: each white cell covers two colour cells.
    for (int r = 0; r < s.height; ++r) {
      std::uint16_t* row = w + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.width);
      for (int x = s.width - 1; x >= 0; --x) row[x] = row[x / 2];
    }
  }
  if (whiteStep > 0) {
    const double m = WhiteMultiplier(whiteStep);
    for (std::size_t i = 0; i < cells; ++i) w[i] = Clamp(static_cast<long long>(w[i] * m), kFullCell);
  }
  if (pale != 0) {
    for (std::size_t i = 0; i < cells; ++i) w[i] = Clamp(static_cast<long long>(w[i] / 0.95), kFullCell);
  }
}

int CSvq7File::SplitWhite(SvqLoadState& st) {
  // The block's planes move up one set; its own set keeps only the reduced white.
  const int moved = planeCount_ + 1;
  if (moved >= kMaxPlaneSets) {
    SvqMessage(st, "too many graphic blocks");
    return kSvqErrTooManyBlocks;
  }
  if (planeSets_.size() <= static_cast<std::size_t>(moved)) planeSets_.resize(static_cast<std::size_t>(moved) + 1);
  auto& own = planeSets_[static_cast<std::size_t>(planeCount_)];
  planeSets_[static_cast<std::size_t>(moved)] = std::move(own);
  const SvqPlaneSet& full = *planeSets_[static_cast<std::size_t>(moved)];
  if (int rc = AllocPlaneSet(planeCount_, full.width, full.height, true, st); rc < 0)
    return rc == kSvqErrColorAlloc ? kSvqErrWhiteAlloc : rc;
  std::uint16_t* w = planeSets_[static_cast<std::size_t>(planeCount_)]->white.get();
  const std::size_t cells = Cells(full);
  for (std::size_t i = 0; i < cells; ++i)
    w[i] = Clamp(static_cast<long long>(max - kSplitBase) * full.white[i] / kSplitBase, kCountMax);
  if (int rc = AppendEntry(moved, kLayerNothing, st); rc < 0) return rc;
  ++planeCount_;
  return 0;
}

int CSvq7File::SetEndGraphic(SvqReader& f, std::uint32_t length, SvqLoadState& st) {
  std::uint8_t p[16];
  if (length != sizeof p) {
    SvqMessage(st, "illegal graphics end command");
    return kSvqErrEndGraphicLength;
  }
  if (f.Read(p, sizeof p) != sizeof p) {
    SvqMessage(st, "incomplete graphics end command");
    return kSvqErrEndGraphicShort;
  }
  if (skipBlock) {
    skipBlock = false;
    return 0;
  }
  if (SvqPlaneSet* s = set(planeCount_); s != nullptr && s->color) {
    ExpandHalfResolution(*s);
    AdjustWhite(*s);
    if (whiteSplit > 0 && s->white) {
      if (int rc = SplitWhite(st); rc < 0) return rc;
    }
  }
  ++planeCount_;
  return 0;
}

int CSvq7File::SetDotCount(SvqReader& f, std::uint32_t length, SvqLoadState& st) {
  constexpr std::size_t kLong = kDotNumPayloadSize, kEntries = kDotNumEntriesSize, kShort = kDotNumShortSize;
  if (length != kLong && length != kEntries && length != kShort) {
    SvqMessage(st, "illegal dot count command");
    return kSvqErrDotCountLength;
  }
  std::uint8_t p[kLong];
  if (f.Read(p, length) != length) {
    SvqMessage(st, "incomplete dot count command");
    return kSvqErrDotCountShort;
  }
  auto be32 = [&p](std::size_t o) { return getBe32(p, o); };
  const bool fine = dpiY == 1200;
  int rc = 0;
  auto unknown = [&] {
    SvqMessage(st, "undefine dot count mode command");
    rc = kSvqErrDotCountMode;
  };
  if (length == kLong) {
    inkCountW = static_cast<int>(be32(kDotNumOffWhiteInk));
    inkCountCMYK = static_cast<int>(be32(kDotNumOffColourInk));
    return 0;
  }
  if (length == kEntries) {
    // Large, medium and small dots per kind (0 white, 1 colour).
    std::uint64_t sum[2][3] = {};
    for (std::size_t e = 0; e < kDotNumEntries; ++e) {
      const std::size_t at = e * kDotNumEntrySize;
      const std::uint8_t group = p[at + kDotNumOffIndex];
      if (group > 7) {
        unknown();
        continue;
      }
      for (std::size_t k = 0; k < 3; ++k) sum[group / 4][k] += be32(at + kDotNumOffLarge + 4 * k);
    }
    for (std::uint64_t& v : sum[0]) {
      if (whiteStep > 0) v = static_cast<std::uint64_t>(static_cast<double>(v) * WhiteMultiplier(whiteStep));
      if (whiteSplit > 0) v = v * static_cast<std::uint64_t>(std::max(max, 0)) / kSplitBase;
    }
    auto amount = [](const std::uint64_t* s, int dotMode, const img::InkWeights& w, int base) {
      const bool none = dotMode != 0 ? (s[0] == 0 && s[1] == 0 && s[2] == 0) : s[0] == 0;
      if (none) return 0LL;
      double v = static_cast<float>(s[0]) * w.large;
      if (dotMode != 0) v += static_cast<float>(s[1]) * w.medium + static_cast<float>(s[2]) * w.small;
      return static_cast<long long>(v + base);
    };
    inkCountW = static_cast<int>((amount(sum[0], whiteBits, img::inkWeights(fine, true), img::kWhiteInkBase) + 5) / 10);
    inkCountCMYK =
        static_cast<int>((amount(sum[1], colorBits, img::inkWeights(fine, false), img::kColourInkBase) + 5) / 10);
    return rc;
  }
  std::uint64_t dots[2] = {}, amounts[2] = {};
  for (std::size_t e = 0; e < kDotNumEntries; ++e) {
    const std::size_t at = e * kDotNumShortEntrySize;
    const int group = getLe16(p, at + kDotNumOffIndex);
    const std::uint32_t count = be32(at + kDotNumShortOffCount);
    if (group <= 7) {
      dots[group / 4] += count;
    } else if (group >= 0x100 && group <= 0x107) {
      amounts[(group - 0x100) / 4] += count;
    } else {
      unknown();
    }
  }
  // The short form counts every dot as a large one.
  auto term = [](std::uint64_t d, const img::InkWeights& w, int base) {
    return d == 0 ? 0LL : static_cast<long long>(static_cast<double>(d) * w.large + base);
  };
  inkCountW = static_cast<int>(
      (static_cast<long long>(amounts[0]) + term(dots[0], img::inkWeights(fine, true), img::kWhiteInkBase) + 5) / 10);
  inkCountCMYK = static_cast<int>(
      (static_cast<long long>(amounts[1]) + term(dots[1], img::inkWeights(fine, false), img::kColourInkBase) + 5) / 10);
  return rc;
}

int CSvq7File::MakeTotalLayer(SvqLoadState& st) {
  // A block left open at the end frame counts as closed.
  if (const SvqPlaneSet* open = planeSet(planeCount_); open != nullptr && open->color) ++planeCount_;
  int width = 0;
  for (const auto& s : planeSets_)
    if (s && s->color) width = std::max(width, s->width);
  const int total = planeCount_;
  if (int rc = AllocPlaneSet(total, width, gridHeight, inkMode == 2, st); rc < 0)
    return rc == kSvqErrColorAlloc ? kSvqErrWhiteAlloc : rc;
  SvqPlaneSet& sum = *planeSets_[static_cast<std::size_t>(total)];
  // Counts are never negative, so adding a set once per entry with a limit at every step equals
  // adding it times its entries with one limit: each set is read once.
  std::vector<long long> times(planeSets_.size(), 0);
  for (int plane : entryPlane_)
    if (plane >= 0 && static_cast<std::size_t>(plane) < times.size()) ++times[static_cast<std::size_t>(plane)];
  std::vector<int> column(static_cast<std::size_t>(sum.width));
  auto add = [](std::uint16_t& d, std::uint16_t v, long long n) {
    d = static_cast<std::uint16_t>(std::min<long long>(kFullCell, d + v * n));
  };
  for (std::size_t i = 0; i < planeSets_.size(); ++i) {
    const SvqPlaneSet* s = planeSets_[i].get();
    const long long n = times[i];
    if (n == 0 || s == nullptr || !s->color || s == &sum || s->width == 0) continue;
    // A set of fewer cells per row (one-bit data) covers the same platen width.
    for (int x = 0; x < sum.width; ++x) column[static_cast<std::size_t>(x)] = SvqSourceCell(x, s->width, sum.width);
    const bool white = inkMode == 2 && s->white;
    const int rows = std::min(sum.height, s->height);
    if (s->width == sum.width) {
      // Cell for cell: one pass over the rows both sets have. A count times the entries stays far
      // inside 32 bits (at most 0xFFFF x kMaxLayerEntries).
      const auto times32 = static_cast<std::uint32_t>(n);
      auto addAll = [times32](std::uint16_t* d, const std::uint16_t* v, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k)
          d[k] = static_cast<std::uint16_t>(std::min<std::uint32_t>(kFullCell, d[k] + v[k] * times32));
      };
      const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(sum.width);
      addAll(sum.color.get(), s->color.get(), cells * kChannels);
      if (white) addAll(sum.white.get(), s->white.get(), cells);
      continue;
    }
    for (int r = 0; r < rows; ++r) {
      const std::size_t to = static_cast<std::size_t>(r) * static_cast<std::size_t>(sum.width);
      const std::size_t from = static_cast<std::size_t>(r) * static_cast<std::size_t>(s->width);
      for (int x = 0; x < sum.width && column[static_cast<std::size_t>(x)] < s->width; ++x) {
        const std::size_t d = to + static_cast<std::size_t>(x);
        const std::size_t sx = from + static_cast<std::size_t>(column[static_cast<std::size_t>(x)]);
        for (std::size_t c = 0; c < kChannels; ++c) add(sum.color[d * kChannels + c], s->color[sx * kChannels + c], n);
        if (white) add(sum.white[d], s->white[sx], n);
      }
    }
  }
  if (int rc = AppendEntry(total, kLayerColorWhite, st); rc < 0) return rc;
  ++planeCount_;
  return 0;
}

}  // namespace vrn7::jobfile
