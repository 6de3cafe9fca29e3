// Colour conversion stage: the two objects' opens, the line conversion and the two chains.
#include "color_conversion.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "cpu_features.h"
#include "lut_adjust.h"
#include "simd_lanes.h"
#include "sv_result.h"
#include "trans_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vrn7::img::colorconv {
namespace {

// Turns 8-bit RGB lines into 16-bit ink planes in the order K, Y, C, M and, for white jobs, W,
// then calibrates, masks and limits them. A Conversion holds the adjusted colour table and a
// ColorMatch holds calibration, ink limit and white settings; converting an RGB line takes both.
// Lines that meet the conditions run block by block in one pass, the others stage by stage over
// the whole line, and the two routes have to keep the same order of steps. White lines read their
// key colours from a separately set RGB line, so setKeyRgb comes before the conversion. The C
// functions at the end wrap these calls in handles and error codes.
constexpr int kPlanesColour = 4;
constexpr int kPlanesWhite = 5;
constexpr uint16_t kInkFull = lut::kInkFull;
constexpr float kReduce = 0.95f;
constexpr double kReduceScale = 0.949999988079071;  // the single-precision 0.95

std::string pathOf(const char (&field)[kSvPathSize]) { return std::string(fieldText(field)); }

// The product is rounded to single precision before it is cut: 1000 gives 950, where the double
// product 949.99999 would be cut to 949.
int reduced(int v) { return static_cast<int>(static_cast<float>(v) * kReduce) & 0xFFFF; }

// The line buffer holds the planes the chain writes, `count` pixels from `index` and, when the
// transparent-colour or white-volume stage walks the whole width, those pixels too.
bool lineFits(const _LINE_ORDERING_DATA& line, int planes, int index, int count, int walkEnd) {
  if (!line.b16bit || !line.data16bit || line.colorNum < planes || index < 0 || count < 0) return false;
  for (int p = 0; p < planes; ++p)
    if (!line.data16bit[p]) return false;
  // The sum is taken in 64 bits, so a large index and count cannot overflow and pass the test.
  return int64_t{index} + count <= line.dataSize && walkEnd <= line.dataSize;
}

// These two stages start at cm.index and cover cm.width pixels whatever count the caller gives.
// With neither present the result is 0, which asks nothing more of the buffer.
int walkEnd(const ColorMatch& cm) { return cm.transColor || cm.whiteByColor ? cm.index + cm.width : 0; }

void clearPlanes(_LINE_ORDERING_DATA& line) {
  for (int p = 0; p < line.colorNum; ++p)
    if (line.data16bit[p]) std::memset(line.data16bit[p], 0, size_t(line.dataSize) * sizeof(uint16_t));
}

// clearPlanes for a one-pass chain that writes every pixel it walks in its first `written`
// planes: those planes cleared only outside the line's pixels (the chain clears the ones the
// mask hides), the others whole. Clearing the whole line first cost as much as a stage.
void clearUnwritten(_LINE_ORDERING_DATA& line, int written, int index, int count) {
  // The test skips empty ranges, such as the one before index 0, and keeps a negative length from
  // turning into a huge size.
  auto clear = [&](int p, int from, int to) {
    if (to > from) std::memset(line.data16bit[p] + from, 0, size_t(to - from) * sizeof(uint16_t));
  };
  for (int p = 0; p < line.colorNum; ++p) {
    if (!line.data16bit[p]) continue;
    if (p >= written) {
      clear(p, 0, line.dataSize);
    } else {
      // With index 10, count 100 and a buffer of 128, this clears 0..9 and 110..127.
      clear(p, 0, index);
      clear(p, index + count, line.dataSize);
    }
  }
}

// The hidden pixels from..to - 1 of a one-pass chain's line: nothing of them is written.
void clearHidden(uint16_t* const* planes, int written, int index, int from, int to) {
  for (int p = 0; p < written; ++p) std::memset(planes[p] + index + from, 0, size_t(to - from) * sizeof(uint16_t));
}

// Without colour matching: plain inversion, each ink on or off at half.
void directInversion(const uint8_t* rgb, uint16_t* const* planes, int count, int index, bool white) {
  // K is the smallest of the three inverted values and is taken out of the other inks before the
  // threshold. RGB 60, 120, 200 inverts to 195, 135, 55: K is 55 and off, C is 140 and on, M is 80
  // and off, Y is 0 and off. White is the opposite of K, so it is on here.
  for (int i = 0; i < count; ++i) {
    const int c0 = 255 - rgb[3 * i], m0 = 255 - rgb[3 * i + 1], y0 = 255 - rgb[3 * i + 2];
    const int k = std::min({c0, m0, y0});
    const size_t at = size_t(index) + size_t(i);
    auto on = [](int v) { return static_cast<uint16_t>(v >= 128 ? kInkFull : 0); };
    planes[0][at] = on(k);
    planes[1][at] = on(y0 - k);
    planes[2][at] = on(c0 - k);
    planes[3][at] = on(m0 - k);
    if (white) planes[4][at] = static_cast<uint16_t>(k < 128 ? kInkFull : 0);
  }
}

}  // namespace

uint16_t scaledWhite(const ColorMatch& cm, uint16_t w) {
  // Truncated like the system's integer cast, but never wrapped past 16 bits.
  int v = std::min(static_cast<int>(w * cm.whiteScale), 0xFFFF);
  // The maximum is tested first and the minimum only lifts values that are not 0, so a place
  // without white stays empty. With scale 0.5 and minimum 3000, 4000 becomes 2000 and is raised to
  // 3000, while 1 is cut to 0 and stays there. The vector versions must give the same results,
  // because one line can pass through all of them.
  if (v > cm.whiteMax)
    v = cm.whiteMax;
  else if (cm.whiteInType != WHITE_IN_WCMY && v != 0 && v < cm.whiteMin)
    v = cm.whiteMin;
  return static_cast<uint16_t>(v);
}

#if defined(__x86_64__)
namespace {
// scaleWhite's vector part eight at a time; the number of values done.
VRN7_AVX2 int scaleWhiteAvx2(const ColorMatch& cm, uint16_t* w, int count) {
  const __m256d scale = _mm256_set1_pd(cm.whiteScale);
  const __m256i top = _mm256_set1_epi32(0xFFFF), zero = _mm256_setzero_si256();
  const __m256i maxW = _mm256_set1_epi32(cm.whiteMax), minW = _mm256_set1_epi32(cm.whiteMin);
  const __m256i floorOn = _mm256_set1_epi32(cm.whiteInType != WHITE_IN_WCMY ? -1 : 0);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i x = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i)));
    // A register holds four doubles, so the eight values are multiplied in two halves. The
    // conversion truncates towards zero like the scalar cast.
    const __m128i lo = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(x)), scale));
    const __m128i hi = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(x, 1)), scale));
    __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    v = _mm256_min_epi32(v, top);
    // Marks lanes that are below the minimum but not 0; floorOn is all zero bits for
    // WHITE_IN_WCMY, which turns the raise off.
    const __m256i raise =
        _mm256_and_si256(floorOn, _mm256_andnot_si256(_mm256_cmpeq_epi32(v, zero), _mm256_cmpgt_epi32(minW, v)));
    // The outer blend tests the value from before the raise and wins over it, which matches the if
    // / else order in scaledWhite.
    v = _mm256_blendv_epi8(_mm256_blendv_epi8(v, minW, raise), maxW, _mm256_cmpgt_epi32(v, maxW));
    // The low 16 bits of each lane, as the cast keeps them.
    v = _mm256_and_si256(v, top);
    // The pack saturates, but the lanes are already within 0..0xFFFF, so it passes them unchanged.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i),
                     _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)));
  }
  return i;
}
}  // namespace
#endif

// The widest loop runs first and each narrower one goes on from i, down to the scalar loop for the
// last few values.
void scaleWhite(const ColorMatch& cm, uint16_t* w, int count) {
  int i = 0;
#if defined(__x86_64__)
  // The bound keeps the conversion to int in range: 65535 * 32768 = 2147450880 is still below
  // 2^31. A NaN scale fails the test as well and goes to the scalar loop.
  if (cm.whiteScale >= 0 && cm.whiteScale < 32768 && simdLevel() == SimdLevel::kAvx2) i = scaleWhiteAvx2(cm, w, count);
#endif
#if defined(__SSE2__)
  // Four at a time in double precision, the same products and truncation; for scales whose
  // products stay far inside the int range.
  if (cm.whiteScale >= 0 && cm.whiteScale < 32768) {
    const __m128d scale = _mm_set1_pd(cm.whiteScale);
    const __m128i top = _mm_set1_epi32(0xFFFF), zero = _mm_setzero_si128();
    const __m128i maxW = _mm_set1_epi32(cm.whiteMax), minW = _mm_set1_epi32(cm.whiteMin);
    const __m128i floorOn = _mm_set1_epi32(cm.whiteInType != WHITE_IN_WCMY ? -1 : 0);
    // Takes a where the mask bits are set and b elsewhere; SSE2 has no blend instruction of its
    // own.
    auto pick = [](__m128i mask, __m128i a, __m128i b) {
      return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    };
    for (; i + 4 <= count; i += 4) {
      const __m128i x = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + i)), zero);
      const __m128i lo = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(x), scale));
      // The conversion to double reads the two lowest lanes, so the shuffle first brings the upper
      // two down.
      const __m128i hi = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(x, 0xEE)), scale));
      __m128i v = _mm_unpacklo_epi64(lo, hi);
      v = pick(_mm_cmpgt_epi32(v, top), top, v);
      const __m128i raise =
          _mm_and_si128(floorOn, _mm_andnot_si128(_mm_cmpeq_epi32(v, zero), _mm_cmpgt_epi32(minW, v)));
      v = pick(_mm_cmpgt_epi32(v, maxW), maxW, pick(raise, minW, v));
      // The low 16 bits of each lane, as the cast keeps them.
      v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x08), 0x08);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(w + i), _mm_shuffle_epi32(v, 0x08));
    }
  }
#endif
  for (; i < count; ++i) w[i] = scaledWhite(cm, w[i]);
}

namespace {

constexpr int kChainBlock = 512;  // pixels per block of the one-pass chains

// Calls run(first, end) for each run of pixels the mask does not make fully transparent (the
// whole line without a mask) and clears the first `written` planes of the runs it does: a mask
// byte of 0 zeroes every plane of its pixel in either chain, and the ink limit keeps zeros.
template <typename Run>
void forVisibleRuns(const uint8_t* mask, int count, uint16_t* const* planes, int written, int index, Run run) {
  if (!mask) {
    if (count > 0) run(0, count);
    return;
  }
  int i = 0;
  // The mask 0, 0, 255, 128, 0 clears pixels 0 and 1, calls run(2, 4) and clears pixel 4. Partly
  // transparent pixels belong to a visible run and are dealt with later by maskRun.
  while (i < count) {
    const int from = i;
    while (i < count && mask[i] == 0) ++i;
    if (i > from) clearHidden(planes, written, index, from, i);
    const int first = i;
    // An opaque line is one run: its end found by the library's byte search.
    const void* hidden = first < count ? std::memchr(mask + first, 0, size_t(count - first)) : nullptr;
    i = hidden ? int(static_cast<const uint8_t*>(hidden) - mask) : count;
    if (i > first) run(first, i);
  }
}

// maskCmykwAt (colour: maskCmykAt) over n pixels from at, mask the first one's byte. Where eight
// mask bytes are all 255 the colour stays and full white only steps below 0xFF00: eight at a time.
template <bool kWhite>
void maskRun(uint16_t* const* planes, size_t at, const uint8_t* mask, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i opaque = _mm_set1_epi8(-1), bias = _mm_set1_epi16(static_cast<short>(0x8000));
  for (; i + 8 <= n; i += 8) {
    const __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask + i));
    // Only eight mask bytes were loaded, and the zeroed upper half never compares equal, so just
    // the low eight bits of the result count. One byte other than 255 sends the whole group
    // through the per-pixel functions.
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(m, opaque)) & 0xFF) != 0xFF) {
      for (int k = 0; k < 8; ++k) {
        if constexpr (kWhite)
          transfile::maskCmykwAt(planes, at + size_t(i + k), mask[i + k]);
        else
          transfile::maskCmykAt(planes, at + size_t(i + k), mask[i + k]);
      }
      continue;
    }
    if constexpr (kWhite) {
      auto* w = reinterpret_cast<__m128i*>(planes[4] + at + size_t(i));
      const __m128i v = _mm_loadu_si128(w);
      // Above 0x8000 unsigned is above 0 once the top bit is flipped; -1 there steps it down.
      const __m128i above = _mm_cmpgt_epi16(_mm_xor_si128(v, bias), _mm_setzero_si128());
      _mm_storeu_si128(w, _mm_add_epi16(v, above));
    }
  }
#endif
  for (; i < n; ++i) {
    if constexpr (kWhite)
      transfile::maskCmykwAt(planes, at + size_t(i), mask[i]);
    else
      transfile::maskCmykAt(planes, at + size_t(i), mask[i]);
  }
}

// The white chain of whiteChain in one pass over the line: block by block over the visible runs,
// each step a per-pixel map in the same order, so that a block's planes stay in the first-level
// cache between the steps. A literal one-pixel-at-a-time pass measured slower: the gathers of the
// calibration tables overlap better in short loops.
// For lines that are exactly the walk of the chain's stages (the pipeline's case).
bool fusedWhiteFits(const Conversion& conv, const ColorMatch& cm, int count, int index, bool noColourMatch) {
  // The key line must have been set, because fusedWhiteLine does arithmetic on its pointer without
  // a further test. A false result is no error: convertLine then takes the staged route.
  return !noColourMatch && cm.transColor && cm.transColor->rgb() && cm.transColor->hasTable() && count == cm.width &&
         index == cm.index && conv.lut->isCmykw;
}

void fusedWhiteLine(const Conversion& conv, ColorMatch& cm, const uint8_t* rgb, const uint8_t* mask, int count,
                    uint16_t* const* planes, int index) {
  const transcolor::TransColor& tc = *cm.transColor;
  const uint8_t* keyRgb = tc.rgb();  // the colour as given, before any grey copy
  const calibration::Calibration& cal = *cm.calibration;
  // With a transparent colour on, the two white tables were handed to transColor when the object
  // was opened, so W is left out of the lookup here.
  const int lastCalibrated = cm.transOn ? 3 : 4;
  const bool clearPure = !cm.transOn && cm.whiteInType == WHITE_IN_WCMYK;
  whitevolume::WhiteVolume* volume = cm.whiteByColor.get();
  const inklimit::InkLimit& limit = *cm.inkLimit;
  // Worked out once per line and shared by its blocks.
  const inklimit::Rule16 rule = inklimit::rule16(limit);
  forVisibleRuns(mask, count, planes, kPlanesWhite, index, [&](int runFirst, int runEnd) {
    for (int first = runFirst; first < runEnd; first += kChainBlock) {
      // Blocks are counted from the start of the run, so only the last one of a run can be
      // shorter.
      const int n = std::min(first + kChainBlock, runEnd) - first;
      const uint8_t* ink = rgb + size_t(first) * 3;
      const uint8_t* key = keyRgb + size_t(first) * 3;
      const size_t at = size_t(index) + size_t(first);
      lut::lineToCmykwWhole(*conv.lut, ink, planes, n, int(at));
      // Black-only jobs still need W from the full conversion. This call has to come second, so
      // that its result replaces the ink values just written.
      if (conv.blackOnly) lut::lineToK(*conv.lut, ink, planes, n, int(at));
      const bool anyPure = tc.keyAndWhiteRun(planes, at, key, n);
      for (int p = 0; p <= lastCalibrated; ++p) {
        uint16_t* v = planes[p] + at;
        const calibration::Table& t = cal.tables[size_t(p)];
        calibration::lookupRun(t, v, n);
      }
      uint16_t* w = planes[4] + at;
      // Has to follow the lookup, whose floored table can turn a W of 0 into the minimum, and
      // precede the scaling, which leaves 0 at 0.
      if (clearPure && anyPure)
        for (int i = 0; i < n; ++i)
          if (transcolor::TransColor::isPureWhite(key + size_t(i) * 3)) w[i] = 0;
      if (volume) volume->scaleRun(ink, w, n);
      scaleWhite(cm, w, n);
      // The fade follows scaleWhite, whose minimum would otherwise lift faded values again.
      if (tc.enabled())
        for (int i = 0; i < n; ++i) tc.fadeWhiteAt(w[i], key + size_t(i) * 3);
      if (mask) maskRun<true>(planes, at, mask + first, n);
      inklimit::limitRun16(rule, limit, planes, at, n);
    }
  });
}

// Covers the whole buffer, not just the line's pixels, so whatever lies outside them should have
// been cleared before. Returning 0 lets both chains end with this call.
int limitInk(const ColorMatch& cm, _LINE_ORDERING_DATA& line) {
  inklimit::limit16(*cm.inkLimit, line.data16bit, line.dataSize);
  return 0;
}

// The colour chain of colourChain the same way.
void fusedColourLine(const Conversion& conv, ColorMatch& cm, const uint8_t* rgb, const uint8_t* mask, int count,
                     uint16_t* const* planes, int index) {
  const calibration::Calibration& cal = *cm.calibration;
  const inklimit::InkLimit& limit = *cm.inkLimit;
  const inklimit::Rule16 rule = inklimit::rule16(limit);
  forVisibleRuns(mask, count, planes, kPlanesColour, index, [&](int runFirst, int runEnd) {
    for (int first = runFirst; first < runEnd; first += kChainBlock) {
      const int n = std::min(first + kChainBlock, runEnd) - first;
      const uint8_t* ink = rgb + size_t(first) * 3;
      const size_t at = size_t(index) + size_t(first);
      // The visible pixels were not cleared beforehand, so whichever call runs has to write the
      // four planes in full, zeros included.
      if (conv.blackOnly)
        lut::lineToK(*conv.lut, ink, planes, n, int(at));
      else
        lut::lineToCmyk(*conv.lut, ink, planes, n, int(at));
      for (int p = 0; p < 4; ++p) {
        uint16_t* v = planes[p] + at;
        const calibration::Table& t = cal.tables[size_t(p)];
        calibration::lookupRun(t, v, n);
      }
      // The mask comes before the limit, so the limit judges the ink that is left after masking.
      if (mask) maskRun<false>(planes, at, mask + first, n);
      inklimit::limitRun16(rule, limit, planes, at, n);
    }
  });
}

}  // namespace

// The adjustments change the table in place and build on each other, so their order matters:
// improve, chroma, brightness. A level of 0 skips its step. When one fails, the half-adjusted
// object is dropped, null is returned and the code is in err, which must not be null.
std::unique_ptr<Conversion> openConversion(const _OUTPUT_INFO& out, const _PRINT_INFO& print, int* err) {
  *err = 0;
  auto conv = std::make_unique<Conversion>();
  // White in grey switches the black grid on even when the job did not ask for it.
  conv->blackGrid = out.blackGridOn != 0 || out.whiteData.whiteInType == WHITE_IN_GREY;
  conv->whiteOn = out.whiteData.whiteOn != 0;
  conv->blackOnly = print.inkSet == kInkSetBlackOnly;
  conv->lut = lut::openInk(pathOf(out.lutPath), conv->whiteOn, conv->blackGrid, err);
  if (!conv->lut) return nullptr;
  lut::Lut& l = *conv->lut;
  if (out.improveLevel != 0) {
    auto curve = lutadjust::openImprove(pathOf(out.improvePath), out.improveLevel, err);
    if (!curve) return nullptr;
    lutadjust::adjustImprove(l, *curve, !conv->whiteOn);
  }
  if (out.chromaLevel != 0 && (*err = lutadjust::adjustChroma(l, out.chromaLevel)) < 0) return nullptr;
  if (out.brightnessLevel != 0 && (*err = lutadjust::adjustBrightness(l, out.brightnessLevel)) < 0) return nullptr;
  return conv;
}

// Builds what the chains need in order of dependence: white limits, calibration, ink limit, then
// the white stages that use the calibration tables. Colour jobs get neither transColor nor
// whiteByColor, and the chains test for these pointers.
std::unique_ptr<ColorMatch> openColorMatch(const _OUTPUT_INFO& out, int width, bool keepRgbCopy, int index, int* err) {
  *err = 0;
  const _WHITEDATA_TYPE& wd = out.whiteData;
  if (width <= 0 || index < 0) {
    *err = kErrMatchSize;
    return nullptr;
  }
  auto cm = std::make_unique<ColorMatch>();
  cm->width = width;
  cm->index = index;
  cm->whiteOn = wd.whiteOn != 0;
  if (cm->whiteOn) {
    // The white scale divides by the base: a job without one cannot print white.
    if (wd.whiteVolumeBase <= 0) {
      *err = kErrWhiteBase;
      return nullptr;
    }
    cm->whiteInType = wd.whiteInType;
    cm->whiteReduce = wd.whiteReduce != 0;
    cm->whiteMin = cm->whiteReduce ? reduced(wd.whiteMin) : wd.whiteMin;
    cm->whiteMax = cm->whiteReduce ? reduced(wd.whiteMax) : wd.whiteMax;
    cm->transOn = out.transColorOn != 0;
  }
  cm->cmykInputCalibrated = out.cmykInputCalibrated != 0;

  calibration::Settings cs;
  cs.cyan = out.cyanBalance, cs.magenta = out.magentaBalance, cs.yellow = out.yellowBalance,
  cs.black = out.blackBalance;
  cs.withWhite = cm->whiteOn;
  cs.whiteLevel = wd.whiteCalLevel;
  // The table floor takes the minimum before reduction, since whiteScale applies the reduction
  // later. The limits in cm are compared after that scaling and are therefore reduced here
  // already.
  cs.whiteMin = static_cast<uint16_t>(wd.whiteMin);
  // WHITE_IN_WCMY goes without a floor in both places: in the calibration table through this flag,
  // and in scaledWhite through the type itself.
  cs.whiteInType1 = wd.whiteInType == WHITE_IN_WCMY;
  cs.whiteNoFloor = out.whiteNoFloor != 0;
  cs.normalise = true;
  cm->calibration = calibration::open(pathOf(out.calibrationPath), cs, err);
  if (!cm->calibration) return nullptr;

  cm->inkLimit = inklimit::open(out.inkLimitPercent, true, out.inkLimitBlackFactor);
  if (!cm->inkLimit) {
    *err = inklimit::kErrOpen;
    return nullptr;
  }
  if (cm->whiteOn) {
    // Created for white jobs even when no transparent colour is set, because whiteChain also
    // relies on it for keyAndWhite and for clearing pure white.
    cm->transColor = std::make_unique<transcolor::TransColor>(
        out.transColorOn != 0, uint32_t(out.transColor), out.transTolerance, index, width, keepRgbCopy, wd.whiteInType);
    if (cm->transOn)
      cm->transColor->setTables(cm->calibration->tables[calibration::kForTrans].data(),
                                cm->calibration->tables[calibration::kNoTrans].data());
    if (wd.whiteByColorOn >= 1) {
      cm->whiteByColor = whitevolume::open(width, index, wd.whiteVolumeLevel, out.resolution, wd.ecoMode != 0, err);
      if (!cm->whiteByColor) return nullptr;
    }
    // A volume of 80 on a base of 100 gives 0.8, or about 0.76 with the reduction.
    cm->whiteScale = double(wd.whiteVolume) / double(wd.whiteVolumeBase);
    if (cm->whiteReduce) cm->whiteScale *= kReduceScale;
  }
  return cm;
}

int whiteChain(ColorMatch& cm, const uint8_t* rgb, const uint8_t* mask, int count, _LINE_ORDERING_DATA& line, int index,
               bool noColourMatch) {
  if (!cm.transColor) return transcolor::kErrHandle;
  // A count below cm.width is accepted, but the buffer must still hold the full width, which
  // keying and white volume walk regardless.
  if (count > cm.width || !lineFits(line, kPlanesWhite, index, count, walkEnd(cm))) return kErrLine;
  uint16_t* const* planes = line.data16bit;
  if (int r = cm.transColor->keyAndWhite(planes); r < 0) return r;
  if (cm.transOn) {
    calibration::apply(*cm.calibration, planes, 0, 3, count, index);
  } else {
    calibration::apply(*cm.calibration, planes, 0, 4, count, index);
    // The floored white table turned W = 0 into the minimum: pure white gets none again.
    if (cm.whiteInType == WHITE_IN_WCMYK) cm.transColor->clearPureWhite(planes);
  }
  if (cm.whiteByColor) {
    // The line's own rgb is needed only for white volume by colour; a caller without that stage
    // may pass null.
    if (!rgb) return kErrLine;
    cm.whiteByColor->apply(rgb, planes[4]);
  }
  scaleWhite(cm, planes[4] + index, count);
  // Kept behind scaleWhite so that the minimum does not act on faded values.
  cm.transColor->fadeWhite(planes);
  if (mask) SVApplyTransFileCMYKW(line.data16bit, const_cast<uint8_t*>(mask), count, index);
  // Without colour matching only the ink limit is left out; calibration and mask have already been
  // applied.
  if (noColourMatch) return 0;
  return limitInk(cm, line);
}

int colourChain(ColorMatch& cm, const uint8_t* mask, int count, _LINE_ORDERING_DATA& line, int index,
                bool noColourMatch) {
  // No stage of this chain walks cm.width, hence the walk end of 0.
  if (count > cm.width || !lineFits(line, kPlanesColour, index, count, 0)) return kErrLine;
  calibration::apply(*cm.calibration, line.data16bit, 0, 3, count, index);
  if (mask) SVApplyTransFileCMYK(line.data16bit, const_cast<uint8_t*>(mask), count, index);
  if (noColourMatch) return 0;
  return limitInk(cm, line);
}

int convertLine(Conversion& conv, ColorMatch* cm, const uint8_t* rgb, const uint8_t* mask, int count,
                _LINE_ORDERING_DATA& line, int index, bool noColourMatch) {
  const int planes = conv.whiteOn ? kPlanesWhite : kPlanesColour;
  if ((count > 0 && !rgb) || !lineFits(line, planes, index, count, 0)) return kErrConvLine;
  if (!cm) return kErrChain;
  // The table must have been opened for the same kind of job, because the conversions below read
  // it as CMYK or CMYKW.
  if ((conv.whiteOn && !conv.lut->isCmykw) || (!conv.whiteOn && !conv.lut->isCmyk)) return kErrConvert;
  uint16_t* const* p = line.data16bit;
  if (conv.whiteOn && fusedWhiteFits(conv, *cm, count, index, noColourMatch) &&
      lineFits(line, kPlanesWhite, index, count, walkEnd(*cm))) {
    // A cheaper clear is enough, since the one-pass chain itself writes or clears each pixel of
    // the line in these planes.
    clearUnwritten(line, kPlanesWhite, index, count);
    fusedWhiteLine(conv, *cm, rgb, mask, count, p, index);
    return 0;
  }
  // Unlike the white case, the line may be shorter than cm->width or start at another index, as
  // nothing here depends on the walk of the white stages.
  if (!conv.whiteOn && !noColourMatch && count <= cm->width && lineFits(line, kPlanesColour, index, count, 0)) {
    clearUnwritten(line, kPlanesColour, index, count);
    fusedColourLine(conv, *cm, rgb, mask, count, p, index);
    return 0;
  }
  // The staged route clears the whole buffer, because its ink limit later runs over dataSize
  // pixels and zeros must be there outside the line.
  clearPlanes(line);
  if (noColourMatch) {
    directInversion(rgb, p, count, index, conv.whiteOn);
  } else if (conv.whiteOn) {
    lut::lineToCmykw(*conv.lut, rgb, p, count, index);
    if (conv.blackOnly) lut::lineToK(*conv.lut, rgb, p, count, index);
  } else if (conv.blackOnly) {
    lut::lineToK(*conv.lut, rgb, p, count, index);
  } else {
    lut::lineToCmyk(*conv.lut, rgb, p, count, index);
  }
  return conv.whiteOn ? whiteChain(*cm, rgb, mask, count, line, index, noColourMatch)
                      : colourChain(*cm, mask, count, line, index, noColourMatch);
}

// Does nothing for colour jobs, which have no transColor.
void setKeyRgb(ColorMatch& cm, const uint8_t* rgb) {
  if (cm.transColor) cm.transColor->setRgb(rgb);
}

int cmykInputLine(ColorMatch& cm, const uint8_t* cmyk, int count, _LINE_ORDERING_DATA& line, int index) {
  // A missing input line is a success: it is flagged in bNULL and the planes keep their old
  // contents.
  if (!cmyk) {
    line.bNULL = 1;
    return 0;
  }
  if (count > cm.width || !lineFits(line, kPlanesColour, index, count, 0)) return kErrLine;
  line.bNULL = 0;
  clearPlanes(line);
  static constexpr int kPlaneOf[4] = {2, 3, 1, 0};  // C, M, Y, K bytes
  // Input bytes are inverted, so 0 is full ink. A shift of 4 gives 255 << 4 = 4080, the last index
  // of the calibration tables; a shift of 8 gives 255 << 8 = 0xFF00, full scale with no table.
  // Byte 55 thus becomes 200 and then 3200 or 51200.
  const int shift = cm.cmykInputCalibrated ? 4 : 8;
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 4; ++c)
      line.data16bit[kPlaneOf[c]][index + i] = static_cast<uint16_t>((255 - cmyk[4 * i + c]) << shift);
  if (cm.cmykInputCalibrated) calibration::apply(*cm.calibration, line.data16bit, 0, 3, line.dataSize, 0);
  return 0;
}

}  // namespace vrn7::img::colorconv

using namespace vrn7::img::colorconv;
using vrn7::img::adoptHandle;
using vrn7::img::callStage;
using vrn7::img::failedHandle;
using vrn7::img::handleOf;

namespace {
template <typename F>
int onConv(void* h, int badHandle, F&& f) noexcept {
  // The bad-handle code differs from one exported function to the next, so callers can tell which
  // call refused the handle.
  return callStage<Conversion>(h, badHandle, kErrConvFailed, std::forward<F>(f));
}
template <typename F>
int onCm(void* h, int badHandle, F&& f) noexcept {
  return callStage<ColorMatch>(h, badHandle, kErrMatchFailed, std::forward<F>(f));
}
bool planesGiven(unsigned short** planes) {
  // Five pointers are read, so the caller's array must have five entries.
  return planes && std::none_of(planes, planes + 5, [](auto* p) { return !p; });
}

// A line buffer over one pixel of caller planes, for the white-volume patches.
struct OnePixel {
  // The line points at this array inside the object itself, so a OnePixel must not be copied or
  // outlive its scope. The pointers are the caller's, so results land directly in the caller's
  // planes.
  unsigned short* planes[5];
  _LINE_ORDERING_DATA line{};
  explicit OnePixel(unsigned short** p) {
    std::copy(p, p + 5, planes);
    line.colorNum = 5;
    line.dataSize = 1;
    line.b16bit = 1;
    line.data16bit = planes;
  }
};

// The one-pixel chain: no white scaling, no fade, no mask.
int patchChain(ColorMatch& cm, const uint8_t* rgb, _LINE_ORDERING_DATA& line) {
  // The buffer has a single element, while the stages address pixels from cm.index, so any other
  // index would fall outside it.
  if (!cm.transColor || cm.index != 0) return kErrChain;
  uint16_t* const* p = line.data16bit;
  // This replaces the key line set earlier; setKeyRgb has to be called again before the next full
  // line.
  cm.transColor->setRgb(rgb);
  if (int r = cm.transColor->keyAndWhite(p, 1); r < 0) return r;
  vrn7::img::calibration::apply(*cm.calibration, p, 0, 4, 1, 0);
  if (cm.whiteInType == WHITE_IN_WCMYK) cm.transColor->clearPureWhite(p, 1);
  if (cm.whiteByColor) cm.whiteByColor->apply(rgb, p[4], 1);
  vrn7::img::inklimit::limit16(*cm.inkLimit, p, 1);
  return 0;
}
}  // namespace

extern "C" {

void* OpenSV_RGB8toCMYK16Param(_OUTPUT_INFO out, _PRINT_INFO print, int* err) {
  int e = 0;
  std::unique_ptr<Conversion> conv;
  try {
    conv = openConversion(out, print, &e);
  } catch (...) {
    e = kErrConvFailed;
  }
  if (err) *err = e;
  // Ownership passes to the caller until the close function adopts the handle again.
  return conv ? static_cast<void*>(conv.release()) : failedHandle();
}

int CloseSV_RGB8toCMYK16Param(void* h) { return adoptHandle<Conversion>(h) ? 0 : kErrConvClose; }

int SV_RGB8toCMYK16(void* h, unsigned char* rgb, unsigned char* maskLine, int count, _LINE_ORDERING_DATA* line,
                    int index, int /*spare*/, signed char noColourMatch, void* colourMatch) {
  return onConv(h, kErrConvert, [&](Conversion& conv) {
    if (!line) return kErrConvLine;
    // A colourMatch handle that is not recognised arrives as null, and convertLine answers with
    // kErrChain.
    return convertLine(conv, handleOf<ColorMatch>(colourMatch), rgb, maskLine, count, *line, index, noColourMatch != 0);
  });
}

int SV_RGB8toCMYK16_MakeWhiteVolPatch(void* h, unsigned char* rgb, unsigned short** planes, void* colourMatch) {
  return onConv(h, kErrConvert, [&](Conversion& conv) {
    if (!rgb || !planesGiven(planes)) return kErrConvLine;
    if (!conv.lut->isCmykw) return kErrConvert;
    ColorMatch* cm = handleOf<ColorMatch>(colourMatch);
    if (!cm) return kErrChain;
    for (int p = 0; p < 5; ++p) planes[p][0] = 0;
    vrn7::img::lut::lineToCmykw(*conv.lut, rgb, planes, 1, 0);
    OnePixel px(planes);
    const int r = patchChain(*cm, rgb, px.line);
    // A pure white patch ends with no ink in the five planes, whatever the chain wrote; the
    // chain's own clearing applies only to WHITE_IN_WCMYK.
    if (rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255)
      for (int p = 0; p < 5; ++p) planes[p][0] = 0;
    return r;
  });
}

void* OpenSVColorMatchParam(_OUTPUT_INFO out, int width, signed char keepRgbCopy, int* err, int index,
                            signed char* /*spareOut*/) {
  int e = 0;
  std::unique_ptr<ColorMatch> cm;
  try {
    cm = openColorMatch(out, width, keepRgbCopy != 0, index, &e);
  } catch (...) {
    e = kErrMatchFailed;
  }
  if (err) *err = e;
  return cm ? static_cast<void*>(cm.release()) : failedHandle();
}

int CloseSVColorMatchParam(void* h) { return adoptHandle<ColorMatch>(h) ? 0 : kErrMatchClose; }

int SVSetRGBData_ForTransColor(void* h, unsigned char* rgb) {
  return onCm(h, kErrSetRgb, [&](ColorMatch& cm) {
    setKeyRgb(cm, rgb);
    return 0;
  });
}

// Expects planes that already hold converted ink values, and the key line set through
// SVSetRGBData_ForTransColor.
int SVColorMatch_OnlyTR_Cal_InKLimit(void* h, unsigned char* rgb, unsigned char* maskLine, int count,
                                     _LINE_ORDERING_DATA* line, int index, int /*spare*/, signed char noColourMatch) {
  return onCm(h, kErrChain, [&](ColorMatch& cm) {
    if (!line) return kErrLine;
    return whiteChain(cm, rgb, maskLine, count, *line, index, noColourMatch != 0);
  });
}

int SVColorMatch_Only_Cal_InKLimit(void* h, unsigned char* /*rgb*/, unsigned char* maskLine, int count,
                                   _LINE_ORDERING_DATA* line, int index, int /*spare*/, signed char noColourMatch) {
  return onCm(h, kErrChain, [&](ColorMatch& cm) {
    if (!line) return kErrLine;
    return colourChain(cm, maskLine, count, *line, index, noColourMatch != 0);
  });
}

int SVColorMatch_OnlyTR_Cal_InKLimit_MakeWhiteVolPatch(void* h, unsigned char* rgb, unsigned short** planes) {
  return onCm(h, kErrChain, [&](ColorMatch& cm) {
    if (!rgb || !planesGiven(planes)) return kErrLine;
    // Unlike the patch function of the conversion object, this neither clears nor converts: the
    // planes must already hold the pixel's ink values.
    OnePixel px(planes);
    return patchChain(cm, rgb, px.line);
  });
}

int SVColorMatch_CMYKInput(void* h, unsigned char* cmyk, int count, _LINE_ORDERING_DATA* line, int index) {
  return onCm(h, kErrCmykInput, [&](ColorMatch& cm) {
    if (!line) return kErrLine;
    return cmykInputLine(cm, cmyk, count, *line, index);
  });
}

}  // extern "C"
