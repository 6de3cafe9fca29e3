/*
 * Tests ink calibration: reading curve files, bending the curves by the balance gammas, and
 * building the lookup tables that lines of samples pass through. The fixture writes a balance file
 * and straight-line curves into a temporary driver folder, so expected table entries can be worked
 * out by hand. Some tests open a Calibration and read its tables directly; others use the handle
 * functions, which report a failed open as a handle of -1 plus an error code. Files must be
 * written before the open that reads them, and a handle is closed last.
 */
#include "calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "color_data.h"
#include "datagen.h"
#include "temp_root.h"

using namespace vrn7::img::calibration;
namespace dg = vrn7::datagen;

namespace {

// The cap is applied in int, before the narrowing to uint16_t, so a steep line flattens instead of
// wrapping: ramp(300) ends at 65280, not at 76500 cut down to 10964.
dg::Curve256 ramp(int step, int offset = 0) {
  dg::Curve256 c{};
  for (int i = 0; i < 256; ++i) c[size_t(i)] = uint16_t(std::min(offset + step * i, 0xFF00));
  return c;
}

// The run of lookups (eight at a time) against one lookup per value: random tables and values,
// values past the table clamped, lengths around the steps of eight and starts off alignment.
TEST(CalibrationLookup, RunEqualsOneLookupPerValue) {
  std::mt19937 rng(17);
  Table t;
  for (auto& e : t) e = uint16_t(rng());
  for (int n : {0, 1, 7, 8, 9, 15, 16, 17, 100, 1001}) {
    for (int start : {0, 1, 3}) {
      // One sample more than start + n. The comparison covers the whole vector, so a write before
      // start or behind the run shows up, and v[start] exists even when n is 0.
      std::vector<uint16_t> v(size_t(start + n + 1));
      // About two values in three fall inside the table, the rest anywhere in 16 bits.
      for (auto& x : v) x = uint16_t(rng() % 3 ? rng() % kTableSize : rng());
      // The last entry and the first value past it are placed by hand because random values may
      // miss them. The second needs n > 1: with n = 0 it would lie outside the vector.
      v[size_t(start)] = kTableSize - 1;
      if (n > 1) v[size_t(start + 1)] = kTableSize;
      std::vector<uint16_t> want = v;
      for (int i = 0; i < n; ++i) want[size_t(start + i)] = lookup(t, v[size_t(start + i)]);
      lookupRun(t, v.data() + start, n);
      ASSERT_EQ(v, want) << n << " from " << start;
    }
  }
}

class CalibrationFiles : public ::testing::Test {
 protected:
  vrn7::test::TempRoot root;
  // One pair of gammas per balance setting from -5 to +5, in that order, so index 5 is balance 0.
  std::vector<std::array<double, 2>> gammas = std::vector<std::array<double, 2>>(11, {1.0, 1.0});

  // ASSERT_TRUE leaves only this helper; the calling test carries on with the failure recorded.
  void write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string e;
    ASSERT_TRUE(dg::writeFile(root.driverFolder(), name, bytes, e)) << e;
  }
  void writeText(const std::string& name, const std::string& text) {
    std::string e;
    ASSERT_TRUE(dg::writeFile(root.driverFolder(), name, text, e)) << e;
  }
  std::string path(const std::string& name) { return (root.driverFolder() / name).string(); }
  // Gammas of 1.0 give every test a valid balance file, which an open needs even at balance 0.
  void SetUp() override { writeText(kBalanceFileName, dg::balanceText(gammas)); }

  // C = 100 i, M = 150 i, Y = 200 i, K = 250 i; white curves W0..W40 = (10 + 10 n) i.
  std::vector<dg::Curve256> curves(bool white) {
    // The file order is C, M, Y, K, while the tables are ordered K, Y, C, M. The four slopes
    // differ, so a swapped plane shows as a wrong value.
    std::vector<dg::Curve256> c = {ramp(100), ramp(150), ramp(200), ramp(250)};
    if (white)
      for (int n = 0; n < 5; ++n) c.push_back(ramp(10 + 10 * n));
    return c;
  }
  std::unique_ptr<Calibration> openWith(const std::string& file, Settings s, int* err) {
    return open(path(file), s, err);
  }
};

TEST_F(CalibrationFiles, BalanceZeroUsesTheCurvesAsRead) {
  write("c.svc", dg::calibrationBytes(6, curves(false)));
  int err = 1;
  auto cal = openWith("c.svc", Settings{}, &err);
  ASSERT_TRUE(cal) << err;
  struct Case {
    int plane, step;
  };
  // Sixteen table entries span one curve step, with linear interpolation between. For C, entry 165
  // is point 10 plus 5/16: (11 * 1000 + 5 * 1100) / 16 = 1031. Entry 4080 is 16 * 255, the curve's
  // last point.
  for (Case c : {Case{0, 250}, Case{1, 200}, Case{2, 100}, Case{3, 150}}) {
    const auto& t = cal->tables[size_t(c.plane)];
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[16 * 10], 10 * c.step);
    EXPECT_EQ(t[16 * 10 + 5], (11 * 10 * c.step + 5 * 11 * c.step) / 16);
    EXPECT_EQ(t[4080], std::min(255 * c.step, 0xFF00));
  }
}

TEST_F(CalibrationFiles, BalanceGammaBendsTheCurve) {
  gammas[0] = {2.0, 0.5};  // balance -5
  writeText(kBalanceFileName, dg::balanceText(gammas));
  write("c.svc", dg::calibrationBytes(6, curves(false)));
  Settings s;
  s.cyan = -5;
  s.black = -5;
  int err;
  auto cal = openWith("c.svc", s, &err);
  ASSERT_TRUE(cal) << err;
  // Works out the expected value at curve point k: the bent curve is read at both neighbours and
  // averaged, with points 0 and 255 held fixed. For C with g = 2 and k = 1, t(0) = 0 and t(2) =
  // 100 * int(22.58) = 2200, giving 1100 where the straight curve has 100. k must stay within 1 to
  // 254, or a neighbour falls off the curve.
  auto bent = [](int step, double g, int k) {
    auto t = [&](int j) {
      if (j == 0 || j == 255) return step * j;
      return step * int(255.0 * std::pow(j / 255.0, 1.0 / g));
    };
    return (t(k - 1) + t(k + 1)) >> 1;
  };
  for (int k : {1, 37, 128, 254}) {
    EXPECT_EQ(cal->tables[2][size_t(16 * k)], bent(100, 2.0, k)) << k;                    // C uses the first value
    EXPECT_EQ(cal->tables[0][size_t(16 * k)], std::min(bent(250, 0.5, k), 0xFF00)) << k;  // K the second
    EXPECT_EQ(cal->tables[3][size_t(16 * k)], 150 * k) << k;                              // M at balance 0 untouched
  }
}

TEST_F(CalibrationFiles, OpenFailures) {
  write("c.svc", dg::calibrationBytes(6, curves(false)));
  write("w.svc", dg::calibrationBytes(10, curves(true)));
  auto shortCurves = dg::calibrationBytes(10, curves(true));
  // The header stays intact and only the last curve byte is gone, so the expected code is
  // kErrData, not kErrHeader.
  shortCurves.resize(shortCurves.size() - 1);
  write("short.svc", shortCurves);
  auto badMagic = dg::calibrationBytes(6, curves(false));
  badMagic[23] = '!';
  write("magic.svc", badMagic);
  auto badBits = dg::calibrationBytes(6, curves(false));
  badBits[36] = 8;
  write("bits.svc", badBits);
  auto header = dg::calibrationBytes(6, {});
  header.resize(100);
  write("head.svc", header);

  std::string elevenOk = dg::balanceText(gammas);
  auto balanceWith = [&](int line, const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = elevenOk.find('\n', start)) != std::string::npos; start = nl + 1)
      lines.push_back(elevenOk.substr(start, nl - start));
    std::string out;
    for (int i = 0; i < int(lines.size()); ++i)
      if (i != line || !text.empty()) out += (i == line ? text : lines[size_t(i)]) + "\n";
    return out;
  };
  struct Case {
    const char* what;
    std::string file;
    bool white;
    std::string balance;  // empty: the good file
    int cyan;
    int err;
  };
  // The gammas are checked on every line, not just the selected one: cyan is 0 in the row with
  // 10.5, yet the bad line belongs to +4.
  const Case cases[] = {
      {"missing file", "none.svc", false, "", 0, kErrOpen},
      {"colour file for a white job", "c.svc", true, "", 0, kErrHeader},
      {"white file for a colour job", "w.svc", false, "", 0, kErrHeader},
      {"magic", "magic.svc", false, "", 0, kErrHeader},
      {"bits field", "bits.svc", false, "", 0, kErrHeader},
      {"short header", "head.svc", false, "", 0, kErrHeader},
      {"short curves", "short.svc", true, "", 0, kErrData},
      {"gamma above 10 on an unused line", "c.svc", false, balanceWith(9, "+4,10.5,1.0"), 0, kErrData},
      {"gamma below 0.1", "c.svc", false, balanceWith(2, "-3,1.0,0.05"), 0, kErrData},
      {"negative gamma", "c.svc", false, balanceWith(0, "-5,-2.0,1.0"), 0, kErrData},
      {"line without comma", "c.svc", false, balanceWith(4, "-1 1.0 1.0"), 0, kErrData},
      {"ten lines", "c.svc", false, balanceWith(10, ""), 0, kErrData},
      {"balance setting out of range", "c.svc", false, "", 6, kErrBalance},
      // Valid lines behind one far longer than any balance file holds.
      {"over-long line", "c.svc", false, std::string(size_t{64} << 10, '5') + "\n" + elevenOk, 0, kErrOpen},
      {"balance file is a folder", "c.svc", false, "/", 0, kErrOpen},
  };
  for (const auto& c : cases) {
    // The row before may have left a folder or a file under this name, and either would get in the
    // way of the next one.
    std::filesystem::remove_all(root.driverFolder() / kBalanceFileName);
    if (c.balance == "/")
      std::filesystem::create_directories(root.driverFolder() / kBalanceFileName);
    else
      writeText(kBalanceFileName, c.balance.empty() ? elevenOk : c.balance);
    Settings s;
    s.withWhite = c.white;
    s.cyan = c.cyan;
    int err = 0;
    // The temporary path string lives until the full expression ends, so the pointer stays valid
    // throughout the call.
    void* h = OpenSVCalibration12Param(const_cast<char*>(path(c.file).c_str()), s.cyan, 0, 0, 0, c.white, 0, 0, 0, 0, 0,
                                       &err, 1);
    EXPECT_EQ(h, reinterpret_cast<void*>(-1)) << c.what;
    EXPECT_EQ(err, c.err) << c.what;
  }
  std::filesystem::remove_all(root.driverFolder() / kBalanceFileName);
  int err = 0;
  EXPECT_FALSE(openWith("c.svc", Settings{}, &err));
  EXPECT_EQ(err, kErrOpen);
}

TEST_F(CalibrationFiles, WhiteTables) {
  write("w.svc", dg::calibrationBytes(10, curves(true)));
  // Level 15 lies half way between W10 = 20 i and W20 = 30 i, hence 25 i. Normalising scales so
  // that point 254 becomes 0xFF00: point 127 turns into 3175 * 65280 / 6350 = 32640. Point 255 is
  // not scaled and stays 6375.
  struct Case {
    const char* what;
    int level;
    bool type1, noFloor, normalise;
    uint16_t whiteMin;
    int at;
    // The two tables differ where the floor applies to the no-trans table alone, and where type 1
    // limits the scaling to it.
    uint16_t noTrans, forTrans;
  };
  // Mixed curve at 254 for the normalisation: W15 = 25 i, so D = 25 * 254.
  const Case cases[] = {
      {"floored below the minimum", 0, false, false, false, 0x2000, 0, 0x2000, 0},
      {"floor only where lower", 0, false, false, false, 0x0010, 16 * 200, 2000, 2000},
      {"no floor", 0, false, true, false, 0x2000, 0, 0, 0},
      {"type 1 has no floor", 0, true, false, false, 0x2000, 0, 0, 0},
      {"level 15 mixes W10 and W20 half and half", 15, false, true, false, 0, 16 * 100, 2500, 2500},
      {"level 41 uses W0", 41, false, true, false, 0, 16 * 100, 1000, 1000},
      {"normalised to 0xFF00 at 254", 15, false, true, true, 0, 16 * 254, 0xFF00, 0xFF00},
      {"normalised midway", 15, false, true, true, 0, 16 * 127, uint16_t(25 * 127 * 0xFF00u / (25 * 254)),
       uint16_t(25 * 127 * 0xFF00u / (25 * 254))},
      {"type 1 normalises the no-trans table alone", 15, true, false, true, 0, 16 * 127,
       uint16_t(25 * 127 * 0xFF00u / (25 * 254)), 25 * 127},
      {"entry 4080 keeps the curve's value", 15, false, true, true, 0, 4080, 25 * 255, 25 * 255},
  };
  for (const auto& c : cases) {
    Settings s;
    s.withWhite = true;
    s.whiteLevel = c.level;
    s.whiteInType1 = c.type1;
    s.whiteNoFloor = c.noFloor;
    s.normalise = c.normalise;
    s.whiteMin = c.whiteMin;
    int err;
    auto cal = openWith("w.svc", s, &err);
    ASSERT_TRUE(cal) << c.what << " " << err;
    EXPECT_EQ(cal->tables[kNoTrans][size_t(c.at)], c.noTrans) << c.what;
    EXPECT_EQ(cal->tables[kForTrans][size_t(c.at)], c.forTrans) << c.what;
  }
}

// Entry 4064 (16 * 254) sets the scale. It is 1000 here, so 60000 would become 3916800 and must be
// clamped.
TEST(CalibrationTables, NormalisingANonMonotoneCurveClamps) {
  Table t{};
  for (int i = 0; i < kTableSize; ++i) t[size_t(i)] = uint16_t(i < 2000 ? 60000 : 1000);
  normalise(t);
  EXPECT_EQ(t[10], kFull16);  // 60000 x 0xFF00 / 1000 would wrap at 16 bits
  EXPECT_EQ(t[3000], kFull16);
  EXPECT_EQ(t[4080], 1000);
  Table zero{};
  zero[100] = 7;
  // Scaling by this table's entry for 254 would be a division by zero.
  normalise(zero);  // entry of 254 is 0: left alone
  EXPECT_EQ(zero[100], 7);
}

TEST_F(CalibrationFiles, LinesThroughTheTables) {
  write("w.svc", dg::calibrationBytes(10, curves(true)));
  Settings s;
  s.withWhite = true;
  s.whiteNoFloor = true;
  s.normalise = false;
  int err;
  void* h = OpenSVCalibration12Param(const_cast<char*>(path("w.svc").c_str()), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, &err, 0);
  ASSERT_NE(h, reinterpret_cast<void*>(-1)) << err;
  // Three samples are converted from index 1, so the leading 7 must survive. Sample 160 is 16 * 10
  // and reads curve point 10.
  std::vector<std::vector<uint16_t>> planes(5, {7, 160, 4080, 0xFFFF});
  unsigned short* p[5];
  for (int i = 0; i < 5; ++i) p[i] = planes[size_t(i)].data();
  ASSERT_EQ(SVCalibration12_16_W(h, p, 3, 1), 0);
  EXPECT_EQ(planes[0][0], 7);          // before index
  EXPECT_EQ(planes[0][1], 250 * 10);   // K
  EXPECT_EQ(planes[2][2], 100 * 255);  // C at full ink
  EXPECT_EQ(planes[4][1], 10 * 10);    // W through the no-trans table (W0 at level 0)
  EXPECT_EQ(planes[1][3], 200 * 255);  // above 4080: the last entry
  EXPECT_EQ(SVCalibration12_16_CMYK(h, p, -1, 0), kErrRange);
  // Null and -1 both count as no handle, and each entry point answers with its own code.
  EXPECT_EQ(SVCalibration12_16(nullptr, p, 1, 0), kErrHandle);
  EXPECT_EQ(SVCalibration12_16_CMYK(nullptr, p, 1, 0), kErrCmykHandle);
  EXPECT_EQ(SVCalibration12_16_W(reinterpret_cast<void*>(-1), p, 1, 0), kErrWHandle);
  EXPECT_EQ(GetForTransTable(nullptr), nullptr);
  EXPECT_NE(GetForNoTransTable(h), nullptr);
  EXPECT_EQ(CloseSVCalibration12Param(h), 0);
  EXPECT_EQ(CloseSVCalibration12Param(nullptr), kErrClose);
}

}  // namespace
