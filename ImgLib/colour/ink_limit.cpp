// Ink limit in the 16-bit form of the colour chain and the 8-bit form.
#include "ink_limit.h"

#include <algorithm>

#include "sv_result.h"

namespace vrn7::img::inklimit {
namespace {

constexpr int kMaxPercent = 400;
constexpr int kFull16 = 0xFF00;
// Above these no pixel can exceed the limit, so the pass is skipped.
constexpr int kNoOpPlain16 = 262139;
constexpr int kNoOpFactor16 = 261119;
constexpr int kNoOp8 = 1019;

template <typename T>
void plainRule(int limit, T* const* planes, int count) {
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

void limit16(const InkLimit& l, uint16_t* const* planes, int count) {
  const Rule16 rule = rule16(l);
  if (rule == Rule16::kPlain) plainRule(l.limit, planes, count);
  else if (rule == Rule16::kBlackFactor)
    for (int i = 0; i < count; ++i) blackFactorPixel(l, planes, size_t(i));
}

void limit8(const InkLimit& l, uint8_t* const* planes, int count) {
  if (l.limit <= kNoOp8) plainRule(l.limit, planes, count);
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
