/*
 * Tests the conversion of RGB lines to 16-bit ink planes, with white ink, key colour, mask and ink
 * limit. The Chain fixture writes a default data set, and its convert helper runs the whole
 * sequence: automatic setting, opening the colour match and the conversion, passing the source
 * row, converting, closing. Most tests change a setting in the shared structs, convert again and
 * compare the inks. Others hold the one-pass chain against separate stages, compare vector code
 * with its one-value form, or check error codes and that the default data files open.
 */
#include "color_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "auto_setting.h"
#include "cpu_features.h"
#include "temp_root.h"
#include "trans_file.h"

using namespace vrn7::img::colorconv;

namespace {

struct Px {
  uint8_t r, g, b;
};
// The fields follow the plane order of a line: 0 K, 1 Y, 2 C, 3 M, 4 W. convert fills them by
// position, so reordering them would swap inks without a compile error.
struct Ink {
  uint16_t k, y, c, m, w;
};

// A job on the default data set: the automatic setting fills the paths and the ink limit.
class Chain : public ::testing::Test {
 protected:
  vrn7::test::TempRoot root;
  // Both structs keep their values between calls to convert, so a test can change one field and
  // run again to see the effect of that field.
  _OUTPUT_INFO out{};
  _PRINT_INFO print{};
  void SetUp() override {
    root.writeDefaultData();
    out.autoSettingOn = 1;
    print.inkSet = 2;
    white(2);
  }
  // Sets only the fields listed here; whiteByColorOn and whiteReduce keep whatever a test has put
  // there. The minimum of 0x2000 means a floor is in force unless the test lowers it.
  void white(int type) {
    out.whiteData.whiteOn = 1;
    out.whiteData.whiteInType = type;
    out.whiteData.whiteVolume = 100;
    out.whiteData.whiteVolumeBase = 100;
    out.whiteData.whiteMax = 0xFF00;
    out.whiteData.whiteMin = 0x2000;
    out.whiteData.whiteVolumeLevel = 7;
  }
  // The white block and the ink set change together, because convert sizes the line from whiteOn
  // and a white job on a four-plane line is refused.
  void colourOnly() {
    out.whiteData = _WHITEDATA_TYPE{};
    print.inkSet = 0;
  }

  // Runs one line through the complete chain and returns its inks pixel by pixel. Handles are
  // opened and closed within the call, so changes to out and print take effect on the next call.
  std::vector<Ink> convert(const std::vector<Px>& pixels, const uint8_t* mask = nullptr, bool noColourMatch = false) {
    EXPECT_EQ(SVAutoSetting(&out), 0);
    const int n = int(pixels.size());
    int err = 1;
    void* cm = OpenSVColorMatchParam(out, n, 0, &err, 0, nullptr);
    EXPECT_NE(cm, reinterpret_cast<void*>(-1)) << err;
    void* conv = OpenSV_RGB8toCMYK16Param(out, print, &err);
    EXPECT_NE(conv, reinterpret_cast<void*>(-1)) << err;
    std::vector<Ink> result;
    // The gtest ASSERT macros work only in functions returning void, so a failed open is recorded
    // with EXPECT and ends here with an empty result.
    if (cm == reinterpret_cast<void*>(-1) || conv == reinterpret_cast<void*>(-1)) return result;
    vrn7::img::LineBuffers line(1, n, out.whiteData.whiteOn ? 10 : 4, true);
    std::vector<uint8_t> rgb;
    for (auto p : pixels) rgb.insert(rgb.end(), {p.r, p.g, p.b});
    // The source row goes to the colour match before the conversion starts, since the key colour
    // is judged on RGB values and not on inks.
    EXPECT_EQ(SVSetRGBData_ForTransColor(cm, rgb.data()), 0);
    EXPECT_EQ(SV_RGB8toCMYK16(conv, rgb.data(), const_cast<uint8_t*>(mask), n, line.get(), 0, 0, noColourMatch, cm), 0);
    auto* p = line[0].data16bit;
    // A colour job has only four planes, so w is reported as 0 instead of being read from a fifth.
    for (int i = 0; i < n; ++i)
      result.push_back({p[0][i], p[1][i], p[2][i], p[3][i], out.whiteData.whiteOn ? p[4][i] : uint16_t(0)});
    EXPECT_EQ(CloseSV_RGB8toCMYK16Param(conv), 0);
    EXPECT_EQ(CloseSVColorMatchParam(cm), 0);
    return result;
  }
};

// Tests pick pixels by position: 0 is pure white, 1 the near-white marker, 2 mid grey, 4 a blue
// and 6 black. Add new colours at the end.
const std::vector<Px> kPhoto = {{255, 255, 255}, {254, 254, 254}, {128, 128, 128}, {250, 240, 230}, {30, 60, 200},
                                {200, 40, 40},   {0, 0, 0},       {255, 255, 0},   {12, 12, 12},    {240, 250, 255}};

// Two greys one step apart get opposite results: 255 leaves the pixel without white, while 254
// prints full white and no colour.
TEST_F(Chain, PureWhiteAndTheNearWhiteMarker) {
  for (int type : {2, 1}) {
    white(type);
    auto ink = convert(kPhoto);
    ASSERT_EQ(ink.size(), kPhoto.size());
    EXPECT_EQ(ink[0].w, 0) << "type " << type << ": pure white prints no white, even with a minimum";
    EXPECT_EQ(ink[1].w, 0xFF00) << "type " << type;
    EXPECT_EQ(ink[1].k + ink[1].y + ink[1].c + ink[1].m, 0) << "type " << type;
  }
}

TEST_F(Chain, WhiteStaysWithinMinimumAndMaximum) {
  out.whiteData.whiteMin = 0x3000;
  out.whiteData.whiteMax = 0x9000;
  out.whiteData.whiteByColorOn = 1;  // dark colours get less white: below the minimum before the clamp
  auto ink = convert(kPhoto);
  bool sawMin = false, sawMax = false;
  for (size_t i = 0; i < ink.size(); ++i) {
    // Pure white prints no white at all, so 0 is allowed below the minimum.
    if (ink[i].w == 0) continue;
    EXPECT_GE(ink[i].w, 0x3000) << i;
    EXPECT_LE(ink[i].w, 0x9000) << i;
    // The range checks alone would also pass if no value ever reached a limit, so both limits must
    // be seen at least once.
    sawMin |= ink[i].w == 0x3000;
    sawMax |= ink[i].w == 0x9000;
  }
  EXPECT_TRUE(sawMin);  // black and the dark grey
  EXPECT_TRUE(sawMax);
}

TEST_F(Chain, WhiteReduceScalesByNinetyFivePercent) {
  // A floor would lift reduced values back up, and the ratio between the two runs would no longer
  // hold.
  out.whiteData.whiteMin = 0;
  auto full = convert(kPhoto);
  out.whiteData.whiteReduce = 1;
  auto reducedInk = convert(kPhoto);
  for (size_t i = 0; i < kPhoto.size(); ++i) {
    // The factor is 0.95 as a float, widened to double, and the product is truncated. Full white
    // shows the difference: 65280 times this factor gives 62015, where 0.95 as a double would give
    // 62016.
    EXPECT_EQ(reducedInk[i].w, uint16_t(full[i].w * 0.949999988079071)) << i;
    EXPECT_EQ(reducedInk[i].k, full[i].k) << i;
  }
  EXPECT_EQ(reducedInk[1].w, uint16_t(0xFF00 * 0.949999988079071));
}

TEST_F(Chain, KeyColourFadesColourAndWhite) {
  out.transColorOn = 1;
  out.transColor = 0x2828C8;  // R 200, G 40, B 40
  out.transTolerance = 10;
  // The second and third pixels differ from the key in R alone, by 5 and by 20. With t = 10 that
  // puts one inside t and the other between t and 3t = 30.
  const std::vector<Px> px = {{200, 40, 40}, {205, 40, 40}, {220, 40, 40}, {30, 60, 200}};
  auto keyed = convert(px);
  out.transColorOn = 0;
  auto plain = convert(px);
  EXPECT_EQ(keyed[0].k + keyed[0].y + keyed[0].c + keyed[0].m, 0);
  EXPECT_EQ(keyed[0].w, 0);
  EXPECT_GT(keyed[1].c + keyed[1].m + keyed[1].y, 0);  // inside t: part of the colour
  EXPECT_LT(keyed[1].m, plain[1].m);
  EXPECT_LT(keyed[1].w, plain[1].w);
  EXPECT_EQ(keyed[2].m, plain[2].m);  // between t and 3t: all colour ...
  EXPECT_LT(keyed[2].w, plain[2].w);  // ... but less white
  EXPECT_EQ(keyed[3].c, plain[3].c);  // far away: untouched
}

TEST_F(Chain, BlackOnlyMakesKFromGrey) {
  colourOnly();
  print.inkSet = 3;
  out.inkLimitPercent = 400;
  auto ink = convert(kPhoto);
  // Only the ink set changes between the two runs, so the return of C is due to it and not to the
  // ink limit or the pixels.
  print.inkSet = 0;
  auto colour = convert(kPhoto);
  for (size_t i = 0; i < kPhoto.size(); ++i) {
    EXPECT_EQ(ink[i].y + ink[i].c + ink[i].m, 0) << i;
  }
  EXPECT_EQ(ink[0].k, 0);         // white
  EXPECT_GT(ink[6].k, ink[2].k);  // black above mid grey
  EXPECT_GT(colour[4].c, 0);      // the same job in colour uses C
}

TEST_F(Chain, NoColourMatchingThresholdsAndSkipsTheInkLimit) {
  white(1);  // no floor in the white table: W = 0 stays 0
  // 128 and 127 sit on either side of the threshold: the first counts as light and gets no K, the
  // second as dark. In the blue pixel R and G are dark, which gives C and M.
  const std::vector<Px> px = {{128, 128, 128}, {127, 127, 127}, {0, 0, 255}};
  auto ink = convert(px, nullptr, true);
  EXPECT_EQ(ink[0].k, 0);
  EXPECT_EQ(ink[0].w, 0xFF00);  // 4080 through the white table
  EXPECT_GT(ink[1].k, 0);
  EXPECT_EQ(ink[1].w, 0);
  EXPECT_GT(ink[2].c, 0);
  EXPECT_GT(ink[2].m, 0);
}

TEST_F(Chain, MaskAfterTheFadeAndBeforeTheInkLimit) {
  const std::vector<Px> px = {{30, 60, 200}, {30, 60, 200}, {30, 60, 200}};
  const uint8_t mask[3] = {255, 128, 0};
  auto ink = convert(px, mask);
  auto plain = convert(px);
  EXPECT_EQ(ink[0].c, plain[0].c);
  // Colour inks scale linearly with the mask, in integer arithmetic.
  EXPECT_EQ(ink[1].c, plain[1].c * 128 / 255);
  // White follows the curve in wConvTable instead of the plain mask ratio. The product is taken in
  // 64 bits because two factors near 65535 exceed the range of int.
  EXPECT_EQ(ink[1].w, uint16_t(uint64_t(wConvTable[128]) * plain[1].w / 65535));
  EXPECT_EQ(ink[2].k + ink[2].y + ink[2].c + ink[2].m + ink[2].w, 0);
  colourOnly();
  auto c = convert(px, mask);
  EXPECT_EQ(c[2].c, 0);
}

// The conversion runs the chain in one pass per pixel and leaves fully transparent pixels at the
// cleared zeros; both must give what the stages give one after another over the whole line.
TEST_F(Chain, OnePassAndTransparentRunsMatchTheStageByStageChain) {
  struct Case {
    const char* what;
    int inkSet;  // 0 colour, 2 white and colour, 3 black only
    int whiteType;
    bool key, byColour, reduce;
    float blackFactor;  // 0: the automatic setting's
    int index;
    bool grey;  // inks from a grey copy, key and white from the colour as given (grey mode)
  };
  const Case cases[] = {
      {"white type 2, key colour, white by colour", 2, 2, true, true, false, 0, 0, false},
      {"white type 1", 2, 1, false, false, false, 0, 0, false},
      {"white type 0 with reduce", 2, 0, false, true, true, 0, 0, false},
      {"white, key colour, black factor", 2, 2, true, false, false, 3.0f, 0, false},
      {"white from an offset", 2, 2, true, true, false, 0, 7, false},
      {"grey mode with key colour", 2, 1, true, true, false, 0, 0, true},
      {"colour only", 0, 0, false, false, false, 0, 0, false},
      {"colour only, black factor, offset", 0, 0, false, false, false, 2.5f, 5, false},
      {"black only", 3, 0, false, false, false, 0, 0, false},
  };
  enum Mask { kNone, kRuns, kClear };
  // 613 is 38 * 16 + 5, so vector steps of 8 or 16 pixels leave a remainder and the code for the
  // last few pixels runs too.
  constexpr int kWidth = 613;
  for (const auto& c : cases) {
    // Rounds 0 to 2 take the three mask kinds at the baseline level, rounds 3 to 5 the same three
    // at AVX2.
    for (int at = 0; at < 6; ++at) {
      const Mask maskKind = Mask(at % 3);
      // Both vector paths, where the processor has the wide one.
      const auto level = at < 3 ? vrn7::SimdLevel::kBaseline : vrn7::SimdLevel::kAvx2;
      if (!vrn7::simdAvailable(level)) continue;
      // The cap lasts until the end of this round, so both the one-pass chain and the stages below
      // run at the same level.
      const vrn7::ScopedSimdCap cap(level);
      SCOPED_TRACE(std::string(c.what) + ", mask " + std::to_string(int(maskKind)) + ", level " +
                   std::to_string(int(level)));
      // A fresh struct for each round: rows without white set none of the white or key fields and
      // would otherwise inherit them from the row before.
      out = _OUTPUT_INFO{};
      out.autoSettingOn = 1;
      print.inkSet = c.inkSet;
      if (c.inkSet == 2) {
        white(c.whiteType);
        out.whiteData.whiteByColorOn = c.byColour ? 1 : 0;
        out.whiteData.whiteReduce = c.reduce ? 1 : 0;
        out.transColorOn = c.key ? 1 : 0;
        out.transColor = 0x3C78B4;  // R 180, G 120, B 60
        out.transTolerance = 12;
      }
      ASSERT_EQ(SVAutoSetting(&out), 0);
      out.autoSettingOn = 0;
      // Set after SVAutoSetting, which fills in the ink limit itself and would replace these
      // values. The comma keeps both assignments under the if.
      if (c.blackFactor != 0) out.inkLimitBlackFactor = c.blackFactor, out.inkLimitPercent = 180;
      const bool withWhite = c.inkSet == 2;
      // Reseeded in each round, so the baseline and AVX2 rounds of a mask kind see the same pixels
      // and alphas.
      std::mt19937 rng(5);
      // Runs of one colour from a palette with pure white, the marker, the key and its neighbours.
      const std::vector<Px> palette = {{255, 255, 255}, {254, 254, 254}, {180, 120, 60}, {185, 118, 64},
                                       {200, 130, 50},  {0, 0, 0},       {30, 60, 200},  {128, 128, 128}};
      std::vector<uint8_t> rgb, mask;
      while (int(mask.size()) < kWidth) {
        const int run = 1 + int(rng() % 40);
        const Px p =
            rng() % 3 == 0 ? Px{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())} : palette[rng() % palette.size()];
        const uint8_t alphas[] = {0, 0, 255, 255, 128, 1};
        const uint8_t a = maskKind == kClear ? 0 : alphas[rng() % 6];
        for (int i = 0; i < run && int(mask.size()) < kWidth; ++i) {
          rgb.insert(rgb.end(), {p.r, p.g, p.b});
          // Every eleventh pixel of a run gets a random alpha, even for kClear, so transparent
          // stretches are broken up and the chain has to leave and re-enter them.
          mask.push_back(i % 11 == 10 ? uint8_t(rng()) : a);  // a few stray values inside runs
        }
      }
      const uint8_t* m = maskKind == kNone ? nullptr : mask.data();
      std::vector<uint8_t> inks = rgb;
      // The grey copy replaces all three channels by one weighted value: 180, 120, 60 becomes (540
      // + 720 + 60) / 10 = 132. rgb keeps the original colours for the key.
      if (c.grey)
        for (size_t i = 0; i < inks.size(); i += 3)
          inks[i] = inks[i + 1] = inks[i + 2] = uint8_t((3 * rgb[i] + 6 * rgb[i + 1] + rgb[i + 2]) / 10);
      const int planes = withWhite ? 10 : 4;
      int err = 1;
      auto conv = openConversion(out, print, &err);
      ASSERT_TRUE(conv) << err;
      // One colour match for each route, so nothing the one-pass run leaves behind in its object
      // can influence the staged result.
      std::array<std::unique_ptr<ColorMatch>, 2> cms;
      for (auto& cm : cms) {
        cm = openColorMatch(out, kWidth, c.grey, c.index, &err);
        ASSERT_TRUE(cm) << err;
        if (cm->transColor) cm->transColor->setRgb(rgb.data());
      }
      vrn7::img::LineBuffers fused(1, c.index + kWidth, planes, true), staged(1, c.index + kWidth, planes, true);
      // The one-pass chain clears only what it does not write: the buffer holds an earlier line.
      for (int p = 0; p < planes; ++p) std::fill_n(fused[0].data16bit[p], c.index + kWidth, uint16_t{0x5A5A});
      ASSERT_EQ(convertLine(*conv, cms[0].get(), inks.data(), m, kWidth, fused[0], c.index, false), 0);
      // The stages one after another, each over the whole line.
      uint16_t* const* sp = staged[0].data16bit;
      // Grey mode occurs only in a row with white, so only this branch needs inks; in the other
      // one inks and rgb hold the same bytes.
      if (withWhite) {
        vrn7::img::lut::lineToCmykw(*conv->lut, inks.data(), sp, kWidth, c.index);
        ASSERT_EQ(whiteChain(*cms[1], inks.data(), m, kWidth, staged[0], c.index, false), 0);
      } else {
        if (c.inkSet == 3)
          vrn7::img::lut::lineToK(*conv->lut, rgb.data(), sp, kWidth, c.index);
        else
          vrn7::img::lut::lineToCmyk(*conv->lut, rgb.data(), sp, kWidth, c.index);
        ASSERT_EQ(colourChain(*cms[1], m, kWidth, staged[0], c.index, false), 0);
      }
      // The comparison starts at pixel 0, not at index, and takes in all planes, so the 0x5A5A
      // filling must also be gone in front of the offset and in planes the chain puts no ink in.
      for (int p = 0; p < planes; ++p)
        for (int i = 0; i < c.index + kWidth; ++i)
          ASSERT_EQ(fused[0].data16bit[p][i], sp[p][i]) << "plane " << p << ", pixel " << i;
    }
  }
}

// The white scaling four values at a time against the one-value form, over every sample value,
// for scales, ceilings and floors around the edges of its cases.
TEST(WhiteScaling, LineMatchesTheValueForm) {
  ColorMatch cm;
  // 65539 samples: every 16-bit value once, then 0, 1 and 2 again, which makes the length no
  // multiple of four.
  std::vector<uint16_t> all(65536 + 3);
  for (size_t v = 0; v < all.size(); ++v) all[v] = static_cast<uint16_t>(v);
  for (const auto level : {vrn7::SimdLevel::kBaseline, vrn7::SimdLevel::kAvx2})
    for (double scale : {0.0, 0.37, 0.949999988079071, 1.0, 2.5, 400.0})
      for (int whiteMax : {0xFF00, 3000, 70000, -1})
        for (int whiteMin : {0, 500, 0x20000})
          for (int type : {WHITE_IN_WCMY, WHITE_IN_WCMYK}) {
            // Some limits lie outside what a sample can hold: ceilings of 70000 and -1, a floor of
            // 0x20000. A scale of 400 takes 65535 to 26214000. The vector code must narrow such
            // results exactly as the one-value form does.
            SCOPED_TRACE(testing::Message() << "level " << int(level) << ", scale " << scale << ", max " << whiteMax
                                            << ", min " << whiteMin << ", type " << type);
            if (!vrn7::simdAvailable(level)) continue;
            const vrn7::ScopedSimdCap cap(level);
            cm.whiteScale = scale, cm.whiteMax = whiteMax, cm.whiteMin = whiteMin, cm.whiteInType = type;
            std::vector<uint16_t> line = all;
            scaleWhite(cm, line.data(), int(line.size()));
            for (size_t v = 0; v < all.size(); ++v) ASSERT_EQ(line[v], scaledWhite(cm, all[v])) << v;
            // From an odd sample, with a length off the vector widths.
            line = all;
            // Covers 65537 samples from index 1, leaving out the first and the last, which is why
            // the check below runs from 1 to 65537.
            scaleWhite(cm, line.data() + 1, int(line.size()) - 2);
            for (size_t v = 1; v + 1 < all.size(); ++v) ASSERT_EQ(line[v], scaledWhite(cm, all[v])) << v;
          }
}

TEST_F(Chain, OpenFailuresAndBadLines) {
  ASSERT_EQ(SVAutoSetting(&out), 0);
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer.
    void (*change)(_OUTPUT_INFO&);
    int err;
  };
  const Case cases[] = {
      {"white volume base 0", [](_OUTPUT_INFO& o) { o.whiteData.whiteVolumeBase = 0; }, kErrWhiteBase},
      {"missing calibration", [](_OUTPUT_INFO& o) { o.calibrationPath[0] = 0; }, vrn7::img::calibration::kErrOpen},
      {"ink limit percent", [](_OUTPUT_INFO& o) { o.inkLimitPercent = 401; }, vrn7::img::inklimit::kErrOpen},
      {"black factor", [](_OUTPUT_INFO& o) { o.inkLimitBlackFactor = 0.5f; }, vrn7::img::inklimit::kErrOpen},
      {"white volume level 0",
       [](_OUTPUT_INFO& o) { o.whiteData.whiteByColorOn = 1, o.whiteData.whiteVolumeLevel = 0; },
       vrn7::img::whitevolume::kErrLevel},
      {"balance out of range", [](_OUTPUT_INFO& o) { o.cyanBalance = 9; }, vrn7::img::calibration::kErrBalance},
  };
  for (const auto& c : cases) {
    // Each case changes its own copy, so no fault carries over to the next case and out stays
    // valid for the opens further down.
    _OUTPUT_INFO o = out;
    c.change(o);
    int err = 0;
    EXPECT_EQ(OpenSVColorMatchParam(o, 8, 0, &err, 0, nullptr), reinterpret_cast<void*>(-1)) << c.what;
    EXPECT_EQ(err, c.err) << c.what;
  }
  // The second case keeps the folder in lutPath and swaps the file name behind the last slash, so
  // it depends on the path containing one.
  const Case convCases[] = {
      {"missing LUT", [](_OUTPUT_INFO& o) { o.lutPath[0] = 0; }, vrn7::img::lut::kErrOpen},
      {"CMYK LUT for a white job",
       [](_OUTPUT_INFO& o) { std::strcpy(std::strrchr(o.lutPath, '/') + 1, "VRN7N_CO.svl"); },
       vrn7::img::lut::kErrHeader},
      {"missing improve file", [](_OUTPUT_INFO& o) { o.improveLevel = 5, o.improvePath[0] = 0; }, -501},
      {"chroma level 41", [](_OUTPUT_INFO& o) { o.chromaLevel = 41; }, -711},
      {"brightness level -1", [](_OUTPUT_INFO& o) { o.brightnessLevel = -1; }, -716},
  };
  for (const auto& c : convCases) {
    _OUTPUT_INFO o = out;
    c.change(o);
    int err = 0;
    EXPECT_EQ(OpenSV_RGB8toCMYK16Param(o, print, &err), reinterpret_cast<void*>(-1)) << c.what;
    EXPECT_EQ(err, c.err) << c.what;
  }

  int err;
  void* cm = OpenSVColorMatchParam(out, 4, 0, &err, 0, nullptr);
  void* conv = OpenSV_RGB8toCMYK16Param(out, print, &err);
  ASSERT_NE(conv, reinterpret_cast<void*>(-1));
  // small has every plane but room for three pixels only; colour has room for all four pixels but
  // lacks a white plane.
  vrn7::img::LineBuffers small(1, 3, 10, true), colour(1, 4, 4, true);
  uint8_t rgb[12] = {};
  SVSetRGBData_ForTransColor(cm, rgb);
  EXPECT_EQ(SV_RGB8toCMYK16(conv, rgb, nullptr, 4, small.get(), 0, 0, 0, cm), kErrConvLine);   // line too short
  EXPECT_EQ(SV_RGB8toCMYK16(conv, rgb, nullptr, 4, colour.get(), 0, 0, 0, cm), kErrConvLine);  // no white plane
  EXPECT_EQ(SV_RGB8toCMYK16(conv, rgb, nullptr, -1, small.get(), 0, 0, 0, cm), kErrConvLine);
  // The line is too short here as well, yet the code is that of the missing handle, so the handle
  // is checked before the line.
  EXPECT_EQ(SV_RGB8toCMYK16(nullptr, rgb, nullptr, 4, small.get(), 0, 0, 0, cm), kErrConvert);
  // Three pixels do fit into small, which leaves the missing colour match as the only cause.
  EXPECT_EQ(SV_RGB8toCMYK16(conv, rgb, nullptr, 3, small.get(), 0, 0, 0, nullptr), kErrChain);
  EXPECT_EQ(SVColorMatch_Only_Cal_InKLimit(nullptr, rgb, nullptr, 1, small.get(), 0, 0, 0), kErrChain);
  EXPECT_EQ(SVSetRGBData_ForTransColor(nullptr, rgb), kErrSetRgb);
  EXPECT_EQ(CloseSVColorMatchParam(nullptr), kErrMatchClose);
  EXPECT_EQ(CloseSV_RGB8toCMYK16Param(reinterpret_cast<void*>(-1)), kErrConvClose);
  CloseSV_RGB8toCMYK16Param(conv);
  CloseSVColorMatchParam(cm);
}

TEST_F(Chain, CmykInputPath) {
  colourOnly();
  ASSERT_EQ(SVAutoSetting(&out), 0);
  int err;
  for (int calibrated : {0, 1}) {
    out.cmykInputCalibrated = static_cast<signed char>(calibrated);
    void* cm = OpenSVColorMatchParam(out, 2, 0, &err, 0, nullptr);
    ASSERT_NE(cm, reinterpret_cast<void*>(-1)) << err;
    vrn7::img::LineBuffers line(1, 2, 4, true);
    // Input bytes run opposite to ink: 0 means full ink and 255 none. The first pixel must
    // therefore come out full in every plane, the second empty.
    uint8_t cmyk[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    EXPECT_EQ(SVColorMatch_CMYKInput(cm, cmyk, 2, line.get(), 0), 0);
    for (int p = 0; p < 4; ++p) {
      if (!calibrated) {
        EXPECT_EQ(line[0].data16bit[p][0], 0xFF00) << p;
      }
      // No ink must stay no ink on both paths, with or without the calibration curves.
      EXPECT_EQ(line[0].data16bit[p][1], 0) << p;
    }
    if (calibrated) {
      EXPECT_GT(line[0].data16bit[2][0], 0xF000);  // C at 4080 through its curve
    }
    // A null row is not an error: the call succeeds and marks the line as empty through bNULL.
    EXPECT_EQ(SVColorMatch_CMYKInput(cm, nullptr, 2, line.get(), 0), 0);
    EXPECT_EQ(line[0].bNULL, 1);
    CloseSVColorMatchParam(cm);
  }
}

// Every data file the automatic setting can name opens, with every adjustment on.
TEST_F(Chain, EveryDefaultDataFileLoads) {
  // Sixteen combinations of resolution, white type and black grid; a white type of -1 stands for a
  // job without white.
  for (int resolution : {0, 3})
    for (int whiteType : {-1, 1, 2, 3})
      for (int blackGrid : {0, 1}) {
        _OUTPUT_INFO o{};
        o.autoSettingOn = 1;
        o.resolution = o.resolutionY = resolution;
        o.blackGridOn = static_cast<signed char>(blackGrid);
        if (whiteType >= 0) {
          // white() writes to the member out, so o passes through it and back to pick up the white
          // settings.
          out = o;
          white(whiteType);
          o = out;
          o.whiteData.whiteByColorOn = 1;
        }
        // Set before the automatic setting runs, and all above 0, so that the improve, chroma and
        // brightness adjustments take part in the open.
        o.improveLevel = 15, o.chromaLevel = 25, o.brightnessLevel = 35;
        ASSERT_EQ(SVAutoSetting(&o), 0);
        int err = 0;
        void* conv = OpenSV_RGB8toCMYK16Param(o, print, &err);
        // EXPECT lets the loop go on after a failure, so one run names every data file that does
        // not open.
        EXPECT_NE(conv, reinterpret_cast<void*>(-1)) << o.lutPath << " " << err;
        void* cm = OpenSVColorMatchParam(o, 16, 1, &err, 0, nullptr);
        EXPECT_NE(cm, reinterpret_cast<void*>(-1)) << o.calibrationPath << " " << err;
        CloseSV_RGB8toCMYK16Param(conv);
        CloseSVColorMatchParam(cm);
      }
  // Each level from 1 to 13 is opened at both resolutions; eco is varied only at RESOLUTION_1200.
  for (int eco : {0, 1})
    for (int level = 1; level <= 13; ++level) {
      int err = 0;
      void* w = OpenSVW400Param(8, 0, level, RESOLUTION_1200, static_cast<signed char>(eco), &err);
      EXPECT_NE(w, reinterpret_cast<void*>(-1)) << level << " " << err;
      CloseSVW400Param(w);
      w = OpenSVW400Param(8, 0, level, RESOLUTION_600, 0, &err);
      EXPECT_NE(w, reinterpret_cast<void*>(-1)) << level << " " << err;
      CloseSVW400Param(w);
    }
}

}  // namespace
