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
  for (int i = 0; i < count; ++i) {
    const int k = planes[0][i];
    if (k > limit) {
      planes[0][i] = static_cast<T>(limit);
      planes[1][i] = planes[2][i] = planes[3][i] = 0;
      continue;
    }
    const int rest = planes[1][i] + planes[2][i] + planes[3][i];
    if (k + rest <= limit) continue;
    const float scale = static_cast<float>(limit - k) / static_cast<float>(rest);
    for (int p = 1; p < 4; ++p) planes[p][i] = static_cast<T>(static_cast<int>(static_cast<float>(planes[p][i]) * scale));
  }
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

void limit16(const InkLimit& l, uint16_t* const* planes, int count) {
  if (l.blackFactor == 1.0f) {
    if (l.limit <= kNoOpPlain16) plainRule(l.limit, planes, count);
    return;
  }
  if (l.limit > kNoOpFactor16) return;
  for (int i = 0; i < count; ++i) {
    const int k = planes[0][i];
    const float kEff = static_cast<float>(k) / l.blackFactor;
    if (static_cast<int>(kEff) > l.limit) {
      planes[0][i] = static_cast<uint16_t>(std::min(l.limit, 0xFFFF));
      planes[1][i] = planes[2][i] = planes[3][i] = 0;
      continue;
    }
    const int total = k + planes[1][i] + planes[2][i] + planes[3][i];
    if (total <= l.limit) continue;
    const float scale = (static_cast<float>(l.limit) - kEff) / (static_cast<float>(total) - kEff);
    int colour = 0;
    for (int p = 1; p < 4; ++p) {
      planes[p][i] = static_cast<uint16_t>(static_cast<int>(static_cast<float>(planes[p][i]) * scale));
      colour += planes[p][i];
    }
    // Black takes the room the scaled colour inks leave, but stays a 16-bit value.
    planes[0][i] = static_cast<uint16_t>(std::clamp(l.limit - colour, 0, 0xFFFF));
  }
}

void limit8(const InkLimit& l, uint8_t* const* planes, int count) {
  if (l.limit <= kNoOp8) plainRule(l.limit, planes, count);
}

}  // namespace vrn7::img::inklimit

using namespace vrn7::img::inklimit;
using vrn7::img::isBadHandle;

extern "C" {

void* OpenSVINKLimitParam(int percent, int* err, signed char sixteenBit, float blackFactor) {
  auto l = open(percent, sixteenBit != 0, blackFactor);
  if (err) *err = l ? 0 : kErrOpen;
  return l ? static_cast<void*>(l.release()) : vrn7::img::failedHandle();
}

int CloseSVINKLimitParam(void* h) {
  if (isBadHandle(h)) return kErrClose;
  delete static_cast<InkLimit*>(h);
  return 0;
}

int SVINKLimit16(void* h, unsigned short** planes, int count) {
  if (isBadHandle(h)) return kErrHandle16;
  if (count < 0 || (count > 0 && !planes)) return kErrCount;
  limit16(*static_cast<InkLimit*>(h), planes, count);
  return 0;
}

int SVINKLimit(void* h, unsigned char** planes, int count) {
  if (isBadHandle(h)) return kErrHandle8;
  if (count < 0 || (count > 0 && !planes)) return kErrCount;
  limit8(*static_cast<InkLimit*>(h), planes, count);
  return 0;
}

}  // extern "C"
