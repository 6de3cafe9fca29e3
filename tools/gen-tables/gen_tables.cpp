// Writes the constant tables of the error diffusions: error seeds, threshold walks and the two
// 256 x 256 blue-noise matrices. Fixed seeds and integer arithmetic only, so every run on every
// machine writes the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "whole_file.h"

namespace {

// splitmix64: tiny, portable and fully specified (std distributions are not).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n) by rejection.
  std::uint32_t below(std::uint32_t n) {
    const std::uint64_t limit = (UINT64_MAX / n) * n;
    std::uint64_t x;
    do {
      x = next();
    } while (x >= limit);
    return static_cast<std::uint32_t>(x % n);
  }
  int between(int lo, int hi) { return lo + static_cast<int>(below(static_cast<std::uint32_t>(hi - lo + 1))); }

 private:
  std::uint64_t s_;
};

template <typename T>
void shuffle(std::vector<T>& v, Rng& rng) {
  for (std::size_t i = v.size(); i > 1; --i) {
    std::swap(v[i - 1], v[rng.below(static_cast<std::uint32_t>(i))]);
  }
}

// Void-and-cluster ranking of a toroidal N x N grid: rank 0 is the first dot to place.
class VoidAndCluster {
 public:
  static constexpr int kN = 256;
  static constexpr int kCells = kN * kN;
  static constexpr int kRadius = 6;

  explicit VoidAndCluster(std::uint64_t seed) : rng_(seed) {
    // Gaussian energy kernel, sigma 1.5, in integers so that ties resolve the same everywhere.
    for (int dy = -kRadius; dy <= kRadius; ++dy) {
      for (int dx = -kRadius; dx <= kRadius; ++dx) {
        const double w = std::exp(-(dx * dx + dy * dy) / (2.0 * 1.5 * 1.5));
        kernel_[(dy + kRadius) * kSide + dx + kRadius] = static_cast<std::int64_t>(std::lround(w * 1000000.0));
      }
    }
  }

  std::vector<int> ranks() {
    State init;
    const int initial = kCells / 10;
    std::vector<int> order(kCells);
    for (int i = 0; i < kCells; ++i) order[i] = i;
    shuffle(order, rng_);
    for (int i = 0; i < initial; ++i) set(init, order[i], true);
    refreshAll(init);
    // Relax the random start until the tightest cluster is also the largest void.
    for (int guard = 0; guard < 4 * kCells; ++guard) {
      const int c = tightest(init);
      set(init, c, false);
      refreshRows(init, c / kN);
      const int v = largestVoid(init);
      set(init, v, true);
      refreshRows(init, v / kN);
      if (v == c) break;
    }
    std::vector<int> rank(kCells, -1);
    State down = init;
    for (int r = initial - 1; r >= 0; --r) {
      const int c = tightest(down);
      rank[c] = r;
      set(down, c, false);
      refreshRows(down, c / kN);
    }
    State up = init;
    for (int r = initial; r < kCells; ++r) {
      const int v = largestVoid(up);
      rank[v] = r;
      set(up, v, true);
      refreshRows(up, v / kN);
    }
    return rank;
  }

 private:
  static constexpr int kSide = 2 * kRadius + 1;
  struct State {
    std::vector<std::uint8_t> dot = std::vector<std::uint8_t>(kCells, 0);
    std::vector<std::int64_t> energy = std::vector<std::int64_t>(kCells, 0);
    std::array<int, kN> rowMaxDot{};   // cell of the highest energy among dots, -1 none
    std::array<int, kN> rowMinFree{};  // cell of the lowest energy among free cells, -1 none
  };

  void set(State& s, int cell, bool on) {
    s.dot[cell] = on ? 1 : 0;
    const int y = cell / kN, x = cell % kN;
    const std::int64_t sign = on ? 1 : -1;
    for (int dy = -kRadius; dy <= kRadius; ++dy) {
      const int yy = (y + dy + kN) % kN;
      for (int dx = -kRadius; dx <= kRadius; ++dx) {
        const int xx = (x + dx + kN) % kN;
        s.energy[yy * kN + xx] += sign * kernel_[(dy + kRadius) * kSide + dx + kRadius];
      }
    }
  }
  static void refreshRow(State& s, int y) {
    int best = -1, least = -1;
    for (int x = 0; x < kN; ++x) {
      const int c = y * kN + x;
      if (s.dot[c]) {
        if (best < 0 || s.energy[c] > s.energy[best]) best = c;
      } else if (least < 0 || s.energy[c] < s.energy[least]) {
        least = c;
      }
    }
    s.rowMaxDot[y] = best;
    s.rowMinFree[y] = least;
  }
  static void refreshRows(State& s, int y) {
    for (int dy = -kRadius; dy <= kRadius; ++dy) refreshRow(s, (y + dy + kN) % kN);
  }
  static void refreshAll(State& s) {
    for (int y = 0; y < kN; ++y) refreshRow(s, y);
  }
  static int tightest(const State& s) {
    int best = -1;
    for (int c : s.rowMaxDot) {
      if (c >= 0 && (best < 0 || s.energy[c] > s.energy[best])) best = c;
    }
    return best;
  }
  static int largestVoid(const State& s) {
    int best = -1;
    for (int c : s.rowMinFree) {
      if (c >= 0 && (best < 0 || s.energy[c] < s.energy[best])) best = c;
    }
    return best;
  }

  Rng rng_;
  std::array<std::int64_t, kSide * kSide> kernel_{};
};

// Maps ranks onto values: the lowest counts[0] ranks get values[0], and so on.
std::vector<int> valuesByRank(const std::vector<int>& rank, const std::vector<std::pair<int, int>>& valueCounts) {
  std::vector<int> byRank;
  for (auto [value, count] : valueCounts) byRank.insert(byRank.end(), static_cast<std::size_t>(count), value);
  std::vector<int> out(rank.size());
  for (std::size_t i = 0; i < rank.size(); ++i) out[i] = byRank[static_cast<std::size_t>(rank[i])];
  return out;
}

// Puts the required leading entries in place by swapping with cells far down the matrix.
void pinLeading(std::vector<int>& m, const std::vector<int>& leading) {
  for (std::size_t j = 0; j < leading.size(); ++j) {
    if (m[j] == leading[j]) continue;
    for (std::size_t k = m.size() / 2;; k = (k + 1) % m.size()) {
      if (k >= leading.size() && m[k] == leading[j]) {
        std::swap(m[j], m[k]);
        break;
      }
    }
  }
}

std::vector<int> initErr(Rng& rng) {
  const std::vector<int> first = {1, 4, -3, -10, -15, -36, -15, -26, 3, 0, 3, -12, -25, -25, -25, -13};
  std::vector<int> v(1024, 0);
  std::copy(first.begin(), first.end(), v.begin());
  for (int i = 16; i < 256; ++i) v[i] = 6 - rng.between(0, 25) - rng.between(0, 26);  // -45..6, mostly negative
  const bool hasLow = std::find(v.begin() + 16, v.begin() + 256, -45) != v.begin() + 256;
  const bool hasHigh = std::find(v.begin() + 16, v.begin() + 256, 6) != v.begin() + 256;
  if (!hasLow) v[16 + rng.below(120)] = -45;
  if (!hasHigh) v[136 + rng.below(120)] = 6;
  return v;
}

std::vector<int> threOk(Rng& rng) {
  const std::vector<int> first = {2, 2, 2, 2, 2, 2, 2, 221, 2, 2, 2, 2, 111, 2, 160, 171};
  const int twos = 2869 - static_cast<int>(std::count(first.begin(), first.end(), 2));
  std::vector<int> rest;
  rest.insert(rest.end(), static_cast<std::size_t>(twos), 2);
  rest.push_back(94);
  rest.push_back(222);
  while (rest.size() < 4096 - first.size()) rest.push_back(rng.between(94, 222));
  shuffle(rest, rng);
  std::vector<int> v = first;
  v.insert(v.end(), rest.begin(), rest.end());
  return v;
}

std::vector<int> threOkLevel(Rng& rng, int lo, int hi, const std::vector<int>& first) {
  std::vector<int> v = first;
  while (v.size() < 4096) v.push_back(rng.between(lo, hi));
  return v;
}

void writeTable(std::string& out, const char* type, const char* name, const std::vector<int>& v) {
  char head[128];
  std::snprintf(head, sizeof head, "extern const %s %s[%zu] = {\n", type, name, v.size());
  out += head;
  for (std::size_t i = 0; i < v.size(); ++i) {
    char num[16];
    std::snprintf(num, sizeof num, "%s%d,", (i % 16 == 0) ? "    " : " ", v[i]);
    out += num;
    if (i % 16 == 15 || i + 1 == v.size()) out += "\n";
  }
  out += "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  if (const auto status = vrn7::tools::outputPathArgument(
          argc, argv, "vrn7-gen-tables",
          "usage: vrn7-gen-tables OUT.cpp\n"
          "Writes the constant halftone tables (the committed ImgLib/halftone_tables.cpp) to OUT.cpp.\n",
          path))
    return *status;
  Rng rng(0x5652'4E37'0001ULL);
  const auto seeds = initErr(rng);
  const auto walk = threOk(rng);
  const auto walk1 = threOkLevel(rng, 0, 63, {31, 8, 8, 2});
  const auto walk2 = threOkLevel(rng, 64, 127, {96, 95, 66, 111});
  const auto walk3 = threOkLevel(rng, 128, 191, {130, 162, 138, 162});
  const auto walk4 = threOkLevel(rng, 192, 255, {198, 204, 229, 214});

  // Rank matrix: 0 and 1 half as often as the rest, 2 twice as often.
  std::vector<std::pair<int, int>> pCounts = {{0, 128}, {1, 128}, {2, 512}};
  for (int v = 3; v <= 255; ++v) pCounts.emplace_back(v, 256);
  auto p256 = valuesByRank(VoidAndCluster(0x5652'4E37'0002ULL).ranks(), pCounts);
  pinLeading(p256, {122, 251, 26, 224, 122, 219, 145, 104});

  // Signed matrix: the extremes 65 times, 126 values next to zero 129 times, the rest 128 times;
  // the counts balance so that the mean is exactly -0.5.
  std::vector<std::pair<int, int>> pmCounts;
  for (int v = -256; v <= 255; ++v) {
    const int count = (v == -256 || v == 255) ? 65 : (v >= -63 && v <= 62) ? 129 : 128;
    pmCounts.emplace_back(v, count);
  }
  auto pm256 = valuesByRank(VoidAndCluster(0x5652'4E37'0003ULL).ranks(), pmCounts);
  pinLeading(pm256, {-92, 85, -47, -1, -12, -230, 222, -104});

  std::string out =
      "// Generated by tools/gen-tables (vrn7-gen-tables); do not edit.\n"
      "// Regenerate: build/bin/vrn7-gen-tables ImgLib/halftone/halftone_tables.cpp\n"
      "#include \"halftone_tables.h\"\n\nnamespace vrn7::img {\n\n";
  writeTable(out, "std::int16_t", "INITERR", seeds);
  writeTable(out, "std::uint8_t", "THREOK", walk);
  writeTable(out, "std::uint8_t", "THREOK1", walk1);
  writeTable(out, "std::uint8_t", "THREOK2", walk2);
  writeTable(out, "std::uint8_t", "THREOK3", walk3);
  writeTable(out, "std::uint8_t", "THREOK4", walk4);
  writeTable(out, "std::int16_t", "BN_p256", p256);
  writeTable(out, "std::int16_t", "BN_pm256", pm256);
  out += "}  // namespace vrn7::img\n";

  std::string why;
  if (!vrn7::tools::writeWholeFile(path, out, why)) {
    std::fprintf(stderr, "vrn7-gen-tables: %s\n", why.c_str());
    return 1;
  }
  std::printf("wrote %s (%zu bytes)\n", path.c_str(), out.size());
  return 0;
}
