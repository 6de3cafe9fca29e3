/*
 * Exercises the binarization stage of types 0 to 6, through Binarization itself and through the
 * exported handle functions. A test opens a stage for a set of layers, fills the line buffers of
 * HtLines, runs line and reads the output planes back as bytes or pixels. The checks cover refused
 * opens, which planes and bits a type writes, the reset state between lines, bad arguments, and
 * the density or code that flat levels give. Output planes are often preset to 0x5A, so that bytes
 * the stage did not write can be told from written ones.
 */
#include "halftone.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "halftone_lines.h"
#include "sv_result.h"
#include "temp_root.h"

namespace vrn7::img {
namespace {

using ht::colourLayer;
using ht::HtLines;
using ht::pixel1;
using ht::pixel2;
using ht::whiteLayer;

// Gives each test its own root folder with the default data files, written before the first open.
class HalftoneStage : public ::testing::Test {
 protected:
  void SetUp() override { root_.writeDefaultData(); }  // the QM13v4 types read ".svqm" files

  // Takes the layers by value, so callers can pass a braced list and Binarization::open still gets
  // a named vector.
  static std::unique_ptr<Binarization> open(int type, std::vector<_LAYER_INFO> layers, bool whiteOn, int width,
                                            int resolution = 0, int* errOut = nullptr) {
    // Starts at a nonzero value, so a successful open has to store its 0.
    int err = 1;
    auto b = Binarization::open(type, resolution, width, whiteOn, false, layers, err);
    if (errOut) *errOut = err;
    return b;
  }

  vrn7::test::TempRoot root_;
};

TEST_F(HalftoneStage, OpenRefusals) {
  struct Case {
    const char* name;
    int type;
    std::vector<_LAYER_INFO> layers;
    bool whiteOn;
    int resolution;
    int err;
  };
  // Among the refused white planes, 3 lies in the four colour planes, 10 lies past a page of ten
  // planes, and 4 with 6 leaves out 5. White also needs whiteOn, whatever the type.
  const Case cases[] = {
      {"dither with white", 0, {colourLayer()}, true, 0, kErrBinarizationDitherWhite},
      {"dither at high resolution", 0, {colourLayer()}, false, 3, kErrBinarizationMethod},
      {"type above 6", 7, {colourLayer()}, false, 0, kErrBinarizationType},
      {"negative type", -1, {colourLayer()}, false, 0, kErrBinarizationType},
      {"white without white on", 6, {whiteLayer()}, false, 0, kErrBinarizationMethod},
      {"white without white on, QM13", 2, {whiteLayer()}, false, 0, kErrBinarizationMethod},
      {"white index 3", 1, {whiteLayer(3)}, true, 0, kErrBinarizationMethod},
      {"white index 10", 3, {whiteLayer(10)}, true, 0, kErrBinarizationMethod},
      {"white planes with a gap", 6, {whiteLayer(4), whiteLayer(6)}, true, 0, kErrBinarizationMethod},
      {"every type opens", 5, {colourLayer(), whiteLayer()}, true, 0, kOk},
  };
  for (const auto& c : cases) {
    int err = 1;
    auto b = open(c.type, c.layers, c.whiteOn, 64, c.resolution, &err);
    EXPECT_EQ(err, c.err) << c.name;
    // A stage comes back exactly when the code is kOk, so callers may test either one.
    EXPECT_EQ(b != nullptr, c.err == kOk) << c.name;
  }
  for (int type = 0; type <= 6; ++type) {
    EXPECT_NE(open(type, {colourLayer()}, false, 64), nullptr) << type;
    // Type 0 is left out here because it refuses white, as the first case above shows.
    if (type != 0) {
      EXPECT_NE(open(type, {colourLayer(), whiteLayer()}, true, 64), nullptr) << type;
    }
  }
}

TEST_F(HalftoneStage, MissingHalftoneFileFailsTheOpen) {
  // Removed before the open, since the file is looked for when the stage is opened and not at the
  // first line.
  std::filesystem::remove(root_.driverFolder() / "VRN7_WCMYK.svqm");
  int err = 0;
  // The temporary vector lives until the end of this statement, so the layer pointer is valid for
  // the call and not after it.
  void* h = OpenSVBinarizationParam(BINARIZATION_QM13V4, RESOLUTION_600, 32, 1, 0, 0, 2,
                                    std::vector<_LAYER_INFO>{colourLayer(), whiteLayer()}.data(), &err);
  EXPECT_EQ(h, failedHandle());
  EXPECT_EQ(err, kErrBinarizationMethod);
  // The same type without the white layer opens, so the refusal above comes from the removed file
  // and not from the type.
  h = OpenSVBinarizationParam(BINARIZATION_QM13V4, RESOLUTION_600, 32, 1, 0, 0, 1,
                              std::vector<_LAYER_INFO>{colourLayer()}.data(), &err);  // 0x4300: present
  EXPECT_EQ(err, 0);
  EXPECT_EQ(CloseSVBinarizationParam(h), 0);
}

// What each type writes for a colour-and-white line: bits per pixel of K and W, planes untouched.
TEST_F(HalftoneStage, RoutesPlanesByType) {
  struct Case {
    int type;
    bool white;
    int colourBits, whiteBits;
  };
  // Type 5 is the mixed case, with 2-bit colour and 1-bit white, and type 0 runs without white.
  const Case cases[] = {{0, false, 1, 0}, {1, true, 1, 1}, {2, true, 1, 1}, {3, true, 2, 2},
                        {4, true, 2, 2},  {5, true, 2, 1}, {6, true, 1, 1}};
  // 20 pixels end inside a byte at 1 bit each (2.5 bytes) and on a byte edge at 2 bits each (5
  // bytes), so both kinds of line end are covered.
  const int w = 20;
  for (const auto& c : cases) {
    std::vector<_LAYER_INFO> layers = {colourLayer()};
    if (c.white) layers.push_back(whiteLayer());
    auto b = open(c.type, layers, c.white, w);
    ASSERT_NE(b, nullptr);
    const int bytes = halftonePlaneBytes(c.type, w);
    HtLines l(w, c.white ? 10 : 4, c.white ? 10 : 4, bytes);
    // Full level in all input planes makes each written pixel solid, so the expected bytes do not
    // depend on the method.
    for (int p = 0; p < l.input().colorNum; ++p) l.fill(p, 0xFF00);
    for (int p = 0; p < l.output().colorNum; ++p) l.fillOut(p, 0x5A);
    ASSERT_EQ(b->line(l.input(), l.output(), 0), 0);
    // Builds a plane with w solid pixels of the given depth. At 1 bit, used is (20 + 7) / 8 = 3
    // and the last byte is 0xFF << 4, cut to 0xF0: the four bits past the line are written as
    // zeros. At 2 bits, five bytes of 0xFF need no such mask.
    auto full = [&](int bits) {
      std::vector<std::uint8_t> v(bytes, 0x5A);  // bytes past the line's pixels are not written
      const int used = (w * bits + 7) / 8;
      for (int i = 0; i < used; ++i) v[i] = 0xFF;
      if ((w * bits) % 8) v[used - 1] = static_cast<std::uint8_t>(0xFF << (8 - (w * bits) % 8));
      return v;
    };
    for (int p = 0; p < 4; ++p) EXPECT_EQ(l.bytes(p), full(c.colourBits)) << c.type << " plane " << p;
    if (c.white) {
      auto wb = l.bytes(4);
      // True for type 5 alone. Its planes are sized for 2-bit colour, so 1-bit white fills at most
      // the first half.
      if (c.whiteBits == 1 && c.colourBits == 2) {
        // 1-bit white in a 2-bit plane: the second half is not written.
        EXPECT_EQ(std::vector<std::uint8_t>(wb.begin() + bytes / 2, wb.end()),
                  std::vector<std::uint8_t>(bytes / 2, 0x5A));
        wb.resize(bytes / 2);
        auto f = full(1);
        f.resize(bytes / 2);
        EXPECT_EQ(wb, f) << c.type;
      } else {
        EXPECT_EQ(wb, full(c.whiteBits)) << c.type;
      }
    }
    // No layer names the planes from here on, so they have to keep the preset value.
    for (int p = c.white ? 5 : 4; p < l.output().colorNum; ++p) {
      EXPECT_EQ(l.bytes(p), std::vector<std::uint8_t>(bytes, 0x5A)) << c.type << " plane " << p;
    }
  }
}

TEST_F(HalftoneStage, WhiteOnlyLayoutWritesOnlyWhite) {
  // Type 0 is missing because it cannot open with white.
  for (int type : {1, 2, 3, 4, 5, 6}) {
    auto b = open(type, {whiteLayer()}, true, 16);
    HtLines l(16, 10, 10, 4);
    for (int p = 0; p < 5; ++p) l.fill(p, 0xFF00);
    for (int p = 0; p < 10; ++p) l.fillOut(p, 0x5A);
    // Set beforehand, so the check below shows that line clears the flag itself.
    l.output().bNULL = 1;
    ASSERT_EQ(b->line(l.input(), l.output(), 0), 0);
    EXPECT_EQ(l.output().bNULL, 0);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(l.bytes(p), std::vector<std::uint8_t>(4, 0x5A)) << type;
    // Any change from the preset proves that white was written; the exact bytes are checked in
    // RoutesPlanesByType.
    EXPECT_NE(l.bytes(4), std::vector<std::uint8_t>(4, 0x5A)) << type;
  }
  // This layer asks for neither colour nor white. The stage still opens, and line succeeds and
  // clears bNULL but leaves the plane bytes alone.
  auto none = open(6, {{0, -1, -1, 0, 1, 0}}, false, 16);
  HtLines l(16, 4, 4, 2);
  l.fillOut(0, 0x5A);
  l.output().bNULL = 1;
  EXPECT_EQ(none->line(l.input(), l.output(), 0), 0);
  EXPECT_EQ(l.output().bNULL, 0);
  EXPECT_EQ(l.bytes(0), std::vector<std::uint8_t>(2, 0x5A));
}

// A reset is done once at the start of a run without data, and only if a line with data came
// before it. This keeps the reset counter at one for a run of any length.
TEST_F(HalftoneStage, NoDataRunsResetOnce) {
  for (int type = 0; type <= 6; ++type) {
    auto b = open(type, {colourLayer()}, false, 16);
    HtLines l(16, 4, 4, 4);
    auto line = [&](bool noData) {
      l.input().bNULL = noData ? 1 : 0;
      // Cleared before the call, so a 1 afterwards was passed on by line from the input.
      l.output().bNULL = 0;
      EXPECT_EQ(b->line(l.input(), l.output(), 0), 0);
      EXPECT_EQ(l.output().bNULL, noData ? 1 : 0);
    };
    line(true);  // fresh: no reset
    line(true);
    EXPECT_EQ(b->resets(), 0);
    line(false);
    // Three lines without data after one with data: the first resets, the other two find nothing
    // left to reset.
    line(true);
    line(true);
    line(true);
    const int expected = type == 0 ? 0 : 1;  // the dither has nothing to reset
    EXPECT_EQ(b->resets(), expected) << type;
    // Makes the state used again, so the first explicit reset below counts and the second does
    // not. That brings the total to two for types 1 to 6.
    line(false);
    EXPECT_EQ(SVResetBinarizationParam(b.get()), 0);
    EXPECT_EQ(SVResetBinarizationParam(b.get()), 0);
    EXPECT_EQ(b->resets(), 2 * expected) << type;
  }
}

TEST_F(HalftoneStage, BadLinesAndHandles) {
  auto b = open(6, {colourLayer()}, false, 16);
  // Each buffer breaks one rule of a stage opened for 16 pixels: 17 pixels are too wide, 3 input
  // planes are fewer than the four colours, and 1 output byte cannot hold 16 one-bit pixels, which
  // need 2.
  HtLines wide(17, 4, 4, 3), fewPlanes(16, 3, 4, 2), shortOut(16, 4, 4, 1);
  EXPECT_EQ(b->line(wide.input(), wide.output(), 0), kErrBinarizationTooWide);
  EXPECT_EQ(b->line(fewPlanes.input(), fewPlanes.output(), 0), kErrBinarizationShape);
  EXPECT_EQ(b->line(shortOut.input(), shortOut.output(), 0), kErrBinarizationShape);
  // An output line used as input has bytes but no 16-bit planes, which has its own code.
  _LINE_ORDERING_DATA bytesOnly = shortOut.output();
  EXPECT_EQ(SVBinarization(b.get(), &bytesOnly, &shortOut.output(), 0), kErrBinarizationNoPlanes);
  EXPECT_EQ(SVBinarization(nullptr, &wide.input(), &wide.output(), 0), kErrBinarizationLineHandle);
  // Callers may pass on the handle of a failed open, so it is refused like null instead of being
  // dereferenced.
  EXPECT_EQ(SVBinarization(failedHandle(), &wide.input(), &wide.output(), 0), kErrBinarizationLineHandle);
  EXPECT_EQ(SVResetBinarizationParam(nullptr), kErrBinarizationResetHandle);
  EXPECT_EQ(CloseSVBinarizationParam(failedHandle()), kErrBinarizationCloseHandle);
  int err = 0;
  // One layer is announced but the array is null, so the open has to refuse before it reads a
  // layer.
  EXPECT_EQ(OpenSVBinarizationParam(BINARIZATION_VARIABLE, RESOLUTION_600, 16, 0, 0, 0, 1, nullptr, &err),
            failedHandle());
  EXPECT_EQ(err, kErrBinarizationMethod);
}

// A flat level over a large area: dots (weighted by level for 2-bit codes) within 2 % of the
// level, for every halftoning method and both bit depths. The level mapping is no halftoning and
// has its own test below.
TEST_F(HalftoneStage, FlatLevelsGiveTheirCoverage) {
  const int w = 600, lines = 160;
  // Type 4 is absent: it maps levels and does not halftone.
  for (int type : {0, 1, 2, 3, 5, 6}) {
    for (const std::uint16_t level : {0x0C00, 0x3000, 0x6600, 0x9900, 0xD000}) {
      const bool white = type != 0;
      std::vector<_LAYER_INFO> layers = {colourLayer()};
      if (white) layers.push_back(whiteLayer());
      auto b = open(type, layers, white, w);
      ASSERT_NE(b, nullptr);
      const int bytes = halftonePlaneBytes(type, w);
      HtLines l(w, white ? 10 : 4, white ? 10 : 4, bytes);
      for (int p = 0; p < (white ? 5 : 4); ++p) l.fill(p, level);
      // Sums ink in units where 1023 is one solid pixel, so 1-bit and 2-bit planes compare on the
      // same scale.
      std::vector<double> ink(5, 0);
      for (int y = 0; y < lines; ++y) {
        // The stage carries on from line to line, so one stage runs the whole area in order.
        ASSERT_EQ(b->line(l.input(), l.output(), y), 0);
        for (int p = 0; p < (white ? 5 : 4); ++p) {
          const bool twoBit = p < 4 ? colourIsTwoBit(type) : whiteIsTwoBit(type);
          // Level ink of 2-bit codes from the QM13v4 rows of the plane (0x4400: white and colour).
          const auto& row = b->qm13() ? b->qm13()->params().plane[p == 0   ? kQmK
                                                                  : p == 1 ? kQmY
                                                                  : p == 2 ? kQmC
                                                                  : p == 3 ? kQmM
                                                                           : kQmW]
                                      : std::array<std::int16_t, 8>{0, 0, 0, 1023, 0, 0, 0, 0};
          for (int x = 0; x < w; ++x) {
            if (twoBit) {
              const int c = pixel2(l.outPlanes()[p], x);
              // Code 3 weighs row[3], code 2 row[4] and code 1 row[5]. The middle codes take their
              // ink from the parameters, not from a fixed third.
              ink[p] += c == 3 ? row[3] : c == 2 ? row[4] : c == 1 ? row[5] : 0;
            } else {
              ink[p] += pixel1(l.outPlanes()[p], x) ? 1023 : 0;
            }
          }
        }
      }
      for (int p = 0; p < (white ? 5 : 4); ++p) {
        // 1023 * 600 * 160 is the ink of a solid area and 65280 the full level. For 0x6600, 26112
        // / 65280 = 0.4, so a coverage of 0.38 to 0.42 passes.
        EXPECT_NEAR(ink[p] / (1023.0 * w * lines), level / 65280.0, 0.02)
            << "type " << type << " level " << level << " plane " << p;
      }
    }
  }
}

// The level mapping keeps no density: it codes the top two bits of each sample. The same flat
// levels through the stage give that one code at every pixel of every plane, on every line alike,
// with the bits past the last pixel clear.
TEST_F(HalftoneStage, LevelMappingCodesEachLevelByItsTopBits) {
  const int w = 602, lines = 4;  // 602 pixels: the last byte holds two
  struct Case {
    std::uint16_t level;
    int code;
  };
  // The code is the level shifted right by 14. The pairs 0x3000 and 0x4000, and 0xBFFF and 0xD000,
  // lie on either side of a step and give 0 and 1, and 2 and 3.
  const Case cases[] = {{0, 0},      {0x0C00, 0}, {0x3000, 0}, {0x4000, 1}, {0x6600, 1},
                        {0x9900, 2}, {0xBFFF, 2}, {0xD000, 3}, {0xFF00, 3}};
  for (const auto& c : cases) {
    auto b = open(4, {colourLayer(), whiteLayer()}, true, w);
    ASSERT_NE(b, nullptr);
    HtLines l(w, 10, 10, halftonePlaneBytes(4, w));
    for (int p = 0; p < 5; ++p) l.fill(p, c.level);
    for (int y = 0; y < lines; ++y) {
      // Preset again for each line, so a line that wrote nothing cannot pass on the result of the
      // one before.
      for (int p = 0; p < 5; ++p) l.fillOut(p, 0x5A);
      ASSERT_EQ(b->line(l.input(), l.output(), y), 0);
      for (int p = 0; p < 5; ++p) {
        std::array<int, 4> count{};
        for (int x = 0; x < w; ++x) ++count[static_cast<std::size_t>(pixel2(l.outPlanes()[p], x))];
        // One code holds all 602 pixels, so the other three counts are zero without a check of
        // their own.
        EXPECT_EQ(count[static_cast<std::size_t>(c.code)], w) << "level " << c.level << " plane " << p << " line " << y;
        // 602 pixels take 1204 bits, so byte 150 holds two pixels on top and four spare bits. The
        // preset 0x5A has a nonzero low half, so a zero there was written by the stage.
        EXPECT_EQ(l.outPlanes()[p][w / 4] & 0x0F, 0) << "level " << c.level << " plane " << p;
      }
    }
  }
}

}  // namespace
}  // namespace vrn7::img
