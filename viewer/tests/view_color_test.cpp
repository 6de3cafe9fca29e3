// The viewer's colour routines: each rule on a few cells, against the library's own lookups, and
// the loader built with them.
#include <gtest/gtest.h>

#include <vector>

#include "imglib_viewer.h"
#include "view_color.h"
#include "viewer_color_lookup.h"

namespace vrn7::viewer {
namespace {

using namespace vrn7::img;

// Renders a small fixed row of cells with the viewer routines and compares the pixels with values
// worked out again from the lookup functions and the CalW tables. render() wraps the pointer
// interface and turns the blue, green, red output into Rgb, the type garments and ink entries are
// converted to as well. Which rule applies depends on whether white bytes are passed, whether
// white only is set, and whether the cell has ink. White coverage is clamped to 64 before it
// indexes CalW, which yields an opacity out of 255.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << c.r << "," << c.g << "," << c.b; }

// A row of cells: C M Y K coverage and white coverage each.
struct Cells {
  // count() goes by white and px() steps through cmyk by 4, so both must grow together, as add()
  // makes them do.
  std::vector<unsigned char> cmyk, white;
  void add(int c, int m, int y, int k, int w) {
    cmyk.insert(cmyk.end(), {static_cast<unsigned char>(c), static_cast<unsigned char>(m),
                             static_cast<unsigned char>(y), static_cast<unsigned char>(k)});
    white.push_back(static_cast<unsigned char>(w));
  }
  int count() const { return static_cast<int>(white.size()); }
  const unsigned char* px(int i) const { return &cmyk[static_cast<std::size_t>(i) * 4]; }
};

using Routine = void (*)(unsigned char*, unsigned char*, unsigned char*, int, signed char, unsigned int);

// Output cells of a routine; the output is blue, green, red per cell.
std::vector<Rgb> render(Routine fn, Cells cells, bool withWhite, bool whiteOnly, unsigned int garment) {
  // One byte per cell more than is read back, filled with 0xAB so that a cell left out does not
  // look black.
  std::vector<unsigned char> out(static_cast<std::size_t>(cells.count()) * 4, 0xAB);
  fn(out.data(), cells.cmyk.data(), withWhite ? cells.white.data() : nullptr, cells.count(),
     static_cast<signed char>(whiteOnly), garment);
  std::vector<Rgb> rgb;
  for (int i = 0; i < cells.count(); ++i) rgb.push_back({out[i * 3 + 2], out[i * 3 + 1], out[i * 3]});
  return rgb;
}

// Red is the low byte: 0x2050A0 is R 160, G 80, B 32.
Rgb garmentRgb(unsigned int c) { return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)}; }
// w is an opacity from 0 to 255, so a coverage must go through CalW first.
Rgb lit(const Rgb& g, int w) { return {whiteLit(g.r, w), whiteLit(g.g, w), whiteLit(g.b, w)}; }
Rgb inkOf(const unsigned char* e) { return {e[2], e[1], e[0]}; }

// Cells that cover the cases: no ink with full and partial white, ink without white, ink over
// white, black, and coverage past the top that must be clamped.
Cells sample() {
  // Tests refer to cells by index: 0 is full white without ink and 2 is ink without white, so new
  // cells belong at the end.
  Cells c;
  c.add(0, 0, 0, 0, 64);
  c.add(0, 0, 0, 0, 20);
  c.add(40, 0, 0, 0, 0);
  c.add(0, 50, 10, 0, 64);
  c.add(10, 20, 30, 5, 33);
  c.add(0, 0, 0, 64, 64);
  c.add(64, 64, 64, 0, 70);
  return c;
}

// Only the third garment has three different channels, so it is the one that can show swapped red
// and blue.
constexpr unsigned int kGarments[] = {0x000000, 0xFFFFFF, 0x2050A0};

// White moves a channel towards 255 by a truncated share of the remaining distance; rounding would
// turn the first result into 178.
TEST(ViewColorTest, BaseUsesIntegerDivision) {
  EXPECT_EQ(whiteLit(100, 128), 177);  // 100 + 155 x 128 / 255 = 177.8
  EXPECT_EQ(whiteLit(0, 255), 255);
  EXPECT_EQ(whiteLit(255, 0), 255);
  EXPECT_EQ(whiteLit(10, 1), 10);  // 10 + 245 / 255
}

// No white stays 0, but a coverage of 1 already counts as 16, and values outside 0 to 64 are
// clamped.
TEST(ViewColorTest, PowerStepAtItsBoundary) {
  struct Case {
    int w, step;
  } cases[] = {{0, 0}, {1, 16}, {63, 63}, {64, 64}, {-3, 0}, {90, 64}};
  for (const Case& c : cases) EXPECT_EQ(whitePowerStep(c.w), c.step) << c.w;
  // The library's advanced routine uses the same step: its opacity of an inked cell is CalW of it.
  Cells cells;
  for (int w : {1, 20, 63, 64}) cells.add(30, 0, 0, 0, w);
  std::vector<unsigned char> out(static_cast<std::size_t>(cells.count()) * 4);
  MatQuickColor_AdvancedCM(out.data(), cells.cmyk.data(), cells.white.data(), cells.count(), 0, 0);
  // This library routine writes four bytes per cell with the opacity last, hence the step of 4
  // where the viewer's output has 3.
  for (int i = 0; i < cells.count(); ++i) EXPECT_EQ(out[i * 4 + 3], CalW[whitePowerStep(cells.white[i])]) << i;
}

// Without white the ink filters the garment: the two are added and 255 is taken off, with 0 as the
// floor. Ink 200 on a channel of 160 gives 105, while a black garment gives 0 whatever the ink.
TEST(ViewColorTest, NoWhiteRule) {
  const Cells cells = sample();
  struct Case {
    Routine fn;  // a routine with white, given no white bytes
    ViewerHeads heads;
  } cases[] = {{viewAdvanced, ViewerHeads::Standard},      {viewAdvancedWcmy, ViewerHeads::Standard},
               {viewAdvancedNoBks, ViewerHeads::Standard}, {viewAdvancedHr, ViewerHeads::HighRes},
               {viewAdvancedWcmyHr, ViewerHeads::HighRes}, {viewWcmyHr, ViewerHeads::HighRes}};
  for (const Case& c : cases) {
    for (unsigned int g : kGarments) {
      const std::vector<Rgb> out = render(c.fn, cells, false, false, g);
      const std::vector<Rgb> only = render(c.fn, cells, false, true, g);
      for (int i = 0; i < cells.count(); ++i) {
        const Rgb ink = inkOf(plainInkEntry(c.heads, cells.px(i)));
        const Rgb gc = garmentRgb(g);
        auto over = [](int x, int y) { return std::max(0, x + y - 255); };
        EXPECT_EQ(out[i], (Rgb{over(ink.r, gc.r), over(ink.g, gc.g), over(ink.b, gc.b)})) << i << " " << g;
        EXPECT_EQ(only[i], gc) << "white only shows the plain garment";
      }
    }
  }
  // The two no-white routines of their own agree with the table above.
  for (unsigned int g : kGarments) {
    // These two take no white pointer at all. Both buffers hold four bytes per cell and start
    // zeroed, so their unused tails compare equal.
    Cells c = sample();
    std::vector<unsigned char> a(c.cmyk.size()), b(c.cmyk.size());
    viewNoWhite(a.data(), c.cmyk.data(), c.count(), 0, g);
    viewAdvanced(b.data(), c.cmyk.data(), nullptr, c.count(), 0, g);
    EXPECT_EQ(a, b);
    viewNoWhiteHr(a.data(), c.cmyk.data(), c.count(), 0, g);
    viewAdvancedHr(b.data(), c.cmyk.data(), nullptr, c.count(), 0, g);
    EXPECT_EQ(a, b);
  }
  // A colour-only job is forced onto a white garment: ink shows as on white cloth.
  const std::vector<Rgb> onWhite = render(viewAdvanced, cells, false, false, 0xFFFFFF);
  EXPECT_EQ(onWhite[2], inkOf(plainInkEntry(ViewerHeads::Standard, cells.px(2))));
}

// Ink is ignored and the garment is lit by the clamped coverage directly, without the power step.
// viewWcmyHr is not in the list because its base averages two tables, which its own test checks.
TEST(ViewColorTest, WhiteOnlyRule) {
  const Cells cells = sample();
  for (Routine fn : {viewAdvanced, viewAdvancedHr, viewAdvancedWcmy, viewAdvancedWcmyHr, viewAdvancedNoBks}) {
    for (unsigned int g : kGarments) {
      const std::vector<Rgb> out = render(fn, cells, true, true, g);
      for (int i = 0; i < cells.count(); ++i) {
        EXPECT_EQ(out[i], lit(garmentRgb(g), CalW[std::min<int>(64, cells.white[i])])) << i;
      }
    }
  }
}

// Same sum as without white, but the garment is first lit by the white. The power step applies
// under ink only: a cell without ink takes CalW of its plain coverage.
TEST(ViewColorTest, AdvancedRule) {
  const Cells cells = sample();
  struct Case {
    Routine fn;
    AdvancedCurves curves;
  } cases[] = {{viewAdvanced, AdvancedCurves::Standard}, {viewAdvancedHr, AdvancedCurves::HighRes}};
  for (const Case& c : cases) {
    for (unsigned int g : kGarments) {
      const std::vector<Rgb> out = render(c.fn, cells, true, false, g);
      for (int i = 0; i < cells.count(); ++i) {
        const int w = std::min<int>(64, cells.white[i]);
        const InkDensities d = advancedDensities(c.curves, cells.px(i));
        if (d.noInk) {
          EXPECT_EQ(out[i], lit(garmentRgb(g), CalW[w])) << i;
          continue;
        }
        const Rgb base = lit(garmentRgb(g), CalW[whitePowerStep(w)]), ink = inkOf(advancedInkEntry(c.curves, d));
        auto over = [](int b, int x) { return std::max(0, b + x - 255); };
        EXPECT_EQ(out[i], (Rgb{over(base.r, ink.r), over(base.g, ink.g), over(base.b, ink.b)})) << i << " " << g;
      }
    }
    // Full white without ink on a white garment stays white; ink without white lies on the bare
    // garment, darker than the ink itself on a dark one.
    EXPECT_EQ(render(c.fn, cells, true, false, 0xFFFFFF)[0], (Rgb{255, 255, 255}));
    const Rgb dark = render(c.fn, cells, true, false, 0x2050A0)[2];
    const Rgb ink = inkOf(advancedInkEntry(c.curves, advancedDensities(c.curves, cells.px(2))));
    // Red can be 0 in both, so only the sum has to be strictly lower.
    EXPECT_LE(dark.r, ink.r);
    EXPECT_LT(dark.g + dark.b + dark.r, ink.r + ink.g + ink.b);
  }
}

// Here the ink replaces the garment in proportion to the white opacity instead of being added to
// it.
TEST(ViewColorTest, WhiteCmyRule) {
  const Cells cells = sample();
  struct Case {
    Routine fn;
    AdvancedCurves curves;
  } cases[] = {{viewAdvancedWcmy, AdvancedCurves::Standard},
               {viewAdvancedWcmyHr, AdvancedCurves::HighRes},
               {viewAdvancedNoBks, AdvancedCurves::NoBks}};
  for (const Case& c : cases) {
    for (unsigned int g : kGarments) {
      const std::vector<Rgb> out = render(c.fn, cells, true, false, g);
      const Rgb gc = garmentRgb(g);
      for (int i = 0; i < cells.count(); ++i) {
        const int w = std::min<int>(64, cells.white[i]);
        const InkDensities d = advancedDensities(c.curves, cells.px(i));
        if (d.noInk) {
          EXPECT_EQ(out[i], lit(gc, CalW[w])) << i;
          continue;
        }
        const int wp = CalW[whitePowerStep(w)];
        const Rgb ink = inkOf(compensatedInkEntry(c.curves, d, wp));
        // Each product is divided on its own. With wp 128, garment 160 and ink 200 the parts are
        // 79 and 100, together 179; one division of the sum would give 180.
        auto mix = [wp](int gv, int x) { return (255 - wp) * gv / 255 + wp * x / 255; };
        EXPECT_EQ(out[i], (Rgb{mix(gc.r, ink.r), mix(gc.g, ink.g), mix(gc.b, ink.b)})) << i << " " << g;
      }
      EXPECT_EQ(out[2], gc) << "ink without white shows the garment itself";
    }
  }
}

TEST(ViewColorTest, WhiteCmyHighResolutionRule) {
  const Cells cells = sample();
  for (unsigned int g : kGarments) {
    const Rgb gc = garmentRgb(g);
    const std::vector<Rgb> out = render(viewWcmyHr, cells, true, false, g);
    const std::vector<Rgb> only = render(viewWcmyHr, cells, true, true, g);
    for (int i = 0; i < cells.count(); ++i) {
      const int w = std::min<int>(64, cells.white[i]);
      // This routine takes the mean of two opacity tables. The plain coverage sets both the
      // white-only result and the scale applied to inked cells below.
      const Rgb base0 = lit(gc, (CalW[w] + CalW2[w]) / 2);
      EXPECT_EQ(only[i], base0) << i;
      const unsigned char* e = wcmyHrInkEntry(cells.px(i));
      if (isWhiteEntry(e)) {
        EXPECT_EQ(out[i], base0) << i;
        continue;
      }
      // Under ink the stepped coverage gives a second opacity, so w1 and the one inside base0 can
      // differ within one cell.
      const int s = whitePowerStep(w), w1 = (CalW[s] + CalW2[s]) / 2;
      auto ch = [w1](int x, int gv, int b0) {
        // For ink 200, garment 160, w1 128 and b0 209, the lit garment is 160 + 47, f is 152, and
        // 152 x 209 / 255 = 124.58 becomes 125. The added 0.5 rounds to nearest, where the other
        // rules truncate.
        const int f = x + gv + (255 - gv) * w1 / 255 - 255;
        return static_cast<int>(0.5 + std::max(0, f) * b0 / 255.0);
      };
      const Rgb ink = inkOf(e);
      EXPECT_EQ(out[i], (Rgb{ch(ink.r, gc.r, base0.r), ch(ink.g, gc.g, base0.g), ch(ink.b, gc.b, base0.b)})) << i;
    }
  }
}

TEST(ViewColorTest, EveryCellIsWrittenAndNothingPastIt) {
  const Cells cells = sample();
  for (Routine fn :
       {viewAdvanced, viewAdvancedHr, viewAdvancedWcmy, viewAdvancedWcmyHr, viewAdvancedNoBks, viewWcmyHr}) {
    for (bool withWhite : {false, true}) {
      std::vector<unsigned char> out(static_cast<std::size_t>(cells.count()) * 4, 0xAB);
      Cells c = cells;
      fn(out.data(), c.cmyk.data(), withWhite ? c.white.data() : nullptr, c.count(), 0, 0x2050A0);
      // Seven cells use bytes 0 to 20; the fill in 21 to 27 must survive.
      for (std::size_t i = static_cast<std::size_t>(c.count()) * 3; i < out.size(); ++i) EXPECT_EQ(out[i], 0xAB);
      fn(nullptr, c.cmyk.data(), c.white.data(), c.count(), 0, 0);  // no output: nothing happens
      fn(out.data(), c.cmyk.data(), c.white.data(), 0, 0, 0);
    }
  }
}

// The slots share one function type, so two swapped routines would still compile; these
// comparisons catch that.
TEST(ViewColorTest, SeamHoldsTheViewerRoutines) {
  const jobfile::SvqColorRoutines& r = viewerColorRoutines();
  EXPECT_EQ(r.wcmyHr, &viewWcmyHr);
  EXPECT_EQ(r.advancedWcmyHr, &viewAdvancedWcmyHr);
  EXPECT_EQ(r.advancedNoBks, &viewAdvancedNoBks);
  EXPECT_EQ(r.advancedWcmy, &viewAdvancedWcmy);
  EXPECT_EQ(r.advancedHr, &viewAdvancedHr);
  EXPECT_EQ(r.advanced, &viewAdvanced);
}

}  // namespace
}  // namespace vrn7::viewer
