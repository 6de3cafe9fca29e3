/*
 * Checks how pixels near a key colour lose ink and white, how white is produced for pure white
 * pixels, and that the AVX2 path matches the baseline. The first two tests use the handle calls,
 * whose order matters: open, set the white table, hand over an RGB line, run SVTransColor, fade
 * the white in a second call, close. Planes are changed in place through the pointers of a Line,
 * so each case builds a new one. The last test needs no handle and calls keyAndWhiteRun on a
 * TransColor directly.
 */
#include "transparent_color.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

using namespace vrn7::img::transcolor;

namespace {

constexpr uint32_t kKey = 0x1E140A;  // R 10, G 20, B 30

struct Pixel {
  uint8_t r, g, b;
};

// Pixels: key, key + 1 red, key + 2 red/green/blue (d = 12), pure white, far grey, 254 grey.
const std::vector<Pixel> kPixels = {{10, 20, 30},    {11, 20, 30},    {12, 22, 32},
                                    {255, 255, 255}, {100, 100, 100}, {254, 254, 254}};

// Each plane has one entry more than there are pixels: pixel 0 sits at index 1, and entry 0 shows
// whether a call writes too early. p points into the vectors of planes, so they must not be
// resized, and a copied Line would still point into the original's buffers.
struct Line {
  std::vector<uint8_t> rgb;
  std::array<std::vector<uint16_t>, 5> planes;
  unsigned short* p[5];
  explicit Line(uint16_t ink, uint16_t white) {
    for (auto px : kPixels) rgb.insert(rgb.end(), {px.r, px.g, px.b});
    for (int i = 0; i < 5; ++i) {
      planes[size_t(i)].assign(kPixels.size() + 1, i == 4 ? white : ink);
      p[i] = planes[size_t(i)].data();
    }
  }
  uint16_t at(int plane, int px) const { return planes[size_t(plane)][size_t(px) + 1]; }  // index 1
};

// Covers white values 0 to 4080. The added 1 keeps entry 0 non-zero, so a looked-up 0 differs from
// cleared white; the last entry, 4080 * 16 + 1 = 65281, still fits 16 bits.
std::vector<uint16_t> noTransTable() {
  std::vector<uint16_t> t(4081);
  for (int i = 0; i < 4081; ++i) t[size_t(i)] = uint16_t(i * 16 + 1);
  return t;
}

TEST(TransColor, WhiteGenerationAndKeying) {
  const auto table = noTransTable();
  struct Case {
    const char* what;
    bool on;
    int tolerance, whiteType;
    int px;
    uint16_t ink, w;  // after SVTransColor
    uint16_t wFaded;  // after SVTransColor_White
  };
  const uint16_t lutW = 2000;
  // Distance is the sum of squared channel differences. At d = 12 and tolerance 4, colour fades
  // over 4 * 4 = 16, giving index 12 * 255 / 16 = 191, while white fades over (3 * 4) squared =
  // 144, giving index 21. At tolerance 1 the white limit is 9, so 12 lies outside.
  const Case cases[] = {
      {"off, type 2: LUT white kept", false, 1, 2, 4, 1000, lutW, lutW},
      {"off, type 2: pure white loses white", false, 1, 2, 3, 1000, 0, 0},
      {"off, type 0: 4080 for colour", false, 1, 0, 0, 1000, 4080, 4080},
      {"off, type 0: pure white", false, 1, 0, 3, 1000, 0, 0},
      {"on, tolerance 1: key loses colour and white", true, 1, 1, 0, 0, table[lutW], 0},
      {"on, tolerance 1: distance 1 keeps colour, 77/255 white", true, 1, 1, 1, 1000, table[lutW],
       uint16_t(int(77 * (table[lutW] / 255.0) + 0.5))},
      {"on, tolerance 1: distance 12 is outside 3t", true, 1, 1, 2, 1000, table[lutW], table[lutW]},
      {"on, tolerance 4: distance 12 partly faded", true, 4, 2, 2, uint16_t(1000 * iTRANS_TABLE[12 * 255 / 16] / 255),
       table[lutW], uint16_t(int(iTRANS_TABLE[12 * 255 / 144] * (table[lutW] / 255.0) + 0.5))},
      {"on, type 2: pure white", true, 1, 2, 3, 1000, 0, 0},
      {"on, type 0: white from the table at full", true, 1, 0, 4, 1000, table[4080], table[4080]},
      {"on, type 0: pure white takes entry 0", true, 1, 0, 3, 1000, table[0], table[0]},
  };
  for (const auto& c : cases) {
    void* h =
        OpenSVTransColorParam(c.on, kKey, c.tolerance, 1, int(kPixels.size()), 0, WHITE_IN_TYPE(c.whiteType), nullptr);
    ASSERT_EQ(SetWhiteCalibrationTable(h, nullptr, const_cast<uint16_t*>(table.data())), 0);
    Line line(1000, lutW);
    ASSERT_EQ(SVSetRGBData_TransColor(h, line.rgb.data()), 0);
    ASSERT_EQ(SVTransColor(h, line.p), 0);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(line.at(p, c.px), c.ink) << c.what << " plane " << p;
    EXPECT_EQ(line.at(4, c.px), c.w) << c.what;
    // Scales the white that SVTransColor left in the plane, so it must run second: at distance 1,
    // table[2000] = 32001 becomes 77 * 32001 / 255, rounded to 9663.
    ASSERT_EQ(SVTransColor_White(h, line.p), 0);
    EXPECT_EQ(line.at(4, c.px), c.wFaded) << c.what;
    EXPECT_EQ(line.planes[4][0], lutW) << c.what << ": pixels before index untouched";
    CloseSVTransColorParam(h);
  }
}

TEST(TransColor, PureWhiteCleanUpAndMissingTable) {
  void* h = OpenSVTransColorParam(1, kKey, 2, 1, int(kPixels.size()), 1, WHITE_IN_WCMYK, nullptr);
  Line line(1000, 0x2000);
  EXPECT_EQ(SVTransColor(h, line.p), 0);  // no line yet: nothing happens
  EXPECT_EQ(line.at(4, 3), 0x2000);
  SVSetRGBData_TransColor(h, line.rgb.data());
  EXPECT_EQ(SVTransColor(h, line.p), kErrNoTable);
  line.rgb.assign(line.rgb.size(), 0);  // the stage copied the line: overwriting it changes nothing
  // Works without a calibration table and clears only pixel 3; the 254 grey at pixel 5 and the key
  // at pixel 0 keep their white.
  EXPECT_EQ(SVTransColor_Only255Whtie(h, line.p), 0);
  for (int i = 0; i < int(kPixels.size()); ++i) EXPECT_EQ(line.at(4, i), i == 3 ? 0 : 0x2000) << i;
  EXPECT_EQ(SVTransColor(nullptr, line.p), kErrHandle);
  EXPECT_EQ(SVTransColor_Only255Whtie(reinterpret_cast<void*>(-1), line.p), kErrOnly255);
  EXPECT_EQ(SVSetRGBData_TransColor(nullptr, line.rgb.data()), kErrSetRgb);
  EXPECT_EQ(SetWhiteCalibrationTable(nullptr, nullptr, nullptr), kErrSetTable);
  EXPECT_EQ(CloseSVTransColorParam(h), 0);
  EXPECT_EQ(CloseSVTransColorParam(nullptr), kErrClose);
}

// Without the key, the wide white of a run against the baseline: pure white often, in runs
// and alone, near-white bytes beside it, lengths around multiples of eight, odd starts.
TEST(TransColorRun, WideWhiteEqualsTheBaseline) {
  if (!vrn7::simdAvailable(vrn7::SimdLevel::kAvx2)) GTEST_SKIP() << "the processor has no AVX2";
  std::mt19937 rng(3);
  std::vector<uint8_t> colours(size_t(3) * 5000);
  for (size_t i = 0; i < colours.size(); i += 3) {
    const unsigned kind = rng() % 4;
    for (size_t c = 0; c < 3; ++c)
      colours[i + c] = kind == 0 ? 255 : kind == 1 ? uint8_t(rng() % 2 ? 255 : 254) : uint8_t(rng());
  }
  for (int type : {WHITE_IN_WCMYK, WHITE_IN_WCMY, WHITE_IN_GREY}) {
    const TransColor tc(false, kKey, 10, 0, 5000, false, type);
    for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 31, 33, 512, 4997})
      for (int skip : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "type " << type << ", " << n << " pixels from byte " << skip);
        const uint8_t* px = colours.data() + skip;
        std::array<std::vector<uint16_t>, 2> white;
        std::array<bool, 2> any{};
        for (int wide = 0; wide < 2; ++wide) {
          const vrn7::ScopedSimdCap cap(wide ? vrn7::SimdLevel::kAvx2 : vrn7::SimdLevel::kBaseline);
          // One entry before the run and two after it get the same pattern in both passes, so a
          // stray write by one path shows up in the comparison.
          white[size_t(wide)].resize(size_t(n) + 3);
          for (size_t i = 0; i < white[size_t(wide)].size(); ++i) white[size_t(wide)][i] = uint16_t(i * 977);
          // With the key off the run must not touch the colour planes, so they can be null.
          uint16_t* planes[5] = {nullptr, nullptr, nullptr, nullptr, white[size_t(wide)].data()};
          any[size_t(wide)] = tc.keyAndWhiteRun(planes, 1, px, n);
        }
        EXPECT_EQ(white[0], white[1]);
        EXPECT_EQ(any[0], any[1]);
      }
  }
}

}  // namespace
