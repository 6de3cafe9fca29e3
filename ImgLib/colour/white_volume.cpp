// White-volume tables: parsing, the factor of a colour, the per-line scaling through the factor's
// two tables, and the fixed-table form with its level formula.
#include "white_volume.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cpu_features.h"
#include "lut_adjust.h"
#include "lut_data_file.h"
#include "paths.h"
#include "simd_lanes.h"
#include "sv_result.h"

namespace vrn7::img::whitevolume {
namespace {

// Longer lines are cut to this length before their fields are read.
constexpr size_t kLineChars = 99;
// One lightness, one neutral percentage and twelve hue percentages.
constexpr int kFields = 14;
constexpr int kHighResolution = 3;
// A table has at most 64 short lines; a file far larger is no table.
constexpr size_t kMaxFileBytes = size_t{1} << 20;

// Hue in integer degrees, 45..404.
int hueOf(int r, int g, int b, int c) {
  // The integer form truncates, so (255, 0, 1) gives 405 - 60 / 255 = 405, the case folded back to
  // 45 below. c must not be 0, as sectorHue divides by it; factorIn sees to that.
  int h = lutadjust::sectorHue<int>(r, g, b, c);
  if (h >= 406) h -= 360;
  if (h < 45) h += 360;
  // 405 is 45 again; its column pair would lie past the table.
  if (h == 405) h = 45;
  return h;
}

}  // namespace

// Reads a heading and then one row per line. Text without a line break yields an empty table and
// success. On kErrContents the rows read before the bad line remain in t, so the caller must go by
// the result.
int parse(std::string_view text, Table& t) {
  t = Table{};
  size_t pos = text.find('\n');  // the heading
  if (pos == std::string_view::npos) return 0;
  ++pos;
  // Lines after the kMaxRows-th row are ignored. A line break at the very end starts no further
  // row, whereas an empty line between rows is an error.
  while (pos < text.size() && t.rows < kMaxRows) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    // atoi needs a terminated string, which a view into the text does not give.
    std::string line(text.substr(pos, end - pos));
    pos = end + 1;
    // Files with CR LF line ends parse the same, and a line holding just CR counts as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineChars) line.resize(kLineChars);
    if (line.empty()) return kErrContents;
    int fields[kFields];
    size_t start = 0;
    for (int f = 0; f < kFields; ++f) {
      // Clamping makes each field fit its byte: 300 becomes 255. Text that is no number reads as
      // 0, and so does an empty field after the first.
      fields[f] = std::clamp(std::atoi(line.c_str() + start), 0, 255);
      // The last field needs no comma after it, and further columns are ignored.
      if (f == kFields - 1) break;
      const size_t comma = line.find(',', start == 0 ? 1 : start);  // a leading comma is no separator
      if (comma == std::string::npos) return kErrContents;
      start = comma + 1;
    }
    const int n = t.rows;
    // Lightness must rise strictly from row to row. This keeps every span in segmentOf above 0,
    // and along divides by that span.
    if (n > 0 && fields[0] <= t.lightness[n - 1]) return kErrContents;
    t.lightness[n] = uint8_t(fields[0]);
    t.neutral[n] = uint8_t(fields[1]);
    for (int q = 0; q < 12; ++q) t.hue[q][n] = uint8_t(fields[2 + q]);
    // Column 12 repeats column 0 to close the hue circle, so hueAlong can read column q + 1 for
    // the last 30 degrees too.
    t.hue[12][n] = t.hue[0][n];
    ++t.rows;
  }
  return 0;
}

namespace {
// Where a lightness falls between the table's breakpoints.
struct Segment {
  // With frac 0 the second row has no weight and any span other than 0 cancels out, so the
  // defaults simply select row 0.
  int j = 0, frac = 0, span = 32;
};
// Lightness at or below the first breakpoint, or a table of fewer than two rows, keeps the
// defaults. With breakpoints 0, 128, 255, a lightness of 200 gives j = 1, frac = 72, span = 127.
Segment segmentOf(const Table& t, int light) {
  Segment s;
  if (t.rows >= 2 && light > t.lightness[0]) {
    // The last pair is the starting choice; it stands when the lightness lies above all
    // breakpoints, and the line through it is then extended.
    s.j = t.rows - 2;
    for (int k = 0; k + 1 < t.rows; ++k)
      if (t.lightness[k + 1] >= light) {
        s.j = k;
        break;
      }
    s.frac = light - t.lightness[s.j];
    s.span = t.lightness[s.j + 1] - t.lightness[s.j];
  }
  return s;
}

// Above the last breakpoint the lines extrapolate: keep the result a percentage byte.
int along(const Segment& s, int a, int b) { return std::clamp((a * (s.span - s.frac) + b * s.frac) / s.span, 0, 255); }

// The hue part of the factor at a lightness, for a hue less 45 (0..359).
int hueAlong(const Table& t, const Segment& seg, int h) {
  // Twelve columns stand 30 degrees apart: h = 100 gives q = 3 and o = 10, so column 3 weighs 20
  // and column 4 weighs 10. An h of 360 would need a column past the table.
  const int q = h / 30, o = h % 30;
  // The hue is interpolated, and truncated, within each row before the two rows are joined by
  // lightness; the other order could round differently.
  auto hueF = [&](int n) { return (t.hue[q][n] * (30 - o) + t.hue[q + 1][n] * o) / 30; };
  return along(seg, hueF(seg.j), hueF(seg.j + 1));
}

// Chroma mixes the neutral part with the hue part. With c = 51, base 80 and hue part 120 the
// factor is (204 * 80 + 51 * 120) / 255 = 88.
int factorIn(const Table& t, const Segment& seg, int base, int r, int g, int b, int c) {
  // Grey has no hue, and its chroma of 0 would be a divisor in sectorHue.
  const int hueV = c > 0 ? hueAlong(t, seg, hueOf(r, g, b, c) - 45) : 0;
  return ((255 - c) * base + c * hueV) / 255;
}
}  // namespace

// Works out one colour straight from the table, as SVW800 needs it; WhiteVolume precomputes the
// same parts instead. For (200, 100, 50) the lightness is 125 and the chroma 150.
int factor(const Table& t, int r, int g, int b) {
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const int light = (mx + mn) >> 1, c = mx - mn;
  const Segment seg = segmentOf(t, light);
  return factorIn(t, seg, along(seg, t.neutral[seg.j], t.neutral[seg.j + 1]), r, g, b, c);
}

// An empty name means a level outside 1..13, which open reports as kErrLevel. Eco matters just for
// high resolution; otherwise the base name is the same with or without it.
std::string fileName(int level, int resolution, bool eco) {
  if (level < 1 || level > 13) return {};
  const bool hr = resolution == kHighResolution;
  int digit = level >= 9 ? 9 : level;
  // Levels 1 to 4 have a digit of their own for high-resolution eco alone: level 3 gives
  // VRN7_HR_ECO.svw3 there and VRN7.svw5 at other resolutions. Levels 9 to 13 share digit 9.
  if (digit < 5 && !(hr && eco)) digit = 5;
  return std::string(hr ? (eco ? "VRN7_HR_ECO.svw" : "VRN7_HR.svw") : "VRN7.svw") + std::to_string(digit);
}

// Spreads the parsed table over all 256 lightness values and the hue steps, so that a pixel costs
// two reads in tableReads. The Table itself is not kept.
WhiteVolume::WhiteVolume(int width, int index, const Table& t)
    : width_(width), index_(index), hueByLight_(size_t(256) * kHueSteps) {
  for (int light = 0; light < 256; ++light) {
    const Segment seg = segmentOf(t, light);
    // along has already clamped to 0..255, so the byte cast loses nothing.
    base_[size_t(light)] = uint8_t(along(seg, t.neutral[seg.j], t.neutral[seg.j + 1]));
    uint8_t* row = &hueByLight_[size_t(light) * kHueSteps];
    for (int h = 0; h < kHueSteps - 1; ++h) row[h] = uint8_t(hueAlong(t, seg, h));
    // The vector forms can yield hue 360 as well as 0, for (255, 0, 1) for example. hueAlong
    // accepts 0..359, so the last step is a copy of the first.
    row[kHueSteps - 1] = row[0];
  }
}

// The form for single pixels at the end of a stretch. The offset of the lightness row is taken out
// of hueAt because an index into the whole table would not fit the 16-bit hue; tableReads adds it
// again.
void WhiteVolume::spotAt(const uint8_t* px, int i, Spots& s) {
  const Spot one = spotOf(px + size_t(i) * 3);
  s.light[i] = one.light, s.chroma[i] = one.chroma;
  s.hue[i] = uint16_t(one.hueAt - uint32_t(one.light) * kHueSteps);
  // All ones or zero, the same form as the lane masks of the vector compares.
  s.marker[i] = isMarker(px + size_t(i) * 3) ? 0xFFFF : 0;
}

#if defined(__SSE2__)
namespace {
// Takes a where the mask bits are set and b elsewhere; SSE2 has no blend instruction.
inline __m128i pick(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
// Unsigned saturating subtraction gives 0 in one direction, so the OR of both is the absolute
// difference.
inline __m128i absDiff(__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu16(a, b), _mm_subs_epu16(b, a)); }
// 60 * d / c of four 32-bit lanes in single precision: whole numbers below 2^14 over 1..255, so
// the rounded quotient never crosses the next whole number and truncation is exact.
inline __m128i sixtieths(__m128i n, __m128i c) {
  return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_cvtepi32_ps(c)));
}
// x / 100 of four 32-bit lanes below 2^30: the high half of x * ceil(2^32 / 100).
inline __m128i hundredths(__m128i x) {
  const __m128i m = _mm_set1_epi32(42949673);
  // The multiply reads just the even lanes, so the odd ones are shifted down for a product of
  // their own. Their quotients already lie in the upper halves, and the mask drops what is below
  // them.
  const __m128i even = _mm_srli_epi64(_mm_mul_epu32(x, m), 32);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(x, 32), m);
  return _mm_or_si128(even, _mm_and_si128(odd, _mm_set1_epi64x(int64_t(0xFFFFFFFF00000000))));
}
}  // namespace

// spotOf for eight pixels, in 16-bit lanes: the same choices as masks.
void WhiteVolume::spots8(const uint8_t* px, Spots& s, int i) {
  // Each pixel as the low three bytes of a 32-bit word (the last one read from a byte earlier, so
  // that nothing past the eighth pixel is read); channels apart by shifts and masks. Narrow stores
  // gathered by one wide load would stall.
  const uint8_t* q = px + size_t(i) * 3;
  auto word = [q](int k) {
    uint32_t v;
    std::memcpy(&v, q + 3 * k - (k == 7 ? 1 : 0), 4);
    return static_cast<int>(k == 7 ? v >> 8 : v);
  };
  const __m128i lo = _mm_setr_epi32(word(0), word(1), word(2), word(3));
  const __m128i hi = _mm_setr_epi32(word(4), word(5), word(6), word(7));
  const __m128i byte = _mm_set1_epi32(0xFF);
  // Red is the lowest byte of each word, green the next, blue the third. Values up to 255 pass the
  // signed pack unchanged.
  auto channel = [&](int shift) {
    return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, shift), byte),
                           _mm_and_si128(_mm_srli_epi32(hi, shift), byte));
  };
  const __m128i r = channel(0), g = channel(8), b = channel(16);
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(-1);
  const __m128i mx = _mm_max_epi16(r, _mm_max_epi16(g, b)), mn = _mm_min_epi16(r, _mm_min_epi16(g, b));
  const __m128i c = _mm_sub_epi16(mx, mn);
  const __m128i rg = _mm_cmplt_epi16(r, g);
  // up1 marks blue as the largest channel, ties included. There is no at-least compare, so it is
  // the inverted less-than.
  const __m128i up1 = pick(rg, _mm_xor_si128(_mm_cmplt_epi16(b, g), ones), _mm_xor_si128(_mm_cmplt_epi16(b, r), ones));
  const __m128i up2 = pick(rg, _mm_cmplt_epi16(r, b), _mm_cmplt_epi16(g, b));
  const __m128i diff = pick(up1, absDiff(r, g), pick(rg, absDiff(r, b), absDiff(g, b)));
  // The start angles are those of sectorHue less 45: 240 for 285, 120 for 165, and 360 or 0 for
  // 405 or 45.
  const __m128i start =
      pick(up1, _mm_set1_epi16(240), pick(rg, _mm_set1_epi16(120), _mm_and_si128(up2, _mm_set1_epi16(360))));
  // Set where sectorHue subtracts its quotient. With blue largest that is when red is below green;
  // otherwise it is when exactly one of rg and up2 holds.
  const __m128i down = pick(up1, rg, _mm_xor_si128(rg, up2));
  // At most 255 * 60 = 15300, which fits a signed 16-bit lane.
  const __m128i n = _mm_mullo_epi16(diff, _mm_set1_epi16(60));
  const __m128i d = _mm_max_epi16(c, _mm_set1_epi16(1));  // grey: 0 / 1
  const __m128i part = _mm_packs_epi32(sixtieths(_mm_unpacklo_epi16(n, zero), _mm_unpacklo_epi16(d, zero)),
                                       sixtieths(_mm_unpackhi_epi16(n, zero), _mm_unpackhi_epi16(d, zero)));
  // XOR with all ones and subtracting minus one negates, so part is subtracted where down is set.
  // For (200, 100, 50): start 0, part 50 * 60 / 150 = 20, hue 20. Grey comes out as 240, which its
  // chroma of 0 later cancels.
  const __m128i h = _mm_add_epi16(start, _mm_sub_epi16(_mm_xor_si128(part, down), down));
  const __m128i mark = _mm_set1_epi16(254);
  const __m128i marker =
      _mm_and_si128(_mm_cmpeq_epi16(r, mark), _mm_and_si128(_mm_cmpeq_epi16(g, mark), _mm_cmpeq_epi16(b, mark)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(s.light + i), _mm_srli_epi16(_mm_add_epi16(mx, mn), 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(s.chroma + i), c);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(s.hue + i), h);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(s.marker + i), marker);
}
#endif

// Copies the previous pixel's results when the whole group has its colour. Returns false with s
// unchanged when any pixel differs.
bool WhiteVolume::repeatSpots(const uint8_t* px, int i, int group, Spots& s) {
  const uint8_t* q = px + size_t(i) * 3;
  // Testing i first keeps q - 3 inside the stretch, whose results s holds. The second compare sets
  // each pixel against its neighbour, so equality carries through the group.
  if (i == 0 || std::memcmp(q - 3, q, 3) != 0 || std::memcmp(q, q + 3, 3 * size_t(group - 1)) != 0) return false;
  for (int k = i; k < i + group; ++k)
    s.light[k] = s.light[i - 1], s.chroma[k] = s.chroma[i - 1], s.hue[k] = s.hue[i - 1], s.marker[k] = s.marker[i - 1];
  return true;
}

// Finishes pixels i..m-1 that the grouped forms left over, with the same truncating division. A
// marker pixel still gets its percentage, but its white is left alone.
void WhiteVolume::factorsFrom(const Spots& s, const uint16_t* base, const uint16_t* hv, int i, int m, uint8_t* pc,
                              uint16_t* v) {
  for (; i < m; ++i) {
    const int f = ((255 - s.chroma[i]) * base[i] + s.chroma[i] * hv[i]) / 255;
    if (pc) pc[i] = uint8_t(f);
    if (v && !s.marker[i]) v[i] = scale(v[i], f);
  }
}

// Needs the spots of all m pixels filled in first. The factor steps then work on plain arrays
// without further table lookups.
void WhiteVolume::tableReads(const Spots& s, int m, uint16_t* base, uint16_t* hv) const {
  for (int i = 0; i < m; ++i) {
    base[i] = base_[s.light[i]];
    hv[i] = hueByLight_[size_t(s.light[i]) * kHueSteps + s.hue[i]];
  }
}

#if defined(__x86_64__)
namespace {
// The blend takes its second operand where the mask is set, hence b before a. It looks at the top
// bit of each byte, so masks must be whole lanes of ones or zeros.
VRN7_AVX2 inline __m256i pick16(__m256i mask, __m256i a, __m256i b) { return _mm256_blendv_epi8(b, a, mask); }
VRN7_AVX2 inline __m256i absDiff16(__m256i a, __m256i b) {
  return _mm256_or_si256(_mm256_subs_epu16(a, b), _mm256_subs_epu16(b, a));
}
// sixtieths and hundredths of eight lanes.
VRN7_AVX2 inline __m256i sixtieths8(__m256i n, __m256i c) {
  return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_cvtepi32_ps(c)));
}
VRN7_AVX2 inline __m256i hundredths8(__m256i x) {
  const __m256i m = _mm256_set1_epi32(42949673);
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, m), 32);
  const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), m);
  return _mm256_or_si256(even, _mm256_and_si256(odd, _mm256_set1_epi64x(int64_t(0xFFFFFFFF00000000))));
}
}  // namespace

// spots8 for sixteen pixels.
VRN7_AVX2 void WhiteVolume::spots16(const uint8_t* px, Spots& s, int i) {
  const uint8_t* q = px + size_t(i) * 3;
  // Two loads of 24 bytes cover exactly the sixteen pixels.
  const __m256i first = lanes::load8Pixels(q), second = lanes::load8Pixels(q + 24);
  const __m256i r = lanes::words16(lanes::channelOf8<0>(first), lanes::channelOf8<0>(second));
  const __m256i g = lanes::words16(lanes::channelOf8<1>(first), lanes::channelOf8<1>(second));
  const __m256i b = lanes::words16(lanes::channelOf8<2>(first), lanes::channelOf8<2>(second));
  const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi16(-1);
  const __m256i mx = _mm256_max_epi16(r, _mm256_max_epi16(g, b)), mn = _mm256_min_epi16(r, _mm256_min_epi16(g, b));
  const __m256i c = _mm256_sub_epi16(mx, mn);
  // Written as g greater than r, since AVX2 has no less-than compare for integers.
  const __m256i rg = _mm256_cmpgt_epi16(g, r);
  const __m256i up1 =
      pick16(rg, _mm256_xor_si256(_mm256_cmpgt_epi16(g, b), ones), _mm256_xor_si256(_mm256_cmpgt_epi16(r, b), ones));
  const __m256i up2 = pick16(rg, _mm256_cmpgt_epi16(b, r), _mm256_cmpgt_epi16(b, g));
  const __m256i diff = pick16(up1, absDiff16(r, g), pick16(rg, absDiff16(r, b), absDiff16(g, b)));
  const __m256i start = pick16(up1, _mm256_set1_epi16(240),
                               pick16(rg, _mm256_set1_epi16(120), _mm256_and_si256(up2, _mm256_set1_epi16(360))));
  const __m256i down = pick16(up1, rg, _mm256_xor_si256(rg, up2));
  const __m256i n = _mm256_mullo_epi16(diff, _mm256_set1_epi16(60));
  const __m256i d = _mm256_max_epi16(c, _mm256_set1_epi16(1));  // grey: 0 / 1
  // In-lane widening and narrowing: the words come back in their places.
  const __m256i part = _mm256_packs_epi32(sixtieths8(_mm256_unpacklo_epi16(n, zero), _mm256_unpacklo_epi16(d, zero)),
                                          sixtieths8(_mm256_unpackhi_epi16(n, zero), _mm256_unpackhi_epi16(d, zero)));
  const __m256i h = _mm256_add_epi16(start, _mm256_sub_epi16(_mm256_xor_si256(part, down), down));
  const __m256i mark = _mm256_set1_epi16(254);
  const __m256i marker = _mm256_and_si256(_mm256_cmpeq_epi16(r, mark),
                                          _mm256_and_si256(_mm256_cmpeq_epi16(g, mark), _mm256_cmpeq_epi16(b, mark)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.light + i), _mm256_srli_epi16(_mm256_add_epi16(mx, mn), 1));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.chroma + i), c);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.hue + i), h);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.marker + i), marker);
}

// The factors and scaling of run sixteen at a time; the number of pixels done.
VRN7_AVX2 int WhiteVolume::factors16(const Spots& s, const uint16_t* base, const uint16_t* hv, int m, uint8_t* pc,
                                     uint16_t* v) {
  constexpr int kGroup = 16;
  int i = 0;
  for (; i + kGroup <= m; i += kGroup) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.chroma + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
    const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hv + i));
    const __m256i mk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.marker + i));
    // As factors8: ((255 - c) x base + c x hue part) / 255 by (x + 1 + x / 256) / 256.
    const __m256i x =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(_mm256_set1_epi16(255), c), b), _mm256_mullo_epi16(c, h));
    const __m256i f =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
    // Packing works within each half of the register, so the permutation brings the two groups of
    // eight bytes together before the low half is stored.
    if (pc)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pc + i),
                       _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(f, f), 0xD8)));
    // A call for percentages alone has no white to scale.
    if (!v) continue;
    const __m256i wv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i));
    // Low and high halves of the 16 by 16 bit product, interleaved below into 32-bit lanes. The
    // product is at most 65535 * 255, far under the 2^30 that hundredths8 allows and positive for
    // the signed compare.
    const __m256i lo = _mm256_mullo_epi16(wv, f), hi = _mm256_mulhi_epu16(wv, f);
    const __m256i full = _mm256_set1_epi32(0xFF00), above = _mm256_set1_epi32(int(kSaturateAbove));
    const __m256i bias32 = _mm256_set1_epi32(0x8000);
    const __m256i p0 = _mm256_unpacklo_epi16(lo, hi), p1 = _mm256_unpackhi_epi16(lo, hi);
    const __m256i s0 = _mm256_blendv_epi8(hundredths8(p0), full, _mm256_cmpgt_epi32(p0, above));
    const __m256i s1 = _mm256_blendv_epi8(hundredths8(p1), full, _mm256_cmpgt_epi32(p1, above));
    // The signed pack would cut values above 32767, so they are moved down by 0x8000 and back up
    // afterwards: 0xFF00 travels as 32512. Unpack and pack both work within halves, so the order
    // is kept.
    const __m256i out = _mm256_add_epi16(_mm256_packs_epi32(_mm256_sub_epi32(s0, bias32), _mm256_sub_epi32(s1, bias32)),
                                         _mm256_set1_epi16(static_cast<short>(0x8000)));
    // Marker pixels keep the white they had.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + i), _mm256_blendv_epi8(out, wv, mk));
  }
  return i;
}
#endif

// Returns how many pixels were done, a multiple of eight; without SSE2 that is 0 and factorsFrom
// does them all.
int WhiteVolume::factors8(const Spots& s, const uint16_t* base, const uint16_t* hv, int m, uint8_t* pc, uint16_t* v) {
  int i = 0;
#if defined(__SSE2__)
  constexpr int kGroup = 8;
  for (; i + kGroup <= m; i += kGroup) {
    auto load = [&](const uint16_t* a) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)); };
    const __m128i c = load(s.chroma);
    // ((255 - c) x base + c x hue part) / 255, at most 65025: x / 255 is (x + 1 + x / 256) / 256.
    const __m128i x =
        _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), c), load(base)), _mm_mullo_epi16(c, load(hv)));
    // For x = 22440 this is (22440 + 1 + 87) / 256 = 88, the same as 22440 / 255. The sum reaches
    // at most 65280, so it does not overflow 16 bits.
    const __m128i f = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
    if (pc) _mm_storel_epi64(reinterpret_cast<__m128i*>(pc + i), _mm_packus_epi16(f, f));
    if (!v) continue;
    const __m128i wv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
    const __m128i lo = _mm_mullo_epi16(wv, f), hi = _mm_mulhi_epu16(wv, f);
    const __m128i full = _mm_set1_epi32(0xFF00), above = _mm_set1_epi32(int(kSaturateAbove));
    // A product above kSaturateAbove becomes 0xFF00; others are divided by 100, so white 4080 at
    // factor 88 becomes 3590.
    auto scaled = [&](__m128i prod) { return pick(_mm_cmpgt_epi32(prod, above), full, hundredths(prod)); };
    // Both halves at most 0xFF00: packed as signed around 0x8000.
    const __m128i bias32 = _mm_set1_epi32(0x8000);
    const __m128i out = _mm_add_epi16(_mm_packs_epi32(_mm_sub_epi32(scaled(_mm_unpacklo_epi16(lo, hi)), bias32),
                                                      _mm_sub_epi32(scaled(_mm_unpackhi_epi16(lo, hi)), bias32)),
                                      _mm_set1_epi16(static_cast<short>(0x8000)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i), pick(load(s.marker), wv, out));
  }
#endif
  return i;
}

// Either w or percent may be null, and that output is then skipped. The colour is read from rgb
// pixel 0 and matched with w[0], so callers apply any offset beforehand.
void WhiteVolume::run(const uint8_t* rgb, int n, uint16_t* w, uint8_t* percent) const {
  // Stretch by stretch: where each colour's factor lies (eight or, on AVX2, sixteen at a time),
  // the table reads, then the factors and the scaling (as many at a time). One pass per pixel
  // chains all of it, too long for the processor to overlap many pixels. A group of pixels of
  // the colour before them (flat artwork) takes its place in the tables.
#if defined(__x86_64__)
  const bool wide = simdLevel() == SimdLevel::kAvx2;
#else
  constexpr bool wide = false;
#endif
  const int group = wide ? 16 : 8;
  Spots s;
  alignas(32) uint16_t base[kStretch], hv[kStretch];
  for (int first = 0; first < n; first += kStretch) {
    const int m = std::min(kStretch, n - first);
    const uint8_t* px = rgb + size_t(first) * 3;
    int i = 0;
    for (; i + group <= m; i += group) {
      // s already holds the copied results, so the colour work for this group is skipped.
      if (repeatSpots(px, i, group, s)) continue;
#if defined(__x86_64__)
      if (wide) {
        spots16(px, s, i);
        continue;
      }
#endif
#if defined(__SSE2__)
      spots8(px, s, i);
#else
      for (int k = i; k < i + group; ++k) spotAt(px, k, s);
#endif
    }
    // Fewer than a group remain; taking them singly avoids reading past the end of the line.
    for (; i < m; ++i) spotAt(px, i, s);
    tableReads(s, m, base, hv);
    uint8_t* pc = percent ? percent + first : nullptr;
    uint16_t* v = w ? w + first : nullptr;
#if defined(__x86_64__)
    // With 37 pixels the wide form does 32 and returns 32, and factorsFrom below finishes the last
    // five.
    i = wide ? factors16(s, base, hv, m, pc, v) : factors8(s, base, hv, m, pc, v);
#else
    i = factors8(s, base, hv, m, pc, v);
#endif
    factorsFrom(s, base, hv, i, m, pc, v);
  }
}

void WhiteVolume::percentages(const uint8_t* rgb, int n, uint8_t* out) const { run(rgb, n, nullptr, out); }

void WhiteVolume::scaleRun(const uint8_t* rgb, uint16_t* w, int n) const { run(rgb, n, w, nullptr); }

// The offset applies to the white plane alone. A negative count, or one beyond the width, means
// the whole width.
void WhiteVolume::apply(const uint8_t* rgb, uint16_t* w, int pixels) const {
  scaleRun(rgb, w + index_, pixels < 0 || pixels > width_ ? width_ : pixels);
}

namespace {
// A file that cannot be read whole, or is over the size cap, gives kErrOpen; otherwise the result
// is that of parse.
int loadTable(const std::string& name, Table& t) {
  const auto text = datafile::readWhole(driverFile(name), kMaxFileBytes);
  if (!text) return kErrOpen;
  return parse(*text, t);
}
}  // namespace

// err is written without a test, so it must not be null here; the C entry passes a local. Negative
// sizes become 0, which leaves no pixels to walk.
std::unique_ptr<WhiteVolume> open(int width, int index, int level, int resolution, bool eco, int* err) {
  const std::string name = fileName(level, resolution, eco);
  if (name.empty()) {
    *err = kErrLevel;
    return nullptr;
  }
  Table t;
  *err = loadTable(name, t);
  if (*err < 0) return nullptr;
  return std::make_unique<WhiteVolume>(std::max(width, 0), std::max(index, 0), t);
}

// The fixed-table form: the factor of every pixel, the level enters through a linear formula.
// The fixed-factor white stage (W800).
struct FixedVolume : HandleTag<0x53565738u> {
  // Keeps the parsed table itself, because SVW800 calls factor for each pixel. The divisor must be
  // above 0, which the opening call checks.
  FixedVolume(int w, int i, int l, int d, int r) : width(w), index(i), level(l), divisor(d), resolution(r) {}
  int width, index, level, divisor, resolution;
  Table table{};
};

}  // namespace vrn7::img::whitevolume

using namespace vrn7::img::whitevolume;
using vrn7::img::callStage;

extern "C" {

void* OpenSVW400Param(int width, int index, int level, _RESOLUTION resolution, signed char eco, int* err) {
  // Preset so that an exception inside open still reports a failure. The caller's err may be null
  // and is written once at the end.
  int e = kErrOpen;
  void* h = vrn7::img::failedHandle();
  try {
    // release hands the object to the caller, who gives it back through CloseSVW400Param.
    if (auto v = open(width, index, level, resolution, eco != 0, &e)) h = v.release();
  } catch (...) {
    e = kErrOpen;
  }
  if (err) *err = e;
  return h;
}

int CloseSVW400Param(void* h) { return vrn7::img::adoptHandle<WhiteVolume>(h) ? 0 : kErrClose; }

// rgb must hold width pixels and w at least index + width entries; the white is changed in place.
int SVW400(void* h, unsigned char* rgb, unsigned short* w) {
  return callStage<WhiteVolume>(h, kErrHandle, kErrHandle, [&](WhiteVolume& v) {
    if (!rgb || !w) return kErrHandle;
    v.apply(rgb, w);
    return 0;
  });
}

void* OpenSVW800Param(int width, int index, int level, int divisor, _RESOLUTION resolution, int* err) {
  int dummy;
  // A null err is pointed at a local, so the later writes need no test.
  if (!err) err = &dummy;
  // SVW800 divides by this value.
  if (divisor <= 0) {
    *err = kErrDivisor;
    return vrn7::img::failedHandle();
  }
  try {
    // The level is stored unchecked, as it enters just the formula; the resolution alone selects
    // the table file.
    auto v = std::make_unique<FixedVolume>(std::max(width, 0), std::max(index, 0), level, divisor, resolution);
    *err = loadTable(resolution == 3 ? "VRN7_HR.svw" : "VRN7.svw", v->table);
    return *err < 0 ? vrn7::img::failedHandle() : v.release();
  } catch (...) {
    *err = kErrOpen;
    return vrn7::img::failedHandle();
  }
}

int CloseSVW800Param(void* h) { return vrn7::img::adoptHandle<FixedVolume>(h) ? 0 : kErrClose; }

int SVW800(void* h, unsigned char* rgb, unsigned short* w) {
  return callStage<FixedVolume>(h, kErrHandle, kErrHandle, [&](FixedVolume& v) {
    if (!rgb || !w) return kErrHandle;
    // The level's distance from its base as a fraction of that base: 400, or 360 when the
    // resolution is 0. Level 600 at a non-zero resolution gives k = 0.5; a level at the base gives
    // 0 and leaves just the division.
    const double k = v.resolution != 0 ? (v.level - 400) / 400.0 : (v.level - 360) / 360.0;
    for (int i = 0; i < v.width; ++i) {
      const uint8_t* px = rgb + size_t(i) * 3;
      const int d = WhiteVolume::isMarker(px) ? 100 : uint8_t(factor(v.table, px[0], px[1], px[2]) - 100);
      const double x = double(w[v.index + i]) / v.divisor;
      // For a marker pixel d is 100: with white 4000, divisor 2 and k = 0.5, x is 2000 and the
      // result 1.0 * 2000 * 0.5 + 2000 = 3000.
      const double out = d / 100.0 * x * k + x;
      // Clamped before the cast, since converting a double outside the range of the type is
      // undefined. The fraction is dropped.
      w[v.index + i] = static_cast<uint16_t>(std::clamp(out, 0.0, 65535.0));
    }
    return 0;
  });
}

}  // extern "C"
