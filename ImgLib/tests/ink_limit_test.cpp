#include "ink_limit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>

using namespace vrn7::img::inklimit;

namespace {

struct Px {
  uint16_t k, y, c, m;
};

Px run16(int percent, float factor, Px in) {
  int err = 1;
  void* h = OpenSVINKLimitParam(percent, &err, 1, factor);
  EXPECT_EQ(err, 0);
  unsigned short k = in.k, y = in.y, c = in.c, m = in.m;
  unsigned short* planes[4] = {&k, &y, &c, &m};
  EXPECT_EQ(SVINKLimit16(h, planes, 1), 0);
  EXPECT_EQ(CloseSVINKLimitParam(h), 0);
  return {k, y, c, m};
}

TEST(InkLimit, SixteenBitRules) {
  struct Case {
    const char* what;
    int percent;
    float factor;
    Px in, out;
  };
  const Case cases[] = {
      {"colour inks scaled", 180, 1.0f, {0, 0xFF00, 0xFF00, 0xFF00}, {0, 39168, 39168, 39168}},
      {"under the limit", 180, 1.0f, {100, 30000, 30000, 30000}, {100, 30000, 30000, 30000}},
      {"black alone above clears colour", 50, 1.0f, {40000, 100, 100, 100}, {32640, 0, 0, 0}},
      {"400 with factor 1 touches only sums above 261120", 400, 1.0f, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
       {0xFFFF, uint16_t(65535 * (float(261120 - 65535) / float(3 * 65535))),
        uint16_t(65535 * (float(261120 - 65535) / float(3 * 65535))),
        uint16_t(65535 * (float(261120 - 65535) / float(3 * 65535)))}},
      {"400 with another factor does nothing", 400, 2.0f, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {"black factor: black fills the room left", 100, 2.0f, {0xFF00, 0xFF00, 0, 0},
       {uint16_t(65280 - int(65280 * ((65280.f - 32640.f) / (130560.f - 32640.f)))),
        uint16_t(int(65280 * ((65280.f - 32640.f) / (130560.f - 32640.f)))), 0, 0}},
      {"black factor: effective black above the limit", 20, 2.0f, {40000, 10, 10, 10}, {13056, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Px out = run16(c.percent, c.factor, c.in);
    EXPECT_EQ(out.k, c.out.k) << c.what;
    EXPECT_EQ(out.y, c.out.y) << c.what;
    EXPECT_EQ(out.c, c.out.c) << c.what;
    EXPECT_EQ(out.m, c.out.m) << c.what;
  }
}

TEST(InkLimit, WithABlackFactorEveryLimitedPixelSumsToTheLimit) {
  uint32_t seed = 1;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 20000; ++i) {
    InkLimit l{int(next() % 261000), 1.5f + float(next() % 999)};  // not 1: the plain rule differs
    unsigned short px[4];
    for (auto& v : px) v = uint16_t(next() >> 16);
    const int total = px[0] + px[1] + px[2] + px[3];
    const float kEff = float(px[0]) / l.blackFactor;
    unsigned short* planes[4] = {&px[0], &px[1], &px[2], &px[3]};
    limit16(l, planes, 1);
    if (int(kEff) > l.limit) {
      EXPECT_EQ(px[0], l.limit);
    } else if (total > l.limit) {
      EXPECT_EQ(px[0] + px[1] + px[2] + px[3], std::min(l.limit, 0xFFFF + px[1] + px[2] + px[3])) << l.limit << " " << px[0] << " " << total << " " << l.blackFactor;
    }
  }
}

TEST(InkLimit, EightBitAndOpenErrors) {
  int err = 0;
  void* h = OpenSVINKLimitParam(100, &err, 0, 1.0f);
  unsigned char k = 10, y = 200, c = 200, m = 0;
  unsigned char* planes[4] = {&k, &y, &c, &m};
  ASSERT_EQ(SVINKLimit(h, planes, 1), 0);
  EXPECT_EQ(k, 10);
  EXPECT_EQ(y, uint8_t(200 * (245.f / 400.f)));
  CloseSVINKLimitParam(h);

  struct Case {
    int percent;
    float factor;
  };
  const Case bad[] = {{401, 1.0f}, {-1, 1.0f}, {100, 0.5f}, {100, 1000.5f}, {100, std::nanf("")}};
  for (const auto& b : bad) {
    err = 0;
    EXPECT_EQ(OpenSVINKLimitParam(b.percent, &err, 1, b.factor), reinterpret_cast<void*>(-1));
    EXPECT_EQ(err, kErrOpen) << b.percent << " " << b.factor;
  }
  unsigned short* p16[4] = {};
  EXPECT_EQ(SVINKLimit16(nullptr, p16, 1), kErrHandle16);
  EXPECT_EQ(SVINKLimit(reinterpret_cast<void*>(-1), planes, 1), kErrHandle8);
  EXPECT_EQ(CloseSVINKLimitParam(nullptr), kErrClose);
}

}  // namespace
