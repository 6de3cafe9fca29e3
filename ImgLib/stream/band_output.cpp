// Band output of one layer.
#include "band_output.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "job_encoder.h"
#include "sv_result.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vrn7::img {
namespace {

constexpr int kPackBitsMinLine = 3;  // shorter lines are never compressed
constexpr int kRunMax = 127;
constexpr std::size_t kLiteralMax = 128;
// Plane-mask bit of each colour slot K, Y, C, M.
constexpr int kPlaneMaskBit[4] = {8, 4, 1, 2};

// Number of 2-bit fields of a byte equal to code.
constexpr std::array<std::uint8_t, 256> fieldTable(unsigned code) {
  std::array<std::uint8_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    int n = 0;
    for (int f = 0; f < 4; ++f) n += ((b >> (2 * f)) & 3u) == code;
    t[b] = static_cast<std::uint8_t>(n);
  }
  return t;
}
constexpr auto kLarge = fieldTable(3);
constexpr auto kMedium = fieldTable(2);
constexpr auto kSmall = fieldTable(1);
constexpr auto kBits = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) t[b] = static_cast<std::uint8_t>(std::popcount(b));
  return t;
}();

// Set bits of a 1-bit plane, eight bytes at a time. std::popcount is a library call per byte
// on processors without a popcount instruction; this stays in plain integer arithmetic.
std::uint64_t countBits(const std::uint8_t* p, int len) {
  constexpr std::uint64_t k1 = 0x5555555555555555u, k2 = 0x3333333333333333u, k4 = 0x0F0F0F0F0F0F0F0Fu;
  constexpr std::uint64_t kBytes = 0x0101010101010101u;
  std::uint64_t bits = 0;
  int i = 0;
  for (; i + 8 <= len; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, p + i, sizeof x);
    x -= (x >> 1) & k1;
    x = (x & k2) + ((x >> 2) & k2);
    x = (x + (x >> 4)) & k4;
    bits += (x * kBytes) >> 56;
  }
  for (; i < len; ++i) bits += kBits[p[i]];
  return bits;
}

bool isWhitePlaneOfType5(int plane) { return plane == kPlaneW || plane == kPlaneW2; }

}  // namespace

void analyzeOffset(int plane, const std::uint8_t* data, int len, int type, int& left, int& right) {
  int l = 0;
  while (l + 4 <= len && l < left) {
    std::uint32_t group;
    std::memcpy(&group, data + l, 4);
    if (group != 0) break;
    l += 4;
  }
  while (l < len && l < left && data[l] == 0) ++l;
  left = std::min(l, left);
  if (left >= len) {
    right = 0;
  } else {
    int r = 0;
    while (r + 4 <= len && r < right) {
      std::uint32_t group;
      std::memcpy(&group, data + len - r - 4, 4);
      if (group != 0) break;
      r += 4;
    }
    while (r < len && r < right && data[len - 1 - r] == 0) ++r;
    right = std::min(r, right);
  }
  auto evenDown = [](int& v) { v -= v & 1; };
  if (type == BINARIZATION_QM13V4 || type == BINARIZATION_QM13V4_LEVEL) {
    evenDown(left);
    evenDown(right);
  } else if (type == BINARIZATION_QM13V4_COLOR_QM13V2_WHITE && isWhitePlaneOfType5(plane) && left < len) {
    // The 1-bit white fills the first half of the plane; data in the second half keeps its bytes.
    right = std::max(0, right - len / 2);
    evenDown(left);
    evenDown(right);
  }
}

int packBits(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  const std::size_t n = in.size();
  const std::size_t cap = std::min(out.size(), n);  // reaching the input length is giving up
  std::size_t o = 0;
  bool full = false;
  auto put = [&](std::uint8_t b) {
    if (o >= cap) {
      full = true;
      return;
    }
    out[o++] = b;
  };
  std::size_t litStart = 0, litLen = 0;
  auto flushLiteral = [&] {
    if (litLen == 0) return;
    if (!full && o + 1 + litLen <= cap) {
      out[o++] = static_cast<std::uint8_t>(litLen - 1);
      std::memcpy(&out[o], &in[litStart], litLen);
      o += litLen;
    } else {
      put(static_cast<std::uint8_t>(litLen - 1));
      for (std::size_t k = 0; k < litLen && !full; ++k) put(in[litStart + k]);
    }
    litLen = 0;
  };
  std::size_t i = 0;
  while (i < n && !full) {
#if defined(__SSE2__)
    // Sixteen places where no run of three starts are sixteen literal bytes: taken at once.
    if (i + 18 <= n) {
      const auto at = [&](std::size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&in[k])); };
      const __m128i a = at(i), b = at(i + 1), c = at(i + 2);
      if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, b), _mm_cmpeq_epi8(b, c))) == 0) {
        std::size_t left = 16;
        while (left > 0 && !full) {
          if (litLen == kLiteralMax) flushLiteral();
          if (litLen == 0) litStart = i;
          const std::size_t take = std::min(left, kLiteralMax - litLen);
          litLen += take;
          i += take;
          left -= take;
        }
        continue;
      }
    }
#endif
    std::size_t j = i + 1;
    while (j < n && in[j] == in[i]) ++j;
    std::size_t run = j - i;
    if (run >= 3) {
      flushLiteral();
      const std::uint8_t v = in[i];
      for (; run > kRunMax && !full; run -= kRunMax) {
        put(static_cast<std::uint8_t>(1 - kRunMax));
        put(v);
      }
      if (run >= 3) {
        put(static_cast<std::uint8_t>(1 - static_cast<int>(run)));
        put(v);
      } else if (run == 2) {
        put(0xFF);
        put(v);
      } else if (run == 1) {
        put(0x00);
        put(v);
      }
      i = j;
    } else {
      if (litLen == kLiteralMax) flushLiteral();
      if (litLen == 0) litStart = i;
      ++litLen;
      ++i;
    }
  }
  flushLiteral();
  if (full || o >= n) return -1;
  return static_cast<int>(o);
}

BandOutput::BandOutput(const _LAYER_INFO& layer, int planeBytes, int type, int compression, int ratio, int planeMask,
                       int dotSizeMask, Encoder* send)
    : layer_(layer),
      planeBytes_(planeBytes),
      type_(type),
      compression_(compression),
      ratio_(ratio),
      planeMask_(planeMask),
      send_(send),
      buffer_(static_cast<std::size_t>(planeBytes) + 1) {
  if (layer.hasColor) {
    for (int p = 0; p < 4; ++p) sendSlots_.push_back({p, p, true});
  }
  if (layer.whitePlane != -1) sendSlots_.push_back({4, layer.whitePlane, false});
  if (layer.secondWhitePlane != -1) sendSlots_.push_back({5, layer.secondWhitePlane, false});
  if (layer.hasColor) countSlots_.assign(sendSlots_.begin(), sendSlots_.begin() + 4);
  if (layer.whitePlane != -1) countSlots_.push_back({4, layer.whitePlane, false});
  if (layer.whiteDouble != 0 && (layer.secondWhitePlane != -1 || layer.whitePlane != -1)) {
    countSlots_.push_back({5, layer.secondWhitePlane != -1 ? layer.secondWhitePlane : layer.whitePlane, false});
  }
  // The size mask only means something for 2-bit codes; 1-bit data would have its bits scrambled.
  masksSizes_ = dotSizeMask != 0 && twoBit(true);
  for (unsigned b = 0; b < 256; ++b) {
    unsigned kept = 0;
    for (int f = 0; f < 4; ++f) {
      const unsigned code = (b >> (2 * f)) & 3u;
      const int bit = code == 1 ? 1 : code == 2 ? 2 : code == 3 ? 4 : 0;
      if (dotSizeMask & bit) kept |= code << (2 * f);
    }
    sizeMask_[b] = static_cast<std::uint8_t>(kept);
  }
  if (compression_ == COMPRESSION_ZLIB) zlibReady_ = deflateInit(&zs_, Z_DEFAULT_COMPRESSION) == Z_OK;
}

BandOutput::~BandOutput() {
  if (zlibReady_) deflateEnd(&zs_);
}

bool BandOutput::twoBit(bool colour) const {
  if (type_ > BINARIZATION_VARIABLE) return true;
  return colour ? (type_ == 3 || type_ == 4 || type_ == 5) : (type_ == 3 || type_ == 4);
}

int BandOutput::checkLine(const _LINE_ORDERING_DATA& line) const {
  if (!line.byteData || line.dataSize < 0 || line.dataSize > planeBytes_) return kErrBandLineShape;
  for (const auto* slots : {&sendSlots_, &countSlots_}) {
    for (const auto& s : *slots) {
      if (s.plane < 0 || s.plane >= line.colorNum) return kErrBandLineShape;
    }
  }
  return kOk;
}

int BandOutput::deflateLine(std::span<const std::uint8_t> in) {
  // One stream reset per line gives the bytes of a fresh stream without its set-up cost.
  if (!zlibReady_ || in.empty() || deflateReset(&zs_) != Z_OK) return -1;
  zs_.next_in = const_cast<Bytef*>(in.data());
  zs_.avail_in = static_cast<uInt>(in.size());
  zs_.next_out = buffer_.data();
  zs_.avail_out = static_cast<uInt>(in.size());
  if (deflate(&zs_, Z_FINISH) != Z_STREAM_END) return -1;
  return static_cast<int>(in.size() - zs_.avail_out);
}

int BandOutput::send(bool& lineNoSent, const std::uint8_t* plane, int len, int slot, int left, int right,
                     bool whiteSet) {
  if (!lineNoSent) {
    const int rc = sendLineNo(send_, lineNo_);
    lineNoSent = true;
    firstLineSent_ = std::min(firstLineSent_, lineNo_);
    lastLineSent_ = std::max(lastLineSent_, lineNo_);
    if (rc < 0) return rc;
  }
  const int n = len - left - right;
  const std::uint8_t* src = plane + left;
  const signed char ws = whiteSet ? 1 : 0;
  if (compression_ != COMPRESSION_TIFF && compression_ != COMPRESSION_ZLIB) {
    return sendRaster(send_, src, n, slot, left, right, type_, ws != 0);
  }
  const std::span<const std::uint8_t> raw(src, static_cast<std::size_t>(n));
  int packed = -1;
  if (compression_ == COMPRESSION_TIFF) {
    if (n >= kPackBitsMinLine) {
      packed = packBits(raw, buffer_);
      if (packed >= 0 && !(packed + 1 < static_cast<long long>(n) * ratio_ / 100)) packed = -1;
    }
  } else {
    packed = deflateLine(raw);
  }
  const bool useCompressed = packed >= 0;
  if (useCompressed != compressionOn_) {
    const int rc = sendCompression(send_, useCompressed ? compression_ : COMPRESSION_OFF);
    if (rc < 0) return rc;
    compressionOn_ = useCompressed;
  }
  if (useCompressed) return sendRaster(send_, buffer_.data(), packed, slot, left, right, type_, ws != 0);
  return sendRaster(send_, src, n, slot, left, right, type_, ws != 0);
}

void BandOutput::countDots(const _LINE_ORDERING_DATA& line) {
  const int len = line.dataSize;
  for (const auto& s : countSlots_) {
    const std::uint8_t* p = line.byteData[s.plane];
    std::uint64_t* c = &counts_[s.slot * kDotSizes];
    if (twoBit(s.colour)) {
      std::uint64_t l = 0, m = 0, sm = 0;
      for (int i = 0; i < len; ++i) {
        l += kLarge[p[i]];
        m += kMedium[p[i]];
        sm += kSmall[p[i]];
      }
      c[0] += l;
      c[1] += m;
      c[2] += sm;
    } else {
      c[0] += countBits(p, len);
    }
  }
}

int BandOutput::line(_LINE_ORDERING_DATA& line, bool whiteSet) {
  if (line.bNULL) {
    ++lineNo_;
    return kOk;
  }
  if (const int rc = checkLine(line); rc != kOk) return rc;
  const int len = line.dataSize;
  bool lineNoSent = false;
  int result = kOk;
  for (const auto& s : sendSlots_) {
    std::uint8_t* p = line.byteData[s.plane];
    if (s.colour) {
      // Both masks change the shared line, so later layers of the line see the masked planes.
      if (planeMask_ != 0 && (planeMask_ & kPlaneMaskBit[s.slot]) == 0) {
        std::memset(p, 0, static_cast<std::size_t>(len));
        continue;
      }
      if (masksSizes_) {
        for (int i = 0; i < len; ++i) p[i] = sizeMask_[p[i]];
      }
    }
    int left = len, right = len;
    analyzeOffset(s.plane, p, len, type_, left, right);
    if (left == len) continue;
    result = send(lineNoSent, p, len, s.slot, left, right, whiteSet);
    if (result < 0) break;
  }
  countDots(line);
  ++lineNo_;
  return result < 0 ? result : kOk;
}

int BandOutput::emptyLine(_LINE_ORDERING_DATA& line, bool whiteSet) {
  if (firstLineSent_ != INT_MAX && lastLineSent_ != INT_MIN) return kOk;
  const bool white = layer_.whitePlane != -1 || layer_.secondWhitePlane != -1;
  int plane;
  if (layer_.hasColor && !white) {
    plane = kPlaneK;
  } else if (!layer_.hasColor && white) {
    plane = kPlaneW;
  } else {
    return kOk;
  }
  if (!line.byteData || line.dataSize < 0 || line.dataSize > planeBytes_ || plane >= line.colorNum) {
    return kErrBandLineShape;
  }
  const int len = line.dataSize;
  std::memset(line.byteData[plane], 0, static_cast<std::size_t>(len));
  int left = len, right = len;
  analyzeOffset(plane, line.byteData[plane], len, type_, left, right);
  lineNo_ = 0;
  bool lineNoSent = false;
  return send(lineNoSent, line.byteData[plane], len, plane, left, right, whiteSet);
}

const std::array<unsigned, kBandSlots * kDotSizes>& BandOutput::dots() {
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    dotOut_[i] = counts_[i] > UINT32_MAX ? UINT32_MAX : static_cast<unsigned>(counts_[i]);
  }
  return dotOut_;
}

}  // namespace vrn7::img

using vrn7::img::BandOutput;
using vrn7::img::callStage;
using vrn7::img::kErrBandLineHandle;

void* OpenSVSetNLineParam(_LAYER_INFO layer, int planeBytes, BINARIZATION_TYPE binarizationType,
                          COMPRESSION_TYPE compressionType, int compressionRatio, _WHITEDATA_TYPE /*whiteData*/,
                          int planeMask, int dotSizeMask, void* sendParam, int* err) {
  int dummy = 0;
  if (err == nullptr) err = &dummy;
  if (planeBytes < 0) {
    *err = vrn7::img::kErrBandPlaneBytes;
    return vrn7::img::failedHandle();
  }
  // No send handle counts dots only; one of another stage is refused.
  auto* encoder = vrn7::img::handleOf<vrn7::img::Encoder>(sendParam);
  if (encoder == nullptr && sendParam != nullptr) {
    *err = vrn7::img::kErrBandSendHandle;
    return vrn7::img::failedHandle();
  }
  try {
    auto band = std::make_unique<BandOutput>(layer, planeBytes, binarizationType, compressionType, compressionRatio,
                                             planeMask, dotSizeMask, encoder);
    *err = vrn7::img::kOk;
    return band.release();
  } catch (...) {
    *err = vrn7::img::kErrBandOpen;
    return vrn7::img::failedHandle();
  }
}

int CloseSVSetNLineParam(void* h) {
  return vrn7::img::adoptHandle<BandOutput>(h) ? vrn7::img::kOk : vrn7::img::kErrBandCloseHandle;
}

int SVSet_N_LineData(void* h, _LINE_ORDERING_DATA* line, signed char whiteSet) {
  return callStage<BandOutput>(h, kErrBandLineHandle, kErrBandLineHandle, [&](BandOutput& b) {
    return line ? b.line(*line, whiteSet != 0) : vrn7::img::kErrBandLineShape;
  });
}

int SVSet_N_EmpryLineData(void* h, _LINE_ORDERING_DATA* line, signed char whiteSet) {
  return callStage<BandOutput>(h, kErrBandLineHandle, kErrBandLineHandle, [&](BandOutput& b) {
    return line ? b.emptyLine(*line, whiteSet != 0) : vrn7::img::kErrBandLineShape;
  });
}

unsigned int* SVGetDotNum(void* h) {
  auto* b = vrn7::img::handleOf<BandOutput>(h);
  return b ? const_cast<unsigned int*>(b->dots().data()) : nullptr;
}
