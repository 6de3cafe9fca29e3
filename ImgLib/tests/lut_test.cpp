/*
 * Checks the 17 x 17 x 17 colour grids: opening them from files, interpolating single pixels, and
 * converting whole lines to ink planes, to RGB or to black only. Trust is built in steps. The
 * pixel interpolation is first compared with a reference in doubles; the line conversions are then
 * compared with the pixel interpolation, and the AVX2 path with the baseline. Random grids find
 * wrong nodes or weights, full-ink grids find overflow in the sums, and linear RGB grids have
 * results known in advance. Random data comes from fixed seeds, so a failure repeats.
 */
#include "lut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "color_data.h"
#include "cpu_features.h"
#include "datagen.h"
#include "temp_root.h"

namespace fs = std::filesystem;
using namespace vrn7::img::lut;
namespace dg = vrn7::datagen;

namespace {

struct TempDir {
  vrn7::test::TempRoot root;
  std::string file(const char* name) const { return (root.driverFolder() / name).string(); }
  void write(const char* name, std::span<const uint8_t> bytes) const {
    std::string error;
    // As in any void helper, a failed ASSERT leaves only this function and not the test that
    // called it.
    ASSERT_TRUE(dg::writeFile(root.driverFolder(), name, bytes, error)) << error;
  }
};

std::vector<uint16_t> randomGrid(int channels, unsigned seed) {
  std::mt19937 rng(seed);
  // Values stay on the ink scale: opening a file clamps anything above kInkFull, and the grid
  // would then no longer match the vector the tests compare with.
  std::uniform_int_distribution<int> d(0, 4080);
  std::vector<uint16_t> g(size_t(kNodeCount * channels));
  for (auto& v : g) v = static_cast<uint16_t>(d(rng));
  return g;
}

// Tetrahedral interpolation in doubles, straight from the geometry of the cell.
double reference(const std::vector<uint16_t>& grid, int channels, int ch, int r, int g, int b) {
  // Splits an input into its lower node and the fraction of the way to the next. 254 gives node 15
  // and 14/16. 255 would give 15/16, but is set to 1.0 so that it lands exactly on node 16.
  auto split = [](int v, int* n, double* f) {
    *n = std::min(v >> 4, 15);
    *f = (v - *n * 16) / 16.0;
    if (v == 255) *f = 1.0;
  };
  int n[3];
  double f[3];
  split(r, &n[0], &f[0]);
  split(g, &n[1], &f[1]);
  split(b, &n[2], &f[2]);
  auto node = [&](int dr, int dg, int db) {
    return double(grid[size_t(((n[0] + dr) * 289 + (n[1] + dg) * 17 + n[2] + db) * channels + ch)]);
  };
  // The order of the fractions selects the tetrahedron: the walk goes from the cell's low corner
  // to its high corner, one axis at a time, largest fraction first.
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int a, int c) { return f[a] > f[c]; });
  int step[3] = {0, 0, 0};
  // The four weights are 1 - f0, f0 - f1, f1 - f2 and f2 with the fractions sorted, and they sum
  // to 1. Fractions 0.5, 0.25 and 0 give 0.5, 0.25, 0.25 and 0. With two equal fractions the node
  // between them has weight 0, so the order in which the sort leaves them does not matter.
  double value = (1 - f[order[0]]) * node(0, 0, 0);
  double prev = f[order[0]];
  for (int i = 0; i < 3; ++i) {
    step[order[i]] = 1;
    double next = i < 2 ? f[order[i + 1]] : 0.0;
    value += (prev - next) * node(step[0], step[1], step[2]);
    prev = next;
  }
  return value;
}

class LutFile : public ::testing::Test {
 protected:
  // dir has to stay ahead of the path members, whose initialisers call it; members are initialised
  // in the order they are declared.
  TempDir dir;
  std::vector<uint16_t> grid5 = randomGrid(5, 7);
  std::vector<uint16_t> grid4 = randomGrid(4, 11);
  std::string cmykw = dir.file("cmykw.svl");
  std::string cmyk = dir.file("cmyk.svl");
  void SetUp() override {
    // The first argument goes with the channel count: 3 for five channels here, 2 for four below,
    // and 1 for the RGB grids.
    dir.write("cmykw.svl", dg::lutBytes(3, 16, grid5));
    dir.write("cmyk.svl", dg::lutBytes(2, 16, grid4));
  }
  // Grids 0 and 1 the random files of 4 and 5 channels, 2 and 3 full ink in every channel
  // (where the weighted sums peak).
  std::unique_ptr<Lut> testGrid(int grid) const {
    // Odd numbers have the white channel. The callers that loop over the grids repeat this test to
    // choose the line function, so the two must agree.
    const int channels = grid % 2 ? 5 : 4;
    int err;
    if (grid < 2) return openInk(channels == 5 ? cmykw : cmyk, channels == 5, false, &err);
    const std::vector<uint16_t> full(size_t(kNodeCount), kInkFull);
    // One full plane serves for all channels, and the span below cuts the list to four or five.
    const uint16_t* fullPlanes[5] = {full.data(), full.data(), full.data(), full.data(), full.data()};
    return fromPlanes(std::span<const uint16_t* const>(fullPlanes, size_t(channels)), channels == 5);
  }
};

TEST_F(LutFile, ExactAtNodesAndWithinOneUnitElsewhere) {
  int err = 1;
  auto lut = openInk(cmykw, true, false, &err);
  ASSERT_TRUE(lut);
  EXPECT_EQ(err, 0);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 20000; ++i) {
    uint8_t px[3] = {uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng))};
    // The first 289 pixels pair each red node with each green node once, while blue steps through
    // the nodes by sevens.
    if (i < 17 * 17) {  // walk some node inputs exactly
      auto in = [](int n) { return uint8_t(n == 16 ? 255 : n * 16); };
      px[0] = in(i % 17), px[1] = in((i / 17) % 17), px[2] = in((i * 7) % 17);
    }
    uint16_t out[5];
    interpolate(lut->grid16.data(), 5, px, out);
    for (int ch = 0; ch < 5; ++ch) {
      double ref = reference(grid5, 5, ch, px[0], px[1], px[2]);
      if (i < 17 * 17) {
        // At a node one weight takes the whole cell, so no rounding is allowed, unlike the
        // tolerance of one unit below.
        ASSERT_EQ(out[ch], ref) << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
      }
      ASSERT_LE(std::fabs(out[ch] - ref), 1.0) << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
    }
  }
}

TEST_F(LutFile, EdgeInputsOfTheGrid) {
  int err;
  auto lut = openInk(cmyk, false, false, &err);
  ASSERT_TRUE(lut);
  auto node = [&](int r, int g, int b, int ch) { return double(grid4[size_t((r * 289 + g * 17 + b) * 4 + ch)]); };
  struct Case {
    uint8_t r, g, b;
    // The lambdas in the table capture nothing, so they convert to this pointer type and get the
    // node reader as an argument.
    double (*expect)(decltype(node)&, int ch);
  };
  // Input 8 is halfway between nodes 0 and 1. Input 254 is 240 + 14, so node 15 weighs 2/16 and
  // node 16 weighs 14/16, whereas 255 reads node 16 alone.
  const Case cases[] = {
      {0, 0, 0, [](auto& n, int ch) { return n(0, 0, 0, ch); }},
      {255, 255, 255, [](auto& n, int ch) { return n(16, 16, 16, ch); }},
      {128, 128, 128, [](auto& n, int ch) { return n(8, 8, 8, ch); }},
      {8, 0, 0, [](auto& n, int ch) { return (n(0, 0, 0, ch) + n(1, 0, 0, ch)) / 2; }},
      {255, 0, 0, [](auto& n, int ch) { return n(16, 0, 0, ch); }},
      {254, 0, 0, [](auto& n, int ch) { return n(15, 0, 0, ch) * 2 / 16 + n(16, 0, 0, ch) * 14 / 16; }},
  };
  for (const auto& c : cases) {
    uint8_t px[3] = {c.r, c.g, c.b};
    uint16_t out[4];
    interpolate(lut->grid16.data(), 4, px, out);
    for (int ch = 0; ch < 4; ++ch)
      EXPECT_LE(std::fabs(out[ch] - c.expect(node, ch)), 1.0) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

// Goes through all 17 * 17 * 17 fraction triples; fraction 16 occurs only for input 255.
TEST(LutTetra, WeightsSumToOneCellAndCornersAreInside) {
  for (int kb = 0; kb <= 16; ++kb)
    for (int kg = 0; kg <= 16; ++kg)
      for (int kr = 0; kr <= 16; ++kr) {
        const TetraEntry& e = tetraEntry(kr, kg, kb);
        // Weights are whole sixteenths. A sum other than 16 would brighten or darken even a flat
        // grid.
        ASSERT_EQ(e.weight[0] + e.weight[1] + e.weight[2] + e.weight[3], 16);
        // Offsets count nodes from the cell's low corner; 289 + 17 + 1 = 307 is the opposite
        // corner, so nothing larger belongs to the cell.
        for (uint16_t off : e.offset) ASSERT_LE(off, 289 + 17 + 1);
      }
}

TEST_F(LutFile, OpenErrors) {
  std::vector<uint8_t> good;
  {
    std::ifstream in(cmykw, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto writeBytes = [&](const char* name, std::vector<uint8_t> bytes) {
    dir.write(name, bytes);
    return dir.file(name);
  };
  // One byte short leaves the header whole, so the fault is found only when the grid is read.
  const std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
  auto badMagic = good;
  badMagic[15] = 'x';
  // 115 bytes end inside the header, hence kErrHeader below and not kErrShortGrid.
  auto header = std::vector<uint8_t>(good.begin(), good.begin() + 115);
  struct Case {
    std::string path;
    bool withWhite;
    int err;
  };
  const Case cases[] = {
      {dir.file("missing.svl"), true, kErrOpen},
      {cmyk, true, kErrHeader},  // a CMYK grid for a white job
      {cmykw, false, kErrHeader},
      {writeBytes("trunc.svl", truncated), true, kErrShortGrid},
      {writeBytes("magic.svl", badMagic), true, kErrHeader},
      {writeBytes("head.svl", header), true, kErrHeader},
      {writeBytes("empty.svl", {}), false, kErrHeader},
  };
  for (const auto& c : cases) {
    int err = 0;
    void* h = OpenSVLutParam_OutCMYKW(const_cast<char*>(c.path.c_str()), c.withWhite, 0, &err);
    // A failed open returns -1 cast to a pointer, not null, so callers must compare with that
    // value.
    EXPECT_EQ(h, reinterpret_cast<void*>(-1)) << c.path;
    EXPECT_EQ(err, c.err) << c.path;
  }
}

TEST_F(LutFile, ValuesAboveTheInkScaleAreClampedOnRead) {
  std::vector<uint16_t> g(size_t(kNodeCount) * 4, 0xFFFF);
  std::string p = dir.file("hot.svl");
  dir.write("hot.svl", dg::lutBytes(2, 16, g));
  int err;
  auto lut = openInk(p, false, false, &err);
  ASSERT_TRUE(lut);
  // Every stored value was 0xFFFF, so a maximum of exactly kInkFull shows that none got past the
  // clamp.
  EXPECT_EQ(*std::max_element(lut->grid16.begin(), lut->grid16.end()), kInkFull);
}

TEST_F(LutFile, LineConversionsAndRepeatCache) {
  int err;
  void* h = OpenSVLutParam_OutCMYKW(const_cast<char*>(cmykw.c_str()), 1, 0, &err);
  ASSERT_NE(h, reinterpret_cast<void*>(-1));
  const Lut& lut = *static_cast<Lut*>(h);
  // Runs of equal pixels, the near-white marker and a plain pixel after it.
  std::vector<uint8_t> rgb = {10, 20, 30, 10, 20, 30, 10, 20, 30, 254, 254, 254, 254, 254, 254, 10, 20, 30, 200, 1, 99};
  // 21 bytes make seven pixels. The pixel after the markers repeats the colour from before them,
  // so a remembered result has to survive the marker.
  const int n = int(rgb.size() / 3);
  std::vector<std::vector<uint16_t>> planes(5, std::vector<uint16_t>(size_t(n) + 2, 0));
  uint16_t* p[5];
  for (int i = 0; i < 5; ++i) p[i] = planes[size_t(i)].data();
  // The last argument is the first plane sample to write, which is why the planes hold two samples
  // more than the line has pixels.
  ASSERT_EQ(SVLutRGB8toCMYKW16(h, rgb.data(), p, n, 2), 0);
  for (int i = 0; i < n; ++i) {
    uint16_t want[5];
    interpolate(lut.grid16.data(), 5, &rgb[size_t(i) * 3], want);
    const bool marker = rgb[size_t(i) * 3] == 254;
    for (int ch = 0; ch < 5; ++ch) {
      // A pixel of 254, 254, 254 gets full white ink and no grid lookup. The other planes read 0
      // here because they started at 0.
      uint16_t expect = marker ? (ch == 4 ? kInkFull : 0) : want[ch];
      EXPECT_EQ(planes[size_t(ch)][size_t(i) + 2], expect) << "pixel " << i << " ch " << ch;
    }
  }
  EXPECT_EQ(planes[0][0], 0);                                            // before index untouched
  EXPECT_EQ(SVLutRGB8toCMYK16(h, rgb.data(), p, n, 0), kErrCmykHandle);  // white grid
  // A negative pixel count has its own error code, separate from the two bad handles tried next.
  EXPECT_EQ(SVLutRGB8toCMYKW16(h, rgb.data(), p, -1, 0), kErrRange);
  EXPECT_EQ(SVLutRGB8toCMYKW16(nullptr, rgb.data(), p, n, 0), kErrCmykwHandle);
  EXPECT_EQ(SVLutRGB8toCMYKW16(reinterpret_cast<void*>(-1), rgb.data(), p, n, 0), kErrCmykwHandle);
  EXPECT_EQ(CloseSVLutParam(h), 0);
  EXPECT_EQ(CloseSVLutParam(nullptr), kErrCloseHandle);
}

// Lines long enough for the eight-pixel steps: runs that cross the steps, markers inside some
// of them, a tail shorter than a step and an offset; the marker leaves planes 0..3 as they were.
TEST_F(LutFile, LineStepsOfEightKeepRunsAndMarkers) {
  std::mt19937 rng(8);
  for (int channels : {4, 5}) {
    int err;
    auto lut = openInk(channels == 5 ? cmykw : cmyk, channels == 5, false, &err);
    ASSERT_TRUE(lut);
    // 8 and 16 are whole steps. 15 leaves a tail of seven pixels, 61 one of five and 300 one of
    // four.
    for (int n : {8, 15, 16, 61, 300}) {
      std::vector<uint8_t> rgb;
      while (int(rgb.size()) < 3 * n) {
        // Runs last 1 to 13 pixels, so some are longer than a step and many start in the middle of
        // one.
        const int run = 1 + int(rng() % 13);
        const bool marker = rng() % 5 == 0;
        const uint8_t c[3] = {marker ? uint8_t(254) : uint8_t(rng()), marker ? uint8_t(254) : uint8_t(rng()),
                              marker ? uint8_t(254) : uint8_t(rng())};
        for (int k = 0; k < run && int(rgb.size()) < 3 * n; ++k) rgb.insert(rgb.end(), c, c + 3);
      }
      const int index = 3;
      // A fill that is not 0 tells a sample left alone from one written as 0.
      std::vector<std::vector<uint16_t>> planes(5, std::vector<uint16_t>(size_t(n + index), 0x1234));
      uint16_t* p[5];
      for (int i = 0; i < 5; ++i) p[i] = planes[size_t(i)].data();
      if (channels == 5)
        lineToCmykw(*lut, rgb.data(), p, n, index);
      else
        lineToCmyk(*lut, rgb.data(), p, n, index);
      for (int i = 0; i < n + index; ++i) {
        SCOPED_TRACE(testing::Message() << channels << " channels, n " << n << ", pixel " << i);
        if (i < index) {
          for (int ch = 0; ch < 5; ++ch) ASSERT_EQ(planes[size_t(ch)][size_t(i)], 0x1234);
          continue;
        }
        const uint8_t* px = &rgb[size_t(3 * (i - index))];
        // Taken from the pixel itself, since a random colour may also come out as 254 three times.
        // On four channels that colour is an ordinary one and is interpolated.
        const bool marker = channels == 5 && px[0] == 254 && px[1] == 254 && px[2] == 254;
        uint16_t want[5];
        interpolate(lut->grid16.data(), channels, px, want);
        for (int ch = 0; ch < channels; ++ch)
          ASSERT_EQ(planes[size_t(ch)][size_t(i)], marker ? (ch == 4 ? kInkFull : 0x1234) : want[ch]) << ch;
      }
    }
  }
}

TEST_F(LutFile, LineConversionEqualsThePixelInterpolation) {
  std::mt19937 rng(21);
  std::vector<uint8_t> rgb(size_t(30000) * 3);
  for (auto& v : rgb) v = uint8_t(rng());
  // Then every tetrahedron of the weight table: each fraction triple, fraction 16 being 255, in a
  // random cell.
  auto inCell = [&](int f) { return uint8_t(f == 16 ? 255 : int(rng() % 15) * 16 + f); };
  // The cell is drawn from 0 to 14, so fraction 15 gives at most 14 * 16 + 15 = 239. In cell 15 it
  // would give 255, which counts as fraction 16, and the intended triple would be missed.
  for (int fr = 0; fr <= 16; ++fr)
    for (int fg = 0; fg <= 16; ++fg)
      for (int fb = 0; fb <= 16; ++fb) rgb.insert(rgb.end(), {inCell(fr), inCell(fg), inCell(fb)});
  const int n = int(rgb.size() / 3);
  // The random grids, and grids at full ink in every channel, where the weighted sums peak.
  for (int grid = 0; grid < 4; ++grid) {
    const int channels = grid % 2 ? 5 : 4;
    auto lut = testGrid(grid);
    ASSERT_TRUE(lut);
    std::vector<std::vector<uint16_t>> planes(5, std::vector<uint16_t>(size_t(n)));
    uint16_t* p[5];
    for (int i = 0; i < 5; ++i) p[i] = planes[size_t(i)].data();
    if (channels == 5)
      lineToCmykw(*lut, rgb.data(), p, n, 0);
    else
      lineToCmyk(*lut, rgb.data(), p, n, 0);
    for (int i = 0; i < n; ++i) {
      // Marker pixels bypass the grid on five channels, so interpolation does not predict them.
      // They are left out on four channels too, which keeps the loop the same for both.
      if (rgb[size_t(3 * i)] == 254 && rgb[size_t(3 * i + 1)] == 254 && rgb[size_t(3 * i + 2)] == 254) continue;
      uint16_t want[5];
      interpolate(lut->grid16.data(), channels, &rgb[size_t(3 * i)], want);
      for (int ch = 0; ch < channels; ++ch)
        ASSERT_EQ(planes[size_t(ch)][size_t(i)], want[ch]) << grid << " " << i << " " << ch;
    }
  }
}

// The wide path against the baseline, byte for byte: random colours, every fraction triple,
// markers, lengths around multiples of eight, odd starts in the colour bytes and in the planes,
// on the random grids and on grids at full ink.
TEST_F(LutFile, WideLinesEqualTheBaseline) {
  if (!vrn7::simdAvailable(vrn7::SimdLevel::kAvx2)) GTEST_SKIP() << "the processor has no AVX2";
  std::mt19937 rng(5);
  std::vector<uint8_t> colours(size_t(9000) * 3);
  for (auto& v : colours) v = uint8_t(rng());
  for (int f = 0; f < 17 * 17 * 17; ++f) {
    const int fr = f % 17, fg = f / 17 % 17, fb = f / 289;
    // Cell 15 is allowed here: 255 may then stand in for fraction 15, but this test compares two
    // paths on the same bytes and needs no exact fraction.
    auto inCell = [&](int x) { return uint8_t(x == 16 ? 255 : int(rng() % 16) * 16 + x); };
    colours.insert(colours.end(), {inCell(fr), inCell(fg), inCell(fb)});
  }
  for (int i = 0; i < 200; ++i) {
    const size_t at = size_t(rng() % (colours.size() / 3)) * 3;
    // 254 makes a marker, and 255 a near neighbour that must not be taken for one.
    colours[at] = colours[at + 1] = colours[at + 2] = rng() % 2 ? 254 : 255;
  }
  struct Case {
    int length, skip, index;  // pixels, bytes skipped at the start of the colours, first plane sample
  };
  const Case cases[] = {{1, 0, 0},  {7, 1, 3},   {8, 0, 0},   {9, 2, 1},    {15, 0, 5},
                        {16, 1, 0}, {17, 0, 7},  {23, 2, 2},  {24, 0, 0},   {33, 1, 9},
                        {64, 0, 1}, {127, 2, 0}, {129, 1, 3}, {9600, 0, 0}, {int(colours.size() / 3) - 1, 2, 1}};
  for (int grid = 0; grid < 4; ++grid) {
    const int channels = grid % 2 ? 5 : 4;
    auto lut = testGrid(grid);
    ASSERT_TRUE(lut);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << channels << " channels, " << c.length << " pixels");
      // The longest case leaves out one pixel, so three bytes remain and its skip of 2 fits. The
      // minimum keeps the copy below inside colours for any length in the table.
      const size_t skip = std::min(size_t(c.skip), colours.size() - size_t(c.length) * 3);
      // The line ends where the buffer does: a read past it shows under the address sanitizer.
      const std::vector<uint8_t> buffer(colours.begin(), colours.begin() + std::ptrdiff_t(skip + size_t(c.length) * 3));
      const uint8_t* rgb = buffer.data() + skip;
      std::vector<std::vector<uint16_t>> out[2];
      for (int wide = 0; wide < 2; ++wide) {
        // The cap is local to the loop body, so each pass converts under its own level.
        const vrn7::ScopedSimdCap cap(wide ? vrn7::SimdLevel::kAvx2 : vrn7::SimdLevel::kBaseline);
        // One sample beyond the line, those before the index and the unused fifth plane keep the
        // fill, so a stray write by one path makes the planes differ.
        out[wide].assign(5, std::vector<uint16_t>(size_t(c.index + c.length + 1), 0x5A5A));
        uint16_t* p[5];
        for (int i = 0; i < 5; ++i) p[i] = out[wide][size_t(i)].data();
        if (channels == 5)
          lineToCmykw(*lut, rgb, p, c.length, c.index);
        else
          lineToCmyk(*lut, rgb, p, c.length, c.index);
      }
      for (int ch = 0; ch < 5; ++ch) ASSERT_EQ(out[0][size_t(ch)], out[1][size_t(ch)]) << "plane " << ch;
    }
  }
}

TEST_F(LutFile, RgbGridsOfEveryDepthReproduceALinearGrid) {
  struct Case {
    int bits;
    int (*node)(int n);  // value of node n on every channel
    int (*expect)(int v);
  };
  // The top cell is narrower than the rest, yet a linear grid must return each input exactly. At 8
  // bits it spans 240 to 255, so 254 has to give 254; treating it as 16 wide would give 240 + 15 *
  // 14 / 16, about 253. At 12 bits the output is 16 times the byte.
  const Case cases[] = {
      {8, [](int n) { return n == 16 ? 255 : n * 16; }, [](int v) { return v; }},
      {12, [](int n) { return n == 16 ? 4080 : n * 256; }, [](int v) { return v * 16; }},
      {16, [](int n) { return n == 16 ? 65535 : n * 4112; }, [](int v) { return v; }},
  };
  std::mt19937 rng(4);
  for (const auto& c : cases) {
    std::vector<uint16_t> grid(size_t(kNodeCount) * 3);
    for (int r = 0; r < 17; ++r)
      for (int g = 0; g < 17; ++g)
        for (int b = 0; b < 17; ++b) {
          const size_t n = size_t(r * 289 + g * 17 + b) * 3;
          grid[n] = uint16_t(c.node(r)), grid[n + 1] = uint16_t(c.node(g)), grid[n + 2] = uint16_t(c.node(b));
        }
    dir.write("rgb.svl", vrn7::datagen::lutBytes(1, c.bits, grid));
    int err;
    void* h = OpenSVLutParam(const_cast<char*>(dir.file("rgb.svl").c_str()), 1, &err);
    ASSERT_NE(h, reinterpret_cast<void*>(-1)) << c.bits << " " << err;
    // Only 16-bit grids take 16-bit input; the 8-bit and 12-bit ones take bytes, and the 12-bit
    // one writes 16-bit samples.
    const int maxIn = c.bits == 16 ? 65535 : 255;
    std::vector<int> in = {0, 0, 0, maxIn, maxIn, maxIn, maxIn, 0, 7, maxIn - 1, maxIn - 1, maxIn - 1, 3, 3, 3};
    for (int i = 0; i < 3000; ++i) in.push_back(int(rng() % unsigned(maxIn + 1)));
    const int n = int(in.size() / 3);
    // For a 16-bit grid this copy loses the high bytes, but the call below then passes in16.
    std::vector<uint8_t> in8(in.begin(), in.end());
    std::vector<uint16_t> in16(in.begin(), in.end()), out16(in.size());
    std::vector<uint8_t> out8(in.size());
    ASSERT_EQ(SVLut(h, c.bits == 16 ? static_cast<void*>(in16.data()) : in8.data(),
                    c.bits == 8 ? static_cast<void*>(out8.data()) : out16.data(), n),
              0);
    for (size_t i = 0; i < in.size(); ++i) {
      const int got = c.bits == 8 ? out8[i] : out16[i];
      ASSERT_EQ(got, c.expect(in[i])) << c.bits << " value " << i;
    }
    CloseSVLutParam(h);
  }
  int err;
  void* ink = OpenSVLutParam_OutCMYKW(const_cast<char*>(cmyk.c_str()), 0, 0, &err);
  uint8_t px[3] = {};
  uint16_t o[3];
  // An ink grid is a valid handle, but SVLut accepts only RGB grids and gives it the same error as
  // null.
  EXPECT_EQ(SVLut(ink, px, o, 1), kErrLutHandle);
  EXPECT_EQ(SVLut(nullptr, px, o, 1), kErrLutHandle);
  CloseSVLutParam(ink);
}

TEST(LutBlackOnly, KFromGreyWithCurves) {
  // The grid is all zero, so a K above 0 can only come from the pixel's grey value.
  std::vector<uint16_t> zeros(size_t(kNodeCount), 0);
  const uint16_t* planes[4] = {zeros.data(), zeros.data(), zeros.data(), zeros.data()};
  auto lut = fromPlanes(planes, false);
  struct Case {
    uint8_t r, g, b;
    bool halfCurve;
    uint16_t k;
  };
  // Grey is (3 * r + 6 * g + b) / 10, and K is what is missing from full ink. For 100, 50, 200
  // grey is 80 and K is 4080 - 80 * 16 = 2800. With the half curve, 100 and 50 become 50 and 25,
  // grey is 555 / 10 = 55 and K is 3200.
  const Case cases[] = {
      {0, 0, 0, false, 4080},
      {255, 255, 255, false, 0},
      {100, 50, 200, false, uint16_t(4080 - ((300 + 300 + 200) / 10) * 16)},
      // curve value 2i (i/2 after the >> 2); 255 stays 255
      {100, 50, 255, true, uint16_t(4080 - ((150 + 150 + 255) / 10) * 16)},
  };
  for (const auto& c : cases) {
    // An all-zero curve counts as none, so this keeps one case's curve from reaching the next.
    lut->improveCurve = {};
    if (c.halfCurve)
      for (int i = 0; i < 256; ++i) lut->improveCurve[size_t(i)] = uint16_t(2 * i);
    uint8_t rgb[3] = {c.r, c.g, c.b};
    // Starting at 1 shows that the three colour planes are really written with 0 and not just left
    // alone.
    uint16_t k = 1, y = 1, cc = 1, m = 1;
    uint16_t* p[4] = {&k, &y, &cc, &m};
    lineToK(*lut, rgb, p, 1, 0);
    EXPECT_EQ(k, c.k) << int(c.r);
    EXPECT_EQ(y + cc + m, 0);
  }
}

}  // namespace
