/*
 * Pins the contents of the halftoning tables: leading values, range, and how often each value
 * occurs. The threshold walks and the matrices are checked through histogram or minmax_element, so
 * a changed entry shows up as a wrong count or bound even past the listed first values. A last
 * test looks at the spatial arrangement of the two matrices, which counts cannot show.
 */
#include "halftone_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace vrn7::img {
namespace {

// Values are widened to int keys, so the uint8 and the signed int16 tables share this code. The
// map is sorted, so begin and rbegin give the smallest and largest value.
template <typename T>
std::map<int, int> histogram(const T* v, int n) {
  std::map<int, int> h;
  for (int i = 0; i < n; ++i) ++h[v[i]];
  return h;
}

TEST(HalftoneTables, InitErrLeadsWithTheSeedsAndStaysInRange) {
  const std::vector<int> first = {1, 4, -3, -10, -15, -36, -15, -26, 3, 0, 3, -12, -25, -25, -25, -13};
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(INITERR[i], first[i]) << i;
  // The range covers the first 256 entries; the rest of the table is checked to be zero below.
  const auto [lo, hi] = std::minmax_element(INITERR, INITERR + 256);
  EXPECT_EQ(*lo, -45);
  EXPECT_EQ(*hi, 6);
  EXPECT_TRUE(std::all_of(INITERR + 256, INITERR + kInitErrSize, [](int v) { return v == 0; }));
}

TEST(HalftoneTables, ThresholdWalkHasItsProportions) {
  const std::vector<int> first = {2, 2, 2, 2, 2, 2, 2, 221, 2, 2, 2, 2, 111, 2, 160, 171};
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(THREOK[i], first[i]) << i;
  const auto h = histogram(THREOK, kThreOkSize);
  // at() throws if the value is missing, which fails the test instead of adding an empty entry.
  EXPECT_EQ(h.at(2), 2869);
  int others = 0;
  for (auto [v, n] : h) {
    if (v == 2) continue;
    EXPECT_GE(v, 94);
    EXPECT_LE(v, 222);
    // The sum of the counts, not of the values: 2869 twos and 1227 others make 4096 entries.
    others += n;
  }
  EXPECT_EQ(others, 1227);
}

// The four tables split 0 to 255 into quarters of 64 values, and no entry may leave the quarter of
// its table.
TEST(HalftoneTables, FourLevelWalksLieInTheirQuarters) {
  struct Case {
    const std::uint8_t* table;
    int lo, hi;
    std::vector<int> first;
  };
  const Case cases[] = {
      {THREOK1, 0, 63, {31, 8, 8, 2}},
      {THREOK2, 64, 127, {96, 95, 66, 111}},
      {THREOK3, 128, 191, {130, 162, 138, 162}},
      {THREOK4, 192, 255, {198, 204, 229, 214}},
  };
  for (const auto& c : cases) {
    for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(c.table[i], c.first[i]) << c.lo << " " << i;
    const auto [lo, hi] = std::minmax_element(c.table, c.table + kThreOkSize);
    // The bounds are limits, not exact extremes: a walk need not reach both ends of its quarter.
    EXPECT_GE(*lo, c.lo);
    EXPECT_LE(*hi, c.hi);
  }
}

TEST(HalftoneTables, RankMatrixHasItsDistribution) {
  const std::vector<int> first = {122, 251, 26, 224, 122, 219, 145, 104};
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(BN_p256[i], first[i]) << i;
  const auto h = histogram(BN_p256, kMatrixCells);
  // With 256 distinct keys, smallest 0 and largest 255, no rank is missing.
  ASSERT_EQ(h.size(), 256u);
  EXPECT_EQ(h.begin()->first, 0);
  EXPECT_EQ(h.rbegin()->first, 255);
  // Ranks 0 and 1 have 128 cells, rank 2 has 512 and the other 253 have 256, so 256 + 512 + 64768
  // = 65536 cells in all.
  for (auto [v, n] : h) EXPECT_EQ(n, v < 2 ? 128 : v == 2 ? 512 : 256) << v;
}

TEST(HalftoneTables, SignedMatrixHasItsDistribution) {
  const std::vector<int> first = {-92, 85, -47, -1, -12, -230, 222, -104};
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(BN_pm256[i], first[i]) << i;
  const auto h = histogram(BN_pm256, kMatrixCells);
  ASSERT_EQ(h.size(), 512u);
  EXPECT_EQ(h.begin()->first, -256);
  EXPECT_EQ(h.rbegin()->first, 255);
  int rare = 0;
  long long sum = 0;
  for (auto [v, n] : h) {
    sum += static_cast<long long>(v) * n;
    // Two values occur 65 times and the other 510 occur 128 or 129 times. For 65536 cells that
    // leaves 126 values with the extra cell, since 130 + 510 * 128 + 126 = 65536.
    if (n == 65) {
      ++rare;
    } else {
      EXPECT_TRUE(n == 128 || n == 129) << v << ": " << n;
    }
  }
  EXPECT_EQ(rare, 2);
  // Doubled to stay in integers: the mean of -256 to 255 is -0.5, so twice the sum is minus the
  // number of cells.
  EXPECT_EQ(sum * 2, -kMatrixCells);  // mean -0.5
}

// Blue noise: the lower half of the ranks avoids clumping, so fewer horizontal and vertical
// neighbours are both in it than the quarter that white noise would give.
TEST(HalftoneTables, MatricesAreBlueNoise) {
  for (const std::int16_t* m : {BN_p256, BN_pm256}) {
    // nth_element reorders its input, so it works on a copy and leaves the positions in the table
    // intact.
    std::vector<std::int16_t> sorted(m, m + kMatrixCells);
    std::nth_element(sorted.begin(), sorted.begin() + kMatrixCells / 2, sorted.end());
    const int median = sorted[kMatrixCells / 2];
    int both = 0;
    for (int r = 0; r < kMatrixSide; ++r) {
      for (int c = 0; c < kMatrixSide; ++c) {
        // Strictly below, so cells equal to the median do not count as low. In BN_p256 ranks 0 to
        // 127 fill exactly half of the cells, the median is 128 and half of the cells are low.
        const bool low = m[r * kMatrixSide + c] < median;
        // Neighbours wrap at the right and bottom edges, as the matrix is meant to tile, so seams
        // are judged like the inside.
        both += low && m[r * kMatrixSide + (c + 1) % kMatrixSide] < median;
        both += low && m[((r + 1) % kMatrixSide) * kMatrixSide + c] < median;
      }
    }
    // Each cell has one pair to the right and one below, hence 2 * kMatrixCells pairs. At 65536
    // cells the count has to stay below 27525, which is 21 %.
    EXPECT_LT(both, 2 * kMatrixCells * 21 / 100) << "pairs " << both;  // white noise: 25 %
  }
}

}  // namespace
}  // namespace vrn7::img
