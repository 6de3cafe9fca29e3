// 3-D LUT: file reading, tetrahedral weights and the per-line conversions.
#include "lut.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cpu_features.h"
#include "lut_data_file.h"
#include "simd_lanes.h"
#include "sv_result.h"

namespace vrn7::img::lut {
namespace {

constexpr std::string_view kMagic = "Sulvan LUT File";
constexpr size_t kTypeOffset = 40;
constexpr size_t kBitsOffset = 44;

// Tetrahedra of the cube split along its main diagonal: sort the fractions, walk from the
// base corner along the axes of the largest, middle and smallest fraction.
constexpr TetraEntry makeTetra(int kr, int kg, int kb) {
  int frac[3] = {kr, kg, kb};
  int stride[3] = {kStrideR, kStrideG, 1};
  for (int i = 0; i < 2; ++i)  // stable sort of three, largest first
    for (int j = 0; j < 2 - i; ++j)
      if (frac[j] < frac[j + 1]) {
        std::swap(frac[j], frac[j + 1]);
        std::swap(stride[j], stride[j + 1]);
      }
  TetraEntry e{};
  const int off[4] = {0, stride[0], stride[0] + stride[1], kStrideR + kStrideG + 1};
  const int w[4] = {16 - frac[0], frac[0] - frac[1], frac[1] - frac[2], frac[2]};
  for (int i = 0; i < 4; ++i) {
    e.offset[i] = static_cast<uint16_t>(off[i]);
    e.weight[i] = static_cast<uint16_t>(w[i]);
  }
  return e;
}

using TetraTable = std::array<TetraEntry, size_t(kNodes) * kNodes * kNodes>;

constexpr TetraTable makeTetraTable() {
  TetraTable t{};
  for (int kb = 0; kb < kNodes; ++kb)
    for (int kg = 0; kg < kNodes; ++kg)
      for (int kr = 0; kr < kNodes; ++kr) t[size_t((kb * kNodes + kg) * kNodes + kr)] = makeTetra(kr, kg, kb);
  return t;
}

// Made at compile time: the per-pixel path reads it without any initialisation guard.
constexpr TetraTable kTetra = makeTetraTable();

constexpr int nodeOf(uint8_t v) { return v >> 4; }
constexpr int fractionOf(uint8_t v) { return (v & 15) + (v == 255 ? 1 : 0); }

inline const TetraEntry& entryFor(const uint8_t rgb[3], int* base) {
  *base = nodeOf(rgb[0]) * kStrideR + nodeOf(rgb[1]) * kStrideG + nodeOf(rgb[2]);
  return kTetra[size_t((fractionOf(rgb[2]) * kNodes + fractionOf(rgb[1])) * kNodes + fractionOf(rgb[0]))];
}

#if defined(__SSE2__)
// Per input byte and channel, its share of the base node (low half) and of the tetrahedron index
// (high half) in one word: three loads and two adds per pixel in place of the shifts, masks and
// the 255 test of entryFor. Both sums stay below 4913, so the halves never carry into each other.
using ByteSplit = std::array<std::array<uint32_t, 256>, 3>;
constexpr ByteSplit makeByteSplit() {
  ByteSplit t{};
  constexpr int kStride[3] = {kStrideR, kStrideG, 1};
  constexpr int kPlace[3] = {1, kNodes, kNodes * kNodes};  // red fastest in kTetra
  for (int ch = 0; ch < 3; ++ch)
    for (int v = 0; v < 256; ++v) {
      const auto b = static_cast<uint8_t>(v);
      t[size_t(ch)][size_t(v)] = uint32_t(nodeOf(b) * kStride[ch]) | uint32_t(fractionOf(b) * kPlace[ch]) << 16;
    }
  return t;
}
constexpr ByteSplit kByteSplit = makeByteSplit();
static_assert(kNodeCount < 0x10000);

// kTetra in half the size, for the line conversions (the table is read at random on photo lines,
// so its size is what costs): the first corner is the base node and the last the far corner of
// every tetrahedron, so only the two middle offsets are kept, and weights fit a byte.
struct TetraCompact {
  uint16_t offset1, offset2;
  uint8_t weight[4];
};
static_assert(sizeof(TetraCompact) == 8);
constexpr std::array<TetraCompact, kTetra.size()> makeTetraCompact() {
  std::array<TetraCompact, kTetra.size()> t{};
  for (size_t i = 0; i < t.size(); ++i) {
    t[i].offset1 = kTetra[i].offset[1];
    t[i].offset2 = kTetra[i].offset[2];
    for (int k = 0; k < 4; ++k) t[i].weight[k] = static_cast<uint8_t>(kTetra[i].weight[k]);
  }
  return t;
}
constexpr auto kTetraCompact = makeTetraCompact();
constexpr int kFarCorner = kStrideR + kStrideG + 1;
static_assert(kTetra[0].offset[0] == 0 && kTetra[0].offset[3] == kFarCorner);

// Ink values stay within 4080 and the weights sum to 16, so every weighted sum fits a 16-bit lane
// and any sum of products is exact in 32 bits: the corners go in pairs, their channels side by
// side, through multiply-adds with the pairs' weights, which come from the entry in one load.
// Bit for bit the scalar result. Lane ch of the result is channel ch.
template <int C>
inline __m128i interpolateVector(const uint16_t* grid, const uint8_t* rgb) {
  const uint32_t split = kByteSplit[0][rgb[0]] + kByteSplit[1][rgb[1]] + kByteSplit[2][rgb[2]];
  const int base = int(split & 0xFFFF);
  const TetraCompact& e = kTetraCompact[split >> 16];
  // Words 4..7 of the entry widened are the weights: dwords 2 and 3 the pairs (w0, w1), (w2, w3).
  const __m128i entry = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&e)), _mm_setzero_si128());
  const __m128i w01 = _mm_shuffle_epi32(entry, 0xAA);
  const __m128i w23 = _mm_shuffle_epi32(entry, 0xFF);
  auto corner = [&](int offset) {
    const uint16_t* p = grid + size_t(base + offset) * C;
    return C == 4 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))
                  : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const __m128i c0 = corner(0), c1 = corner(e.offset1), c2 = corner(e.offset2), c3 = corner(kFarCorner);
  auto sums = [&](__m128i a01, __m128i a23) {
    return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(a01, w01), _mm_madd_epi16(a23, w23)), 4);
  };
  const __m128i lo = sums(_mm_unpacklo_epi16(c0, c1), _mm_unpacklo_epi16(c2, c3));  // channels 0..3
  const __m128i hi = C == 4 ? _mm_setzero_si128() : sums(_mm_unpackhi_epi16(c0, c1), _mm_unpackhi_epi16(c2, c3));
  return _mm_packs_epi32(lo, hi);
}

template <int C>
inline void storeLanes(__m128i v, uint16_t* const* planes, size_t at) {
  planes[0][at] = static_cast<uint16_t>(_mm_extract_epi16(v, 0));
  planes[1][at] = static_cast<uint16_t>(_mm_extract_epi16(v, 1));
  planes[2][at] = static_cast<uint16_t>(_mm_extract_epi16(v, 2));
  planes[3][at] = static_cast<uint16_t>(_mm_extract_epi16(v, 3));
  if constexpr (C == 5) planes[4][at] = static_cast<uint16_t>(_mm_extract_epi16(v, 4));
}
#endif

template <int C>
inline void interpolateInk(const uint16_t* grid, const uint8_t rgb[3], uint16_t* out) {
  int base;
  const TetraEntry& e = entryFor(rgb, &base);
  const uint16_t* p0 = grid + size_t(base + e.offset[0]) * C;
  const uint16_t* p1 = grid + size_t(base + e.offset[1]) * C;
  const uint16_t* p2 = grid + size_t(base + e.offset[2]) * C;
  const uint16_t* p3 = grid + size_t(base + e.offset[3]) * C;
  for (int ch = 0; ch < C; ++ch) {
    uint32_t sum = uint32_t{e.weight[0]} * p0[ch] + uint32_t{e.weight[1]} * p1[ch] + uint32_t{e.weight[2]} * p2[ch] +
                   uint32_t{e.weight[3]} * p3[ch];
    out[ch] = static_cast<uint16_t>(sum >> 4);
  }
}

bool isPureNearWhite(const uint8_t* p) { return p[0] == 254 && p[1] == 254 && p[2] == 254; }
// The marker's colour planes, for planes that were not cleared before the line.
void markerColour(uint16_t* const* planes, size_t at) {
  for (int p = 0; p < 4; ++p) planes[p][at] = 0;
}

#if defined(__x86_64__)
using lanes::channelOf8;
using lanes::load8Pixels;

// fractionOf of eight channel values: the low four bits, 16 for 255.
VRN7_AVX2 inline __m256i fractions8(__m256i v) {
  return _mm256_sub_epi32(_mm256_and_si256(v, _mm256_set1_epi32(15)), _mm256_cmpeq_epi32(v, _mm256_set1_epi32(255)));
}

// Two 16-byte rows at p and q as the halves of one register.
VRN7_AVX2 inline __m256i rows2(const uint16_t* p, const uint16_t* q) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(q), reinterpret_cast<const __m128i*>(p));
}

// The tetrahedral interpolation of eight pixels without the tetrahedron table (read at random,
// it missed the cache): the corners and weights from the sorted fractions in the lanes. Ties
// between fractions give the corner between them a weight of 0, so which of the tied axes is
// walked first does not matter. The corners are read as rows of the grid, two pixels (k and
// k + 4) to a register, and summed as interpolateVector does: bit for bit interpolateInk.
template <int C>
VRN7_AVX2 void interpolate8(const uint16_t* grid, const uint8_t* px, uint16_t* const* planes, size_t at) {
  const __m256i bytes = load8Pixels(px);
  const __m256i r = channelOf8<0>(bytes), g = channelOf8<1>(bytes), b = channelOf8<2>(bytes);
  const __m256i fr = fractions8(r), fg = fractions8(g), fb = fractions8(b);
  const __m256i base =
      _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(r, 4), _mm256_set1_epi32(kStrideR)),
                                        _mm256_mullo_epi32(_mm256_srli_epi32(g, 4), _mm256_set1_epi32(kStrideG))),
                       _mm256_srli_epi32(b, 4));
  const __m256i fmax = _mm256_max_epi32(fr, _mm256_max_epi32(fg, fb));
  const __m256i fmin = _mm256_min_epi32(fr, _mm256_min_epi32(fg, fb));
  const __m256i fmid = _mm256_sub_epi32(_mm256_add_epi32(fr, _mm256_add_epi32(fg, fb)), _mm256_add_epi32(fmax, fmin));
  // The axis of the largest fraction and that of the smallest, different ones unless all are equal.
  const __m256i ones = _mm256_set1_epi32(-1);
  const __m256i rTop =
      _mm256_andnot_si256(_mm256_or_si256(_mm256_cmpgt_epi32(fg, fr), _mm256_cmpgt_epi32(fb, fr)), ones);
  const __m256i bOverG = _mm256_cmpgt_epi32(fb, fg);
  const __m256i strideMax = _mm256_blendv_epi8(
      _mm256_blendv_epi8(_mm256_set1_epi32(kStrideG), _mm256_set1_epi32(1), bOverG), _mm256_set1_epi32(kStrideR), rTop);
  const __m256i bLow = _mm256_andnot_si256(_mm256_or_si256(bOverG, _mm256_cmpgt_epi32(fb, fr)), ones);
  const __m256i strideMin = _mm256_blendv_epi8(
      _mm256_blendv_epi8(_mm256_set1_epi32(kStrideR), _mm256_set1_epi32(kStrideG), _mm256_cmpgt_epi32(fr, fg)),
      _mm256_set1_epi32(1), bLow);
  const __m256i perNode = _mm256_set1_epi32(C);
  alignas(32) int32_t n0[8], n1[8], n2[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(n0), _mm256_mullo_epi32(base, perNode));
  _mm256_store_si256(reinterpret_cast<__m256i*>(n1), _mm256_mullo_epi32(_mm256_add_epi32(base, strideMax), perNode));
  _mm256_store_si256(
      reinterpret_cast<__m256i*>(n2),
      _mm256_mullo_epi32(_mm256_sub_epi32(_mm256_add_epi32(base, _mm256_set1_epi32(kFarCorner)), strideMin), perNode));
  // The weight pairs (w0, w1) and (w2, w3) of each pixel as the two words of a lane.
  const __m256i w01 = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(16), fmax),
                                      _mm256_slli_epi32(_mm256_sub_epi32(fmax, fmid), 16));
  const __m256i w23 = _mm256_or_si256(_mm256_sub_epi32(fmid, fmin), _mm256_slli_epi32(fmin, 16));
  constexpr int kFar = kFarCorner * C;
  __m256i res[4];
  for (int k = 0; k < 4; ++k) {
    const __m256i lanes = _mm256_setr_epi32(k, k, k, k, k + 4, k + 4, k + 4, k + 4);
    const __m256i pw01 = _mm256_permutevar8x32_epi32(w01, lanes), pw23 = _mm256_permutevar8x32_epi32(w23, lanes);
    const uint16_t* a0 = grid + n0[k];
    const uint16_t* b0 = grid + n0[k + 4];
    const __m256i c0 = rows2(a0, b0), c3 = rows2(a0 + kFar, b0 + kFar);
    const __m256i c1 = rows2(grid + n1[k], grid + n1[k + 4]), c2 = rows2(grid + n2[k], grid + n2[k + 4]);
    const __m256i lo = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(c0, c1), pw01),
                                                          _mm256_madd_epi16(_mm256_unpacklo_epi16(c2, c3), pw23)),
                                         4);
    __m256i hi = _mm256_setzero_si256();
    if constexpr (C == 5)
      hi = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(c0, c1), pw01),
                                              _mm256_madd_epi16(_mm256_unpackhi_epi16(c2, c3), pw23)),
                             4);
    res[k] = _mm256_packs_epi32(lo, hi);  // words 0..4 channels of pixel k (low half) and k + 4 (high half)
  }
  // Pixels 0..3 in the low halves, 4..7 in the high halves: words to columns, halves to planes.
  const __m256i a01 = _mm256_unpacklo_epi16(res[0], res[1]), a23 = _mm256_unpacklo_epi16(res[2], res[3]);
  const __m256i ky = _mm256_permute4x64_epi64(_mm256_unpacklo_epi32(a01, a23), 0xD8);
  const __m256i cm = _mm256_permute4x64_epi64(_mm256_unpackhi_epi32(a01, a23), 0xD8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[0] + at), _mm256_castsi256_si128(ky));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[1] + at), _mm256_extracti128_si256(ky, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[2] + at), _mm256_castsi256_si128(cm));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[3] + at), _mm256_extracti128_si256(cm, 1));
  if constexpr (C == 5) {
    const __m256i e01 = _mm256_unpackhi_epi16(res[0], res[1]), e23 = _mm256_unpackhi_epi16(res[2], res[3]);
    const __m256i w = _mm256_permute4x64_epi64(_mm256_unpacklo_epi32(e01, e23), 0xD8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[4] + at), _mm256_castsi256_si128(w));
  }
}

// Whether any of eight pixels is the near-white marker.
VRN7_AVX2 inline bool marker8(const uint8_t* px) {
  const __m256i is = lanes::greyIs8(load8Pixels(px), 254);
  return !_mm256_testz_si256(is, is);
}

// The wide form of convertLine: groups of eight, a group with the marker and the last pixels
// one by one.
template <int C, bool kWhole>
VRN7_AVX2 void convertLineAvx2(const uint16_t* grid, const uint8_t* rgb, uint16_t* const* planes, int count,
                               int index) {
  int i = 0;
  auto one = [&](int k) {
    const uint8_t* px = rgb + size_t(k) * 3;
    const size_t at = size_t(index) + size_t(k);
    if (C == 5 && isPureNearWhite(px)) {
      planes[4][at] = kInkFull;
      if (kWhole) markerColour(planes, at);
      return;
    }
    uint16_t v[C];
    interpolateInk<C>(grid, px, v);
    for (int ch = 0; ch < C; ++ch) planes[ch][at] = v[ch];
  };
  for (; i + 8 <= count; i += 8) {
    const uint8_t* px = rgb + size_t(i) * 3;
    if (C == 5 && marker8(px)) {
      for (int k = i; k < i + 8; ++k) one(k);
      continue;
    }
    interpolate8<C>(grid, px, planes, size_t(index) + size_t(i));
  }
  for (; i < count; ++i) one(i);
}
#endif

template <int C, bool kWhole = false>
void convertLine(const Lut& lut, const uint8_t* rgb, uint16_t* const* planes, int count, int index) {
  const uint16_t* grid = lut.grid16.data();
#if defined(__x86_64__)
  if (simdLevel() == SimdLevel::kAvx2) return convertLineAvx2<C, kWhole>(grid, rgb, planes, count, index);
#endif
#if defined(__SSE2__)
  __m128i v = _mm_setzero_si128();
  auto convert = [&](const uint8_t* px) { v = interpolateVector<C>(grid, px); };
  auto store = [&](size_t at) { storeLanes<C>(v, planes, at); };
#else
  uint16_t v[C] = {};
  auto convert = [&](const uint8_t* px) { interpolateInk<C>(grid, px, v); };
  auto store = [&](size_t at) {
    for (int ch = 0; ch < C; ++ch) planes[ch][at] = v[ch];
  };
#endif
  const uint8_t* prev = nullptr;
  auto pixel = [&](int i) {
    const uint8_t* px = rgb + size_t(i) * 3;
    const size_t at = size_t(index) + size_t(i);
    // The near-white pixel marks full white with no colour, whatever the grid says.
    if (C == 5 && isPureNearWhite(px)) {
      planes[4][at] = kInkFull;
      if (kWhole) markerColour(planes, at);
      prev = nullptr;
      return;
    }
    if (!prev || px[0] != prev[0] || px[1] != prev[1] || px[2] != prev[2]) convert(px);
    prev = px;
    store(at);
  };
  int i = 0;
#if defined(__SSE2__)
  // Eight pixels at a time: their results side by side are turned into eight samples of each
  // plane, one store per plane. A byte with the near-white marker goes pixel by pixel.
  for (; i + 8 <= count; i += 8) {
    const uint8_t* px8 = rgb + size_t(i) * 3;
    bool marker = false;
    if constexpr (C == 5)
      for (int k = 0; k < 8; ++k) marker = marker || isPureNearWhite(px8 + 3 * k);
    if (marker) {
      for (int k = 0; k < 8; ++k) pixel(i + k);
      continue;
    }
    __m128i r[8];
    for (int k = 0; k < 8; ++k) {
      const uint8_t* px = px8 + 3 * k;
      if (!prev || px[0] != prev[0] || px[1] != prev[1] || px[2] != prev[2]) convert(px);
      prev = px;
      r[k] = v;
    }
    // Lane ch of r[k] is channel ch of pixel k: the columns of the 8 x 8 block.
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpacklo_epi16(r[2], r[3]);
    const __m128i a2 = _mm_unpacklo_epi16(r[4], r[5]), a3 = _mm_unpacklo_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a1), b1 = _mm_unpacklo_epi32(a2, a3);
    const __m128i b2 = _mm_unpackhi_epi32(a0, a1), b3 = _mm_unpackhi_epi32(a2, a3);
    const size_t at = size_t(index) + size_t(i);
    auto put = [&](int ch, __m128i col) { _mm_storeu_si128(reinterpret_cast<__m128i*>(planes[ch] + at), col); };
    put(0, _mm_unpacklo_epi64(b0, b1));
    put(1, _mm_unpackhi_epi64(b0, b1));
    put(2, _mm_unpacklo_epi64(b2, b3));
    put(3, _mm_unpackhi_epi64(b2, b3));
    if constexpr (C == 5) {
      const __m128i e0 = _mm_unpackhi_epi16(r[0], r[1]), e1 = _mm_unpackhi_epi16(r[2], r[3]);
      const __m128i e2 = _mm_unpackhi_epi16(r[4], r[5]), e3 = _mm_unpackhi_epi16(r[6], r[7]);
      put(4, _mm_unpacklo_epi64(_mm_unpacklo_epi32(e0, e1), _mm_unpacklo_epi32(e2, e3)));
    }
  }
#endif
  for (; i < count; ++i) pixel(i);
}

std::unique_ptr<Lut> openFile(const std::string& path, GridType want, int* err, bool* eightBit) {
  auto data = datafile::readPrefix(path, kHeaderSize + size_t(kNodeCount) * 5 * 2 + 1);
  if (!data) {
    *err = kErrOpen;
    return nullptr;
  }
  if (data->size() < size_t(kHeaderSize) || !datafile::magicIs(*data, kMagic) ||
      datafile::le32(&(*data)[kTypeOffset]) != static_cast<int32_t>(want)) {
    *err = kErrHeader;
    return nullptr;
  }
  auto lut = std::make_unique<Lut>();
  lut->bits = datafile::le32(&(*data)[kBitsOffset]);
  *eightBit = want == GridType::Rgb && lut->bits == 8;
  lut->isCmyk = want == GridType::Cmyk;
  lut->isCmykw = want == GridType::Cmykw;
  const size_t values = size_t(kNodeCount) * size_t(lut->channels());
  const size_t need = values * (*eightBit ? 1 : 2);
  if (data->size() < kHeaderSize + need) {
    *err = kErrShortGrid;
    return nullptr;
  }
  const uint8_t* g = data->data() + kHeaderSize;
  if (*eightBit) {
    lut->grid8.assign(g, g + values);
  } else {
    // Ink values index the 4081-entry calibration tables: keep them on the 12-bit scale.
    uint16_t cap = 0xFFFF;
    if (want != GridType::Rgb)
      cap = kInkFull;
    else if (lut->bits == 10)
      cap = 1020;
    else if (lut->bits == 12)
      cap = kInkFull;
    lut->grid16.resize(values + kGridSlack);
    for (size_t i = 0; i < values; ++i) lut->grid16[i] = std::min(datafile::le16(g + 2 * i), cap);
  }
  *err = 0;
  return lut;
}

}  // namespace

const TetraEntry& tetraEntry(int kr, int kg, int kb) { return kTetra[size_t((kb * kNodes + kg) * kNodes + kr)]; }

std::vector<std::array<int32_t, 8>> makeTrilinearWeights() {
  std::vector<std::array<int32_t, 8>> w(4096);
  for (int fr = 0; fr < 16; ++fr)
    for (int fg = 0; fg < 16; ++fg)
      for (int fb = 0; fb < 16; ++fb) {
        const int nr = 16 - fr, ng = 16 - fg, nb = 16 - fb;
        w[size_t(fr << 8 | fg << 4 | fb)] = {fr * fg * fb, fr * fg * nb, fr * ng * fb, nr * fg * fb,
                                             fr * ng * nb, nr * fg * nb, nr * ng * fb, nr * ng * nb};
      }
  return w;
}

void interpolate(const uint16_t* grid, int channels, const uint8_t rgb[3], uint16_t* out) {
  if (channels == 4) return interpolateInk<4>(grid, rgb, out);
  if (channels == 5) return interpolateInk<5>(grid, rgb, out);
  interpolateInk<3>(grid, rgb, out);
}

std::unique_ptr<Lut> openInk(const std::string& path, bool withWhite, bool blackGrid, int* err) {
  bool eightBit = false;
  auto lut = openFile(path, withWhite ? GridType::Cmykw : GridType::Cmyk, err, &eightBit);
  if (!lut) return nullptr;
  lut->blackGrid = withWhite && blackGrid;
  lut->weights = makeTrilinearWeights();
  return lut;
}

std::unique_ptr<Lut> openRgb(const std::string& path, bool buildWeights, int* err) {
  bool eightBit = false;
  auto lut = openFile(path, GridType::Rgb, err, &eightBit);
  if (!lut) return nullptr;
  if (buildWeights) lut->weights = makeTrilinearWeights();
  return lut;
}

std::unique_ptr<Lut> fromPlanes(std::span<const uint16_t* const> planes, bool withWhite) {
  auto lut = std::make_unique<Lut>();
  lut->isCmykw = withWhite;
  lut->isCmyk = !withWhite;
  lut->inMemory = true;
  const int c = lut->channels();
  lut->grid16.resize(size_t(kNodeCount) * size_t(c) + kGridSlack);
  for (int n = 0; n < kNodeCount; ++n)
    for (int ch = 0; ch < c; ++ch) lut->grid16[size_t(n * c + ch)] = std::min(planes[size_t(ch)][n], kInkFull);
  lut->weights = makeTrilinearWeights();
  return lut;
}

void lineToCmyk(const Lut& lut, const uint8_t* rgb, uint16_t* const* planes, int count, int index) {
  convertLine<4>(lut, rgb, planes, count, index);
}

void lineToCmykw(const Lut& lut, const uint8_t* rgb, uint16_t* const* planes, int count, int index) {
  convertLine<5>(lut, rgb, planes, count, index);
}

void lineToCmykwWhole(const Lut& lut, const uint8_t* rgb, uint16_t* const* planes, int count, int index) {
  convertLine<5, true>(lut, rgb, planes, count, index);
}

void lineToK(const Lut& lut, const uint8_t* rgb, uint16_t* const* planes, int count, int index) {
  const bool improve = curvePresent(lut.improveCurve);
  const bool bright = curvePresent(lut.brightnessCurve);
  auto through = [](const Curve& c, int v) { return v == 255 ? 255 : c[size_t(v)] >> 2; };
  for (int i = 0; i < count; ++i) {
    int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    if (improve) r = through(lut.improveCurve, r), g = through(lut.improveCurve, g), b = through(lut.improveCurve, b);
    if (bright)
      r = through(lut.brightnessCurve, r), g = through(lut.brightnessCurve, g), b = through(lut.brightnessCurve, b);
    const size_t at = size_t(index) + size_t(i);
    planes[0][at] = static_cast<uint16_t>(kInkFull - ((3 * r + 6 * g + b) / 10) * 16);
    planes[1][at] = planes[2][at] = planes[3][at] = 0;
  }
}

namespace {

// Position of one input value on a type-1 grid axis: the cell below it, the distance into the
// cell and the cell's width. The full value lands at the far end of the last cell.
struct Axis {
  int cell, frac, width;
};
Axis axis8(int v) {
  if (v >= 240) return {15, v - 240, 15};
  return {v >> 4, v & 15, 16};
}
Axis axis16(int v) {
  if (v >= 15 * 4112) return {15, v - 15 * 4112, 3855};
  return {v / 4112, v % 4112, 4112};
}

// One RGB-to-RGB lookup on a grid read through `node(n, ch)`; `full` is the output maximum.
template <typename Node>
void rgbLookup(const Axis a[3], bool grey, bool someMax, bool allMax, Node node, int64_t full, int64_t out[3]) {
  const bool exact = (a[0].frac == 0 || a[0].frac == a[0].width) && (a[1].frac == 0 || a[1].frac == a[1].width) &&
                     (a[2].frac == 0 || a[2].frac == a[2].width);
  auto at = [](const Axis& x, int far) { return x.cell + far; };
  if (exact) {
    const int n =
        at(a[0], a[0].frac ? 1 : 0) * kStrideR + at(a[1], a[1].frac ? 1 : 0) * kStrideG + at(a[2], a[2].frac ? 1 : 0);
    for (int ch = 0; ch < 3; ++ch) out[ch] = node(n, ch);
  } else if (grey) {
    const int n0 = a[0].cell * (kStrideR + kStrideG + 1), n1 = n0 + kStrideR + kStrideG + 1;
    out[0] = out[1] = out[2] = (node(n0, 0) * (a[0].width - a[0].frac) + node(n1, 0) * a[0].frac) / a[0].width;
  } else {
    int64_t sum[3] = {};
    const int64_t div = int64_t{a[0].width} * a[1].width * a[2].width;
    for (int corner = 0; corner < 8; ++corner) {
      int64_t w = 1;
      int n = 0;
      for (int ax = 0; ax < 3; ++ax) {
        const int far = corner >> (2 - ax) & 1;
        w *= far ? a[ax].frac : a[ax].width - a[ax].frac;
        n += at(a[ax], far) * (ax == 0 ? kStrideR : ax == 1 ? kStrideG : 1);
      }
      if (w)
        for (int ch = 0; ch < 3; ++ch) sum[ch] += w * node(n, ch);
    }
    for (int ch = 0; ch < 3; ++ch) out[ch] = sum[ch] / div;
  }
  if (someMax && !allMax) {
    int best = 0;
    for (int ch = 1; ch < 3; ++ch)
      if (out[ch] >= out[best]) best = ch;
    out[best] = full;
  }
}

}  // namespace

int lookupRgb(const Lut& lut, const unsigned char* in, unsigned char* out, int count) {
  if (lut.inMemory) return kErrInMemory;
  if (lut.isCmyk || lut.isCmykw) return kErrLutHandle;
  const int bits = lut.bits;
  if (bits != 8 && bits != 10 && bits != 12 && bits != 16) return 0;
  const uint8_t* in8 = in;
  const auto* in16 = reinterpret_cast<const uint16_t*>(in);
  int64_t prevIn[3] = {-1, -1, -1}, res[3] = {};
  for (int i = 0; i < count; ++i) {
    int64_t v[3];
    for (int c = 0; c < 3; ++c) v[c] = bits == 16 ? in16[3 * i + c] : in8[3 * i + c];
    if (v[0] != prevIn[0] || v[1] != prevIn[1] || v[2] != prevIn[2]) {
      const int64_t maxIn = bits == 16 ? 65535 : 255;
      const bool someMax = v[0] == maxIn || v[1] == maxIn || v[2] == maxIn;
      const bool allMax = v[0] == maxIn && v[1] == maxIn && v[2] == maxIn;
      const bool grey = v[0] == v[1] && v[1] == v[2];
      if (bits == 10) {
        const uint8_t px[3] = {uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2])};
        uint16_t o[3];
        interpolate(lut.grid16.data(), 3, px, o);
        for (int c = 0; c < 3; ++c) res[c] = o[c];
        if (someMax && !allMax) {
          int best = 0;
          for (int c = 1; c < 3; ++c)
            if (res[c] >= res[best]) best = c;
          res[best] = 1020;
        }
      } else {
        Axis a[3];
        for (int c = 0; c < 3; ++c) a[c] = bits == 16 ? axis16(int(v[c])) : axis8(int(v[c]));
        if (bits == 8)
          rgbLookup(
              a, grey, someMax, allMax, [&](int n, int ch) { return int64_t{lut.grid8[size_t(n * 3 + ch)]}; }, 255,
              res);
        else
          rgbLookup(
              a, grey, someMax, allMax, [&](int n, int ch) { return int64_t{lut.grid16[size_t(n * 3 + ch)]}; },
              bits == 12 ? 4080 : 65535, res);
      }
      std::copy(v, v + 3, prevIn);
    }
    for (int c = 0; c < 3; ++c) {
      if (bits == 8)
        out[3 * i + c] = static_cast<uint8_t>(res[c]);
      else
        reinterpret_cast<uint16_t*>(out)[3 * i + c] = static_cast<uint16_t>(res[c]);
    }
  }
  return 0;
}

}  // namespace vrn7::img::lut

using namespace vrn7::img::lut;

namespace {
using vrn7::img::callStage;
void* release(std::unique_ptr<Lut> lut) { return lut ? static_cast<void*>(lut.release()) : vrn7::img::failedHandle(); }
bool lineArgsBad(unsigned char* rgb, unsigned short** planes, int count, int index) {
  return count < 0 || index < 0 || (count > 0 && (rgb == nullptr || planes == nullptr));
}
}  // namespace

extern "C" {

void* OpenSVLutParam_OutCMYKW(char* path, signed char withWhite, signed char blackGrid, int* err) {
  int e = kErrOpen;
  void* h = vrn7::img::failedHandle();
  try {
    if (path) h = release(openInk(path, withWhite != 0, blackGrid != 0, &e));
  } catch (...) {
    e = kErrOpen;
  }
  if (err) *err = e;
  return h;
}

void* OpenSVLutParam(char* path, signed char buildWeights, int* err) {
  int e = kErrOpen;
  void* h = vrn7::img::failedHandle();
  try {
    if (path) h = release(openRgb(path, buildWeights != 0, &e));
  } catch (...) {
    e = kErrOpen;
  }
  if (err) *err = e;
  return h;
}

void* OpenSVLutParam_RGB8toCMYK16(unsigned short** planes, signed char withWhite, int* err) {
  const int n = withWhite ? 5 : 4;
  if (planes == nullptr || std::any_of(planes, planes + n, [](auto* p) { return p == nullptr; })) {
    if (err) *err = kErrOpen;
    return vrn7::img::failedHandle();
  }
  try {
    void* h = fromPlanes(std::span<const uint16_t* const>(planes, size_t(n)), withWhite != 0).release();
    if (err) *err = 0;
    return h;
  } catch (...) {
    if (err) *err = kErrOpen;
    return vrn7::img::failedHandle();
  }
}

int CloseSVLutParam(void* h) { return vrn7::img::adoptHandle<Lut>(h) ? 0 : kErrCloseHandle; }

void RGB8ToCMYK16_Sankaku(unsigned char rgb[3], unsigned short* c, unsigned short* m, unsigned short* y,
                          unsigned short* k, unsigned short* grid) {
  uint16_t v[4];
  interpolate(grid, 4, rgb, v);
  *k = v[0], *y = v[1], *c = v[2], *m = v[3];
}

void RGB8ToCMYKW16_Sankaku(unsigned char rgb[3], unsigned short* c, unsigned short* m, unsigned short* y,
                           unsigned short* k, unsigned short* w, unsigned short* grid) {
  uint16_t v[5];
  interpolate(grid, 5, rgb, v);
  *k = v[0], *y = v[1], *c = v[2], *m = v[3], *w = v[4];
}

void RGB8ToRGB16_Sankaku(unsigned char rgb[3], unsigned short out[3], unsigned short* grid) {
  interpolate(grid, 3, rgb, out);
}

int SVLutRGB8toCMYK16(void* h, unsigned char* rgb, unsigned short** planes, int count, int index) {
  return callStage<Lut>(h, kErrCmykHandle, kErrCmykHandle, [&](Lut& lut) {
    if (!lut.isCmyk) return kErrCmykHandle;
    if (lineArgsBad(rgb, planes, count, index)) return kErrRange;
    lineToCmyk(lut, rgb, planes, count, index);
    return 0;
  });
}

int SVLutRGB8toCMYKW16(void* h, unsigned char* rgb, unsigned short** planes, int count, int index) {
  return callStage<Lut>(h, kErrCmykwHandle, kErrCmykwHandle, [&](Lut& lut) {
    if (!lut.isCmykw) return kErrCmykwHandle;
    if (lineArgsBad(rgb, planes, count, index)) return kErrRange;
    lineToCmykw(lut, rgb, planes, count, index);
    return 0;
  });
}

int SVLut(void* h, void* in, void* out, int count) {
  return callStage<Lut>(h, kErrLutHandle, kErrLutHandle, [&](Lut& lut) {
    if (count < 0 || (count > 0 && (!in || !out))) return kErrRange;
    return lookupRgb(lut, static_cast<const unsigned char*>(in), static_cast<unsigned char*>(out), count);
  });
}

int SVLutRGB8toK16(void* h, unsigned char* rgb, unsigned short** planes, int count, int index) {
  return callStage<Lut>(h, kErrCmykwHandle, kErrCmykwHandle, [&](Lut& lut) {
    if (lineArgsBad(rgb, planes, count, index)) return kErrRange;
    lineToK(lut, rgb, planes, count, index);
    return 0;
  });
}

}  // extern "C"
