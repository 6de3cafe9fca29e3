/*
 * Checks the adjustments that rewrite an opened colour grid: improve and chroma curves read from
 * files, brightness levels, and a caller's curve on an RGB grid. Most tests start from a linear
 * grid whose node values are 16 times an input, so a changed node shows directly which input it
 * now stands for. The curve files are generated into a temporary driver folder, then damaged or
 * removed to reach the error codes. The colour space conversions beneath the chroma step are
 * tested alone by round trips.
 */
#include "lut_adjust.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "color_data.h"
#include "datagen.h"
#include "temp_root.h"

using namespace vrn7::img::lutadjust;
namespace lut = vrn7::img::lut;
namespace dg = vrn7::datagen;

namespace {

// The last node stands for 255, as 16 * 16 = 256 does not fit a byte; the last cell is therefore
// 15 inputs wide, not 16.
int nodeInput(int n) { return n == 16 ? 255 : n * 16; }

// K and Y follow the red input linearly, C green, M blue; W a mix.
std::unique_ptr<lut::Lut> linearLut(bool white) {
  std::vector<std::vector<uint16_t>> planes(white ? 5 : 4, std::vector<uint16_t>(lut::kNodeCount));
  for (int r = 0; r < 17; ++r)
    for (int g = 0; g < 17; ++g)
      for (int b = 0; b < 17; ++b) {
        // Red varies slowest and blue fastest, with 289 = 17 * 17. The last node is 16 * 289 + 16
        // * 17 + 16 = 4912.
        const int n = r * 289 + g * 17 + b;
        planes[0][size_t(n)] = uint16_t(nodeInput(r) * 16);
        planes[1][size_t(n)] = uint16_t(nodeInput(r) * 16);
        planes[2][size_t(n)] = uint16_t(nodeInput(g) * 16);
        planes[3][size_t(n)] = uint16_t(nodeInput(b) * 16);
        // The mean of red and blue on the same scale as the other planes: (255 + 255) * 8 = 4080 =
        // 255 * 16.
        if (white) planes[4][size_t(n)] = uint16_t((nodeInput(r) + nodeInput(b)) * 8);
      }
  std::vector<const uint16_t*> p;
  for (auto& v : planes) p.push_back(v.data());
  return lut::fromPlanes(p, white);
}

uint16_t node(const lut::Lut& l, int r, int g, int b, int ch) {
  // The planes handed to fromPlanes are separate, but grid16 holds the channels of one node side
  // by side.
  return l.grid16[size_t((r * 289 + g * 17 + b) * l.channels() + ch)];
}

class Adjust : public ::testing::Test {
 protected:
  vrn7::test::TempRoot root;
  void write(const char* name, const std::vector<uint8_t>& bytes) {
    std::string e;
    // A failed ASSERT returns only from this helper; the calling test records the failure and runs
    // on.
    ASSERT_TRUE(dg::writeFile(root.driverFolder(), name, bytes, e)) << e;
  }
  std::string path(const char* name) { return (root.driverFolder() / name).string(); }
};

TEST_F(Adjust, IdentityImproveCurvesLeaveTheGrid) {
  const dg::Curve256 id = dg::identityCurve(4);
  // With five equal curves, a level between two of them, such as 25, still mixes to the identity.
  const dg::Curve256 curves[5] = {id, id, id, id, id};
  write("id.svia", dg::improveBytes(curves));
  int err = 1;
  auto curve = openImprove(path("id.svia"), 25, &err);
  ASSERT_TRUE(curve) << err;
  for (bool white : {false, true}) {
    auto l = linearLut(white);
    auto before = l->grid16;
    adjustImprove(*l, *curve, !white);
    EXPECT_EQ(l->grid16, before);
    EXPECT_EQ(lut::curvePresent(l->improveCurve), !white) << "only the colour-only form keeps the curve";
  }
}

TEST_F(Adjust, ImproveLevelsMixTheirNeighbours) {
  dg::Curve256 c[5];
  // At input 100 the five curves hold 100, 200, 300, 400 and 500, so an expected value tells which
  // curves were mixed.
  for (int n = 0; n < 5; ++n)
    for (int i = 0; i < 256; ++i) c[n][size_t(i)] = uint16_t(std::min(1020, i * (n + 1)));
  write("v.svia", dg::improveBytes(c));
  struct Case {
    int level, i;
    uint16_t expect;
  };
  // Each ten levels move one curve on, and the units digit weighs the next curve in tenths. Level
  // 33 gives (400 * 7 + 500 * 3) / 10 = 430. Level 7 at input 3 gives 51 / 10, which truncates to
  // 5.
  const Case cases[] = {{0, 100, 100},
                        {10, 100, 200},
                        {15, 100, 250},
                        {33, 100, uint16_t((400 * 7 + 500 * 3) / 10)},
                        {40, 100, 500},
                        {55, 100, 500} /* clamped to 40 */,
                        {7, 3, uint16_t((3 * 3 + 6 * 7) / 10)}};
  for (const auto& cs : cases) {
    int err;
    auto curve = openImprove(path("v.svia"), cs.level, &err);
    ASSERT_TRUE(curve);
    EXPECT_EQ((*curve)[size_t(cs.i)], cs.expect) << cs.level;
  }
  auto bad = dg::improveBytes(c);
  bad[32] = 6;
  write("bad.svia", bad);
  auto cut = dg::improveBytes(c);
  cut.resize(cut.size() - 2);
  write("cut.svia", cut);
  int err;
  // A missing file, a wrong header byte and a missing tail each have their own code.
  EXPECT_FALSE(openImprove(path("none.svia"), 5, &err));
  EXPECT_EQ(err, kErrImproveOpen);
  EXPECT_FALSE(openImprove(path("bad.svia"), 5, &err));
  EXPECT_EQ(err, kErrImproveHeader);
  EXPECT_FALSE(openImprove(path("cut.svia"), 5, &err));
  EXPECT_EQ(err, kErrImproveShort);
}

TEST_F(Adjust, ChromaCurvesAndErrors) {
  dg::Curve256 c[4];
  // At input 100 the curves hold 410, 420, 430 and 440, against 400 for the plain 4 * i.
  for (int n = 0; n < 4; ++n)
    for (int i = 0; i < 256; ++i) c[n][size_t(i)] = uint16_t(std::min(1020, 4 * i + 10 * (n + 1)));
  // chromaCurve takes no path; it finds the file by this name in the driver folder, so the tests
  // below replace or remove it there.
  write("VRN7.svcp", dg::chromaBytes(c));
  Curve out{};
  ASSERT_EQ(chromaCurve(10, out), 0);
  EXPECT_EQ(out[100], c[0][100]);
  // Level 0 has no stored curve and gives 4 * i. Levels 1 to 9 mix that with the first curve:
  // level 4 gives (6 * 400 + 4 * 410) / 10 = 404.
  ASSERT_EQ(chromaCurve(0, out), 0);
  EXPECT_EQ(out[100], 400);
  ASSERT_EQ(chromaCurve(25, out), 0);
  EXPECT_EQ(out[100], (c[1][100] * 5 + c[2][100] * 5) / 10);
  ASSERT_EQ(chromaCurve(4, out), 0);
  EXPECT_EQ(out[100], (6 * 400 + 4 * c[0][100]) / 10);
  EXPECT_EQ(chromaCurve(41, out), kErrChromaLevel);
  EXPECT_EQ(chromaCurve(-1, out), kErrChromaLevel);
  auto l = linearLut(false);
  EXPECT_EQ(AdjustChroma(l.get(), 41), kErrChromaLevel);
  EXPECT_EQ(AdjustChroma(nullptr, 10), kErrChromaLevel);
  auto bad = dg::chromaBytes(c);
  bad[3] = 'x';
  write("VRN7.svcp", bad);
  auto before = l->grid16;
  EXPECT_EQ(adjustChroma(*l, 10), kErrChromaHeader);
  EXPECT_EQ(l->grid16, before) << "a read error leaves the grid";
  std::filesystem::remove(root.driverFolder() / "VRN7.svcp");
  EXPECT_EQ(adjustChroma(*l, 10), kErrChromaOpen);
}

TEST_F(Adjust, ChromaStepKeepsGreysAndRaisesSaturation) {
  Curve boost{};
  for (int i = 0; i < 256; ++i) boost[size_t(i)] = uint16_t(std::min(1020, 4 * i + 200));
  int r, g, b;
  // Inputs are bytes and outputs four times as large, so grey 100 must come back as 400 even
  // though the curve raises chroma.
  chromaStep(100, 100, 100, &r, &g, &b, boost);
  EXPECT_EQ(r, 400);
  EXPECT_EQ(b, 400);
  chromaStep(255, 0, 0, &r, &g, &b, boost);  // at full chroma already
  EXPECT_EQ(r, 1020);
  EXPECT_EQ(g, 0);
  chromaStep(160, 120, 110, &r, &g, &b, boost);
  EXPECT_GT(r - b, 4 * (160 - 110)) << "more saturated";
  Curve id{};
  for (int i = 0; i < 256; ++i) id[size_t(i)] = uint16_t(4 * i);
  chromaStep(160, 120, 110, &r, &g, &b, id);
  // With the identity curve only rounding is left: 8 on this scale is two input steps.
  EXPECT_NEAR(r, 640, 8);
  EXPECT_NEAR(g, 480, 8);
  EXPECT_NEAR(b, 440, 8);
}

TEST(AdjustColourSpaces, RoundTrips) {
  std::mt19937 rng(9);
  for (int i = 0; i < 2000; ++i) {
    const int R = int(rng() % 256), G = int(rng() % 256), B = int(rng() % 256);
    double L, C, h;
    srgbToLch(R, G, B, &L, &C, &h);
    int r, g, b;
    lchToSrgb10(L, C, h, &r, &g, &b);
    if (C < 120) {  // inside the clamp of a and b
      EXPECT_NEAR(r, 4 * R, 8) << R << "," << G << "," << B;
      EXPECT_NEAR(g, 4 * G, 8) << R << "," << G << "," << B;
      EXPECT_NEAR(b, 4 * B, 8) << R << "," << G << "," << B;
    }
    // The fast pair returns to the byte scale, so its tolerance is 2, and it is checked at every
    // chroma.
    rgbToFastLch(R, G, B, &L, &C, &h);
    fastLchToRgb(L, C, h, &r, &g, &b);
    EXPECT_NEAR(r, R, 2) << R << "," << G << "," << B;
    EXPECT_NEAR(g, G, 2) << R << "," << G << "," << B;
    EXPECT_NEAR(b, B, 2) << R << "," << G << "," << B;
  }
}

TEST(AdjustBrightnessTest, NodeInputsMoveAlongTheCurve) {
  struct Case {
    int level, node;
    int input;
  };
  // Node 8 stands for input 128. Level 10 moves it to 136, and level 1 leaves node 1 at 16. Input
  // 255 stays at the top of the grid.
  const Case cases[] = {{10, 1, 17}, {10, 8, 136}, {1, 1, 16}, {40, 8, 163}, {20, 16, 255}};
  for (const auto& c : cases) {
    auto l = linearLut(false);
    ASSERT_EQ(adjustBrightness(*l, c.level), 0);
    // Channel 0 is 16 times the red input, and interpolating a linear grid keeps it so: input 17
    // reads 272.
    EXPECT_EQ(node(*l, c.node, 0, 0, 0), c.input * 16) << c.level << " node " << c.node;
    EXPECT_TRUE(lut::curvePresent(l->brightnessCurve));
  }
  auto l = linearLut(true);
  auto before = l->grid16;
  // Levels 0 and 41 lie just outside the accepted 1 to 40, and a refusal must leave the grid as it
  // was.
  EXPECT_EQ(AdjustBrightness(l.get(), 1, 0), kErrBrightness);
  EXPECT_EQ(AdjustBrightness(l.get(), 1, 41), kErrBrightness);
  EXPECT_EQ(l->grid16, before);
  EXPECT_EQ(AdjustBrightness(l.get(), 1, 10), 0);
  EXPECT_EQ(node(*l, 1, 0, 1, 4), uint16_t((17 + 17) * 8));  // white follows too
}

}  // namespace

namespace {

TEST_F(Adjust, RgbGridThroughACurve) {
  // 12-bit linear grid: node value 16 x input on every channel.
  std::vector<uint16_t> grid(size_t(lut::kNodeCount) * 3);
  for (int r = 0; r < 17; ++r)
    for (int g = 0; g < 17; ++g)
      for (int b = 0; b < 17; ++b) {
        const size_t n = size_t(r * 289 + g * 17 + b) * 3;
        grid[n] = uint16_t(16 * nodeInput(r)), grid[n + 1] = uint16_t(16 * nodeInput(g)),
        grid[n + 2] = uint16_t(16 * nodeInput(b));
      }
  write("rgb.svl", dg::lutBytes(1, 12, grid));
  int err;
  void* h = OpenSVLutParam(const_cast<char*>(path("rgb.svl").c_str()), 1, &err);
  ASSERT_NE(h, reinterpret_cast<void*>(-1));
  auto& l = *static_cast<lut::Lut*>(h);
  auto before = l.grid16;
  std::vector<uint16_t> identity(256), half(256);
  // Both curves are on the 12-bit scale of the grid, where 16 stands for one input step: half[128]
  // = 1024 = 16 * 64.
  for (int i = 0; i < 256; ++i) identity[size_t(i)] = uint16_t(16 * i), half[size_t(i)] = uint16_t(8 * i);
  // Adjustments act on the grid in place and add up, so the identity goes first and the halving
  // still starts from the original values.
  ASSERT_EQ(SVAdjustLUT(h, identity.data(), 12), 0);
  EXPECT_EQ(l.grid16, before) << "the identity curve lands every node on itself";
  ASSERT_EQ(SVAdjustLUT(h, half.data(), 12), 0);
  EXPECT_EQ(node(l, 8, 8, 8, 0), 16 * 64);  // input 128 now reads the grid at 64
  EXPECT_EQ(SVAdjustLUT(h, half.data(), 10), kErrBits);
  EXPECT_EQ(SVAdjustLUT(nullptr, half.data(), 12), kErrAdjustHandle);
  // l refers to the object behind the handle, so the close comes after its last use.
  CloseSVLutParam(h);
}

}  // namespace
