/*
 * Checks that white values are scaled by a percentage looked up from a table of lightness rows and
 * hue columns. Table text is built from number rows, then either parsed directly into a table or
 * written to a temporary driver folder and opened through the handle functions. factor(), which
 * works out the percentage of one colour, is first checked against hand-computed numbers. It then
 * serves as the reference for the line code, which has to agree with it pixel by pixel at every
 * available vector level. The remaining tests cover file names, malformed or unreadable files, and
 * the error code that each failed open reports.
 */
#include "white_volume.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "color_data.h"
#include "cpu_features.h"
#include "datagen.h"
#include "temp_root.h"

using namespace vrn7::img::whitevolume;
namespace dg = vrn7::datagen;

namespace {

using Row = std::array<int, 14>;

// The vector paths the processor has: the baseline, and AVX2 where it is there.
std::vector<vrn7::SimdLevel> levels() {
  // The baseline always comes first, so the loops over levels run at least once on any processor.
  std::vector<vrn7::SimdLevel> l = {vrn7::SimdLevel::kBaseline};
  if (vrn7::simdAvailable(vrn7::SimdLevel::kAvx2)) l.push_back(vrn7::SimdLevel::kAvx2);
  return l;
}

// Column 0 is the lightness breakpoint, column 1 the neutral percentage, and columns 2 to 13 hold
// twelve hue percentages. Only the first hue can be set apart here; the other eleven share
// hueRest, so a wrong hue column shows up as a wrong number.
Row row(int light, int neutral, int hue0, int hueRest) {
  Row r{};
  r[0] = light, r[1] = neutral, r[2] = hue0;
  for (int i = 3; i < 14; ++i) r[size_t(i)] = hueRest;
  return r;
}

// EXPECT is used because the fatal ASSERT form cannot return from a function with a result. After
// a parse failure the test therefore carries on with whatever t holds.
Table tableOf(const std::vector<Row>& rows) {
  Table t;
  EXPECT_EQ(parse(dg::whiteVolumeText(rows), t), 0);
  return t;
}

// Levels 1 to 13 yield a name; 0 and 14 lie just outside and yield an empty one. Without eco the
// suffix stays within 5 to 9, so level 3 gives svw5 and level 12 gives svw9, while eco at
// resolution 3 keeps level 3 as svw3. Eco at resolution 0 adds nothing to the name.
TEST(WhiteVolumeFiles, NameByLevelResolutionAndEco) {
  struct Case {
    int level, resolution;
    bool eco;
    const char* name;
  };
  const Case cases[] = {
      {3, 0, false, "VRN7.svw5"},
      {7, 3, true, "VRN7_HR_ECO.svw7"},
      {3, 3, true, "VRN7_HR_ECO.svw3"},
      {1, 3, false, "VRN7_HR.svw5"},
      {12, 3, false, "VRN7_HR.svw9"},
      {7, 0, true, "VRN7.svw7"},
      {13, 0, false, "VRN7.svw9"},
      {0, 0, false, ""},
      {14, 3, true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fileName(c.level, c.resolution, c.eco), c.name) << c.level;
}

// Lightness is the mean of the largest and smallest component, chroma their difference. The result
// is (255 - C) parts neutral and C parts hue, divided by 255 and cut to an integer. For (200, 100,
// 100) the neutral at L 150 is 125, so (155 * 125 + 100 * 200) / 255 = 154.
TEST(WhiteVolumeFactor, LightnessAndHue) {
  // Neutral 50 at L 0, 100 at L 100, 150 at L 200; hue column 0 (45 degrees) 200, the others 100.
  const Table t = tableOf({row(0, 50, 200, 100), row(100, 100, 200, 100), row(200, 150, 200, 100)});
  struct Case {
    const char* what;
    int r, g, b;
    int expect;
  };
  const Case cases[] = {
      {"grey on a breakpoint", 100, 100, 100, 100},
      {"grey between breakpoints", 150, 150, 150, 125},
      {"grey below the first breakpoint", 0, 0, 0, 50},
      {"grey above the last: extrapolated", 250, 250, 250, 175},
      // red: L 127, C 255 -> hue 45: column 0 only
      {"pure red", 255, 0, 0, 200},
      // hue 405 (255, 0, 1) is 45 again
      {"hue 405", 255, 0, 1, 200},
      // orange hue 45 + 60 * 128 / 255 = 75: column 1 exactly
      {"hue 75", 255, 128, 0, ((255 - 255) * 0 + 255 * 100) / 255},
      // half chroma: L (200 + 100) / 2 = 150, C 100, hue 45
      {"half chroma mixes neutral and hue", 200, 100, 100, ((255 - 100) * 125 + 100 * 200) / 255},
  };
  for (const auto& c : cases) EXPECT_EQ(factor(t, c.r, c.g, c.b), c.expect) << c.what;
}

// White has L 255, far beyond the last breakpoint at 100, so the last segment is prolonged. The
// first table reaches 355, which has to stop at 255; keeping just the low byte would give 99. The
// second reaches (200 * -155 + 10 * 255) / 100, about -284, and has to stop at 0.
TEST(WhiteVolumeFactor, ExtrapolationIsClampedNotMasked) {
  const Table t = tableOf({row(0, 100, 100, 100), row(100, 200, 100, 100)});
  EXPECT_EQ(factor(t, 255, 255, 255), 255);  // (100 x -155 + 200 x 255) / 100 = 355
  const Table down = tableOf({row(0, 200, 100, 100), row(100, 10, 100, 100)});
  EXPECT_EQ(factor(down, 255, 255, 255), 0);  // below zero
}

// The first line is a heading and is not read as data, so a file with nothing else is a valid
// table of no rows. Breakpoints must rise strictly: two rows at 10 are refused. A missing last
// newline is accepted, but an empty line counts as a row with too few fields.
TEST(WhiteVolumeFiles, ContentErrorsAndClampedFields) {
  const std::string head = "heading\n";
  struct Case {
    const char* what;
    std::string text;
    int err;
    int rows;
  };
  const Case cases[] = {
      {"heading only", head, 0, 0},
      {"one line", head + "0,1,2,3,4,5,6,7,8,9,10,11,12,13\n", 0, 1},
      {"no final newline", head + "0,1,2,3,4,5,6,7,8,9,10,11,12,13", 0, 1},
      {"breakpoints not ascending", head + "10,1,2,3,4,5,6,7,8,9,10,11,12,13\n10,1,2,3,4,5,6,7,8,9,10,11,12,13\n",
       kErrContents, 0},
      {"blank line", head + "0,1,2,3,4,5,6,7,8,9,10,11,12,13\n\n", kErrContents, 0},
      {"thirteen fields", head + "0,1,2,3,4,5,6,7,8,9,10,11,12\n", kErrContents, 0},
  };
  for (const auto& c : cases) {
    Table t;
    EXPECT_EQ(parse(c.text, t), c.err) << c.what;
    // The row count is compared after a successful parse alone; nothing is promised here about the
    // table after an error.
    if (c.err == 0) {
      EXPECT_EQ(t.rows, c.rows) << c.what;
    }
  }
  Table t;
  // Percentages outside a byte are clamped, not refused: 300 becomes 255 and -5 becomes 0. The
  // line ends in a carriage return and newline, which must not spoil the last field.
  ASSERT_EQ(parse(head + "0,300,-5,3,4,5,6,7,8,9,10,11,12,13\r\n", t), 0);
  EXPECT_EQ(t.neutral[0], 255);
  EXPECT_EQ(t.hue[0][0], 0);
  EXPECT_EQ(t.hue[12][0], 0);  // the thirteenth column repeats the first
}

// Takes the handle form through one line of five pixels whose whites start at index 1, so the 9 in
// front must survive. The percentages are 100 for grey 50, 200 for white and 0 for red. White
// 40000 doubled passes the ceiling and becomes 0xFF00, red's 50000 becomes 0, and the 254 grey
// marker keeps its value.
TEST(WhiteVolumeLine, ScalesBySaturatesAndSkipsTheMarker) {
  vrn7::test::TempRoot root;
  std::string e;
  // Neutral 100 up to L 100, then 200 at 255; red hue column 0.
  ASSERT_TRUE(dg::writeFile(
      root.driverFolder(), "VRN7.svw7",
      dg::whiteVolumeText(std::vector<Row>{row(0, 100, 0, 100), row(100, 100, 0, 100), row(255, 200, 0, 100)}), e));
  int err = 1;
  void* h = OpenSVW400Param(5, 1, 7, RESOLUTION_600, 0, &err);
  ASSERT_NE(h, reinterpret_cast<void*>(-1)) << err;
  std::vector<uint8_t> rgb = {50, 50, 50, 255, 255, 255, 255, 0, 0, 254, 254, 254, 50, 50, 50};
  std::vector<uint16_t> w = {9, 30000, 40000, 50000, 0xFF00, 30000};
  ASSERT_EQ(SVW400(h, rgb.data(), w.data()), 0);
  EXPECT_EQ(w, (std::vector<uint16_t>{9, 30000, 0xFF00, 0, 0xFF00, 30000}));
  // The second call scales the output of the first in place. The expected line stays the same
  // because each value is a fixed point: 30000 at 100 percent, 0xFF00 held at the ceiling, 0 at 0
  // percent.
  ASSERT_EQ(SVW400(h, rgb.data(), w.data()), 0);  // the same colours again give the same
  EXPECT_EQ(w, (std::vector<uint16_t>{9, 30000, 0xFF00, 0, 0xFF00, 30000}));
  EXPECT_EQ(SVW400(nullptr, rgb.data(), w.data()), kErrHandle);
  EXPECT_EQ(CloseSVW400Param(h), 0);
  EXPECT_EQ(CloseSVW400Param(reinterpret_cast<void*>(-1)), kErrClose);

  // Level 8 has no file in the fresh folder yet, which is an open error. Once a file with a
  // two-field row is written below, the same call reports a contents error instead, so the order
  // of these steps matters.
  EXPECT_EQ(OpenSVW400Param(5, 0, 8, RESOLUTION_600, 0, &err), reinterpret_cast<void*>(-1));
  EXPECT_EQ(err, kErrOpen);
  EXPECT_EQ(OpenSVW400Param(5, 0, 0, RESOLUTION_600, 0, &err), reinterpret_cast<void*>(-1));
  EXPECT_EQ(err, kErrLevel);
  ASSERT_TRUE(dg::writeFile(root.driverFolder(), "VRN7.svw8", std::string("h\n5,1\n"), e));
  EXPECT_EQ(OpenSVW400Param(5, 0, 8, RESOLUTION_600, 0, &err), reinterpret_cast<void*>(-1));
  EXPECT_EQ(err, kErrContents);
}

// Breakpoints over the whole lightness range, inside it only (extrapolated at both ends), and hue
// columns that differ from one another.
std::vector<std::vector<Row>> mixedTables() {
  std::vector<Row> hues;
  for (int l = 0; l < 256; l += 51) {
    Row r{};
    r[0] = l, r[1] = 40 + l / 2;
    // Neighbouring columns lie 37 apart modulo 256, so some steps rise gently and others drop by
    // 219. Row l = 0 starts at 74 in column 2 and ends at 225 in column 13.
    for (int q = 2; q < 14; ++q) r[size_t(q)] = (q * 37 + l * 3) % 256;
    hues.push_back(r);
  }
  return {
      {row(0, 80, 120, 60), row(90, 140, 30, 200), row(180, 100, 255, 10), row(255, 230, 70, 150)},
      {row(30, 90, 200, 40), row(120, 250, 10, 120), row(200, 20, 160, 240)},
      hues,
  };
}

// The stage's tables by lightness and hue, with a reciprocal (one pixel) or a single-precision
// quotient (eight at a time) for the hue's division, stand for the factor: every one of the 2^24
// colours gives the factor's percentage, alone and in a line, and scales a white as it would.
TEST(WhiteVolumeLine, PercentageOfEveryColourIsItsFactor) {
  // Each pass over r is one line of 65536 pixels holding every green and blue value, so 256 passes
  // cover all colours. Three results are compared for each pixel: percentOf alone, percentages in
  // a line, and the white that scaleRun leaves.
  for (const auto level : levels())
    for (const auto& rows : mixedTables()) {
      // The cap has to outlive v and all calls on it, so that one vector level applies to the
      // whole pass.
      const vrn7::ScopedSimdCap cap(level);
      const Table t = tableOf(rows);
      const WhiteVolume v(1, 0, t);
      int wrong = 0;
      std::vector<uint8_t> line(size_t(3) << 16), percent(size_t(1) << 16);
      std::vector<uint16_t> w(size_t(1) << 16);
      for (int r = 0; r < 256; ++r) {
        for (int gb = 0; gb < 1 << 16; ++gb) {
          line[size_t(3 * gb)] = uint8_t(r), line[size_t(3 * gb + 1)] = uint8_t(gb >> 8),
                          line[size_t(3 * gb + 2)] = uint8_t(gb);
          // 40503 is odd, so multiplying by it modulo 65536 only reorders the values: each line
          // holds every 16-bit white exactly once. The r term shifts which colour meets which
          // white.
          w[size_t(gb)] = uint16_t(gb * 40503u + unsigned(r) * 977u);  // every white, saturating or not
        }
        // scaleRun overwrites the whites, so the inputs are kept for working out the expected
        // values.
        const std::vector<uint16_t> w0 = w;
        v.percentages(line.data(), 1 << 16, percent.data());
        v.scaleRun(line.data(), w.data(), 1 << 16);
        for (int gb = 0; gb < 1 << 16; ++gb) {
          const uint8_t* px = &line[size_t(3 * gb)];
          const int want = factor(t, px[0], px[1], px[2]);
          const uint64_t s = uint64_t{w0[size_t(gb)]} * uint64_t(want);
          // 6528000 is 0xFF00 * 100, the largest product that still fits under the ceiling. Even
          // at 100 percent a white of 0xFFFF comes down to 0xFF00, whereas a marker pixel keeps
          // 0xFFFF.
          const uint16_t wantW = WhiteVolume::isMarker(px) ? w0[size_t(gb)] : s > 6528000 ? 0xFF00 : uint16_t(s / 100);
          // The counter moves on a mismatch alone, and just the first three are printed for each
          // table and level. The total is still checked after the loops.
          if ((v.percentOf(px) != want || percent[size_t(gb)] != want || w[size_t(gb)] != wantW) && ++wrong <= 3)
            ADD_FAILURE() << r << "," << int(px[1]) << "," << int(px[2]) << ": " << v.percentOf(px) << " and "
                          << int(percent[size_t(gb)]) << " in a line, not " << want << "; white " << w[size_t(gb)]
                          << " not " << wantW;
        }
      }
      EXPECT_EQ(wrong, 0) << "table of " << rows.size() << " rows, vector level " << int(level);
    }
}

// Every pixel comes out as its own factor would scale it, on lines of long runs, alternations,
// markers and revisits alike.
TEST(WhiteVolumeLine, LineScalingMatchesTheFactorOfEveryPixel) {
  // Goes through a real file and open(), so name lookup, parsing and line scaling are tested
  // together. The expected line is built from factor() one pixel at a time, with no use of runs or
  // repeated colours.
  for (const auto level : levels())
    for (const auto& rows : mixedTables()) {
      const vrn7::ScopedSimdCap cap(level);
      vrn7::test::TempRoot root;
      std::string e;
      ASSERT_TRUE(dg::writeFile(root.driverFolder(), "VRN7.svw7", dg::whiteVolumeText(rows), e));
      const Table t = tableOf(rows);
      struct Case {
        const char* what;
        int run;          // pixels per colour
        int palette;      // distinct colours drawn from (0: any)
        int markerEvery;  // a 254-grey marker every n pixels (0: none)
      };
      const Case cases[] = {
          {"every pixel new", 1, 0, 0},         {"long runs", 37, 0, 0},
          {"two colours alternating", 1, 2, 0}, {"few colours revisited", 3, 5, 0},
          {"runs broken by markers", 9, 4, 4},  {"markers only", 1, 1, 1},
      };
      // 301 is not a multiple of 8 or 16, so a wide step always leaves a remainder. The three
      // whites before kIndex must come through unchanged.
      constexpr int kWidth = 301, kIndex = 3;
      for (const auto& c : cases) {
        std::mt19937 rng(7);
        std::vector<std::array<uint8_t, 3>> palette(size_t(c.palette));
        for (auto& p : palette) p = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        int err = 1;
        auto v = open(kWidth, kIndex, 7, RESOLUTION_600, false, &err);
        ASSERT_TRUE(v) << err;
        // Three lines go through the same object, so anything it keeps from one line must not
        // alter the next.
        for (int line = 0; line < 3; ++line) {
          std::vector<uint8_t> rgb(size_t(kWidth) * 3);
          std::vector<uint16_t> w(size_t(kIndex + kWidth)), want;
          std::array<uint8_t, 3> px{};
          for (int i = 0; i < kWidth; ++i) {
            if (i % c.run == 0)
              px = c.palette ? palette[rng() % palette.size()]
                             : std::array<uint8_t, 3>{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
            const bool marker = c.markerEvery && i % c.markerEvery == 0;
            // A marker replaces the bytes of its pixel but leaves px alone, so the interrupted run
            // goes on afterwards with the same colour.
            for (int k = 0; k < 3; ++k) rgb[size_t(3 * i + k)] = marker ? 254 : px[size_t(k)];
            // Every fourth white sits at the ceiling; the others take any 16-bit value, including
            // those above 0xFF00.
            w[size_t(kIndex + i)] = uint16_t(i % 4 == 0 ? 0xFF00 : rng() % 0x10000);
          }
          want = w;
          for (int i = 0; i < kWidth; ++i) {
            const uint8_t* p = &rgb[size_t(3 * i)];
            if (p[0] == 254 && p[1] == 254 && p[2] == 254) continue;
            const uint64_t s = uint64_t{want[size_t(kIndex + i)]} * uint64_t(factor(t, p[0], p[1], p[2]));
            want[size_t(kIndex + i)] = s > 6528000 ? 0xFF00 : uint16_t(s / 100);
          }
          v->apply(rgb.data(), w.data());
          ASSERT_EQ(w, want) << c.what << ", line " << line << ", table of " << rows.size() << " rows";
        }
      }
    }
}

TEST(WhiteVolumeFiles, UnreadableFilesAreOpenErrors) {
  const std::string good = dg::whiteVolumeText(std::vector<Row>{row(0, 100, 100, 100), row(255, 100, 100, 100)});
  // A valid table behind a heading longer than any table file is.
  std::string huge = good;
  // The filler goes in before the first newline, so it lengthens the heading and leaves the rows
  // valid. Size is then the one reason to refuse the file.
  huge.insert(huge.find('\n'), std::string((size_t{1} << 20) + 1, 'h'));
  struct Case {
    const char* what;
    std::string text;
    bool folder;
    int err;
  };
  const Case cases[] = {
      {"valid table", good, false, 0},
      {"file above the size cap", huge, false, kErrOpen},
      {"folder", "", true, kErrOpen},
  };
  for (const auto& c : cases) {
    vrn7::test::TempRoot root;
    // The handle with a level reads VRN7.svw7 and the fixed-table form reads VRN7.svw, so both
    // names get the same content or folder.
    for (const char* name : {"VRN7.svw7", "VRN7.svw"}) {
      std::string e;
      if (c.folder)
        std::filesystem::create_directories(root.driverFolder() / name);
      else
        ASSERT_TRUE(dg::writeFile(root.driverFolder(), name, c.text, e)) << e;
    }
    // Starting from 1 shows that a successful open really stores 0.
    int err = 1;
    void* h = OpenSVW400Param(4, 0, 7, RESOLUTION_600, 0, &err);
    EXPECT_EQ(err, c.err) << c.what;
    EXPECT_EQ(h == reinterpret_cast<void*>(-1), c.err != 0) << c.what;
    if (c.err == 0) {
      EXPECT_EQ(CloseSVW400Param(h), 0);
    }
    err = 1;
    h = OpenSVW800Param(4, 0, 720, 2, RESOLUTION_600, &err);
    EXPECT_EQ(err, c.err) << c.what << " (fixed-table form)";
    EXPECT_EQ(h == reinterpret_cast<void*>(-1), c.err != 0) << c.what;
    if (c.err == 0) {
      EXPECT_EQ(CloseSVW800Param(h), 0);
    }
  }
}

// The wide path against the baseline, byte for byte: lines of new colours, runs longer than a
// step, markers, greys and saturated whites, lengths around multiples of sixteen and odd starts.
TEST(WhiteVolumeLine, WideLinesEqualTheBaseline) {
  if (!vrn7::simdAvailable(vrn7::SimdLevel::kAvx2)) GTEST_SKIP() << "the processor has no AVX2";
  const Table t = tableOf(mixedTables()[2]);
  const WhiteVolume v(1, 0, t);
  std::mt19937 rng(11);
  constexpr int kMost = 700;
  // Two pixels more than kMost leave room for the start shifted by one.
  std::vector<uint8_t> colours(size_t(3) * (kMost + 2));
  for (size_t i = 0; i < colours.size();) {
    // Kind 1 is a marker, 2 a grey, 4 a run of 1 to 40 equal pixels, and 0 and 3 are single random
    // colours.
    const unsigned kind = rng() % 5, run = kind == 4 ? 1 + rng() % 40 : 1;
    const uint8_t grey = uint8_t(rng());
    const uint8_t px[3] = {kind == 1   ? uint8_t(254)
                           : kind == 2 ? grey
                                       : uint8_t(rng()),
                           kind == 1   ? uint8_t(254)
                           : kind == 2 ? grey
                                       : uint8_t(rng()),
                           kind == 1   ? uint8_t(254)
                           : kind == 2 ? grey
                                       : uint8_t(rng())};
    for (unsigned k = 0; k < run && i < colours.size(); ++k, i += 3) std::copy(px, px + 3, colours.begin() + long(i));
  }
  std::vector<uint16_t> white(kMost + 2);
  for (auto& x : white) x = uint16_t(rng() % 3 == 0 ? 0xFF00 : rng());
  for (int n : {1, 15, 16, 17, 31, 32, 33, 127, 128, 129, 255, 256, 300, kMost})
    for (int skip : {0, 1}) {
      SCOPED_TRACE(testing::Message() << n << " pixels, skip " << skip);
      // Skipping one pixel moves the colours by three bytes, so the wide path meets another
      // alignment and other run boundaries within its steps.
      const uint8_t* px = colours.data() + 3 * skip;
      std::array<std::vector<uint16_t>, 2> w;
      std::array<std::vector<uint8_t>, 2> percent;
      // Both passes start from fresh copies of the same whites, since scaling happens in place.
      for (int wide = 0; wide < 2; ++wide) {
        const vrn7::ScopedSimdCap cap(wide ? vrn7::SimdLevel::kAvx2 : vrn7::SimdLevel::kBaseline);
        w[size_t(wide)].assign(white.begin() + skip, white.begin() + skip + n);
        percent[size_t(wide)].assign(size_t(n), 0);
        v.scaleRun(px, w[size_t(wide)].data(), n);
        v.percentages(px, n, percent[size_t(wide)].data());
      }
      EXPECT_EQ(w[0], w[1]);
      EXPECT_EQ(percent[0], percent[1]);
    }
}

// The fixed-table form takes no level and reads VRN7.svw. Both rows hold 150 throughout, so
// lightness and hue have no influence and the result depends on the size and divisor arguments
// alone. A divisor of 0 is refused at opening.
TEST(WhiteVolumeLine, FixedTableForm) {
  vrn7::test::TempRoot root;
  std::string e;
  ASSERT_TRUE(dg::writeFile(root.driverFolder(), "VRN7.svw",
                            dg::whiteVolumeText(std::vector<Row>{row(0, 150, 150, 150), row(255, 150, 150, 150)}), e));
  int err;
  EXPECT_EQ(OpenSVW800Param(2, 0, 720, 0, RESOLUTION_600, &err), reinterpret_cast<void*>(-1));
  EXPECT_EQ(err, kErrDivisor);
  void* h = OpenSVW800Param(2, 0, 720, 2, RESOLUTION_600, &err);
  ASSERT_NE(h, reinterpret_cast<void*>(-1)) << err;
  std::vector<uint8_t> rgb = {10, 10, 10, 254, 254, 254};
  std::vector<uint16_t> w = {1000, 1000};
  ASSERT_EQ(SVW800(h, rgb.data(), w.data()), 0);
  // k = (720 - 360) / 360 = 1: factor 150 gives d 50, x 500 -> 750; the marker d 100 -> 1000.
  EXPECT_EQ(w, (std::vector<uint16_t>{750, 1000}));
  EXPECT_EQ(CloseSVW800Param(h), 0);
}

}  // namespace
