// White-volume tables: parsing, the factor of a colour, the per-line scaling through the factor's
// two tables, and the fixed-table form with its level formula.
#include "white_volume.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lut_adjust.h"
#include "lut_data_file.h"
#include "paths.h"
#include "sv_result.h"

namespace vrn7::img::whitevolume {
namespace {

constexpr size_t kLineChars = 99;
constexpr int kFields = 14;
constexpr int kHighResolution = 3;
// A table has at most 64 short lines; a file far larger is no table.
constexpr size_t kMaxFileBytes = size_t{1} << 20;

// Hue in integer degrees, 45..404.
int hueOf(int r, int g, int b, int c) {
  int h = lutadjust::sectorHue<int>(r, g, b, c);
  if (h >= 406) h -= 360;
  if (h < 45) h += 360;
  // 405 is 45 again; its column pair would lie past the table.
  if (h == 405) h = 45;
  return h;
}


}  // namespace

int parse(std::string_view text, Table& t) {
  t = Table{};
  size_t pos = text.find('\n');  // the heading
  if (pos == std::string_view::npos) return 0;
  ++pos;
  while (pos < text.size() && t.rows < kMaxRows) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kLineChars) line.resize(kLineChars);
    if (line.empty()) return kErrContents;
    int fields[kFields];
    size_t start = 0;
    for (int f = 0; f < kFields; ++f) {
      fields[f] = std::clamp(std::atoi(line.c_str() + start), 0, 255);
      if (f == kFields - 1) break;
      const size_t comma = line.find(',', start == 0 ? 1 : start);  // a leading comma is no separator
      if (comma == std::string::npos) return kErrContents;
      start = comma + 1;
    }
    const int n = t.rows;
    if (n > 0 && fields[0] <= t.lightness[n - 1]) return kErrContents;
    t.lightness[n] = uint8_t(fields[0]);
    t.neutral[n] = uint8_t(fields[1]);
    for (int q = 0; q < 12; ++q) t.hue[q][n] = uint8_t(fields[2 + q]);
    t.hue[12][n] = t.hue[0][n];
    ++t.rows;
  }
  return 0;
}

namespace {
// Where a lightness falls between the table's breakpoints.
struct Segment {
  int j = 0, frac = 0, span = 32;
};
Segment segmentOf(const Table& t, int light) {
  Segment s;
  if (t.rows >= 2 && light > t.lightness[0]) {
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
  const int q = h / 30, o = h % 30;
  auto hueF = [&](int n) { return (t.hue[q][n] * (30 - o) + t.hue[q + 1][n] * o) / 30; };
  return along(seg, hueF(seg.j), hueF(seg.j + 1));
}

int factorIn(const Table& t, const Segment& seg, int base, int r, int g, int b, int c) {
  const int hueV = c > 0 ? hueAlong(t, seg, hueOf(r, g, b, c) - 45) : 0;
  return ((255 - c) * base + c * hueV) / 255;
}
}  // namespace

int factor(const Table& t, int r, int g, int b) {
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const int light = (mx + mn) >> 1, c = mx - mn;
  const Segment seg = segmentOf(t, light);
  return factorIn(t, seg, along(seg, t.neutral[seg.j], t.neutral[seg.j + 1]), r, g, b, c);
}


std::string fileName(int level, int resolution, bool eco) {
  if (level < 1 || level > 13) return {};
  const bool hr = resolution == kHighResolution;
  int digit = level >= 9 ? 9 : level;
  if (digit < 5 && !(hr && eco)) digit = 5;
  return std::string(hr ? (eco ? "VRN7_HR_ECO.svw" : "VRN7_HR.svw") : "VRN7.svw") + std::to_string(digit);
}

WhiteVolume::WhiteVolume(int width, int index, const Table& t)
    : width_(width), index_(index), hueByLight_(size_t(256) * kHueSteps) {
  for (int light = 0; light < 256; ++light) {
    const Segment seg = segmentOf(t, light);
    base_[size_t(light)] = uint8_t(along(seg, t.neutral[seg.j], t.neutral[seg.j + 1]));
    uint8_t* row = &hueByLight_[size_t(light) * kHueSteps];
    for (int h = 0; h < kHueSteps - 1; ++h) row[h] = uint8_t(hueAlong(t, seg, h));
    row[kHueSteps - 1] = row[0];
  }
}

#if defined(__SSE2__)
namespace {
inline __m128i pick(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
inline __m128i absDiff(__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu16(a, b), _mm_subs_epu16(b, a)); }
// 60 * d / c of four 32-bit lanes in single precision: whole numbers below 2^14 over 1..255, so
// the rounded quotient never crosses the next whole number and truncation is exact.
inline __m128i sixtieths(__m128i n, __m128i c) {
  return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(n), _mm_cvtepi32_ps(c)));
}
}  // namespace

// spotOf for eight pixels, in 16-bit lanes: the same choices as masks.
void WhiteVolume::spots8(const uint8_t* px, uint16_t* light, uint16_t* chroma, uint16_t* hue) {
  alignas(16) uint16_t ch[3][8];
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 3; ++c) ch[c][k] = px[3 * k + c];
  const __m128i r = _mm_load_si128(reinterpret_cast<const __m128i*>(ch[0]));
  const __m128i g = _mm_load_si128(reinterpret_cast<const __m128i*>(ch[1]));
  const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(ch[2]));
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(-1);
  const __m128i mx = _mm_max_epi16(r, _mm_max_epi16(g, b)), mn = _mm_min_epi16(r, _mm_min_epi16(g, b));
  const __m128i c = _mm_sub_epi16(mx, mn);
  const __m128i rg = _mm_cmplt_epi16(r, g);
  const __m128i up1 = pick(rg, _mm_xor_si128(_mm_cmplt_epi16(b, g), ones), _mm_xor_si128(_mm_cmplt_epi16(b, r), ones));
  const __m128i up2 = pick(rg, _mm_cmplt_epi16(r, b), _mm_cmplt_epi16(g, b));
  const __m128i diff = pick(up1, absDiff(r, g), pick(rg, absDiff(r, b), absDiff(g, b)));
  const __m128i start = pick(up1, _mm_set1_epi16(240), pick(rg, _mm_set1_epi16(120), _mm_and_si128(up2, _mm_set1_epi16(360))));
  const __m128i down = pick(up1, rg, _mm_xor_si128(rg, up2));
  const __m128i n = _mm_mullo_epi16(diff, _mm_set1_epi16(60));
  const __m128i d = _mm_max_epi16(c, _mm_set1_epi16(1));  // grey: 0 / 1
  const __m128i part = _mm_packs_epi32(sixtieths(_mm_unpacklo_epi16(n, zero), _mm_unpacklo_epi16(d, zero)),
                                       sixtieths(_mm_unpackhi_epi16(n, zero), _mm_unpackhi_epi16(d, zero)));
  const __m128i h = _mm_add_epi16(start, _mm_sub_epi16(_mm_xor_si128(part, down), down));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(light), _mm_srli_epi16(_mm_add_epi16(mx, mn), 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(chroma), c);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(hue), h);
}
#endif

void WhiteVolume::percentages(const uint8_t* rgb, int n, uint8_t* out) const {
  // Where each colour's factor lies, eight at a time, then the table reads: one pass per pixel
  // chains both, too long for the processor to overlap many pixels.
  constexpr int kStretch = 128;
  uint16_t light[kStretch], chroma[kStretch], hue[kStretch];
  for (int first = 0; first < n; first += kStretch) {
    const int m = std::min(kStretch, n - first);
    const uint8_t* px = rgb + size_t(first) * 3;
    int i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= m; i += 8) spots8(px + size_t(i) * 3, light + i, chroma + i, hue + i);
#endif
    for (; i < m; ++i) {
      const Spot s = spotOf(px + size_t(i) * 3);
      light[i] = s.light, chroma[i] = s.chroma, hue[i] = uint16_t(s.hueAt - uint32_t(s.light) * kHueSteps);
    }
    for (i = 0; i < m; ++i)
      out[first + i] = uint8_t(percentAt({uint32_t(light[i]) * kHueSteps + hue[i], uint8_t(light[i]), uint8_t(chroma[i])}));
  }
}

void WhiteVolume::scaleRun(const uint8_t* rgb, uint16_t* w, int n) const {
  constexpr int kStretch = 512;
  uint8_t percent[kStretch];
  for (int first = 0; first < n; first += kStretch) {
    const int m = std::min(kStretch, n - first);
    const uint8_t* px = rgb + size_t(first) * 3;
    percentages(px, m, percent);
    uint16_t* v = w + first;
    for (int i = 0; i < m; ++i) {
      const uint16_t scaled = scale(v[i], percent[i]);
      v[i] = isMarker(px + size_t(i) * 3) ? v[i] : scaled;
    }
  }
}

void WhiteVolume::apply(const uint8_t* rgb, uint16_t* w, int pixels) const {
  scaleRun(rgb, w + index_, pixels < 0 || pixels > width_ ? width_ : pixels);
}

namespace {
int loadTable(const std::string& name, Table& t) {
  const auto text = datafile::readWhole(driverFile(name), kMaxFileBytes);
  if (!text) return kErrOpen;
  return parse(*text, t);
}
}  // namespace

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
  FixedVolume(int w, int i, int l, int d, int r) : width(w), index(i), level(l), divisor(d), resolution(r) {}
  int width, index, level, divisor, resolution;
  Table table{};
};

}  // namespace vrn7::img::whitevolume

using namespace vrn7::img::whitevolume;
using vrn7::img::callStage;

extern "C" {

void* OpenSVW400Param(int width, int index, int level, _RESOLUTION resolution, signed char eco, int* err) {
  int e = kErrOpen;
  void* h = vrn7::img::failedHandle();
  try {
    if (auto v = open(width, index, level, resolution, eco != 0, &e)) h = v.release();
  } catch (...) {
    e = kErrOpen;
  }
  if (err) *err = e;
  return h;
}

int CloseSVW400Param(void* h) { return vrn7::img::adoptHandle<WhiteVolume>(h) ? 0 : kErrClose; }

int SVW400(void* h, unsigned char* rgb, unsigned short* w) {
  return callStage<WhiteVolume>(h, kErrHandle, kErrHandle, [&](WhiteVolume& v) {
    if (!rgb || !w) return kErrHandle;
    v.apply(rgb, w);
    return 0;
  });
}

void* OpenSVW800Param(int width, int index, int level, int divisor, _RESOLUTION resolution, int* err) {
  int dummy;
  if (!err) err = &dummy;
  if (divisor <= 0) {
    *err = kErrDivisor;
    return vrn7::img::failedHandle();
  }
  try {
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
    const double k = v.resolution != 0 ? (v.level - 400) / 400.0 : (v.level - 360) / 360.0;
    for (int i = 0; i < v.width; ++i) {
      const uint8_t* px = rgb + size_t(i) * 3;
      const int d = WhiteVolume::isMarker(px) ? 100 : uint8_t(factor(v.table, px[0], px[1], px[2]) - 100);
      const double x = double(w[v.index + i]) / v.divisor;
      const double out = d / 100.0 * x * k + x;
      w[v.index + i] = static_cast<uint16_t>(std::clamp(out, 0.0, 65535.0));
    }
    return 0;
  });
}

}  // extern "C"
