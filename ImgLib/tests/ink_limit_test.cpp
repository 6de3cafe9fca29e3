/*
 * Checks how the total ink of a pixel is held to a percentage, with and without a factor that
 * weighs black. Single pixels with worked results go through the exported handle functions, random
 * ones go through limit16, and whole lines compare limitRun16 with limitPixel16. Samples are
 * changed in place, so the tests take the sums or copies they need before the call. The last test
 * covers 8-bit samples and the refused parameters and handles.
 */
#include "ink_limit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <vector>

using namespace vrn7::img::inklimit;

namespace {

// The order k, y, c, m is the order of the plane pointers handed to the limiter.
struct Px {
  uint16_t k, y, c, m;
};

// Sends one pixel through open, limit and close, and returns what was left in the planes. The 1 in
// the open call selects 16-bit samples; the 8-bit test passes 0.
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
  // The limit is percent of 65280. At 180 % it is 117504, so three full colours without black get
  // 39168 each. At 50 % it is 32640: black of 40000 is cut to that and colour goes to 0. With
  // factor 2 black counts half: at 100 % a full black counts 32640, full yellow is scaled by 32640
  // / 97920 to about 21760, and black then fills the room left, about 43520. At 20 % black counts
  // 20000 against 13056, so it is cut to 13056.
  const Case cases[] = {
      {"colour inks scaled", 180, 1.0f, {0, 0xFF00, 0xFF00, 0xFF00}, {0, 39168, 39168, 39168}},
      {"under the limit", 180, 1.0f, {100, 30000, 30000, 30000}, {100, 30000, 30000, 30000}},
      {"black alone above clears colour", 50, 1.0f, {40000, 100, 100, 100}, {32640, 0, 0, 0}},
      {"400 with factor 1 touches only sums above 261120",
       400,
       1.0f,
       {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
       {0xFFFF, uint16_t(65535 * (float(261120 - 65535) / float(3 * 65535))),
        uint16_t(65535 * (float(261120 - 65535) / float(3 * 65535))),
        uint16_t(65535 * (float(261120 - 65535) / float(3 * 65535)))}},
      {"400 with another factor does nothing",
       400,
       2.0f,
       {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
       {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {"black factor: black fills the room left",
       100,
       2.0f,
       {0xFF00, 0xFF00, 0, 0},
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
  // A linear congruential generator with a fixed start, so a failing pixel comes back on the next
  // run. Unsigned overflow is its modulus.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 20000; ++i) {
    // Factors run from 1.5 to 999.5, inside the range that the open accepts.
    InkLimit l{int(next() % 261000), 1.5f + float(next() % 999)};  // not 1: the plain rule differs
    unsigned short px[4];
    // Takes the top 16 bits, as the low bits of such a generator repeat after short periods.
    for (auto& v : px) v = uint16_t(next() >> 16);
    // Taken before limit16 runs, since it overwrites px.
    const int total = px[0] + px[1] + px[2] + px[3];
    const float kEff = float(px[0]) / l.blackFactor;
    unsigned short* planes[4] = {&px[0], &px[1], &px[2], &px[3]};
    limit16(l, planes, 1);
    if (int(kEff) > l.limit) {
      // kEff is at most 65535 / 1.5 = 43690, so a limit below it always fits a 16-bit sample.
      EXPECT_EQ(px[0], l.limit);
    } else if (total > l.limit) {
      // Black fills the room that the scaled colours leave but stops at 0xFFFF, so with a high
      // limit the sum may end below it. The min covers that case.
      EXPECT_EQ(px[0] + px[1] + px[2] + px[3], std::min(l.limit, 0xFFFF + px[1] + px[2] + px[3]))
          << l.limit << " " << px[0] << " " << total << " " << l.blackFactor;
    }
  }
}

// The run skips groups of pixels that no rule touches: on lines that mix such groups with pixels
// over the limit, it gives what the rule gives pixel by pixel.
TEST(InkLimit, RunMatchesThePixelRule) {
  struct Case {
    const char* what;
    int percent;
    float factor;
  };
  const Case cases[] = {{"plain", 180, 1.0f},
                        {"black factor", 220, 2.5f},
                        {"plain near full", 399, 1.0f},
                        {"nothing to do", 400, 3.0f}};
  uint32_t seed = 9;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  // An odd start and a width that is no multiple of 4, 8 or 16 leave a remainder at the end of a
  // run that works in groups of such sizes.
  constexpr int kWidth = 203, kAt = 5;
  for (const auto& c : cases) {
    const auto l = open(c.percent, true, c.factor);
    ASSERT_TRUE(l) << c.what;
    const Rule16 rule = rule16(*l);
    std::vector<uint16_t> run[4], one[4];
    for (auto& p : run) p.resize(kAt + kWidth);
    for (int i = 0; i < kAt + kWidth; ++i) {
      // Stretches of light pixels (the sum within any limit) between stretches of heavy ones.
      const bool heavy = (i / 13) % 3 == 0 || next() % 17 == 0;
      // A light sample is at most 6999, so four sum to 27996, far below the lowest limit here, 180
      // % or 117504. The stray heavy pixels, about one in 17, put groups that must not be skipped
      // among the light ones.
      for (auto& p : run) p[size_t(i)] = uint16_t(heavy ? next() >> 16 : (next() >> 16) % 7000);
    }
    // Copied before the run, so both ways start from the same samples.
    for (int p = 0; p < 4; ++p) one[p] = run[p];
    uint16_t* rp[4] = {run[0].data(), run[1].data(), run[2].data(), run[3].data()};
    uint16_t* op[4] = {one[0].data(), one[1].data(), one[2].data(), one[3].data()};
    limitRun16(rule, *l, rp, kAt, kWidth);
    for (int i = kAt; i < kAt + kWidth; ++i) limitPixel16(rule, *l, op, size_t(i));
    // Compares whole vectors, so the five samples before kAt must also be unchanged.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(run[p], one[p]) << c.what << ", plane " << p;
  }
}

TEST(InkLimit, EightBitAndOpenErrors) {
  int err = 0;
  void* h = OpenSVINKLimitParam(100, &err, 0, 1.0f);
  unsigned char k = 10, y = 200, c = 200, m = 0;
  unsigned char* planes[4] = {&k, &y, &c, &m};
  ASSERT_EQ(SVINKLimit(h, planes, 1), 0);
  EXPECT_EQ(k, 10);
  // The limit is 255, black keeps its 10, and 245 is left for colours that sum to 400. 200 *
  // 0.6125 = 122.5 is cut to 122.
  EXPECT_EQ(y, uint8_t(200 * (245.f / 400.f)));
  CloseSVINKLimitParam(h);

  struct Case {
    int percent;
    float factor;
  };
  // Just outside 0 to 400 percent and 1 to 1000 for the factor. NaN compares false with
  // everything, so a range test has to be written so that it is refused too.
  const Case bad[] = {{401, 1.0f}, {-1, 1.0f}, {100, 0.5f}, {100, 1000.5f}, {100, std::nanf("")}};
  for (const auto& b : bad) {
    err = 0;
    EXPECT_EQ(OpenSVINKLimitParam(b.percent, &err, 1, b.factor), reinterpret_cast<void*>(-1));
    EXPECT_EQ(err, kErrOpen) << b.percent << " " << b.factor;
  }
  unsigned short* p16[4] = {};
  // All plane pointers are null here, so the handle has to be checked before any plane is read.
  EXPECT_EQ(SVINKLimit16(nullptr, p16, 1), kErrHandle16);
  EXPECT_EQ(SVINKLimit(reinterpret_cast<void*>(-1), planes, 1), kErrHandle8);
  EXPECT_EQ(CloseSVINKLimitParam(nullptr), kErrClose);
}

}  // namespace
