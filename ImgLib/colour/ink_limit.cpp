// Ink limit in the 16-bit form of the colour chain and the 8-bit form.
#include "ink_limit.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sv_result.h"

namespace vrn7::img::inklimit {
namespace {

constexpr int kMaxPercent = 400;
constexpr int kFull16 = 0xFF00;
// Above these no pixel can exceed the limit, so the pass is skipped.
constexpr int kNoOpPlain16 = 262139;
constexpr int kNoOpFactor16 = 261119;
constexpr int kNoOp8 = 1019;

void plainRule8(int limit, uint8_t* const* planes, int count) {
  for (int i = 0; i < count; ++i) plainPixel(limit, planes, size_t(i));
}

}  // namespace

std::unique_ptr<InkLimit> open(int percent, bool sixteenBit, float blackFactor) {
  if (static_cast<unsigned>(percent) > unsigned(kMaxPercent) || !(blackFactor >= 1.0f && blackFactor <= 1000.0f))
    return nullptr;
  auto l = std::make_unique<InkLimit>();
  l->limit = sixteenBit ? percent * kFull16 / 100 : percent * 255 / 100;
  l->blackFactor = sixteenBit ? blackFactor : 1.0f;
  return l;
}

Rule16 rule16(const InkLimit& l) {
  if (l.blackFactor == 1.0f) return l.limit <= kNoOpPlain16 ? Rule16::kPlain : Rule16::kNone;
  return l.limit > kNoOpFactor16 ? Rule16::kNone : Rule16::kBlackFactor;
}

void limitRun16(Rule16 rule, const InkLimit& l, uint16_t* const* planes, size_t at, int n) {
  if (rule == Rule16::kNone) return;
  int i = 0;
#if defined(__SSE2__)
  // Either rule leaves a pixel whose four inks sum to the limit or less as it is: eight sums at a
  // time, and the rule only for a group with one above.
  const __m128i limit = _mm_set1_epi32(l.limit), zero = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    __m128i lo = zero, hi = zero;
    for (int p = 0; p < 4; ++p) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes[p] + at + size_t(i)));
      lo = _mm_add_epi32(lo, _mm_unpacklo_epi16(v, zero));
      hi = _mm_add_epi32(hi, _mm_unpackhi_epi16(v, zero));
    }
    const __m128i over = _mm_or_si128(_mm_cmpgt_epi32(lo, limit), _mm_cmpgt_epi32(hi, limit));
    if (_mm_movemask_epi8(over) == 0) continue;
    for (int k = 0; k < 8; ++k) limitPixel16(rule, l, planes, at + size_t(i + k));
  }
#endif
  for (; i < n; ++i) limitPixel16(rule, l, planes, at + size_t(i));
}

void limit16(const InkLimit& l, uint16_t* const* planes, int count) { limitRun16(rule16(l), l, planes, 0, count); }

void limit8(const InkLimit& l, uint8_t* const* planes, int count) {
  if (l.limit <= kNoOp8) plainRule8(l.limit, planes, count);
}

}  // namespace vrn7::img::inklimit

using namespace vrn7::img::inklimit;
using vrn7::img::callStage;

extern "C" {

void* OpenSVINKLimitParam(int percent, int* err, signed char sixteenBit, float blackFactor) {
  try {
    auto l = open(percent, sixteenBit != 0, blackFactor);
    if (err) *err = l ? 0 : kErrOpen;
    return l ? static_cast<void*>(l.release()) : vrn7::img::failedHandle();
  } catch (...) {
    if (err) *err = kErrOpen;
    return vrn7::img::failedHandle();
  }
}

int CloseSVINKLimitParam(void* h) { return vrn7::img::adoptHandle<InkLimit>(h) ? 0 : kErrClose; }

int SVINKLimit16(void* h, unsigned short** planes, int count) {
  return callStage<InkLimit>(h, kErrHandle16, kErrHandle16, [&](InkLimit& l) {
    if (count < 0 || (count > 0 && !planes)) return kErrCount;
    limit16(l, planes, count);
    return 0;
  });
}

int SVINKLimit(void* h, unsigned char** planes, int count) {
  return callStage<InkLimit>(h, kErrHandle8, kErrHandle8, [&](InkLimit& l) {
    if (count < 0 || (count > 0 && !planes)) return kErrCount;
    limit8(l, planes, count);
    return 0;
  });
}

}  // extern "C"
