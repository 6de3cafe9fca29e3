// Tiravoln and Variable error diffusion.
#include "error_diffusion.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "cpu_features.h"
#include "halftone_tables.h"
#include "sv_result.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vrn7::img {
namespace {

constexpr int kMaxWidth = 1 << 24;        // keeps 2 x width + 16 and the byte offsets far from overflow
constexpr std::int32_t kFull = 0xFF0000;  // 255.0: the ink of one dot
constexpr int kFullSample = 0xFF00;
constexpr int kWalkMask = kThreOkSize - 1;
constexpr int kSeedMask = 255;

// Variable's blank pixels decay instead of reseeding: -149.0, and 153.0 back (+4.0 in all) where
// the error already lies below -3.0.
constexpr std::int32_t kBlankFloor = -0x30000;  // -3.0
constexpr std::int32_t kBlankDrop = 0x950000;   // 149.0
constexpr std::int32_t kBlankLift = 0x990000;   // 153.0
inline std::int32_t blankDecay(std::int32_t v) {
  return v < kBlankFloor ? v + (kBlankLift - kBlankDrop) : v - kBlankDrop;
}

// Inputs above full ink are full ink: they would only pile up error without another dot.
inline int clampSample(std::uint16_t s) { return s > kFullSample ? kFullSample : s; }

inline std::uint32_t walkStart(std::uint32_t seed) { return (seed >> 19) & 0xFFFu; }

// The walk's thresholds and the seeds already on the 16.16 scale.
constexpr int kBlockPixels = 8;

struct Scaled {
  // The walk once round and its first eight steps again, so that eight steps from any start
  // can be read in one go.
  std::array<std::int32_t, kThreOkSize + kBlockPixels> threshold;
  std::array<std::int32_t, kSeedMask + 1> seed;
};
const Scaled& scaled() {
  static const Scaled t = [] {
    Scaled s{};
    for (int i = 0; i < kThreOkSize + kBlockPixels; ++i)
      s.threshold[size_t(i)] = static_cast<std::int32_t>(THREOK[i & kWalkMask]) * 65536;
    for (int i = 0; i <= kSeedMask; ++i) s.seed[size_t(i)] = static_cast<std::int32_t>(INITERR[i]) * 65536;
    return s;
  }();
  return t;
}

#if defined(__SSE2__)
// The four colour planes of a line side by side, one plane per 32-bit lane, when all four run the
// same way: a pixel's arithmetic is done once for the four planes, no branch depends on a dot,
// and the four error chains overlap. The error rows of the four planes are kept lane by lane
// (element j of plane k at 4 j + k), so a pixel's rows are one load and one store. Bit for bit
// the per-plane loop of ErrorDiffusion::core.
struct ColourLanes {
  std::int32_t* rows;  // the four planes' rows, lane by lane
  int cur = 0;
  int prev = 0;
  const std::uint16_t* in[4];
  std::uint8_t* out[4];
  int idx[4];
  int b[4];
};

inline __m128i blend(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// Samples of pixels x .. x + 7 of the four planes, clamped to full ink, pixel by pixel as four
// 32-bit lanes.
inline void transposeSamples(const std::uint16_t* const* in, int x, __m128i (&px)[8]) {
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[0] + x));
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[1] + x));
  __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[2] + x));
  __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[3] + x));
  const __m128i zero = _mm_setzero_si128();
  // min(s, 0xFF00): full ink at most.
  const __m128i full = _mm_set1_epi16(static_cast<short>(kFullSample));
  a = _mm_sub_epi16(a, _mm_subs_epu16(a, full));
  b = _mm_sub_epi16(b, _mm_subs_epu16(b, full));
  c = _mm_sub_epi16(c, _mm_subs_epu16(c, full));
  d = _mm_sub_epi16(d, _mm_subs_epu16(d, full));
  const __m128i abLo = _mm_unpacklo_epi16(a, b), abHi = _mm_unpackhi_epi16(a, b);
  const __m128i cdLo = _mm_unpacklo_epi16(c, d), cdHi = _mm_unpackhi_epi16(c, d);
  const __m128i p01 = _mm_unpacklo_epi32(abLo, cdLo), p23 = _mm_unpackhi_epi32(abLo, cdLo);
  const __m128i p45 = _mm_unpacklo_epi32(abHi, cdHi), p67 = _mm_unpackhi_epi32(abHi, cdHi);
  px[0] = _mm_unpacklo_epi16(p01, zero), px[1] = _mm_unpackhi_epi16(p01, zero);
  px[2] = _mm_unpacklo_epi16(p23, zero), px[3] = _mm_unpackhi_epi16(p23, zero);
  px[4] = _mm_unpacklo_epi16(p45, zero), px[5] = _mm_unpackhi_epi16(p45, zero);
  px[6] = _mm_unpacklo_epi16(p67, zero), px[7] = _mm_unpackhi_epi16(p67, zero);
}

inline __m128i samplesAt(const std::uint16_t* const* in, int x) {
  __m128i s = _mm_setzero_si128();
  s = _mm_insert_epi16(s, in[0][x], 0);
  s = _mm_insert_epi16(s, in[1][x], 2);
  s = _mm_insert_epi16(s, in[2][x], 4);
  s = _mm_insert_epi16(s, in[3][x], 6);
  return _mm_sub_epi16(s, _mm_subs_epu16(s, _mm_set1_epi32(kFullSample)));
}

// Rows r0..r3 of four 32-bit values as their columns.
inline void transpose4(__m128i r0, __m128i r1, __m128i r2, __m128i r3, __m128i* col) {
  const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
  const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
  col[0] = _mm_unpacklo_epi64(t0, t1), col[1] = _mm_unpackhi_epi64(t0, t1);
  col[2] = _mm_unpacklo_epi64(t2, t3), col[3] = _mm_unpackhi_epi64(t2, t3);
}

// Variable: light ink leans on the neighbour in the line, half, quarter or eighth of the error
// above by exclusive masks of the sample.
inline __m128i variableLean(__m128i n, __m128i u, __m128i s) {
  const __m128i overHalf = _mm_cmpgt_epi32(s, _mm_set1_epi32(512));
  const __m128i over32 = _mm_cmpgt_epi32(s, _mm_set1_epi32(32));
  const __m128i mQuarter = _mm_andnot_si128(overHalf, over32);
  const __m128i half = _mm_srai_epi32(_mm_add_epi32(n, u), 1);
  const __m128i quarter = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_add_epi32(n, n), n), u), 2);
  const __m128i eighth = _mm_srai_epi32(_mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(n, 3), n), u), 3);
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(overHalf, half), _mm_and_si128(mQuarter, quarter)),
                      _mm_andnot_si128(over32, eighth));
}

// The blank decay of the lanes in `where` (all ones or zero each); the others keep v.
inline __m128i blankDecay(__m128i v, __m128i where) {
  const __m128i drop = _mm_and_si128(where, _mm_set1_epi32(-kBlankDrop));
  const __m128i lift = _mm_and_si128(where, _mm_set1_epi32(kBlankLift));
  return _mm_add_epi32(_mm_add_epi32(v, drop), _mm_and_si128(_mm_cmpgt_epi32(_mm_set1_epi32(kBlankFloor), v), lift));
}

// Variable's threshold: the walk's plus s / 320, as (s >> 6) / 5 (exact up to full ink).
inline __m128i variableThreshold(__m128i walk, __m128i s) {
  const __m128i fifth = _mm_mulhi_epu16(_mm_srli_epi32(s, 6), _mm_set1_epi32(13120));
  return _mm_add_epi32(walk, _mm_slli_epi32(fifth, 16));
}

inline __m128i loadLanes(const std::int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storeLanes(std::int32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// One line of the four colour planes through their lanes. The running state (the neighbour's
// error, each plane's place in the walk and in the seeds, the byte being built) is kept in the
// object, which the steps of a line share.
template <EdFamily kFamily, bool kForward>
class ColourLine {
 public:
  ColourLine(ColourLanes& l, int width)
      : l_(l),
        width_(width),
        whole_(width / 8 * 8),
        threshold_(scaled().threshold.data()),
        seeds_(scaled().seed.data()),
        cur_(l.rows + 4 * l.cur),
        prev_(l.rows + 4 * l.prev),
        n_(loadLanes(cur_ + 4 * (2 * (kForward ? 0 : width - 1) + kNear))),
        idx_(_mm_setr_epi32(l.idx[0], l.idx[1], l.idx[2], l.idx[3])),
        seed_(_mm_setr_epi32(l.b[0], l.b[1], l.b[2], l.b[3])) {}

  // Whole bytes take their samples eight pixels at a time; the partial byte at the line's end
  // (last going forward, first going back) one pixel at a time.
  void run() {
    if constexpr (kForward) {
      for (int x = 0; x < whole_; x += 8) wholeByte(x);
      partialByte();
    } else {
      partialByte();
      for (int x = whole_ - 8; x >= 0; x -= 8) wholeByte(x);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(l_.idx), idx_);
    _mm_store_si128(reinterpret_cast<__m128i*>(lane_), seed_);
    for (int k = 0; k < 4; ++k) l_.b[k] = lane_[k];
  }

 private:
  static constexpr int kNear = kForward ? -2 : 2;

  // A pixel's error, and all ones in the lanes that make a dot.
  struct Diffused {
    __m128i error;
    __m128i dot;
  };

  // Pixel x from its clamped samples; `given` holds the walk's thresholds when the caller read
  // them for a whole byte (and moves the walk on itself), else they are read here. kInterior when
  // no sample of the pixel is blank or full ink: the steps for those fall away.
  template <bool kInterior>
  void pixel(int x, __m128i s, const __m128i* given) {
    const __m128i u = loadLanes(prev_ + 8 * x);
    Diffused d;
    if constexpr (kInterior) {
      d = interiorPixel(s, u, *given);
    } else if constexpr (kFamily == EdFamily::kTiravoln) {
      d = tiravolnPixel(s, u, given);
    } else {
      d = variablePixel(s, u, given);
    }
    n_ = d.error;
    storeLanes(cur_ + 8 * x, d.error);
    // Each pixel's bit is shifted in from the side its byte starts on (dot is all ones or zero).
    if constexpr (kForward) {
      acc_ = _mm_sub_epi32(_mm_add_epi32(acc_, acc_), d.dot);
    } else {
      acc_ = _mm_or_si128(_mm_srli_epi32(acc_, 1), _mm_and_si128(d.dot, _mm_set1_epi32(0x80)));
    }
  }

  Diffused interiorPixel(__m128i s, __m128i u, __m128i walk) const {
    const __m128i s8 = _mm_slli_epi32(s, 8);
    __m128i thr = walk, v;
    if constexpr (kFamily == EdFamily::kTiravoln) {
      v = _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(n_, u), 1), s8);
    } else {
      thr = variableThreshold(thr, s);
      v = _mm_add_epi32(variableLean(n_, u, s), s8);
    }
    const __m128i below = _mm_cmpgt_epi32(thr, v);
    return {_mm_sub_epi32(v, _mm_andnot_si128(below, _mm_set1_epi32(kFull))),
            _mm_andnot_si128(below, _mm_set1_epi32(-1))};
  }

  // The walk's thresholds at each plane's place, unless the byte's were given.
  __m128i walkAt(const __m128i* given) const {
    if (given) return *given;
    return _mm_setr_epi32(threshold_[_mm_extract_epi16(idx_, 0)], threshold_[_mm_extract_epi16(idx_, 2)],
                          threshold_[_mm_extract_epi16(idx_, 4)], threshold_[_mm_extract_epi16(idx_, 6)]);
  }

  // Tiravoln: full ink always dots; a blank pixel never does and takes the next seed as its error.
  Diffused tiravolnPixel(__m128i s, __m128i u, const __m128i* given) {
    const __m128i one = _mm_set1_epi32(1);
    const __m128i walk = walkAt(given);
    const __m128i isFull = _mm_cmpeq_epi32(s, _mm_set1_epi32(kFullSample));
    const __m128i isBlank = _mm_cmpeq_epi32(s, _mm_setzero_si128());
    const __m128i v = _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(n_, u), 1), _mm_slli_epi32(s, 8));
    const __m128i hit = _mm_andnot_si128(_mm_cmpgt_epi32(walk, v), _mm_set1_epi32(-1));
    const __m128i dot = _mm_or_si128(isFull, _mm_andnot_si128(isBlank, hit));
    const __m128i inked = _mm_sub_epi32(v, _mm_and_si128(dot, _mm_set1_epi32(kFull)));
    const __m128i seeded = _mm_setr_epi32(seeds_[_mm_extract_epi16(seed_, 0)], seeds_[_mm_extract_epi16(seed_, 2)],
                                          seeds_[_mm_extract_epi16(seed_, 4)], seeds_[_mm_extract_epi16(seed_, 6)]);
    seed_ = _mm_and_si128(_mm_add_epi32(seed_, _mm_and_si128(isBlank, one)), _mm_set1_epi32(kSeedMask));
    if (!given) idx_ = _mm_and_si128(_mm_add_epi32(idx_, _mm_andnot_si128(isFull, one)), _mm_set1_epi32(kWalkMask));
    return {blend(isBlank, seeded, inked), dot};
  }

  // Variable: a blank pixel never dots, a full one always; the rest where the error reaches the
  // threshold.
  Diffused variablePixel(__m128i s, __m128i u, const __m128i* given) {
    const __m128i allOnes = _mm_set1_epi32(-1);
    const __m128i walk = walkAt(given);
    const __m128i isFull = _mm_cmpeq_epi32(s, _mm_set1_epi32(kFullSample));
    const __m128i isBlank = _mm_cmpeq_epi32(s, _mm_setzero_si128());
    // Everything that does not depend on the neighbour first, so that the chain from one
    // pixel's error to the next is short.
    const __m128i thr = variableThreshold(walk, s);
    const __m128i lean = variableLean(n_, u, s);
    const __m128i notBlank = _mm_andnot_si128(isBlank, allOnes);
    const __m128i inkIfFull = _mm_and_si128(isFull, _mm_set1_epi32(kFull));
    const __m128i inkIfHit = _mm_and_si128(notBlank, _mm_set1_epi32(kFull));
    __m128i v = _mm_add_epi32(lean, _mm_slli_epi32(s, 8));
    const __m128i below = _mm_cmpgt_epi32(thr, v);
    const __m128i dot = _mm_or_si128(isFull, _mm_andnot_si128(below, notBlank));
    const __m128i taken = _mm_or_si128(inkIfFull, _mm_andnot_si128(below, inkIfHit));
    // Blank runs decay instead of reseeding.
    v = _mm_sub_epi32(blankDecay(v, isBlank), taken);
    if (!given)
      idx_ = _mm_and_si128(_mm_add_epi32(idx_, _mm_andnot_si128(_mm_or_si128(isFull, isBlank), _mm_set1_epi32(1))),
                           _mm_set1_epi32(kWalkMask));
    return {v, dot};
  }

  // The byte of pixel x goes out to each plane's line; bits: its pixels (fewer in a short last byte).
  void flush(int x, int bits) {
    if (kForward && bits < 8) acc_ = _mm_sll_epi32(acc_, _mm_cvtsi32_si128(8 - bits));  // a short last byte
    _mm_store_si128(reinterpret_cast<__m128i*>(lane_), acc_);
    for (int k = 0; k < 4; ++k) l_.out[k][x >> 3] = static_cast<std::uint8_t>(lane_[k]);
    acc_ = _mm_setzero_si128();
  }

  void partialByte() {
    if (whole_ == width_) return;
    for (int k = 0; k < width_ - whole_; ++k) {
      const int x = kForward ? whole_ + k : width_ - 1 - k;
      pixel<false>(x, samplesAt(l_.in, x), nullptr);
    }
    flush(whole_, width_ - whole_);
  }

  // Variable, a byte blank in all four planes (a transparent run): no dot, the walk stays, and
  // each error is the blank decay of the weighted eighth, the same steps as in variablePixel().
  void blankByte(int x) {
    auto blank = [&](int k) {
      const __m128i u = loadLanes(prev_ + 8 * k);
      const __m128i v = _mm_srai_epi32(_mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(n_, 3), n_), u), 3);
      n_ = blankDecay(v, _mm_set1_epi32(-1));
      storeLanes(cur_ + 8 * k, n_);
    };
    if constexpr (kForward) {
      for (int k = 0; k < 8; ++k) blank(x + k);
    } else {
      for (int k = 7; k >= 0; --k) blank(x + k);
    }
    for (int k = 0; k < 4; ++k) l_.out[k][x >> 3] = 0;
  }

  static bool allBlank(const __m128i (&px)[8]) {
    __m128i any = _mm_or_si128(_mm_or_si128(px[0], px[1]), _mm_or_si128(px[2], px[3]));
    any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(px[4], px[5]), _mm_or_si128(px[6], px[7])));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xFFFF;
  }

  void wholeByte(int x) {
    __m128i px[8];
    transposeSamples(l_.in, x, px);
    if constexpr (kFamily == EdFamily::kVariable) {
      if (allBlank(px)) {
        blankByte(x);
        return;
      }
    }
    // The walk moves on at every pixel that is neither full nor (Variable) blank. When each
    // plane moves at all eight pixels of the byte or at none, the thresholds of the byte are
    // eight steps in a row from each plane's place: read at once, not pixel by pixel (a plane
    // that does not move reads eight it does not use).
    const __m128i allOnes = _mm_set1_epi32(-1);
    __m128i all = allOnes, any = _mm_setzero_si128(), edge = _mm_setzero_si128();
    for (const __m128i& s : px) {
      const __m128i full = _mm_cmpeq_epi32(s, _mm_set1_epi32(kFullSample));
      const __m128i fullOrBlank = _mm_or_si128(full, _mm_cmpeq_epi32(s, _mm_setzero_si128()));
      const __m128i still = kFamily == EdFamily::kVariable ? fullOrBlank : full;
      all = _mm_andnot_si128(still, all);
      any = _mm_or_si128(any, _mm_andnot_si128(still, allOnes));
      edge = _mm_or_si128(edge, fullOrBlank);
    }
    if (_mm_movemask_epi8(_mm_or_si128(all, _mm_andnot_si128(any, allOnes))) == 0xFFFF) {
      // No sample of the byte is blank or full: the interior steps.
      if (_mm_movemask_epi8(edge) == 0)
        walkedByte<true>(x, px, all);
      else
        walkedByte<false>(x, px, all);
    } else {
      bytePixels<false>(x, px, nullptr);
    }
    flush(x, 8);
  }

  // A byte whose planes each move the walk at all eight pixels (the lanes set in `moving`) or at
  // none: the byte's thresholds read at once, the walk moved on by eight where it moves.
  template <bool kInterior>
  void walkedByte(int x, const __m128i (&px)[8], __m128i moving) {
    _mm_store_si128(reinterpret_cast<__m128i*>(lane_), idx_);
    const std::int32_t* t0 = threshold_ + lane_[0];
    const std::int32_t* t1 = threshold_ + lane_[1];
    const std::int32_t* t2 = threshold_ + lane_[2];
    const std::int32_t* t3 = threshold_ + lane_[3];
    __m128i walk[8];
    transpose4(loadLanes(t0), loadLanes(t1), loadLanes(t2), loadLanes(t3), walk);
    transpose4(loadLanes(t0 + 4), loadLanes(t1 + 4), loadLanes(t2 + 4), loadLanes(t3 + 4), walk + 4);
    bytePixels<kInterior>(x, px, walk);
    idx_ = _mm_and_si128(_mm_add_epi32(idx_, _mm_and_si128(moving, _mm_set1_epi32(kBlockPixels))),
                         _mm_set1_epi32(kWalkMask));
  }

  // The byte's eight pixels in the line's direction; walk: the byte's thresholds in that order, or
  // null to read them pixel by pixel.
  template <bool kInterior>
  void bytePixels(int x, const __m128i (&px)[8], const __m128i* walk) {
    if constexpr (kForward) {
      for (int k = 0; k < 8; ++k) pixel<kInterior>(x + k, px[k], walk ? &walk[k] : nullptr);
    } else {
      for (int k = 7; k >= 0; --k) pixel<kInterior>(x + k, px[k], walk ? &walk[7 - k] : nullptr);
    }
  }

  ColourLanes& l_;
  const int width_;
  const int whole_;
  const std::int32_t* const threshold_;
  const std::int32_t* const seeds_;
  std::int32_t* const cur_;
  const std::int32_t* const prev_;
  __m128i n_;  // the neighbour's error, the pixel before in the line
  __m128i idx_;
  __m128i seed_;
  __m128i acc_ = _mm_setzero_si128();
  alignas(16) std::int32_t lane_[4];
};

template <EdFamily kFamily, bool kForward>
void diffuseColour4(ColourLanes& l, int width) {
  if (width <= 0) return;
  ColourLine<kFamily, kForward>(l, width).run();
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VRN7_ED_AVX2 1
// Functions of the wide path only: the rest of the file stays plain x86-64.
#define VRN7_AVX2_FN __attribute__((target("avx2,fma")))

// The wide path's tables: the walk as 16-bit whole units (once round and eight more), and for each
// pattern of the pixels of a byte that move the walk (bit j: pixel j) the byte shuffle that gives
// pixel j the walk's step for its rank among them, in the line's direction (0 forward, 1 back).
struct WideTables {
  std::array<std::int16_t, kThreOkSize + kBlockPixels> walk;
  alignas(16) std::uint8_t spread[2][256][16];
};
const WideTables& wideTables() {
  static const WideTables t = [] {
    WideTables w{};
    for (int i = 0; i < kThreOkSize + kBlockPixels; ++i) w.walk[size_t(i)] = THREOK[i & kWalkMask];
    for (unsigned m = 0; m < 256; ++m) {
      for (int j = 0; j < kBlockPixels; ++j) {
        const int before = __builtin_popcount(m & ((1u << j) - 1));  // moved earlier going forward
        const int after = __builtin_popcount(m >> (j + 1));          // going back
        for (int d = 0; d < 2; ++d) {
          const int rank = d == 0 ? before : after;
          w.spread[d][m][2 * j] = static_cast<std::uint8_t>(2 * rank);
          w.spread[d][m][2 * j + 1] = static_cast<std::uint8_t>(2 * rank + 1);
        }
      }
    }
    return w;
  }();
  return t;
}

// Variable's colour line with AVX2, bit for bit ColourLine. Per byte, all that does not depend on
// the neighbour in the line is done first, sixteen planes-and-pixels at a time, and moved to the
// pixels' lanes once, packed as [sample | threshold << 16]; what is left per pixel is the short
// chain from one pixel's error to the next: lean (n << k) - n + u >> k, one compare, one blend.
// Full ink carries threshold 0x8100 (always reached), blank the floor -3.0 (the decay's choice).
constexpr std::int16_t kWideFullMark = static_cast<std::int16_t>(0x8100);
constexpr std::int16_t kWideBlankMark = static_cast<std::int16_t>(kBlankFloor >> 16);

// The chain's inputs for the pixels of q (32-bit lanes [sample | threshold << 16]).
struct WideInputs {
  __m256i k;      // the lean's shift: 1, 2 or 3
  __m256i below;  // below the threshold when the lean falls under this (threshold - s x 256)
  __m256i hit;    // added to the lean when it does not
  __m256i miss;   // and when it does
};

// b where the 32-bit lane of mask is all ones, else a (the float form: the byte form costs the
// compiler an extra compare for masks it cannot see are whole lanes).
VRN7_AVX2_FN inline __m256i blendLanes(__m256i a, __m256i b, __m256i mask) {
  return _mm256_castps_si256(
      _mm256_blendv_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _mm256_castsi256_ps(mask)));
}

VRN7_AVX2_FN inline WideInputs wideInputs(__m256i q) {
  // s x 256: the sample's two bytes up by one.
  const __m256i s8 = _mm256_shuffle_epi8(
      q, _mm256_setr_epi8(-128, 0, 1, -128, -128, 4, 5, -128, -128, 8, 9, -128, -128, 12, 13, -128, -128, 0, 1, -128,
                          -128, 4, 5, -128, -128, 8, 9, -128, -128, 12, 13, -128));
  const __m256i thr = _mm256_and_si256(q, _mm256_set1_epi32(static_cast<int>(0xFFFF0000u)));
  const __m256i blank = _mm256_cmpeq_epi32(s8, _mm256_setzero_si256());
  WideInputs w;
  w.below = _mm256_sub_epi32(thr, s8);
  w.hit = blendLanes(_mm256_sub_epi32(s8, _mm256_set1_epi32(kFull)), _mm256_set1_epi32(-kBlankDrop), blank);
  w.miss = blendLanes(s8, _mm256_set1_epi32(kBlankLift - kBlankDrop), blank);
  w.k = _mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32(3), _mm256_cmpgt_epi32(s8, _mm256_set1_epi32(32 << 8))),
                         _mm256_cmpgt_epi32(s8, _mm256_set1_epi32(512 << 8)));
  return w;
}

// Half `hi` of v, as a read from memory: the compiler may spare the moves of upper halves.
VRN7_AVX2_FN inline __m128i half(const __m256i& v, int hi) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(&v) + hi);
}

VRN7_AVX2_FN inline __m256i loadTwo(const void* lo, const void* hi) {
  const __m128i a = _mm_loadu_si128(static_cast<const __m128i*>(lo));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(a), _mm_loadu_si128(static_cast<const __m128i*>(hi)), 1);
}

template <bool kForward>
struct WideLine {
  ColourLanes& l;
  const WideTables& t;
  std::int32_t* cur;
  const std::int32_t* prev;
  __m128i n;
  __m128i acc;  // per lane the pixels below the threshold so far, in output bit order
  int idx[4];

  // Pixel x from its chain inputs, half `hi` of w; kHalf: every lane leans half on each
  // neighbour, (n + u) >> 1.
  template <bool kHalf>
  VRN7_AVX2_FN inline void pixel(int x, const WideInputs& w, int hi) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + 8 * x));
    __m128i lean;
    if constexpr (kHalf) {
      lean = _mm_srai_epi32(_mm_add_epi32(n, u), 1);
    } else {
      const __m128i k = half(w.k, hi);
      lean = _mm_srav_epi32(_mm_add_epi32(_mm_sub_epi32(_mm_sllv_epi32(n, k), n), u), k);
    }
    const __m128i below = _mm_cmpgt_epi32(half(w.below, hi), lean);
    n = _mm_add_epi32(lean, _mm_blendv_epi8(half(w.hit, hi), half(w.miss, hi), below));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cur + 8 * x), n);
    if constexpr (kForward) {
      acc = _mm_sub_epi32(_mm_add_epi32(acc, acc), below);
    } else {
      acc = _mm_or_si128(_mm_srli_epi32(acc, 1), _mm_and_si128(below, _mm_set1_epi32(0x80)));
    }
  }

  // The byte of pixel x to each plane: a dot where not below and not blank (blank: per plane a
  // byte of blank pixels in output bit order).
  VRN7_AVX2_FN inline void flush(int x, int bits, std::uint32_t blank) {
    if (kForward && bits < 8) acc = _mm_sll_epi32(acc, _mm_cvtsi32_si128(8 - bits));
    const __m128i low =
        _mm_shuffle_epi8(acc, _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    // A short byte's missing pixels print nothing.
    const std::uint32_t present = ((0xFFu << (8 - bits)) & 0xFFu) * 0x01010101u;
    const std::uint32_t dots = ~(static_cast<std::uint32_t>(_mm_cvtsi128_si32(low)) | blank) & present;
    for (int k = 0; k < 4; ++k) l.out[k][x >> 3] = static_cast<std::uint8_t>(dots >> (8 * k));
    acc = _mm_setzero_si128();
  }

  VRN7_AVX2_FN inline void wholeByte(int x) {
    const __m256i fullInk = _mm256_set1_epi16(static_cast<short>(kFullSample));
    const __m256i zero = _mm256_setzero_si256();
    // Planes 0 and 2, 1 and 3 side by side, eight 16-bit samples each.
    const __m256i a = _mm256_min_epu16(loadTwo(l.in[0] + x, l.in[2] + x), fullInk);
    const __m256i b = _mm256_min_epu16(loadTwo(l.in[1] + x, l.in[3] + x), fullInk);
    const __m256i fullA = _mm256_cmpeq_epi16(a, fullInk), fullB = _mm256_cmpeq_epi16(b, fullInk);
    const __m256i blankA = _mm256_cmpeq_epi16(a, zero), blankB = _mm256_cmpeq_epi16(b, zero);
    // Bytes in plane order 0, 1, 2, 3 of eight pixels each.
    const __m256i still = _mm256_packs_epi16(_mm256_or_si256(fullA, blankA), _mm256_or_si256(fullB, blankB));
    const auto moving = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(still));
    const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1,
                                             0, 15, 14, 13, 12, 11, 10, 9, 8);
    const auto blank = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_shuffle_epi8(_mm256_packs_epi16(blankA, blankB), reverse)));
    // Each plane's eight steps of the walk, spread over the pixels that move it.
    const std::uint8_t(*spread)[16] = t.spread[kForward ? 0 : 1];
    const std::int16_t* walk[4];
    const std::uint8_t* how[4];
    for (int k = 0; k < 4; ++k) {
      const unsigned m = (moving >> (8 * k)) & 0xFFu;
      walk[k] = t.walk.data() + idx[k];
      how[k] = spread[m];
      idx[k] = (idx[k] + __builtin_popcount(m)) & kWalkMask;
    }
    __m256i thrA = _mm256_shuffle_epi8(loadTwo(walk[0], walk[2]), loadTwo(how[0], how[2]));
    __m256i thrB = _mm256_shuffle_epi8(loadTwo(walk[1], walk[3]), loadTwo(how[1], how[3]));
    // Variable's threshold: the walk's plus s / 320, as (s >> 6) / 5.
    const __m256i fifth = _mm256_set1_epi16(13120);
    thrA = _mm256_add_epi16(thrA, _mm256_mulhi_epu16(_mm256_srli_epi16(a, 6), fifth));
    thrB = _mm256_add_epi16(thrB, _mm256_mulhi_epu16(_mm256_srli_epi16(b, 6), fifth));
    const __m256i fullMark = _mm256_set1_epi16(kWideFullMark), blankMark = _mm256_set1_epi16(kWideBlankMark);
    thrA = _mm256_blendv_epi8(_mm256_blendv_epi8(thrA, fullMark, fullA), blankMark, blankA);
    thrB = _mm256_blendv_epi8(_mm256_blendv_epi8(thrB, fullMark, fullB), blankMark, blankB);
    // To the pixels' lanes: q[j] holds pixels 2j and 2j + 1, planes 0..3 each.
    const __m256i aLo = _mm256_unpacklo_epi16(a, thrA), aHi = _mm256_unpackhi_epi16(a, thrA);
    const __m256i bLo = _mm256_unpacklo_epi16(b, thrB), bHi = _mm256_unpackhi_epi16(b, thrB);
    constexpr int kOrder = _MM_SHUFFLE(3, 1, 2, 0);
    const WideInputs w[4] = {wideInputs(_mm256_permute4x64_epi64(_mm256_unpacklo_epi32(aLo, bLo), kOrder)),
                             wideInputs(_mm256_permute4x64_epi64(_mm256_unpackhi_epi32(aLo, bLo), kOrder)),
                             wideInputs(_mm256_permute4x64_epi64(_mm256_unpacklo_epi32(aHi, bHi), kOrder)),
                             wideInputs(_mm256_permute4x64_epi64(_mm256_unpackhi_epi32(aHi, bHi), kOrder))};
    // Most bytes of a photograph have ink above 512 in every plane: the short lean throughout.
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i halves =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi32(w[0].k, one), _mm256_cmpeq_epi32(w[1].k, one)),
                         _mm256_and_si256(_mm256_cmpeq_epi32(w[2].k, one), _mm256_cmpeq_epi32(w[3].k, one)));
    if (_mm256_movemask_epi8(halves) == -1)
      bytePixels<true>(x, w);
    else
      bytePixels<false>(x, w);
    flush(x, 8, blank);
  }

  template <bool kHalf>
  VRN7_AVX2_FN inline void bytePixels(int x, const WideInputs (&w)[4]) {
    if constexpr (kForward) {
      for (int j = 0; j < 8; ++j) pixel<kHalf>(x + j, w[j >> 1], j & 1);
    } else {
      for (int j = 7; j >= 0; --j) pixel<kHalf>(x + j, w[j >> 1], j & 1);
    }
  }

  // Pixel x of the partial byte, its inputs gathered one plane at a time; returns the bits of
  // its blank planes at `bit`.
  VRN7_AVX2_FN inline std::uint32_t loosePixel(int x, int bit) {
    alignas(16) std::int32_t q[4];
    std::uint32_t blank = 0;
    for (int k = 0; k < 4; ++k) {
      const int s = clampSample(l.in[k][x]);
      int thr = kWideBlankMark;
      if (s == kFullSample) {
        thr = kWideFullMark;
      } else if (s == 0) {
        blank |= 1u << (8 * k + bit);
      } else {
        thr = THREOK[idx[k]] + s / 320;
        idx[k] = (idx[k] + 1) & kWalkMask;
      }
      q[k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(s) | (static_cast<std::uint32_t>(thr) << 16));
    }
    pixel<false>(x, wideInputs(_mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(q)))), 0);
    return blank;
  }

  VRN7_AVX2_FN inline void partialByte(int whole, int width) {
    if (whole == width) return;
    std::uint32_t blank = 0;
    for (int i = 0; i < width - whole; ++i) {
      const int x = kForward ? whole + i : width - 1 - i;
      blank |= loosePixel(x, 7 - (x - whole));
    }
    flush(whole, width - whole, blank);
  }

  VRN7_AVX2_FN void run(int width) {
    const int whole = width / 8 * 8;
    if constexpr (kForward) {
      for (int x = 0; x < whole; x += 8) wholeByte(x);
      partialByte(whole, width);
    } else {
      partialByte(whole, width);
      for (int x = whole - 8; x >= 0; x -= 8) wholeByte(x);
    }
  }
};

template <bool kForward>
VRN7_AVX2_FN void diffuseVariableWide(ColourLanes& l, int width) {
  if (width <= 0) return;
  constexpr int kNear = kForward ? -2 : 2;
  WideLine<kForward> line{
      l, wideTables(), l.rows + 4 * l.cur, l.rows + 4 * l.prev, _mm_setzero_si128(), _mm_setzero_si128(), {}};
  line.n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.cur + 4 * (2 * (kForward ? 0 : width - 1) + kNear)));
  for (int k = 0; k < 4; ++k) line.idx[k] = l.idx[k];
  line.run(width);
  for (int k = 0; k < 4; ++k) l.idx[k] = line.idx[k];
}
#endif

// The colour line on the widest path there is for the family, read per line; false where there
// is none (the plain path then runs).
bool diffuseColourWide([[maybe_unused]] EdFamily family, [[maybe_unused]] bool forward, [[maybe_unused]] ColourLanes& l,
                       [[maybe_unused]] int width) {
#if defined(VRN7_ED_AVX2)
  if (family == EdFamily::kVariable && simdLevel() == SimdLevel::kAvx2) {
    if (forward)
      diffuseVariableWide<true>(l, width);
    else
      diffuseVariableWide<false>(l, width);
    return true;
  }
#endif
  return false;
}
#endif

}  // namespace

std::optional<WhiteUses> countWhiteUses(std::span<const _LAYER_INFO> layers) {
  WhiteUses w;
  auto valid = [](int plane) { return plane >= kEdFirstWhite && plane < kEdFirstWhite + kEdWhiteSlots; };
  for (const auto& l : layers) {
    if ((l.whitePlane != -1 && !valid(l.whitePlane)) || (l.secondWhitePlane != -1 && !valid(l.secondWhitePlane))) {
      return std::nullopt;
    }
    if (l.whitePlane == -1) continue;
    ++w.uses[l.whitePlane - kEdFirstWhite];
    if (l.secondWhitePlane != -1) {
      ++w.uses[l.secondWhitePlane - kEdFirstWhite];
    } else if (l.whiteDouble != 0) {
      ++w.uses[l.whitePlane - kEdFirstWhite];
    }
  }
  // The white writer walks the counts of planes 4, 5, ... in order: they must not have gaps.
  while (w.planes < kEdWhiteSlots && w.uses[w.planes] != 0) w.total += w.uses[w.planes++];
  for (int k = w.planes; k < kEdWhiteSlots; ++k) {
    if (w.uses[k] != 0) return std::nullopt;
  }
  return w;
}

ErrorDiffusion::ErrorDiffusion(EdFamily family, int width, int planes, const WhiteUses& white)
    : family_(family), width_(width), planes_(static_cast<std::size_t>(planes)), white_(white) {
  for (auto& p : planes_) {
    p.err.resize(2 * static_cast<std::size_t>(width) + 16);
    seed(p);
  }
}

std::unique_ptr<ErrorDiffusion> ErrorDiffusion::open(EdFamily family, int width, int planes,
                                                     std::span<const _LAYER_INFO> layers) {
  if (width < 0 || width > kMaxWidth || planes < kEdFirstWhite || planes > kEdMaxPlanes) return nullptr;
  const auto white = countWhiteUses(layers);
  // A layout with white needs the white error plane, which only a job with white on has.
  if (!white || (white->total > 0 && planes <= kEdFirstWhite)) return nullptr;
  return std::make_unique<ErrorDiffusion>(family, width, planes, *white);
}

void ErrorDiffusion::seed(Plane& p) const {
  for (std::size_t j = 0; j < p.err.size(); ++j) p.err[j] = static_cast<std::int32_t>(INITERR[j % 256]) * 65536;
  p.cur = 4;
  p.prev = 5;
  p.forward = true;
  p.seedIdx = 0;
}

void ErrorDiffusion::reset() {
  unpackColour();
  for (auto& p : planes_) seed(p);
}

void ErrorDiffusion::resetColour() {
  unpackColour();
  for (std::size_t i = 0; i < planes_.size() && i < static_cast<std::size_t>(kEdFirstWhite); ++i) seed(planes_[i]);
}

void ErrorDiffusion::resetWhite() {
  for (auto i = static_cast<std::size_t>(kEdFirstWhite); i < planes_.size(); ++i) seed(planes_[i]);
}

std::uint32_t ErrorDiffusion::stepSeed(int which) {
  seeds_[which] = seeds_[which] * 214013u + 2531011u;
  return seeds_[which];
}

template <EdFamily kFamily, bool kForward, bool kBlankAgainstThreshold>
int ErrorDiffusion::core(Plane& p, const std::uint16_t* in, std::uint8_t* out, int width, int start) const {
  std::int32_t* e = p.err.data();
  const int cur = p.cur, prev = p.prev;
  const std::int32_t* threshold = scaled().threshold.data();
  const std::int32_t* seeds = scaled().seed.data();
  constexpr int kNear = kForward ? -2 : 2;  // the neighbour already done in this line
  int idx = start;
  int b = p.seedIdx;
  // The neighbour in the line is the last result: kept in a register, not reloaded.
  std::int32_t n = width > 0 ? e[cur + 2 * (kForward ? 0 : width - 1) + kNear] : 0;
  // Pixel x; true for a dot.
  auto step = [&](int x) {
    const std::int32_t u = e[prev + 2 * x];
    const int s = clampSample(in[x]);
    std::int32_t v;
    bool dot = false;
    if constexpr (kFamily == EdFamily::kTiravoln) {
      v = ((n + u) >> 1) + s * 256;
      if (s == kFullSample) {
        dot = true;
        v -= kFull;
      } else if (s == 0) {
        if (kBlankAgainstThreshold && v >= threshold[idx]) {
          v -= kFull;
        } else {
          v = seeds[b];
          b = (b + 1) & kSeedMask;
        }
        idx = (idx + 1) & kWalkMask;
      } else {
        dot = v >= threshold[idx];
        if (dot) v -= kFull;
        idx = (idx + 1) & kWalkMask;
      }
    } else {
      // Light ink leans on the neighbour in the line; blank runs decay instead of reseeding.
      if (s > 512) {
        v = ((n + u) >> 1) + s * 256;
      } else if (s >= 33) {
        v = ((3 * n + u) >> 2) + s * 256;
      } else {
        v = ((7 * n + u) >> 3) + s * 256;
      }
      if (s == kFullSample) {
        dot = true;
        v -= kFull;
      } else if (s == 0) {
        v = blankDecay(v);
      } else {
        dot = v >= (s / 320) * 65536 + threshold[idx];
        if (dot) v -= kFull;
        idx = (idx + 1) & kWalkMask;
      }
    }
    e[cur + 2 * x] = v;
    n = v;
    return dot;
  };
  // A byte of eight pixels at a time, in the walk's order; the partial byte at the line's end
  // is the last byte going forward and the first going back.
  auto byteOf = [&](int first, int count) {
    unsigned acc = 0;
    for (int k = kForward ? 0 : count - 1; kForward ? k < count : k >= 0; k += kForward ? 1 : -1)
      acc |= (step(first + k) ? 0x80u : 0u) >> k;
    out[first >> 3] = static_cast<std::uint8_t>(acc);
  };
  // Variable, eight blank pixels (a transparent run): no dot, the walk stays, only the decay.
  auto wholeByte = [&](int first) {
    if constexpr (kFamily == EdFamily::kVariable) {
      std::uint64_t s[2];
      std::memcpy(s, in + first, sizeof s);
      if ((s[0] | s[1]) == 0) {
        for (int k = kForward ? 0 : 7; kForward ? k < 8 : k >= 0; k += kForward ? 1 : -1) {
          const int x = first + k;
          const std::int32_t v = (7 * n + e[prev + 2 * x]) >> 3;
          n = blankDecay(v);
          e[cur + 2 * x] = n;
        }
        out[first >> 3] = 0;
        return;
      }
    }
    byteOf(first, 8);
  };
  const int whole = width / 8 * 8;
  if constexpr (kForward) {
    for (int x = 0; x < whole; x += 8) wholeByte(x);
    if (whole < width) byteOf(whole, width - whole);
  } else {
    if (whole < width) byteOf(whole, width - whole);
    for (int x = whole - 8; x >= 0; x -= 8) wholeByte(x);
  }
  p.cur = prev;
  p.prev = cur;
  p.seedIdx = b;
  return idx;
}

int ErrorDiffusion::runCore(Plane& p, const std::uint16_t* in, std::uint8_t* out, int width, int start, bool forward,
                            bool blankAgainstThreshold) const {
  if (family_ == EdFamily::kVariable) {
    // Variable's blank pixels decay whatever the writer.
    return forward ? core<EdFamily::kVariable, true, false>(p, in, out, width, start)
                   : core<EdFamily::kVariable, false, false>(p, in, out, width, start);
  }
  if (blankAgainstThreshold) {
    return forward ? core<EdFamily::kTiravoln, true, true>(p, in, out, width, start)
                   : core<EdFamily::kTiravoln, false, true>(p, in, out, width, start);
  }
  return forward ? core<EdFamily::kTiravoln, true, false>(p, in, out, width, start)
                 : core<EdFamily::kTiravoln, false, false>(p, in, out, width, start);
}

void ErrorDiffusion::packColour() {
  if (colourPacked_) return;
  const std::size_t n = planes_[0].err.size();
  colourRows_.resize(4 * n);
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t k = 0; k < 4; ++k) colourRows_[4 * j + k] = planes_[k].err[j];
  // The rows live lane by lane until another writer needs them plane by plane.
  for (std::size_t k = 0; k < 4; ++k) std::vector<std::int32_t>().swap(planes_[k].err);
  colourPacked_ = true;
}

void ErrorDiffusion::unpackColour() {
  if (!colourPacked_) return;
  const std::size_t n = colourRows_.size() / 4;
  for (std::size_t k = 0; k < 4; ++k) {
    planes_[k].err.resize(n);
    for (std::size_t j = 0; j < n; ++j) planes_[k].err[j] = colourRows_[4 * j + k];
  }
  std::vector<std::int32_t>().swap(colourRows_);
  colourPacked_ = false;
}

std::int32_t ErrorDiffusion::lastError(int plane, int x) const {
  const Plane& p = planes_[static_cast<std::size_t>(plane)];
  const std::size_t j = static_cast<std::size_t>(p.prev + 2 * x);
  return colourPacked_ && plane < 4 ? colourRows_[4 * j + static_cast<std::size_t>(plane)] : p.err[j];
}

int ErrorDiffusion::writeColour(const std::uint16_t* const* planes, std::uint8_t* const* out, int width) {
  if (width < 0 || width > width_) return kErrEdLine;
  constexpr int kColour = 4;
  int starts[kColour];
  for (int& start : starts) start = static_cast<int>(walkStart(stepSeed(1)));
#if defined(__SSE2__)
  const bool fwd = planes_[0].forward;
  bool lockstep = true;
  for (int i = 1; i < kColour; ++i)
    lockstep = lockstep && planes_[i].forward == fwd && planes_[i].cur == planes_[0].cur;
  if (lockstep) {
    packColour();
    ColourLanes l;
    l.rows = colourRows_.data();
    l.cur = planes_[0].cur;
    l.prev = planes_[0].prev;
    for (int i = 0; i < kColour; ++i) {
      l.in[i] = planes[i];
      l.out[i] = out[i];
      l.idx[i] = starts[i];
      l.b[i] = planes_[i].seedIdx;
    }
    if (diffuseColourWide(family_, fwd, l, width)) {
      // done on the wide path
    } else if (family_ == EdFamily::kVariable) {
      if (fwd)
        diffuseColour4<EdFamily::kVariable, true>(l, width);
      else
        diffuseColour4<EdFamily::kVariable, false>(l, width);
    } else {
      if (fwd)
        diffuseColour4<EdFamily::kTiravoln, true>(l, width);
      else
        diffuseColour4<EdFamily::kTiravoln, false>(l, width);
    }
    for (int i = 0; i < kColour; ++i) {
      Plane& p = planes_[i];
      p.forward = !fwd;
      std::swap(p.cur, p.prev);
      p.seedIdx = l.b[i];
    }
    return kOk;
  }
#endif
  // Planes that another writer left running different ways go one by one.
  unpackColour();
  for (int i = 0; i < kColour; ++i) {
    Plane& p = planes_[i];
    const bool pf = p.forward;
    p.forward = !pf;
    runCore(p, planes[i], out[i], width, starts[i], pf);
  }
  return kOk;
}

int ErrorDiffusion::writeWhite(const std::uint16_t* const* planes, std::uint8_t* const* out, int width) {
  if (width < 0 || width > width_ || white_.total <= 0 || planeCount() <= kEdFirstWhite) return kErrEdLine;
  if (family_ == EdFamily::kTiravoln) {
    tiravolnWhite(planes[kEdFirstWhite], out, width);
    return kOk;
  }
  const int start = static_cast<int>(walkStart(stepSeed(2)));
  Plane& p = planes_[kEdFirstWhite];
  // White runs opposite to colour: the first white line of a page goes right to left.
  const bool rtl = p.forward;
  p.forward = !rtl;
  runCore(p, planes[kEdFirstWhite], out[kEdFirstWhite], width, start, !rtl);
  return kOk;
}

int ErrorDiffusion::writeAll(const std::uint16_t* const* planes, std::uint8_t* const* out, int width) {
  if (width < 0 || width > width_) return kErrEdLine;
  unpackColour();
  for (int i = 0; i < planeCount(); ++i) {
    stepSeed(0);
    Plane& p = planes_[i];
    const bool fwd = p.forward;
    p.forward = !fwd;
    runCore(p, planes[i], out[i], width, 0, fwd);
  }
  return kOk;
}

int ErrorDiffusion::writeFourLevel(const std::uint16_t* const* planes, std::uint8_t* const* out, int width) {
  constexpr int kLevels = 4;
  if (width < 0 || width > width_ || planeCount() <= kEdFirstWhite) return kErrEdLine;
  // Planes (offsets from W1) that print for three, two and one level, by rotation counter.
  static constexpr int kThree[4][3] = {{0, 1, 2}, {1, 2, 3}, {0, 2, 3}, {0, 1, 3}};
  static constexpr int kTwo[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  static constexpr std::int32_t kTaken[kLevels + 1] = {0, 0x3FC000, 0x7F8000, 0xBF4000, kFull};  // 63.75 each
  const std::uint8_t* walks[kLevels] = {THREOK1, THREOK2, THREOK3, THREOK4};
  stepSeed(0);
  const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
  for (int k = 0; k < kLevels; ++k) std::memset(out[kEdFirstWhite + k], 0, bytes);
  Plane& p = planes_[kEdFirstWhite];
  const bool fwd = p.forward;
  p.forward = !fwd;
  const int dir = fwd ? 0 : 1;
  std::int32_t* e = p.err.data();
  const int cur = p.cur, prev = p.prev;
  int idx = 0;
  int b = p.seedIdx;
  const std::uint16_t* in = planes[kEdFirstWhite];
  for (int i = 0; i < width; ++i) {
    const int x = fwd ? i : width - 1 - i;
    const std::int32_t n = e[cur + 2 * x + (fwd ? -2 : 2)];
    const std::int32_t u = e[prev + 2 * x];
    const int s = clampSample(in[x]);
    std::int32_t v = ((n + u) >> 1) + s * 256;
    int level = 0;
    if (s == 0) {
      v = static_cast<std::int32_t>(INITERR[b]) * 65536;
      b = (b + 1) & kSeedMask;
    } else {
      level = s == kFullSample ? kLevels : 0;
      for (int k = kLevels; k >= 1 && level == 0; --k) {
        if (v >= static_cast<std::int32_t>(walks[k - 1][idx]) * 65536) level = k;
      }
      v -= kTaken[level];
    }
    if (s != kFullSample) idx = (idx + 1) & kWalkMask;
    e[cur + 2 * x] = v;
    const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
    auto dot = [&](int k) { out[kEdFirstWhite + k][x >> 3] |= bit; };
    if (level == kLevels) {
      for (int k = 0; k < kLevels; ++k) dot(k);
    } else if (level > 0) {
      int& r = rotation_[level - 1][dir];
      if (level == 3) {
        for (int k : kThree[r]) dot(k);
      } else if (level == 2) {
        for (int k : kTwo[r]) dot(k);
      } else {
        dot(r);
      }
      r = (r + 1) & 3;
    }
  }
  p.cur = prev;
  p.prev = cur;
  p.seedIdx = b;
  return kOk;
}

int ErrorDiffusion::writeTwoLevel(const std::uint16_t* const* planes, std::uint8_t* const* out, int width) {
  constexpr int kLayer = 0x7F80;
  if (width < 0 || width > width_ || planeCount() <= kEdFirstWhite) return kErrEdLine;
  stepSeed(0);
  const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
  // Up to one layer the sample is diffused at double weight; above it the first layer prints
  // and the rest is diffused for the second.
  std::vector<std::uint16_t> rest(static_cast<std::size_t>(width));
  std::vector<std::uint8_t> first(bytes, 0), dots(bytes, 0);
  const std::uint16_t* in = planes[kEdFirstWhite];
  for (int x = 0; x < width; ++x) {
    const int s = clampSample(in[x]);
    if (s > kLayer) first[static_cast<std::size_t>(x >> 3)] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
    rest[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(2 * (s > kLayer ? s - kLayer : s));
  }
  Plane& p = planes_[kEdFirstWhite];
  const bool fwd = p.forward;
  p.forward = !fwd;
  runCore(p, rest.data(), dots.data(), width, 0, fwd);
  for (std::size_t i = 0; i < bytes; ++i) {
    out[kEdFirstWhite][i] = static_cast<std::uint8_t>(first[i] | dots[i]);
    out[kEdFirstWhite + 1][i] = static_cast<std::uint8_t>(first[i] & dots[i]);
  }
  return kOk;
}

int ErrorDiffusion::writeLines(int count, const std::uint8_t* const* in8, const std::uint16_t* const* in16,
                               std::uint8_t* const* out, unsigned width, unsigned outStride, unsigned lines) {
  const std::size_t words = (std::size_t{width} + 31) / 32;
  if (width > static_cast<unsigned>(width_) || count < 0 || count > planeCount() || outStride / 4 < words) {
    return kErrEdLine;
  }
  std::vector<std::uint16_t> line(in16 ? 0 : width);
  unpackColour();
  for (int i = 0; i < count; ++i) {
    Plane& p = planes_[static_cast<std::size_t>(i)];
    int idx = 0;
    for (unsigned y = 0; y < lines; ++y) {
      stepSeed(0);
      const std::size_t at = std::size_t{y} * width;
      if (!in16) {
        // 8-bit 255 is 0xFF00 on the 16-bit scale: s x 65536 in 16.16.
        std::transform(in8[i] + at, in8[i] + at + width, line.begin(),
                       [](std::uint8_t v) { return static_cast<std::uint16_t>(v * 256); });
      }
      // Big-endian words with the first pixel on top hold the bytes in line order.
      std::uint8_t* o = out[i] + std::size_t{y} * (outStride / 4) * 4;
      std::memset(o, 0, words * 4);
      const bool fwd = p.forward;
      p.forward = !fwd;
      idx = runCore(p, in16 ? in16[i] + at : line.data(), o, static_cast<int>(width), idx, fwd, true);
    }
  }
  return kOk;
}

void ErrorDiffusion::tiravolnWhite(const std::uint16_t* in, std::uint8_t* const* out, int width) {
  int idx = static_cast<int>(walkStart(stepSeed(2)));
  const int n = white_.planes;
  const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
  for (int k = 0; k < n; ++k) std::memset(out[kEdFirstWhite + k], 0, bytes);
  Plane& p = planes_[kEdFirstWhite];
  const bool rtl = p.forward;
  p.forward = !rtl;
  std::int32_t* e = p.err.data();
  const int cur = p.cur, prev = p.prev;
  int b = p.seedIdx;
  std::array<int, kEdWhiteSlots> share{};
  for (int k = 0; k < n; ++k) share[k] = white_.uses[k] * kFullSample / white_.total;
  for (int i = 0; i < width; ++i) {
    const int x = rtl ? width - 1 - i : i;
    // The neighbour outside the line counts as no error in this writer.
    const std::int32_t nb = i == 0 ? 0 : e[cur + 2 * x + (rtl ? 2 : -2)];
    const std::int32_t u = e[prev + 2 * x];
    const int s = clampSample(in[x]);
    std::int32_t v = ((nb + u) >> 1) + s * 256;
    int dots = 0;
    if (s == kFullSample) {
      dots = n;
      v -= kFull;
    } else if (s == 0) {
      v = static_cast<std::int32_t>(INITERR[b]) * 65536;
      b = (b + 1) & kSeedMask;
    } else {
      // Each white plane takes its share of the sample in turn; the plane where the rest ends
      // is diffused against its share of the threshold.
      int rest = s;
      dots = n;
      for (int k = 0; k < n; ++k) {
        if (share[k] < rest) {
          rest -= share[k];
          v -= share[k] * 256;
          continue;
        }
        dots = k;
        const long long thr = static_cast<long long>(white_.uses[k]) * THREOK[idx] * 65536 / white_.total;
        if (v >= thr) {
          v -= share[k] * 256;
          dots = k + 1;
        }
        break;
      }
      idx = (idx + 1) & kWalkMask;
    }
    e[cur + 2 * x] = v;
    const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
    for (int k = 0; k < dots; ++k) out[kEdFirstWhite + k][x >> 3] |= bit;
  }
  p.cur = prev;
  p.prev = cur;
  p.seedIdx = b;
}

}  // namespace vrn7::img

namespace {

using vrn7::img::EdFamily;
using vrn7::img::ErrorDiffusion;

void* openEd(EdFamily f, int width, int planes, int layerCount, _LAYER_INFO* layers) {
  if (layerCount < 0 || (layerCount > 0 && !layers)) return nullptr;
  const std::span<const _LAYER_INFO> l(layers, static_cast<std::size_t>(layerCount));
  try {
    return ErrorDiffusion::open(f, width, planes, l).release();
  } catch (...) {
    return nullptr;
  }
}

ErrorDiffusion* edState(void* state, EdFamily f) {
  auto* ed = vrn7::img::handleOf<ErrorDiffusion>(state);
  return ed && ed->family() == f ? ed : nullptr;
}

using Writer = int (ErrorDiffusion::*)(const std::uint16_t* const*, std::uint8_t* const*, int);

int writeEd(void* state, EdFamily f, Writer w, unsigned short** in, void* out, int width) {
  auto* ed = edState(state, f);
  if (!ed || !in || !out) return vrn7::img::kErrEdLine;
  try {
    return (ed->*w)(in, static_cast<unsigned char**>(out), width);
  } catch (...) {
    return vrn7::img::kErrEdLine;
  }
}

// count -1: every plane of the state (the 16-bit form has no count).
int writeLinesEd(void* state, EdFamily f, int count, unsigned char** in8, unsigned short** in16, void* out,
                 unsigned width, unsigned outStride, long long lines) {
  auto* ed = edState(state, f);
  if (!ed || (!in8 && !in16) || !out || lines < 0) return vrn7::img::kErrEdLine;
  try {
    return ed->writeLines(count < 0 ? ed->planeCount() : count, in8, in16, static_cast<unsigned char**>(out), width,
                          outStride, static_cast<unsigned>(lines));
  } catch (...) {
    return vrn7::img::kErrEdLine;
  }
}

}  // namespace

void* OpenErrdiff_Tiravoln(int width, int planes, int layerCount, _LAYER_INFO* layers) {
  return openEd(EdFamily::kTiravoln, width, planes, layerCount, layers);
}
void ResetErrdiff_Tiravoln(void* state) {
  if (auto* ed = edState(state, EdFamily::kTiravoln)) ed->reset();
}
void CloseErrdiff_Tiravoln(void* state) {
  if (edState(state, EdFamily::kTiravoln)) vrn7::img::adoptHandle<ErrorDiffusion>(state);
}
int WriteErrdiff_From2_Tiravoln_InFF00_CMYK(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeEd(s, EdFamily::kTiravoln, &ErrorDiffusion::writeColour, in, out, width);
}
int WriteErrdiff_From2_Tiravoln_InFF00_WHITE(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeEd(s, EdFamily::kTiravoln, &ErrorDiffusion::writeWhite, in, out, width);
}

int WriteErrdiff_From2_Tiravoln_InFF00(void* s, unsigned short** in, char** out, int width) {
  return writeEd(s, EdFamily::kTiravoln, &ErrorDiffusion::writeAll, in, out, width);
}
int WriteErrdiff_From2_Tiravoln_TatiW4_InFF00(void* s, unsigned short** in, unsigned char** out, int width) {
  return writeEd(s, EdFamily::kTiravoln, &ErrorDiffusion::writeFourLevel, in, out, width);
}

int WriteErrdiff_From2_Tiravoln_W800_InFF00(void* s, unsigned short** in, unsigned char** out, int width) {
  return writeEd(s, EdFamily::kTiravoln, &ErrorDiffusion::writeTwoLevel, in, out, width);
}
int WriteErrdiff_From2_Tiravoln(void* s, int planeCount, unsigned char** in, unsigned char** out, unsigned width,
                                unsigned outStride, unsigned lines) {
  return writeLinesEd(s, EdFamily::kTiravoln, planeCount, in, nullptr, out, width, outStride, lines);
}
int WriteErrdiff_From2_Tiravoln_In16bit(void* s, unsigned short** in, int** out, unsigned width, unsigned outStride,
                                        int lines) {
  return writeLinesEd(s, EdFamily::kTiravoln, -1, nullptr, in, out, width, outStride, lines);
}

void* OpenErrdiff_Variable(int width, int planes, int layerCount, _LAYER_INFO* layers) {
  return openEd(EdFamily::kVariable, width, planes, layerCount, layers);
}
void ResetErrdiff_Variable(void* state) {
  if (auto* ed = edState(state, EdFamily::kVariable)) ed->reset();
}
void CloseErrdiff_Variable(void* state) {
  if (edState(state, EdFamily::kVariable)) vrn7::img::adoptHandle<ErrorDiffusion>(state);
}
int WriteErrdiff_From2_Variable_InFF00_CMYK(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeEd(s, EdFamily::kVariable, &ErrorDiffusion::writeColour, in, out, width);
}
int WriteErrdiff_From2_Variable_InFF00_WHITE(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeEd(s, EdFamily::kVariable, &ErrorDiffusion::writeWhite, in, out, width);
}
int WriteErrdiff_From2_Variable_InFF00(void* s, unsigned short** in, char** out, int width) {
  return writeEd(s, EdFamily::kVariable, &ErrorDiffusion::writeAll, in, out, width);
}
int WriteErrdiff_From2_Variable_TatiW4_InFF00(void* s, unsigned short** in, unsigned char** out, int width) {
  return writeEd(s, EdFamily::kVariable, &ErrorDiffusion::writeFourLevel, in, out, width);
}
int WriteErrdiff_From2_Variable_W800_InFF00(void* s, unsigned short** in, unsigned char** out, int width) {
  return writeEd(s, EdFamily::kVariable, &ErrorDiffusion::writeTwoLevel, in, out, width);
}
int WriteErrdiff_From2_Variable(void* s, int planeCount, unsigned char** in, unsigned char** out, unsigned width,
                                unsigned outStride, unsigned lines) {
  return writeLinesEd(s, EdFamily::kVariable, planeCount, in, nullptr, out, width, outStride, lines);
}
int WriteErrdiff_From2_Variable_In16bit(void* s, unsigned short** in, int** out, unsigned width, unsigned outStride,
                                        int lines) {
  return writeLinesEd(s, EdFamily::kVariable, -1, nullptr, in, out, width, outStride, lines);
}
