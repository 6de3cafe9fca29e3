/*
 * Checks the error diffusion writers that turn 16-bit ink samples into one-bit planes, for both
 * families of the algorithm. A test opens a state, fills sample lines, calls a writer line after
 * line, then reads the output bits and often the carried errors through lastError. The state keeps
 * error rows, walking direction and random seeds between lines, so a reference or twin state must
 * see the same lines and resets in the same order. Exact tests compare against a scalar model in
 * this code or a second state, while density tests average many lines and allow a small tolerance.
 * Others cover refused arguments, which must return an error and leave the output alone.
 */
#include "error_diffusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cpu_features.h"
#include "halftone_lines.h"
#include "halftone_tables.h"

namespace vrn7::img {
namespace {

using ht::HtLines;
using ht::pixel1;

// Most tests loop over both families, because they share the calling rules but differ in weights,
// thresholds and the handling of blank pixels.
constexpr EdFamily kFamilies[] = {EdFamily::kTiravoln, EdFamily::kVariable};

// Takes the layers by value so that a test can pass a braced list. The result is null when open
// refuses the arguments, which the layout test relies on. With the default of 10 planes the white
// planes from 4 upwards exist beside the four colour planes.
std::unique_ptr<ErrorDiffusion> openEd(EdFamily f, int width, std::vector<_LAYER_INFO> layers, int planes = 10) {
  return ErrorDiffusion::open(f, width, planes, layers);
}

namespace ed {
// Share of printed pixels in one line. It looks at the first width pixels only, so padding bits in
// the last byte do not count. The named namespace lets WordLines::coverage reach this function
// although its own member has the same name.
double coverage(const std::uint8_t* plane, int width) {
  int n = 0;
  for (int x = 0; x < width; ++x) n += pixel1(plane, x);
  return static_cast<double>(n) / width;
}
}  // namespace ed
using ed::coverage;

// Blank and full-ink pixels must come out exactly, whatever error the neighbouring tones push into
// them. Fifty lines on one state let errors build up and use both walking directions.
TEST(ErrorDiffusion, FullInkAlwaysPrintsAndZeroNever) {
  for (const auto f : kFamilies) {
    auto ed = openEd(f, 64, {ht::colourLayer(), ht::whiteLayer()});
    HtLines l(64, 10, 10, 8);
    std::mt19937 rng(7);
    for (int line = 0; line < 50; ++line) {
      for (int p = 0; p < 5; ++p) {
        for (int x = 0; x < 64; ++x) {
          const int r = static_cast<int>(rng() % 3);
          // About a third of the samples are blank, a third full ink and the rest tones up to
          // 0xFEFF, so the two extremes keep meeting errors left by tones.
          l.planes()[p][x] = r == 0 ? 0 : r == 1 ? 0xFF00 : static_cast<std::uint16_t>(rng() % 0xFF00);
        }
      }
      ed->writeColour(l.planes(), l.outPlanes(), 64);
      ed->writeWhite(l.planes(), l.outPlanes(), 64);
      for (int p = 0; p < 5; ++p) {
        for (int x = 0; x < 64; ++x) {
          const auto s = l.planes()[p][x];
          if (s == 0 || s == 0xFF00) {
            ASSERT_EQ(pixel1(l.outPlanes()[p], x), s ? 1 : 0) << p << "," << x;
          }
        }
      }
    }
  }
}

// The colour writer as plain scalar code, one plane after another: the reference for the writer
// that walks the four planes side by side.
struct PlainColour {
  // Two error rows interleaved in one buffer: pixel x of a row lies at its offset plus 2x, with
  // offsets 4 and 5. The spare slots at both ends give the first pixel of a line a neighbour to
  // read in either direction.
  struct Plane {
    std::vector<std::int32_t> err;
    int cur = 4, prev = 5;
    bool forward = true;
    // Next INITERR entry for a blank Tiravoln pixel. It runs on from line to line and wraps after
    // 256.
    int seedIdx = 0;
  };
  EdFamily family;
  int width;
  // One sequence serves all four planes and moves one step per plane and line, so the planes must
  // be handled in the order 0 to 3.
  std::uint32_t seed = 1;
  Plane planes[4];
  PlainColour(EdFamily f, int w) : family(f), width(w) { reset(); }
  // As the writer's reset: every plane reseeded, the seed sequence runs on.
  void reset() {
    for (auto& p : planes) {
      // Puts back the row offsets, the forward direction and the INITERR index. The seed member is
      // left out on purpose of this loop, since only a new object starts it at 1 again.
      p = Plane{};
      p.err.resize(2 * static_cast<std::size_t>(width) + 16);
      // Errors are fixed point with 16 fraction bits, so an INITERR entry of 1 is stored as 65536.
      // The border slots are seeded as well, because the first pixel of a line reads one.
      for (std::size_t j = 0; j < p.err.size(); ++j) p.err[j] = INITERR[j % 256] * 65536;
    }
  }
  void line(const std::uint16_t* const* in, std::vector<std::uint8_t> (&out)[4]) {
    for (int k = 0; k < 4; ++k) {
      // The seed moves before it is used, and unsigned arithmetic wraps modulo 2^32. From 1 the
      // first step gives 2745024, and shifted right by 19 that is 5, so plane 0 starts its first
      // line at threshold 5.
      seed = seed * 214013u + 2531011u;
      Plane& p = planes[k];
      const bool fwd = p.forward;
      // Each plane turns round after every line, so the walk goes left to right, then right to
      // left.
      p.forward = !fwd;
      planeLine(family, width, p, in[k], out[k], static_cast<int>((seed >> 19) & 0xFFF), fwd);
    }
  }
  // One plane's line from walk start idx in the direction given.
  static void planeLine(EdFamily family, int width, Plane& p, const std::uint16_t* in, std::vector<std::uint8_t>& out,
                        int idx, bool fwd) {
    // Rounds up to whole bytes and clears them, so only dots need writing: 13 pixels take 2 bytes
    // and the three unused bits stay 0.
    out.assign((static_cast<std::size_t>(width) + 7) / 8, 0);
    for (int i = 0; i < width; ++i) {
      const int x = fwd ? i : width - 1 - i;
      // n is the error of the pixel just handled on this line, two slots back against the walk
      // because the rows interleave. u is the error at the same x on the line before. The first
      // pixel takes n from a border slot the loop never writes: slot 2 going forward on the first
      // row, or 4 + 2 * width in reverse.
      const std::int32_t n = p.err[static_cast<std::size_t>(p.cur + 2 * x + (fwd ? -2 : 2))];
      const std::int32_t u = p.err[static_cast<std::size_t>(p.prev + 2 * x)];
      // Samples above 0xFF00 count as full ink, so the equality tests below catch them too.
      const int s = std::min<int>(in[x], 0xFF00);
      std::int32_t v;
      bool dot = false;
      if (family == EdFamily::kTiravoln) {
        // Half the left-over error of each neighbour plus this pixel's ink. Full ink is 0xFF00 *
        // 256 = 0xFF0000, which is 255.0 and exactly what a dot takes away, so full areas neither
        // gain nor lose error.
        v = ((n + u) >> 1) + s * 256;
        if (s == 0xFF00) {
          dot = true, v -= 0xFF0000;
        } else if (s == 0) {
          // A blank pixel throws the carried error away and takes the next seed, so no dot can
          // appear. It still uses up a threshold, unlike a full-ink pixel, which leaves idx alone.
          v = INITERR[p.seedIdx] * 65536, p.seedIdx = (p.seedIdx + 1) & 255, idx = (idx + 1) & 0xFFF;
        } else {
          dot = v >= THREOK[idx] * 65536, idx = (idx + 1) & 0xFFF;
          if (dot) v -= 0xFF0000;
        }
      } else {
        // The lighter the ink, the more the error leans on the pixel just handled: equal shares
        // above 512, 3 to 1 from 33 to 512, and 7 to 1 below 33, blanks included.
        v = (s > 512 ? (n + u) >> 1 : s >= 33 ? (3 * n + u) >> 2 : (7 * n + u) >> 3) + s * 256;
        if (s == 0xFF00) {
          dot = true, v -= 0xFF0000;
        } else if (s == 0) {
          // A blank prints nothing, but its error stays in the chain: -5.0 becomes -1.0, and 0.0
          // becomes -149.0. Here idx does not move, in contrast to the Tiravoln blank.
          v = v < -0x30000 ? v + 0x40000 : v - 0x950000;
        } else {
          // The threshold rises with the ink in whole steps of 320: a sample of 0x8000 adds 32768
          // / 320 = 102 to the table value.
          dot = v >= (s / 320 + THREOK[idx]) * 65536, idx = (idx + 1) & 0xFFF;
          if (dot) v -= 0xFF0000;
        }
      }
      p.err[static_cast<std::size_t>(p.cur + 2 * x)] = v;
      // The leftmost pixel is the top bit: pixel 10 sets 0x20 in byte 1.
      if (dot) out[static_cast<std::size_t>(x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
    // The row just written becomes the row above for the next line. After a call the newest errors
    // therefore sit at prev, which is where the tests look them up.
    std::swap(p.cur, p.prev);
  }
};

// The real colour writer and PlainColour get the same lines and must agree in every output byte
// and every carried error. Widths below, at and between whole bytes exercise the line ends.
TEST(ErrorDiffusion, ColourPlanesSideBySideMatchThePlainWriter) {
  struct Case {
    const char* what;
    int blank, full, over;  // out of 16 pixels: blank, full ink, above full ink; the rest random
    int run;                // pixels per drawn sample
    int transparent = 0;    // out of 16 runs of 1..40 pixels: blank in all four planes at once
  };
  const Case cases[] = {
      {"random tones", 0, 0, 0, 1},
      {"blank and full runs", 5, 4, 0, 9},
      {"light tones and blanks", 6, 0, 0, 3},
      {"samples above full ink", 2, 2, 4, 2},
      {"transparent runs among tones", 0, 0, 0, 1, 8},
      {"transparent runs among blanks and full ink", 4, 3, 2, 2, 10},
  };
  std::mt19937 rng(3);
  for (const auto f : kFamilies) {
    for (const auto& c : cases) {
      for (int width : {1, 7, 8, 13, 64, 333}) {
        SCOPED_TRACE(std::string(c.what) + ", width " + std::to_string(width) +
                     (f == EdFamily::kTiravoln ? ", Tiravoln" : ", Variable"));
        auto ed = openEd(f, width, {ht::colourLayer()});
        ASSERT_TRUE(ed);
        PlainColour plain(f, width);
        HtLines l(width, 10, 10, (width + 7) / 8);
        for (int line = 0; line < 6; ++line) {
          for (int p = 0; p < 4; ++p) {
            std::uint16_t v = 0;
            for (int x = 0; x < width; ++x) {
              if (x % c.run == 0) {
                const int r = static_cast<int>(rng() % 16);
                // The counts stack up out of 16: with blank 5 and full 4, r of 0 to 4 is blank, 5
                // to 8 full and 9 to 15 a tone. A quarter of the tones stay below 600, so the
                // weights that change at 33 and 512 are all used.
                v = r < c.blank                     ? 0
                    : r < c.blank + c.full          ? 0xFF00
                    : r < c.blank + c.full + c.over ? static_cast<std::uint16_t>(0xFF01 + rng() % 0xFE)
                                                    : (rng() % 4 == 0 ? static_cast<std::uint16_t>(rng() % 600)
                                                                      : static_cast<std::uint16_t>(rng() % 0xFF00));
              }
              l.planes()[p][x] = v;
            }
          }
          // Lays the transparent runs over the finished samples. The random numbers are drawn even
          // where transparent is 0, so the loop always moves on by 1 to 40 pixels.
          for (int x = 0; x < width;) {
            const int end = std::min(width, x + 1 + static_cast<int>(rng() % 40));
            if (static_cast<int>(rng() % 16) < c.transparent)
              for (int p = 0; p < 4; ++p) std::fill(l.planes()[p] + x, l.planes()[p] + end, std::uint16_t{0});
            x = end;
          }
          std::vector<std::uint8_t> want[4];
          plain.line(l.planes(), want);
          ASSERT_EQ(ed->writeColour(l.planes(), l.outPlanes(), width), 0);
          // Equal bytes are not enough: a wrong error may change a dot only several lines later.
          // Comparing the errors too points to the line and pixel where the two part.
          for (int p = 0; p < 4; ++p) {
            ASSERT_EQ(l.bytes(p), want[p]) << "line " << line << ", plane " << p;
            for (int x = 0; x < width; ++x)
              ASSERT_EQ(ed->lastError(p, x),
                        plain.planes[p].err[static_cast<std::size_t>(plain.planes[p].prev + 2 * x)])
                  << "line " << line << ", plane " << p << ", pixel " << x;
          }
        }
      }
    }
  }
}

// The side-by-side writer keeps the colour planes' rows lane by lane; another writer takes them
// back plane by plane (here a line-block call over no planes) and a reset reseeds them. Across
// both the colour writer stays bit for bit the plain writer, and the white plane is untouched.
TEST(ErrorDiffusion, ColourRowsSurviveOtherWritersAndResets) {
  std::mt19937 rng(11);
  for (const auto f : kFamilies) {
    for (int width : {9, 64, 333}) {
      SCOPED_TRACE(std::string(f == EdFamily::kTiravoln ? "Tiravoln" : "Variable") + ", width " +
                   std::to_string(width));
      auto ed = openEd(f, width, {ht::colourLayer(), ht::whiteLayer()});
      // A twin that gets the same white samples and resets but never writes colour. Its white
      // output shows what the white plane of the first state must look like if colour work leaves
      // it alone.
      auto whiteOnly = openEd(f, width, {ht::colourLayer(), ht::whiteLayer()});
      ASSERT_TRUE(ed && whiteOnly);
      PlainColour plain(f, width);
      HtLines l(width, 10, 10, (width + 7) / 8), w(width, 10, 10, (width + 7) / 8);
      for (int line = 0; line < 12; ++line) {
        for (int p = 0; p < 5; ++p)
          for (int x = 0; x < width; ++x) {
            const int r = static_cast<int>(rng() % 8);
            // Both buffers take the same value in one assignment, so the two states see equal
            // white samples. A draw of 2 gives light ink below 600.
            l.planes()[p][x] = w.planes()[p][x] = r == 0 ? 0
                                                  : r == 1
                                                      ? 0xFF00
                                                      : static_cast<std::uint16_t>(rng() % (r == 2 ? 600 : 0xFF00));
          }
        if (line == 4 || line == 9) {
          std::vector<std::int32_t> before;
          for (int p = 0; p < 4; ++p)
            for (int x = 0; x < width; ++x) before.push_back(ed->lastError(p, x));
          // With no planes the null inputs are never needed, and the call must succeed without
          // changing a single carried error. The comparison below goes through the saved values in
          // the same order they were pushed.
          ASSERT_EQ(ed->writeLines(0, nullptr, nullptr, l.outPlanes(), static_cast<unsigned>(width), 4096, 0), 0);
          std::size_t i = 0;
          for (int p = 0; p < 4; ++p)
            for (int x = 0; x < width; ++x) ASSERT_EQ(ed->lastError(p, x), before[i++]) << p << "," << x;
        }
        if (line == 6) {
          // All three must reset before the same line. Their seed sequences run on, so the lines
          // after a reset are not a repeat of the first ones.
          ed->reset();
          whiteOnly->reset();
          plain.reset();
        }
        std::vector<std::uint8_t> want[4];
        plain.line(l.planes(), want);
        ASSERT_EQ(ed->writeColour(l.planes(), l.outPlanes(), width), 0);
        ASSERT_EQ(ed->writeWhite(l.planes(), l.outPlanes(), width), 0);
        ASSERT_EQ(whiteOnly->writeWhite(w.planes(), w.outPlanes(), width), 0);
        for (int p = 0; p < 4; ++p) {
          ASSERT_EQ(l.bytes(p), want[p]) << "line " << line << ", plane " << p;
          for (int x = 0; x < width; ++x)
            ASSERT_EQ(ed->lastError(p, x), plain.planes[p].err[static_cast<std::size_t>(plain.planes[p].prev + 2 * x)])
                << "line " << line << ", plane " << p << ", pixel " << x;
        }
        // The colour writes, the empty line block and the reset in between must leave no trace in
        // white.
        ASSERT_EQ(l.bytes(4), w.bytes(4)) << "line " << line;
      }
    }
  }
}

// 13 pixels: pixels 8..12 in bits 7..3 of the second byte, forward and reverse alike.
TEST(ErrorDiffusion, PartialByteIsTheSameInBothDirections) {
  for (const auto f : kFamilies) {
    auto ed = openEd(f, 13, {ht::colourLayer(), ht::whiteLayer()});
    HtLines l(13, 10, 10, 2);
    for (int p = 0; p < 5; ++p) l.fill(p, 0xFF00);
    // Two lines give each plane one pass in each direction. Full ink sets every pixel, so the
    // second byte must be 0xF8, with its three unused bits clear both times.
    for (int line = 0; line < 2; ++line) {
      ed->writeColour(l.planes(), l.outPlanes(), 13);
      ed->writeWhite(l.planes(), l.outPlanes(), 13);
      for (int p = 0; p < 5; ++p) EXPECT_EQ(l.bytes(p), (std::vector<std::uint8_t>{0xFF, 0xF8})) << p;
    }
  }
}

// A blank Tiravoln line reseeds each pixel's error from INITERR in processing order, so the
// seeds used show the direction: colour left to right first, white right to left first.
TEST(ErrorDiffusion, TiravolnBlankLineReseedsInProcessingOrder) {
  const int w = 300;  // more than 256: the seeds wrap
  auto ed = openEd(EdFamily::kTiravoln, w, {ht::colourLayer(), ht::whiteLayer()});
  // The samples are left as HtLines creates them; the expected values hold only for blank planes.
  HtLines l(w, 10, 10, 38);
  ed->writeColour(l.planes(), l.outPlanes(), w);
  ed->writeWhite(l.planes(), l.outPlanes(), w);
  for (int x = 0; x < w; ++x) {
    // At x = 299 the colour plane has used entry 299 % 256 = 43, while white, which started there,
    // has used entry 0.
    ASSERT_EQ(ed->lastError(0, x), INITERR[x % 256] * 65536) << x;
    ASSERT_EQ(ed->lastError(4, x), INITERR[(w - 1 - x) % 256] * 65536) << x;
  }
  ed->writeColour(l.planes(), l.outPlanes(), w);  // second line: reverse, seeds run on
  // The second line starts at x = 299 with seed 300, which wraps to entry 44, and ends at x = 0
  // with seed 599, which is entry 87.
  for (int x = 0; x < w; ++x) ASSERT_EQ(ed->lastError(0, x), INITERR[(w + w - 1 - x) % 256] * 65536) << x;
  ed->reset();
  ed->writeColour(l.planes(), l.outPlanes(), w);
  EXPECT_EQ(ed->lastError(0, 0), INITERR[0] * 65536);  // forward and from seed 0 again
}

// Variable in a blank run: the weighted error gains 4.0 while below -3.0, else loses 149.0. The
// chain of errors runs from the side the line starts on: colour from the left, white from the right.
TEST(ErrorDiffusion, VariableBlankRunDecays) {
  const int w = 40;
  auto ed = openEd(EdFamily::kVariable, w, {ht::colourLayer(), ht::whiteLayer()});
  HtLines l(w, 10, 10, 5);
  ed->writeColour(l.planes(), l.outPlanes(), w);
  ed->writeWhite(l.planes(), l.outPlanes(), w);
  for (const int plane : {0, 4}) {
    const bool fromLeft = plane == 0;
    // Before the first line the buffer holds the seeds: current row 4 + 2x, previous row 5 + 2x.
    std::int32_t near = INITERR[fromLeft ? 2 : (4 + 2 * w) % 256] * 65536;
    int plus = 0, minus = 0;
    for (int i = 0; i < w; ++i) {
      const int x = fromLeft ? i : w - 1 - i;
      const std::int32_t up = INITERR[(5 + 2 * x) % 256] * 65536;
      // Blank ink uses the 7 to 1 weights. Each expected error is built from the one before it, so
      // near follows the chain in walking order and not in order of x.
      const std::int32_t weighted = (7 * near + up) >> 3;
      const std::int32_t e = ed->lastError(plane, x);
      if (weighted < -3 * 65536) {
        EXPECT_EQ(e, weighted + 4 * 65536) << plane << " " << x;
        ++plus;
      } else {
        EXPECT_EQ(e, weighted - 149 * 65536) << plane << " " << x;
        ++minus;
      }
      near = e;
    }
    // Both rules must have been met at least once; otherwise the run would have checked only one
    // of them.
    EXPECT_GT(plus, 0);
    EXPECT_GT(minus, 0);
  }
}

// Variable's white plane, lines with transparent runs (blank bytes take a short step) among
// tones, blanks and full ink: bit for bit the plain per-plane loop, first line right to left.
TEST(ErrorDiffusion, VariableWhitePlaneMatchesThePlainLoop) {
  std::mt19937 rng(11);
  for (int width : {1, 7, 8, 13, 64, 333}) {
    SCOPED_TRACE("width " + std::to_string(width));
    auto ed = openEd(EdFamily::kVariable, width, {ht::colourLayer(), ht::whiteLayer()});
    ASSERT_TRUE(ed);
    // Borrows the plane model without the rest of PlainColour, because white has its own seed
    // sequence and starts in the other direction. The loop below steps both by hand.
    PlainColour::Plane plain;
    plain.err.resize(2 * static_cast<std::size_t>(width) + 16);
    for (std::size_t j = 0; j < plain.err.size(); ++j) plain.err[j] = INITERR[j % 256] * 65536;
    // The white sequence also starts at 1 and moves once per line here, as the layout has a single
    // white plane.
    std::uint32_t seed = 1;
    bool forward = false;
    HtLines l(width, 10, 10, (width + 7) / 8);
    std::uint16_t* w = l.planes()[kEdFirstWhite];
    for (int line = 0; line < 8; ++line) {
      for (int x = 0; x < width;) {
        const int end = std::min(width, x + 1 + static_cast<int>(rng() % 40));
        // Kind 0 is a transparent run, kind 1 mixes blanks with full ink, and 2 and 3 are tones.
        // The tones reach 0xFF7F, so some lie above full ink and test the clamp.
        const int kind = static_cast<int>(rng() % 4);
        for (; x < end; ++x)
          w[x] = kind == 0 ? 0 : kind == 1 ? (rng() % 3 == 0 ? 0xFF00 : 0) : static_cast<std::uint16_t>(rng() % 0xFF80);
      }
      seed = seed * 214013u + 2531011u;
      std::vector<std::uint8_t> want;
      PlainColour::planeLine(EdFamily::kVariable, width, plain, w, want, static_cast<int>((seed >> 19) & 0xFFF),
                             forward);
      forward = !forward;
      ASSERT_EQ(ed->writeWhite(l.planes(), l.outPlanes(), width), 0);
      ASSERT_EQ(l.bytes(kEdFirstWhite), want) << "line " << line;
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(ed->lastError(kEdFirstWhite, x), plain.err[static_cast<std::size_t>(plain.prev + 2 * x)])
            << "line " << line << ", pixel " << x;
    }
  }
}

// With two white planes each takes half the range. 0x7F80 = 32640 is half of 0xFF00: below it only
// plane 4 prints, above it plane 4 is full and plane 5 carries the rest.
TEST(ErrorDiffusion, TwoWhitePlanesSplitAtHalf) {
  const int w = 512;
  struct Case {
    std::uint16_t sample;
    double first, second;  // expected coverage of planes 4 and 5
  };
  // For 0xA000 the second plane gets (40960 - 32640) / 32640, about 0.25 of its pixels, while the
  // first prints them all.
  const Case cases[] = {{0x2000, 0x2000 / 32640.0, 0},
                        {0x7F80, 1.0, 0},
                        {0xA000, 1.0, (0xA000 - 0x7F80) / 32640.0},
                        {0xE000, 1.0, (0xE000 - 0x7F80) / 32640.0}};
  for (const auto& c : cases) {
    auto ed = openEd(EdFamily::kTiravoln, w, {ht::whiteLayer(4), ht::whiteLayer(5)});
    ASSERT_EQ(ed->white().planes, 2);
    HtLines l(w, 10, 10, 64);
    l.fill(4, c.sample);
    double a = 0, b = 0;
    // A single line is noisy, so the share is averaged over 64 lines of 512 pixels before the
    // tolerance of 0.02 is applied.
    const int lines = 64;
    for (int line = 0; line < lines; ++line) {
      ed->writeWhite(l.planes(), l.outPlanes(), w);
      a += coverage(l.outPlanes()[4], w);
      b += coverage(l.outPlanes()[5], w);
    }
    EXPECT_NEAR(a / lines, c.first, 0.02) << c.sample;
    EXPECT_NEAR(b / lines, c.second, 0.02) << c.sample;
  }
}

// Each state keeps its own random sequence: interleaving two jobs changes neither.
TEST(ErrorDiffusion, StatesDoNotShareSeeds) {
  for (const auto f : kFamilies) {
    const int w = 100;
    // The control job runs by itself with the same samples as a. The job b is called between them
    // with a different tone, so a shared seed or error row would change the output of a.
    auto alone = openEd(f, w, {ht::colourLayer()}, 4);
    auto a = openEd(f, w, {ht::colourLayer()}, 4);
    auto b = openEd(f, w, {ht::colourLayer()}, 4);
    HtLines la(w, 4, 4, 13), lb(w, 4, 4, 13), lalone(w, 4, 4, 13);
    for (int p = 0; p < 4; ++p) {
      la.fill(p, 0x3000);
      lalone.fill(p, 0x3000);
      lb.fill(p, 0x9000);
    }
    for (int line = 0; line < 20; ++line) {
      alone->writeColour(lalone.planes(), lalone.outPlanes(), w);
      a->writeColour(la.planes(), la.outPlanes(), w);
      b->writeColour(lb.planes(), lb.outPlanes(), w);
      for (int p = 0; p < 4; ++p) ASSERT_EQ(la.bytes(p), lalone.bytes(p)) << line;
    }
    EXPECT_EQ(a->seeds(), alone->seeds());
    // The seed sequence of a fresh state: x = x * 214013 + 2531011 from 1, once per colour plane.
    std::uint32_t x = 1;
    // Twenty lines of four colour planes make 80 steps, the blanks and tones of the samples having
    // no influence on the count.
    for (int i = 0; i < 20 * 4; ++i) x = x * 214013u + 2531011u;
    EXPECT_EQ(alone->seeds()[1], x);
  }
}

TEST(ErrorDiffusion, LayoutIsValidated) {
  struct Case {
    // A valid layout reports how many white planes it needs and how often white is printed in
    // total, which differ when a plane is used twice.
    std::vector<_LAYER_INFO> layers;
    bool ok;
    int planes, total;
  };
  const Case cases[] = {
      {{ht::colourLayer()}, true, 0, 0},
      {{ht::whiteLayer(4)}, true, 1, 1},
      {{{0, 4, -1, 2, 1, 1}}, true, 1, 2},  // double white counts twice
      {{{0, 4, 5, 2, 1, 1}, ht::whiteLayer()}, true, 2, 3},
      {{ht::whiteLayer(3)}, false, 0, 0},                     // a colour plane as white
      {{ht::whiteLayer(10)}, false, 0, 0},                    // past the last white plane
      {{ht::whiteLayer(4), ht::whiteLayer(6)}, false, 0, 0},  // gap at 5
      {{{0, 4, 11, 2, 1, 1}}, false, 0, 0},
      {{{0, -2, -1, 0, 1, 1}}, false, 0, 0},
  };
  for (const auto& c : cases) {
    // A refused layout comes back as an empty optional, so the counts are compared only for the
    // accepted ones.
    const auto w = countWhiteUses(c.layers);
    ASSERT_EQ(w.has_value(), c.ok);
    if (w) {
      EXPECT_EQ(w->planes, c.planes);
      EXPECT_EQ(w->total, c.total);
    }
  }
  // White needs the white error planes of a job with white on.
  EXPECT_EQ(openEd(EdFamily::kTiravoln, 8, {ht::whiteLayer()}, 4), nullptr);
  // The same layout as in the refusal above; only the plane count differs, which shows that the
  // missing white planes were the cause.
  EXPECT_NE(openEd(EdFamily::kTiravoln, 8, {ht::whiteLayer()}, 10), nullptr);
  EXPECT_EQ(openEd(EdFamily::kVariable, -1, {}, 4), nullptr);
  // Eleven planes are one more than the largest count opened elsewhere in these tests.
  EXPECT_EQ(openEd(EdFamily::kVariable, 8, {}, 11), nullptr);
}

TEST(ErrorDiffusion, RefusedLinesWriteNothing) {
  for (const auto f : kFamilies) {
    auto ed = openEd(f, 16, {ht::colourLayer()});  // white on, but no white in the layout
    // The buffer is 32 pixels wide although the state was opened for 16, so the request for 17
    // pixels stays inside the memory of the test.
    HtLines l(32, 10, 10, 4);
    for (int p = 0; p < 5; ++p) l.fill(p, 0xFF00);
    // The pattern 0x55 marks the output, so a single byte written by a refused call shows up in
    // the comparison at the end.
    l.fillOut(0, 0x55);
    l.fillOut(4, 0x55);
    EXPECT_LT(ed->writeColour(l.planes(), l.outPlanes(), 17), 0);  // wider than at open
    EXPECT_LT(ed->writeWhite(l.planes(), l.outPlanes(), 16), 0);   // no white uses to divide by
    EXPECT_EQ(l.bytes(0), std::vector<std::uint8_t>(4, 0x55));
    EXPECT_EQ(l.bytes(4), std::vector<std::uint8_t>(4, 0x55));
  }
}

// The four-level white writer: a quarter dot per level, the printing planes taking turns.
TEST(ErrorDiffusion, FourLevelWhiteSharesTheLevelsOverFourPlanes) {
  const int w = 512, lines = 64;
  for (const auto f : kFamilies) {
    // The levels include blank and full ink as well as tones in between: 0x6000 stands for 24576 /
    // 65280, about 0.38 of all dots.
    for (const std::uint16_t level : {0, 0x1800, 0x6000, 0xA800, 0xFF00}) {
      auto ed = openEd(f, w, {ht::whiteLayer()});
      HtLines l(w, 10, 10, 64);
      l.fill(4, level);
      std::array<double, 4> cov{};
      for (int y = 0; y < lines; ++y) {
        const int rc = f == EdFamily::kTiravoln
                           ? WriteErrdiff_From2_Tiravoln_TatiW4_InFF00(ed.get(), l.planes(), l.outPlanes(), w)
                           : WriteErrdiff_From2_Variable_TatiW4_InFF00(ed.get(), l.planes(), l.outPlanes(), w);
        ASSERT_EQ(rc, 0);
        for (int k = 0; k < 4; ++k) cov[k] += coverage(l.outPlanes()[4 + k], w) / lines;
      }
      // The mean over planes 4 to 7 must match the ink asked for. The check after it holds each
      // plane close to that mean, so one plane cannot print most of the dots.
      const double ink = (cov[0] + cov[1] + cov[2] + cov[3]) / 4;
      EXPECT_NEAR(ink, level / 65280.0, 0.02) << level;
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(cov[k], ink, 0.03) << level << " plane " << k;
      if (level == 0xFF00) {
        // Full ink has to be exact, not merely within the tolerance, because a single missing dot
        // would leave a hole.
        EXPECT_DOUBLE_EQ(ink, 1.0);
      }
    }
  }
}

TEST(ErrorDiffusion, AllPlanesWriterKeepsTheDensityOfEveryPlane) {
  const int w = 400, lines = 48;
  for (const auto f : kFamilies) {
    auto ed = openEd(f, w, {ht::colourLayer()}, 10);
    HtLines l(w, 10, 10, 50);
    // Each plane gets its own tone, from 0x1000 in plane 0 to 0x9000 in plane 8, and plane 9 is
    // full ink. An exchange of planes would show as a wrong density.
    for (int p = 0; p < 10; ++p) l.fill(p, static_cast<std::uint16_t>(p == 9 ? 0xFF00 : 0x1000 * (p + 1)));
    std::array<double, 10> cov{};
    std::vector<char*> out(10);
    for (int p = 0; p < 10; ++p) out[p] = reinterpret_cast<char*>(l.outPlanes()[p]);
    for (int y = 0; y < lines; ++y) {
      const int rc = f == EdFamily::kTiravoln ? WriteErrdiff_From2_Tiravoln_InFF00(ed.get(), l.planes(), out.data(), w)
                                              : WriteErrdiff_From2_Variable_InFF00(ed.get(), l.planes(), out.data(), w);
      ASSERT_EQ(rc, 0);
      for (int p = 0; p < 10; ++p) cov[p] += coverage(l.outPlanes()[p], w) / lines;
    }
    for (int p = 0; p < 10; ++p) EXPECT_NEAR(cov[p], l.planes()[p][0] / 65280.0, 0.02) << p;
    EXPECT_DOUBLE_EQ(cov[9], 1.0);
    // In the Tiravoln round the Variable writer is handed a state of the wrong family, and in the
    // Variable round a null state. Both must return a negative code.
    EXPECT_LT(
        WriteErrdiff_From2_Variable_InFF00(f == EdFamily::kTiravoln ? ed.get() : nullptr, l.planes(), out.data(), w),
        0);  // a state of the other family, or none, is refused
  }
}

// The two-layer white writer: up to 0x7F80 one layer diffused, above it the first layer at every
// pixel and the rest diffused for the second; the second layer only prints over the first.
TEST(ErrorDiffusion, TwoLayerWhiteWriter) {
  const int w = 400, lines = 48;
  struct Case {
    std::uint16_t sample;
    double first, second;
  };
  // Besides the split at 0x7F80, the last two cases show that 0xFFFF prints like 0xFF00: both
  // layers at every pixel.
  const Case cases[] = {{0, 0, 0},      {0x2000, 0x2000 / 32640.0, 0},
                        {0x7F80, 1, 0}, {0xA000, 1, (0xA000 - 0x7F80) / 32640.0},
                        {0xFF00, 1, 1}, {0xFFFF, 1, 1}};
  for (const auto f : kFamilies) {
    for (const auto& c : cases) {
      auto ed = openEd(f, w, {ht::whiteLayer()});
      HtLines l(w, 10, 10, 50);
      l.fill(4, c.sample);
      double a = 0, b = 0;
      for (int y = 0; y < lines; ++y) {
        const int rc = f == EdFamily::kTiravoln
                           ? WriteErrdiff_From2_Tiravoln_W800_InFF00(ed.get(), l.planes(), l.outPlanes(), w)
                           : WriteErrdiff_From2_Variable_W800_InFF00(ed.get(), l.planes(), l.outPlanes(), w);
        ASSERT_EQ(rc, 0);
        // A bit left over here would be a dot of the second layer with no dot of the first beneath
        // it. All 50 bytes of the 400 pixels are checked on each line.
        for (int i = 0; i < 50; ++i) ASSERT_EQ(l.outPlanes()[5][i] & ~l.outPlanes()[4][i], 0) << c.sample;
        a += coverage(l.outPlanes()[4], w) / lines;
        b += coverage(l.outPlanes()[5], w) / lines;
      }
      EXPECT_NEAR(a, c.first, 0.02) << c.sample;
      EXPECT_NEAR(b, c.second, 0.02) << c.sample;
      // A first layer that is blank or full leaves nothing to diffuse, so its share must be exact.
      if (c.first == 0 || c.first == 1) {
        EXPECT_NEAR(a, c.first, 1e-9) << c.sample;  // exactly none or all
      }
    }
  }
  auto colourOnly = openEd(EdFamily::kTiravoln, 8, {ht::colourLayer()}, 4);
  HtLines l(8, 10, 10, 1);
  // A state whose layout has no white is refused, and so is no state at all.
  EXPECT_LT(WriteErrdiff_From2_Tiravoln_W800_InFF00(colourOnly.get(), l.planes(), l.outPlanes(), 8), 0);
  EXPECT_LT(WriteErrdiff_From2_Tiravoln_W800_InFF00(nullptr, l.planes(), l.outPlanes(), 8), 0);
}

// Lines of one call for the 8-bit and 16-bit writers: 32-bit big-endian words, output lines
// outStride bytes apart.
struct WordLines {
  int width, lines, stride;
  // One buffer per plane. The samples lie line after line without gaps, while the output lines are
  // stride bytes apart and start out filled with 0x55.
  std::vector<std::vector<std::uint8_t>> in8;
  std::vector<std::vector<std::uint16_t>> in16;
  std::vector<std::vector<std::uint8_t>> out;
  WordLines(int planes, int w, int n, int outStride)
      : width(w),
        lines(n),
        stride(outStride),
        in8(planes, std::vector<std::uint8_t>(size_t(w) * n)),
        in16(planes, std::vector<std::uint16_t>(size_t(w) * n)),
        out(planes, std::vector<std::uint8_t>(size_t(outStride) * n, 0x55)) {}
  template <typename T>
  static std::vector<T*> ptrs(std::vector<std::vector<T>>& planes) {
    // The writers want arrays of plane pointers. These point into the vectors, so they hold only
    // while the vectors are neither resized nor destroyed.
    std::vector<T*> p;
    for (auto& v : planes) p.push_back(v.data());
    return p;
  }
  double coverage(int plane) const {
    int n = 0;
    for (int y = 0; y < lines; ++y)
      n += static_cast<int>(std::round(ed::coverage(&out[plane][size_t(y) * stride], width) * width));
    return static_cast<double>(n) / (double(width) * lines);
  }
};

// Picks the 8-bit writer of the family; both have the same signature. The plane count is passed
// separately, so a test can ask for more planes than the state has.
int write8(EdFamily f, ErrorDiffusion* ed, int planes, WordLines& l) {
  auto in = WordLines::ptrs(l.in8);
  auto out = WordLines::ptrs(l.out);
  return (f == EdFamily::kTiravoln ? WriteErrdiff_From2_Tiravoln : WriteErrdiff_From2_Variable)(
      ed, planes, in.data(), out.data(), unsigned(l.width), unsigned(l.stride), unsigned(l.lines));
}

// The 16-bit writer takes word pointers for its output and no plane count. The line count is
// handed over signed.
int write16(EdFamily f, ErrorDiffusion* ed, WordLines& l) {
  auto in = WordLines::ptrs(l.in16);
  auto outBytes = WordLines::ptrs(l.out);
  std::vector<int*> out;
  for (auto* p : outBytes) out.push_back(reinterpret_cast<int*>(p));
  return (f == EdFamily::kTiravoln ? WriteErrdiff_From2_Tiravoln_In16bit : WriteErrdiff_From2_Variable_In16bit)(
      ed, in.data(), out.data(), unsigned(l.width), unsigned(l.stride), l.lines);
}

TEST(ErrorDiffusion, LineBlockWritersKeepDensityIn8And16Bit) {
  const int w = 200, lines = 48, stride = 32;  // 7 words of pixels and one spare word per line
  // Level 0 and 255 must be exact below; 40 and 128 are tones of about 0.16 and 0.50.
  const std::uint8_t levels[4] = {0, 40, 128, 255};
  for (const auto f : kFamilies) {
    auto ed8 = openEd(f, w, {ht::colourLayer()}, 4);
    auto ed16 = openEd(f, w, {ht::colourLayer()}, 4);
    WordLines a(4, w, lines, stride), b(4, w, lines, stride);
    for (int p = 0; p < 4; ++p) {
      std::fill(a.in8[p].begin(), a.in8[p].end(), levels[p]);
      // s x 65536 from 8 bits is s x 256 from 16 bits.
      std::fill(b.in16[p].begin(), b.in16[p].end(), static_cast<std::uint16_t>(levels[p] * 256));
    }
    ASSERT_EQ(write8(f, ed8.get(), 4, a), 0);
    ASSERT_EQ(write16(f, ed16.get(), b), 0);
    for (int p = 0; p < 4; ++p) {
      // Both states start from the same seeds and see the same ink, so the two input formats must
      // give the same bytes and not just the same density.
      EXPECT_EQ(a.out[p], b.out[p]) << p;
      EXPECT_NEAR(a.coverage(p), levels[p] / 255.0, 0.02) << p;
      // 200 pixels fill bytes 0 to 24. Bytes 25 to 27 complete the seventh word and must be
      // cleared, while 28 to 31 belong to no line and must keep the fill pattern.
      for (int y = 0; y < lines; ++y) {
        const auto* line = &a.out[p][size_t(y) * stride];
        for (int k = 25; k < 28; ++k) ASSERT_EQ(line[k], 0) << "padding of the last word, plane " << p;
        for (int k = 28; k < 32; ++k) ASSERT_EQ(line[k], 0x55) << "between the lines, plane " << p;
      }
    }
    EXPECT_DOUBLE_EQ(a.coverage(3), 1.0);
    EXPECT_DOUBLE_EQ(a.coverage(0), 0.0);
  }
}

TEST(ErrorDiffusion, LineBlockWritersRefuseBadShapes) {
  for (const auto f : kFamilies) {
    auto ed = openEd(f, 64, {ht::colourLayer()}, 4);
    struct Case {
      const char* what;
      int width, stride, planes;
      bool ok;
    };
    // A line needs whole 32-bit words: 33 pixels take two words, so a stride of 8 fits and 7 does
    // not. For 65 pixels the stride of 12 is enough, which leaves the width at open as the reason
    // for the refusal.
    const Case cases[] = {
        {"fits", 64, 8, 4, true},
        {"a stride of two words and a bit", 33, 8, 4, true},
        {"stride too short", 33, 7, 4, false},
        {"wider than at open", 65, 12, 4, false},
        {"more planes than open", 64, 8, 5, false},
        {"no planes", 64, 8, 0, true},
    };
    for (const auto& c : cases) {
      // Five planes of buffers are made in every case, so the call for five planes has valid
      // pointers and is refused for the state's sake alone.
      WordLines l(5, c.width, 2, c.stride);
      EXPECT_EQ(write8(f, ed.get(), c.planes, l) == 0, c.ok) << c.what;
      if (!c.ok) {
        EXPECT_EQ(l.out[0], std::vector<std::uint8_t>(size_t(c.stride) * 2, 0x55)) << c.what;
      }
    }
    WordLines l(4, 8, 1, 4);
    auto in = WordLines::ptrs(l.in16);
    // All four planes may share one output here, because a negative line count has to be refused
    // before anything is written.
    std::vector<int*> out(4, reinterpret_cast<int*>(l.out[0].data()));
    EXPECT_LT((f == EdFamily::kTiravoln ? WriteErrdiff_From2_Tiravoln_In16bit : WriteErrdiff_From2_Variable_In16bit)(
                  ed.get(), in.data(), out.data(), 8, 4, -1),
              0);
  }
}

// In the line-block writers a blank Tiravoln pixel reseeds only while the carried error stays
// below the threshold; at or above it the pixel loses a dot's ink without printing. The walk
// starts at 0: thresholds 2, 2, 2, 2, 2, 2, 2, 221, 2.
TEST(ErrorDiffusion, LineBlockBlankPixelAgainstTheThreshold) {
  const int w = 9;
  auto ed = openEd(EdFamily::kTiravoln, w, {ht::colourLayer()}, 4);
  WordLines l(1, w, 1, 4);
  // Pixel 7 brings ink of 200.0 but meets the threshold 221, so it does not print and passes a
  // large error on to the blank pixel 8.
  for (int x = 0; x < w; ++x) l.in8[0][size_t(x)] = x == 7 ? 200 : 0;
  ASSERT_EQ(write8(EdFamily::kTiravoln, ed.get(), 1, l), 0);
  EXPECT_EQ(l.out[0][1] & 0x80, 0);                               // pixel 8: no dot
  EXPECT_EQ(l.out[0][0] & 0x01, 0);                               // pixel 7 stays below 221
  const std::int32_t above = INITERR[(5 + 2 * 8) % 256] * 65536;  // the seeded previous row
  // Pixel 8 is blank and adds no ink, so its value is the plain average of pixel 7's error and the
  // seed above it in slot 21.
  const std::int32_t v = (ed->lastError(0, 7) + above) >> 1;
  // Confirms that the carried error really reaches the threshold; without this the next check
  // would not be about the intended branch.
  ASSERT_GE(v, THREOK[8] * 65536);
  EXPECT_EQ(ed->lastError(0, 8), v - 0xFF0000);
  // The one-line writers reseed every blank pixel.
  auto core = openEd(EdFamily::kTiravoln, w, {ht::colourLayer()}, 4);
  HtLines h(w, 10, 10, 2);
  for (int x = 0; x < w; ++x) h.planes()[0][x] = x == 7 ? 200 * 256 : 0;
  std::vector<char*> out(10);
  for (int p = 0; p < 10; ++p) out[p] = reinterpret_cast<char*>(h.outPlanes()[p]);
  ASSERT_EQ(WriteErrdiff_From2_Tiravoln_InFF00(core.get(), h.planes(), out.data(), w), 0);
  // A reseeded error falls in this range. Taking a dot's 255.0 from a carried error of roughly
  // 100.0 would end far below it.
  EXPECT_GE(core->lastError(0, 8), -45 * 65536);
  EXPECT_LE(core->lastError(0, 8), 6 * 65536);
}

// The colour writer on the plain x86-64 path and on the widest one, side by side over the same
// lines: equal bytes and equal carried errors line after line, both directions, for widths around
// whole bytes and inputs that start off the vector alignment.
TEST(ErrorDiffusion, ColourWriterWidePathMatchesThePlainPath) {
  if (!simdAvailable(SimdLevel::kAvx2)) GTEST_SKIP() << "this processor has no AVX2";
  struct Case {
    const char* what;
    // The edge values sit on both sides of the places where the Variable weights change, 33 and
    // 512, and just below full ink.
    std::vector<std::uint16_t> pick;  // samples drawn from; empty: any 16-bit value
    int run;                          // pixels per drawn sample
  };
  const Case cases[] = {
      {"any sample", {}, 1},
      {"blank, full and above full ink", {0, 0xFF00, 0xFFFF, 0xFF01}, 1},
      {"the lean's edges", {1, 32, 33, 34, 511, 512, 513, 0xFEFF}, 1},
      {"runs of blank, full and tones", {0, 0, 0xFF00, 0x100, 0x8000, 0xC000}, 7},
      {"light ink among blanks", {0, 0, 1, 7, 20, 32, 40, 300}, 3},
      {"everything blank", {0}, 1},
      {"everything full", {0xFF00}, 1},
  };
  std::mt19937 rng(23);
  for (const auto f : kFamilies) {
    for (const auto& c : cases) {
      // Widths next to multiples of 8, 16, 32 and 64 leave short tails after the whole blocks, and
      // 333 gives a long line with an odd end.
      for (int width : {1, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 333}) {
        SCOPED_TRACE(std::string(c.what) + ", width " + std::to_string(width) +
                     (f == EdFamily::kTiravoln ? ", Tiravoln" : ", Variable"));
        auto plain = openEd(f, width, {ht::colourLayer()});
        auto wide = openEd(f, width, {ht::colourLayer()});
        ASSERT_TRUE(plain && wide);
        // One sample past each plane's start: the loads do not meet the vector alignment.
        std::vector<std::vector<std::uint16_t>> in(4, std::vector<std::uint16_t>(static_cast<std::size_t>(width) + 9));
        std::vector<std::vector<std::uint8_t>> outPlain(4), outWide(4);
        const std::uint16_t* planes[4];
        std::uint8_t* plainPlanes[4];
        std::uint8_t* widePlanes[4];
        for (int p = 0; p < 4; ++p) {
          planes[p] = in[p].data() + 1;
          outPlain[p].assign((static_cast<std::size_t>(width) + 7) / 8, 0);
          // The wide output starts with another pattern than the plain one, so a byte the writer
          // skips or only adds bits to shows up as a difference.
          outWide[p].assign(outPlain[p].size(), 0xA5);
          plainPlanes[p] = outPlain[p].data();
          widePlanes[p] = outWide[p].data();
        }
        for (int line = 0; line < 8; ++line) {
          for (auto& plane : in) {
            std::uint16_t v = 0;
            for (int x = 0; x < width; ++x) {
              if (x % c.run == 0)
                v = c.pick.empty() ? static_cast<std::uint16_t>(rng()) : c.pick[rng() % c.pick.size()];
              plane[static_cast<std::size_t>(x) + 1] = v;
            }
          }
          {
            // The cap lasts until the end of its block, so the two calls run on different paths
            // within one line. Each state stays on its own path throughout, which lets a
            // difference in the errors carry on and be seen.
            const ScopedSimdCap cap(SimdLevel::kBaseline);
            ASSERT_EQ(plain->writeColour(planes, plainPlanes, width), 0);
          }
          {
            const ScopedSimdCap cap(SimdLevel::kAvx2);
            ASSERT_EQ(wide->writeColour(planes, widePlanes, width), 0);
          }
          for (int p = 0; p < 4; ++p) {
            // Checked after each line, so a failure names the first line where the paths part
            // instead of its later effects.
            ASSERT_EQ(outWide[p], outPlain[p]) << "line " << line << ", plane " << p;
            for (int x = 0; x < width; ++x)
              ASSERT_EQ(wide->lastError(p, x), plain->lastError(p, x))
                  << "line " << line << ", plane " << p << ", pixel " << x;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vrn7::img
