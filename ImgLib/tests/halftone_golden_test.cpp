// Pins the output bytes of every method on a fixed page, so that a faster form of a loop (table
// look-ups, plane order, vectorising) is proven to write exactly the same dots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "halftone.h"
#include "halftone_lines.h"
#include "temp_root.h"

namespace vrn7::img {
namespace {

// One FNV-1a run that takes the hash so far, so planes and lines chain into one digest and their
// order counts.
std::uint64_t fnv(std::uint64_t h, const std::uint8_t* p, int n) {
  for (int i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ULL;
  return h;
}

// Builds the same page on each call, since the generator starts from a fixed seed. Type 0 gets the
// colour layer alone because it refuses to open with white.
std::uint64_t pageDigest(int type) {
  const int w = 1003, lines = 48;
  const bool white = type != 0;
  std::vector<_LAYER_INFO> layers = {ht::colourLayer()};
  if (white) {
    layers.push_back({0, 4, 5, 2, 1, 1});  // two white planes: the Tiravoln split
  }
  int err = 0;
  auto b = Binarization::open(type, 0, w, white, false, layers, err);
  EXPECT_NE(b, nullptr);
  if (!b) return 0;
  const int bytes = halftonePlaneBytes(type, w);
  ht::HtLines l(w, white ? 10 : 4, white ? 10 : 4, bytes);
  std::mt19937 rng(1234);
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (int y = 0; y < lines; ++y) {
    for (int p = 0; p < (white ? 5 : 4); ++p) {
      for (int x = 0; x < w; ++x) {
        const int base = static_cast<int>(32640 + 32000 * std::sin(x / 97.0 + y / 13.0 + p));
        // A blank sample draws no random number, so changing this condition or the loop order
        // shifts the noise of later samples and with it the digest. The noise lies in -2000 to
        // 2000.
        int v = (x / 150 + p + y / 10) % 6 == 0 ? 0 : base + static_cast<int>(rng() % 4001) - 2000;
        if ((x + y) % 211 == 0) v = 0xFF00;
        l.planes()[p][x] = static_cast<std::uint16_t>(std::clamp(v, 0, 0xFF00));
      }
    }
    // Two lines without data in mid-page take the no-data path between lines with data.
    l.input().bNULL = (y == 20 || y == 21) ? 1 : 0;
    // Cleared first, so bytes that the method leaves alone enter the digest as zeros.
    for (int p = 0; p < l.output().colorNum; ++p) l.fillOut(p, 0);
    EXPECT_EQ(b->line(l.input(), l.output(), y), 0);
    for (int p = 0; p < l.output().colorNum; ++p) h = fnv(h, l.outPlanes()[p], bytes);
  }
  return h;
}

TEST(HalftoneGolden, EveryMethodWritesItsBytes) {
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  const std::uint64_t expected[7] = {
      0xbd6345465c9aa064, 0x748f12e2dc069397, 0xb2db087751f41e94, 0x424d580458e76c1b,
      0xfeb60eb6763ec715, 0xa6e6a0e0d39072f4, 0xd7a9def293fefcb5,
  };
  // The type is also the index into expected.
  for (int type = 0; type <= 6; ++type) {
    const std::uint64_t d = pageDigest(type);
    EXPECT_EQ(d, expected[type]) << "type " << type << std::hex << " digest 0x" << d;
  }
}

}  // namespace
}  // namespace vrn7::img
