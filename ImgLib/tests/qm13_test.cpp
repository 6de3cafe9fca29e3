/*
 * Checks Qm13, an error-diffusion halftoner that turns 16-bit line planes into packed one-bit or
 * two-bit pixels, together with the parameter sets that drive it. The parameter tests cover the
 * built-in rows, their text form and the choice of source by id. The halftone tests feed HtLines
 * buffers to write() line after line, because a state carries its stored error, direction, phase
 * and matrix position from one call to the next. They then compare output bytes, positions or
 * summed ink. One test covers the plain level mapping, which takes the top two bits of a sample.
 */
#include "qm13.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "halftone_lines.h"
#include "temp_root.h"

namespace vrn7::img {
namespace {

using ht::HtLines;
using ht::pixel1;
using ht::pixel2;

// Entries 3, 4 and 5 are the ink levels of codes 3, 2 and 1, as the coverage test uses them. Here
// they are equal, so with this row a non-zero code counts as full ink, 1023.
constexpr std::array<std::int16_t, 8> kFullRow = {0, 0, 0, 1023, 1023, 1023, 0, 388};
constexpr int kColour[] = {kQmK, kQmC, kQmM, kQmY};
constexpr int kAll[] = {kQmK, kQmC, kQmM, kQmY, kQmW};
constexpr int kWhite[] = {kQmW};

TEST(Qm13Params, BuiltInRows) {
  const auto v2 = builtinHalftone(kHalftoneIdV2);
  ASSERT_TRUE(v2);
  for (const auto& row : v2->plane) EXPECT_EQ(row, kFullRow);
  EXPECT_EQ(v2->thrAdd, 128);
  EXPECT_EQ(v2->thrSplit, 80);
  EXPECT_EQ(v2->shiftHigh, 3);
  EXPECT_EQ(v2->shiftLow, 5);
  const auto co = builtinHalftone(kHalftoneIdCo);
  ASSERT_TRUE(co);
  EXPECT_EQ(co->plane[kQmY], (std::array<std::int16_t, 8>{148, 83, 0, 1023, 592, 332, 0, 199}));
  EXPECT_EQ(co->plane[kQmW], kFullRow);
  EXPECT_EQ(builtinHalftone(kHalftoneIdWcmyk), co);
  EXPECT_EQ(builtinHalftone(kHalftoneIdHrWcmyk)->plane[kQmK],
            (std::array<std::int16_t, 8>{220, 175, 0, 1023, 682, 341, 0, 205}));
  EXPECT_FALSE(builtinHalftone(0x4700));
}

// kFirst and wFirst are the first numbers of the K and W rows, g0 and g3 the first and last of the
// shared line. A comment line uses up its row's slot: with "# K" first, K stays 0 while W still
// gets 41. Missing trailing lines are accepted and leave zeros, but a line with too few numbers
// fails. Shifts run from 0 to 15, so 15 passes while 16 and -1 give kBadShift. Blanks may stand
// before a number, not before a comma.
TEST(Qm13Params, ParsesFileText) {
  const std::string body =
      "1,2,3,4,5,6,7,8\n11,12,13,14,15,16,17,18\n21,22,23,24,25,26,27,28\n"
      "31,32,33,34,35,36,37,38\n41,42,43,44,45,46,47,48\n";
  struct Case {
    const char* name;
    std::string text;
    HalftoneParse result;
    int kFirst, wFirst, g0, g3;
  };
  const Case cases[] = {
      {"complete", body + "128,80,3,5\n", HalftoneParse::kOk, 1, 41, 128, 5},
      {"no final newline", body + "128,80,3,5", HalftoneParse::kOk, 1, 41, 128, 5},
      {"comment keeps the slot", "# K\n" + body.substr(body.find('\n') + 1) + "1,2,3,4\n", HalftoneParse::kOk, 0, 41, 1,
       4},
      {"colon comment", ":x\n" + body.substr(body.find('\n') + 1) + "1,2,3,4\n", HalftoneParse::kOk, 0, 41, 1, 4},
      {"four lines", body.substr(0, body.find("41,")), HalftoneParse::kOk, 1, 0, 0, 0},
      {"extra numbers and lines", body + "9,9,9,9,9,9\nnot read\n", HalftoneParse::kOk, 1, 41, 9, 9},
      {"blanks before numbers", " 1, 2,3,4,5,6,7,8\n" + body.substr(body.find('\n') + 1) + "-5,+6,0,15\n",
       HalftoneParse::kOk, 1, 41, -5, 15},
      {"short plane line", "1,2,3,4,5,6,7\n", HalftoneParse::kShortLine, 0, 0, 0, 0},
      {"empty line", "\n", HalftoneParse::kShortLine, 0, 0, 0, 0},
      {"blank before comma", "1 ,2,3,4,5,6,7,8\n", HalftoneParse::kShortLine, 0, 0, 0, 0},
      {"short shared line", body + "128,80,3\n", HalftoneParse::kShortLine, 0, 0, 0, 0},
      {"shift too large", body + "128,80,16,5\n", HalftoneParse::kBadShift, 0, 0, 0, 0},
      {"negative shift", body + "128,80,3,-1\n", HalftoneParse::kBadShift, 0, 0, 0, 0},
      {"number out of range", "99999999999,2,3,4,5,6,7,8\n", HalftoneParse::kBadNumber, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    HalftoneParams p;
    ASSERT_EQ(parseHalftoneText(c.text, p), c.result) << c.name;
    // A failed parse is judged by its result code alone; what it leaves in p is not checked.
    if (c.result != HalftoneParse::kOk) continue;
    EXPECT_EQ(p.plane[kQmK][0], c.kFirst) << c.name;
    EXPECT_EQ(p.plane[kQmW][0], c.wFirst) << c.name;
    EXPECT_EQ(p.thrAdd, c.g0) << c.name;
    EXPECT_EQ(p.shiftLow, c.g3) << c.name;
  }
}

TEST(Qm13Params, FormatReadsBack) {
  for (unsigned id : {kHalftoneIdV2, kHalftoneIdCo, kHalftoneIdHrCo}) {
    const auto text = formatHalftoneText(*builtinHalftone(id));
    // Six newlines: five plane rows and the shared line, the last one ended too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    HalftoneParams p;
    ASSERT_EQ(parseHalftoneText(text, p), HalftoneParse::kOk);
    EXPECT_EQ(p, *builtinHalftone(id));
  }
}

// The steps share one temporary root, so their order matters: the first open must fail before
// writeDefaultData() and succeed after it, and the broken VRN7_CO.svqm comes last because it
// spoils later opens of kHalftoneIdCo.
TEST(Qm13Params, OpenTakesTheSourceOfTheId) {
  vrn7::test::TempRoot root;
  EXPECT_EQ(Qm13::open(kHalftoneIdCo, false, 16), nullptr);      // no file yet
  EXPECT_FALSE(readHalftoneFile(root.driverFolder().string()));  // a folder is no file
  root.writeDefaultData();
  // With the default files in place, both values of the flag must yield the built-in numbers for
  // these four ids.
  for (unsigned id : {kHalftoneIdCo, kHalftoneIdWcmyk, kHalftoneIdHrCo, kHalftoneIdHrWcmyk}) {
    for (bool fromFile : {false, true}) {
      auto q = Qm13::open(id, fromFile, 16);
      ASSERT_NE(q, nullptr) << id;
      EXPECT_EQ(q->params(), *builtinHalftone(id));
    }
  }
  EXPECT_NE(Qm13::open(kHalftoneIdV2, false, 16), nullptr);
  EXPECT_EQ(Qm13::open(kHalftoneIdV2, true, 16), nullptr);  // would read the data folder itself
  EXPECT_EQ(Qm13::open(0x1234, false, 16), nullptr);
  { std::ofstream(root.driverFolder() / "VRN7_CO.svqm") << "1,2,3\n"; }
  EXPECT_EQ(Qm13::open(kHalftoneIdCo, false, 16), nullptr);  // a short line fails the open
  // A false first argument gives V2 even with the other two set. Otherwise the third picks the
  // Wcmyk form, and a second of 2 or 3 picks the Hr form where 0 gives the plain one.
  EXPECT_EQ(Qm13::idFor(true, 0, false), kHalftoneIdCo);
  EXPECT_EQ(Qm13::idFor(true, 0, true), kHalftoneIdWcmyk);
  EXPECT_EQ(Qm13::idFor(true, 3, false), kHalftoneIdHrCo);
  EXPECT_EQ(Qm13::idFor(true, 2, true), kHalftoneIdHrWcmyk);
  EXPECT_EQ(Qm13::idFor(false, 3, true), kHalftoneIdV2);
}

// A fresh state with the kHalftoneIdCo rows. Its width is the upper limit for later writes: a
// state of 300 takes a line of 100 pixels but refuses 301.
Qm13 v4State(int width) { return Qm13(width, *builtinHalftone(kHalftoneIdCo)); }

// Full and zero input must hold in either scan direction, hence six lines on one state. Thirteen
// pixels end inside a byte: one-bit output has 13 bits, FF F8, and two-bit output 26 bits, FF FF
// FF C0, so the unused low bits must be 0.
TEST(Qm13, ExtremesAndPartialBytesInBothDirections) {
  struct Case {
    QmQuantiser q;
    std::uint16_t sample;
    std::vector<std::uint8_t> bytes;  // 13 pixels: the plane's first bytes
  };
  const Case cases[] = {
      {QmQuantiser::kOneBit, 0xFF00, {0xFF, 0xF8}},
      {QmQuantiser::kOneBit, 0, {0x00, 0x00}},
      {QmQuantiser::kTwoBit, 0xFF00, {0xFF, 0xFF, 0xFF, 0xC0}},
      {QmQuantiser::kTwoBit, 0, {0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    auto q = v4State(13);
    HtLines l(13, 5, 5, 4);
    for (int p = 0; p < 5; ++p) l.fill(p, c.sample);
    for (int line = 0; line < 6; ++line) {
      ASSERT_EQ(q.write(kAll, c.q, false, l.planes(), l.outPlanes(), 13), 0);
      for (int p = 0; p < 5; ++p) {
        auto b = l.bytes(p);
        // The buffer has 4 bytes per plane for both quantisers, so the one-bit cases compare just
        // the first 2.
        b.resize(c.bytes.size());
        EXPECT_EQ(b, c.bytes) << "line " << line << " plane " << p;
      }
    }
  }
}

TEST(Qm13, StoredErrorNeverExceedsTheValue) {
  const int w = 200;
  auto q = v4State(w);
  HtLines l(w, 5, 5, 50);
  std::mt19937 rng(3);
  for (int line = 0; line < 30; ++line) {
    for (int p = 0; p < 5; ++p) {
      // The modulus 0xFF01 makes 0xFF00, the full level, the largest sample.
      for (int x = 0; x < w; ++x) l.planes()[p][x] = static_cast<std::uint16_t>(rng() % 0xFF01);
    }
    // write() advances the phase, so it is read beforehand; it tells where this line's errors are
    // stored.
    const int phase = q.phase();
    q.write(kAll, QmQuantiser::kTwoBit, false, l.planes(), l.outPlanes(), w);
    for (int k = 0; k < kQmPlanes; ++k) {
      const auto err = q.errorLine(k);
      for (int x = 0; x < w; ++x) {
        // Scales 0..65280 to 0..1023 with rounding: 0x8000 gives 513.51, so 514.
        const int value = static_cast<int>(l.planes()[kQmLinePlane[k]][x] * 1023.0 / 65280.0 + 0.5);
        if (value == 0) continue;
        // The errors lie 3 entries apart, and the line's phase picks the start, 6, 8 or 7: for
        // phase 1, pixel 2 sits at 8 + 3 * 2 = 14. Pixels of value 0 were skipped, so the bound is
        // not claimed for them.
        ASSERT_LE(err[(phase == 0 ? 6 : phase == 1 ? 8 : 7) + 3 * x], value) << line << " " << k << " " << x;
      }
    }
  }
}

// Lines alternate direction; the matrix column runs on along the serpentine path.
TEST(Qm13, SerpentineLinesAndReset) {
  auto q = v4State(300);
  HtLines l(300, 5, 5, 75);
  q.write(kColour, QmQuantiser::kTwoBit, false, l.planes(), l.outPlanes(), 300);
  // The column counts modulo 256: 300 pixels forward give 44, and the same 300 backward bring it
  // to 0 on the next line.
  EXPECT_EQ(q.col(), 300 % 256);
  EXPECT_EQ(q.phase(), 1);
  q.write(kColour, QmQuantiser::kTwoBit, false, l.planes(), l.outPlanes(), 300);
  EXPECT_EQ(q.col(), 0);
  EXPECT_EQ(q.row(), 2);
  q.write(kColour, QmQuantiser::kTwoBit, false, l.planes(), l.outPlanes(), 100);
  q.reset();
  EXPECT_EQ(q.phase(), 0);
  EXPECT_EQ(q.lineCount(), 0);
  EXPECT_EQ(q.col(), 100);  // the matrix position keeps running
  EXPECT_EQ(q.row(), 3);
  // One pixel more than the state's width gives a negative result, and the refused line must not
  // be counted.
  EXPECT_LT(q.write(kColour, QmQuantiser::kTwoBit, false, l.planes(), l.outPlanes(), 301), 0);
  EXPECT_EQ(q.lineCount(), 0);
}

// Colour then white on one state (type 5): the white pass always runs against the colour pass.
TEST(Qm13, ColourAndWhitePassesOnOneStateRunOpposite) {
  auto q = v4State(50);
  HtLines l(50, 5, 5, 14);
  for (int line = 0; line < 4; ++line) {
    // Two writes per round keep the count even here, so the colour pass runs forward to column 50
    // and the white pass back to 0. An odd number of writes would swap the directions.
    EXPECT_EQ(q.lineCount() % 2, 0);
    q.write(kColour, QmQuantiser::kTwoBit, false, l.planes(), l.outPlanes(), 50);
    EXPECT_EQ(q.col(), 50);
    q.write(kWhite, QmQuantiser::kOneBit, false, l.planes(), l.outPlanes(), 50);
    EXPECT_EQ(q.col(), 0);
  }
}

// The records share only the matrix position, which the pixel index fixes: diffusing each record
// on a state of its own gives the bytes of all five together, so the planes may run in any order
// or side by side.
TEST(Qm13, RecordsAreIndependent) {
  const int w = 333;
  auto all = v4State(w);
  std::vector<Qm13> alone;
  // A single-record state gets one write per line, as the joint state does, which keeps direction,
  // phase and column in step. One state shared by the five single writes would advance five times
  // per line.
  for (int k = 0; k < kQmPlanes; ++k) alone.push_back(v4State(w));
  HtLines l(w, 5, 5, 84), one(w, 5, 5, 84);
  std::mt19937 rng(21);
  for (int line = 0; line < 12; ++line) {
    for (int p = 0; p < 5; ++p) {
      for (int x = 0; x < w; ++x) {
        // About a third of the samples are 0, which mixes blank pixels into the noise; both
        // buffers get the same value.
        l.planes()[p][x] = one.planes()[p][x] = static_cast<std::uint16_t>(rng() % 3 ? rng() % 0xFF01 : 0);
      }
    }
    all.write(kAll, QmQuantiser::kTwoBit, false, l.planes(), l.outPlanes(), w);
    for (int k = 0; k < kQmPlanes; ++k) {
      const int rec[] = {k};
      alone[k].write(rec, QmQuantiser::kTwoBit, false, one.planes(), one.outPlanes(), w);
      ASSERT_EQ(one.bytes(kQmLinePlane[k]), l.bytes(kQmLinePlane[k])) << "line " << line << " record " << k;
    }
  }
}

TEST(Qm13, MixedWriterQuantisesColourTwoBitAndWhiteOneBit) {
  auto q = v4State(12);
  HtLines l(12, 5, 5, 4);
  for (int p = 0; p < 5; ++p) l.fill(p, 0xFF00);
  // The true third argument overrides the kOneBit request for the colour planes. Twelve pixels
  // then make 24 bits of colour, three full bytes, but 12 bits of white, FF F0.
  q.write(kAll, QmQuantiser::kOneBit, true, l.planes(), l.outPlanes(), 12);
  EXPECT_EQ(l.bytes(0), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x00}));
  EXPECT_EQ(l.bytes(4), (std::vector<std::uint8_t>{0xFF, 0xF0, 0x00, 0x00}));
}

TEST(LevelMapping, TopTwoBits) {
  struct Case {
    std::uint16_t sample;
    int code;
  };
  // The samples sit on both sides of the steps. The code equals sample >> 14, so 0xBFFF gives 2
  // and 0xC000 gives 3.
  const Case cases[] = {{0, 0},      {0x3FFF, 0}, {0x4000, 1}, {0x7FFF, 1},
                        {0x8000, 2}, {0xBFFF, 2}, {0xC000, 3}, {0xFF00, 3}};
  HtLines l(std::size(cases), 5, 5, 2);
  for (std::size_t x = 0; x < std::size(cases); ++x) l.planes()[4][x] = cases[x].sample;
  EXPECT_EQ(WriteCase_QM13v4_WHITE(OpenCase_QM13v4(), l.planes(), l.outPlanes(), 8, 2), 0);
  for (std::size_t x = 0; x < std::size(cases); ++x) EXPECT_EQ(pixel2(l.outPlanes()[4], x), cases[x].code);
  // Five pixels make 10 bits, so the second byte has just its top two bits set.
  HtLines t(5, 5, 5, 2);
  t.fill(0, 0xFF00);
  levelMapPlane(t.planes()[0], t.outPlanes()[0], 5);
  EXPECT_EQ(t.bytes(0), (std::vector<std::uint8_t>{0xFF, 0xC0}));
}

// Ink laid down (level values of the parameters) against the flat input, for each record with the
// parameters of its writer: QM13v2 rows one-bit, QM13v4 rows two-bit.
TEST(Qm13, FlatAreasGiveTheirCoverage) {
  struct Case {
    unsigned id;
    QmQuantiser q;
  };
  for (const auto [id, q] : {Case{kHalftoneIdV2, QmQuantiser::kOneBit}, Case{kHalftoneIdCo, QmQuantiser::kTwoBit},
                             Case{kHalftoneIdHrCo, QmQuantiser::kTwoBit}}) {
    for (const std::uint16_t level : {0x0800, 0x2000, 0x5000, 0x8000, 0xC000, 0xF000}) {
      const int w = 512;
      // A new state per level keeps the error left by one level out of the next sum. A line of 512
      // pixels runs through the 256 matrix columns twice.
      Qm13 s(w, *builtinHalftone(id));
      HtLines l(w, 5, 5, 128);
      for (int p = 0; p < 5; ++p) l.fill(p, level);
      std::array<double, kQmPlanes> ink{};
      const int lines = 128;
      for (int line = 0; line < lines; ++line) {
        s.write(kAll, q, false, l.planes(), l.outPlanes(), w);
        for (int k = 0; k < kQmPlanes; ++k) {
          const auto& p = s.params().plane[k];
          const std::uint8_t* o = l.outPlanes()[kQmLinePlane[k]];
          for (int x = 0; x < w; ++x) {
            if (q == QmQuantiser::kOneBit) {
              ink[k] += pixel1(o, x) ? p[3] : 0;
            } else {
              const int code = pixel2(o, x);
              // A two-bit code stands for a level of its row: on the Y row of kHalftoneIdCo, codes
              // 3, 2 and 1 add 1023, 592 and 332.
              ink[k] += code == 3 ? p[3] : code == 2 ? p[4] : code == 1 ? p[5] : 0;
            }
          }
        }
      }
      for (int k = 0; k < kQmPlanes; ++k) {
        // Dividing by the ink of a fully covered area gives the coverage: level 0x8000 must come
        // out at 0.502, give or take 0.02.
        EXPECT_NEAR(ink[k] / (1023.0 * w * lines), level / 65280.0, 0.02)
            << "level " << level << " record " << k << " id " << id;
      }
    }
  }
}

}  // namespace
}  // namespace vrn7::img
