/*
 * Tests the routines that turn ink and white amounts into preview colours, using a table of
 * function pointers so that one rule can be checked on many members. render packs the inks as C,
 * M, Y, K bytes, keeps white in a separate line, calls the member and checks the bytes beyond the
 * expected end. Output is R, G, B with or without alpha; its width depends on the member, on
 * whiteOnly and on whether a white line is passed, so each test must give render the matching byte
 * count. Many assertions compare renders with each other instead of fixing colours, while the last
 * test pins table entries.
 */
#include "viewer_color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Member = void (*)(unsigned char*, unsigned char*, unsigned char*, int, signed char, unsigned int);

// One row per member under test. The two flags select which tests apply to it, so a new row must
// describe the member's real output width and null-white behaviour or the guard check in render
// fails.
struct MemberInfo {
  const char* name;
  Member fn;
  int bytes;             // per pixel with white data and whiteOnly clear
  bool advanced;         // density rounding of the advanced members
  bool noWhiteFallback;  // a null white line renders through MatQuickColor_NoWhite
};

const MemberInfo kMembers[] = {
    {"AdvancedCM", MatQuickColor_AdvancedCM, 4, true, true},
    {"AdvancedCM_HR", MatQuickColor_AdvancedCM_HR, 4, true, true},
    {"AdvancedCM_WCMY", MatQuickColor_AdvancedCM_WCMY, 4, true, true},
    {"AdvancedCM_WCMY_HR", MatQuickColor_AdvancedCM_WCMY_HR, 4, true, true},
    {"AdvancedCM_NoBKS", MatQuickColor_AdvancedCM_NoBKS, 4, true, true},
    {"WCMY_HR", MatQuickColor_WCMY_HR, 4, false, false},
    {"MatQuickColor", MatQuickColor, 3, false, true},
    {"MatQuickColor_HR", MatQuickColor_HR, 3, false, true},
    {"WCMY", MatQuickColor_WCMY, 3, false, false},
};

// Ink and white amounts on a scale where 64 is full. Larger bytes are allowed as input: the tests
// expect white 200 and black 255 to act like 64.
struct Px {
  unsigned char c, m, y, k, w;
};

constexpr int kGuard = 8;
constexpr unsigned char kUntouched = 0xEE;

// Runs one member over the pixels; checks nothing is written past the expected bytes.
std::vector<unsigned char> render(Member fn, const std::vector<Px>& px, bool withWhite, bool whiteOnly,
                                  unsigned int garment, int bytesPerPixel) {
  std::vector<unsigned char> cmyk, white;
  for (const Px& p : px) {
    cmyk.insert(cmyk.end(), {p.c, p.m, p.y, p.k});
    white.push_back(p.w);
  }
  const std::size_t n = px.size() * bytesPerPixel;
  // Sized for four bytes per pixel whatever the member writes. One pixel from a 3-byte member
  // leaves 12 - 3 = 9 bytes that must still hold the guard value, so an unexpected alpha byte is
  // caught too.
  std::vector<unsigned char> out(px.size() * 4 + kGuard, kUntouched);
  // A null white line is not the same input as a line of zeros: members with noWhiteFallback
  // switch to another routine and output format for null.
  fn(out.data(), cmyk.data(), withWhite ? white.data() : nullptr, static_cast<int>(px.size()), whiteOnly ? 1 : 0,
     garment);
  for (std::size_t i = n; i < out.size(); ++i) EXPECT_EQ(out[i], kUntouched) << "written past the line at " << i;
  out.resize(n);
  return out;
}

using Bytes = std::vector<unsigned char>;

// 0x00BBGGRR.
constexpr unsigned int garment(int r, int g, int b) { return unsigned(r) | unsigned(g) << 8 | unsigned(b) << 16; }

TEST(ViewerColorTest, EdgeCasesOfEveryMember) {
  const unsigned int kGarment = garment(0x99, 0x66, 0x33);
  struct Case {
    const char* name;
    Px px;
    bool withWhite, whiteOnly;
    bool onlyRgba;  // the case is about the R G B A output
    Bytes want;     // for 3-byte outputs the first three bytes
  } cases[] = {
      {"no ink, no white: transparent", {0, 0, 0, 0, 0}, true, false, true, {255, 255, 255, 0}},
      {"no colour ink, full white: opaque white", {0, 0, 0, 0, 64}, true, false, true, {255, 255, 255, 255}},
      {"white-only without white: the garment", {40, 10, 0, 5, 0}, true, true, false, {0x99, 0x66, 0x33}},
      {"white-only with full white: white", {40, 10, 0, 5, 64}, true, true, false, {255, 255, 255}},
      {"white above 64 counts as 64", {0, 0, 0, 0, 200}, true, true, false, {255, 255, 255}},
  };
  for (const auto& m : kMembers) {
    for (const auto& c : cases) {
      if (c.onlyRgba && m.bytes != 4) continue;
      SCOPED_TRACE(std::string(m.name) + ": " + c.name);
      // With a white line present, whiteOnly makes even the 4-byte members write plain R, G, B, so
      // only the first three bytes of want are compared.
      const int bpp = c.whiteOnly ? 3 : m.bytes;
      Bytes out = render(m.fn, {c.px}, c.withWhite, c.whiteOnly, kGarment, bpp);
      EXPECT_EQ(out, Bytes(c.want.begin(), c.want.begin() + bpp));
    }
  }
}

TEST(ViewerColorTest, JobWithoutWhiteRendersThroughTheNoWhiteRoutine) {
  // Pixel 0 carries no ink and must come out transparent; the other three carry ink and must get a
  // non-zero alpha.
  const std::vector<Px> line = {{0, 0, 0, 0, 0}, {64, 0, 0, 0, 0}, {10, 20, 30, 40, 0}, {0, 0, 0, 64, 0}};
  for (const auto& m : kMembers) {
    if (!m.noWhiteFallback) continue;
    SCOPED_TRACE(m.name);
    // whiteOnly without white data: a fully transparent line.
    EXPECT_EQ(render(m.fn, line, false, true, garment(1, 2, 3), 4), Bytes(line.size() * 4, 0));
    // Four bytes per pixel are expected here even from the members whose usual output is three,
    // because the fallback routine writes alpha.
    const Bytes rendered = render(m.fn, line, false, false, garment(1, 2, 3), 4);
    EXPECT_EQ(Bytes(rendered.begin(), rendered.begin() + 4), (Bytes{255, 255, 255, 0}));  // no ink
    for (std::size_t i = 1; i < line.size(); ++i) EXPECT_GT(rendered[4 * i + 3], 0) << "ink shows at " << i;
  }
  // MatQuickColor_NoWhite has no white parameter, so a lambda drops that argument to fit the
  // Member signature.
  const Bytes direct = render([](unsigned char* o, unsigned char* c, unsigned char*, int n, signed char w,
                                 unsigned int g) { MatQuickColor_NoWhite(o, c, n, w, g); },
                              line, false, false, 0, 4);
  EXPECT_EQ(direct, render(MatQuickColor_AdvancedCM, line, false, false, 0, 4));
}

TEST(ViewerColorTest, FullBlackSendsEveryAdvancedLookupToFullDensity) {
  // Different ways to reach full density: black at 64 with varying colour inks, the three colour
  // inks at 64 without black, and black at 255, which must be limited to 64. Each must give
  // exactly the bytes of pixel 0, alpha included.
  const std::vector<Px> inks = {{0, 0, 0, 64, 64},  {13, 0, 50, 64, 64}, {64, 64, 64, 64, 64},
                                {0, 40, 2, 64, 64}, {64, 64, 64, 0, 64}, {0, 0, 0, 255, 64}};
  for (const auto& m : kMembers) {
    if (!m.advanced) continue;
    SCOPED_TRACE(m.name);
    const Bytes out = render(m.fn, inks, true, false, 0, 4);
    for (std::size_t i = 1; i < inks.size(); ++i) {
      EXPECT_EQ(Bytes(out.begin() + 4 * i, out.begin() + 4 * i + 4), Bytes(out.begin(), out.begin() + 4)) << i;
    }
    EXPECT_LT(std::max({out[0], out[1], out[2]}), 80) << "full ink is dark";
  }
}

// Each ink darkens the channel it absorbs: cyan red, magenta green, yellow blue.
TEST(ViewerColorTest, EachInkDarkensItsOwnChannel) {
  struct Ink {
    const char* name;
    Px px;
    int darkest;  // output channel 0 red, 1 green, 2 blue
  } inks[] = {{"cyan", {48, 0, 0, 0, 64}, 0}, {"magenta", {0, 48, 0, 0, 64}, 1}, {"yellow", {0, 0, 48, 0, 64}, 2}};
  for (const auto& m : kMembers) {
    for (const auto& ink : inks) {
      SCOPED_TRACE(std::string(m.name) + " " + ink.name);
      // The white garment keeps the comparison fair for members that blend the garment in, since
      // it adds no hue of its own.
      const Bytes out = render(m.fn, {ink.px}, true, false, garment(255, 255, 255), m.bytes);
      const int d = ink.darkest;
      // The modulo picks the other two channels: for magenta d is 1, so green is compared with
      // blue (2) and then red (0).
      EXPECT_LT(out[d], out[(d + 1) % 3]);
      EXPECT_LT(out[d], out[(d + 2) % 3]);
    }
  }
  for (const auto& ink : inks) {
    SCOPED_TRACE(std::string("NoWhite ") + ink.name);
    std::vector<unsigned char> cmyk = {ink.px.c, ink.px.m, ink.px.y, ink.px.k}, out(4);
    MatQuickColor_NoWhite(out.data(), cmyk.data(), 1, 0, 0);
    const int d = ink.darkest;
    EXPECT_LT(out[d], out[(d + 1) % 3]);
    EXPECT_LT(out[d], out[(d + 2) % 3]);
    EXPECT_GT(out[3], 0);
  }
}

// Red in the low byte of the garment colour must come out as red, end to end.
TEST(ViewerColorTest, PureGarmentsRenderInTheirOwnHue) {
  struct Hue {
    const char* name;
    unsigned int garment;
    int channel;
  } hues[] = {{"red", 0x0000FF, 0}, {"green", 0x00FF00, 1}, {"blue", 0xFF0000, 2}};
  // White 6 of 64 covers the garment only partly. Mixing white into a pure red garment leaves red
  // at 255 and lifts green and blue from 0, which must stay below 200 so the hue is still clear.
  const Px partWhite = {0, 0, 0, 0, 6};
  const Px lightInkNoWhite = {0, 0, 6, 0, 0};
  for (const auto& h : hues) {
    for (const auto& m : kMembers) {
      SCOPED_TRACE(std::string(m.name) + " on " + h.name);
      const Bytes lit = render(m.fn, {partWhite}, true, true, h.garment, 3);
      EXPECT_EQ(lit[h.channel], 255);
      for (int c = 0; c < 3; ++c)
        if (c != h.channel) {
          EXPECT_LT(lit[c], 200) << "channel " << c;
        }
    }
    // The composited routines place the ink over the garment themselves.
    for (Member fn : {MatQuickColor, MatQuickColor_HR}) {
      SCOPED_TRACE(std::string("composited ink on ") + h.name);
      // Without white nothing lifts the garment's empty channels, so they stay exactly 0, while
      // the light yellow ink must leave the garment's own channel above 150. Swapped red and blue
      // bytes would fail both checks.
      const Bytes out = render(fn, {lightInkNoWhite}, true, false, h.garment, 3);
      EXPECT_GT(out[h.channel], 150);
      for (int c = 0; c < 3; ++c)
        if (c != h.channel) {
          EXPECT_EQ(out[c], 0) << "channel " << c;
        }
    }
    SCOPED_TRACE(std::string("WCMY on ") + h.name);
    // White 20 lightens all channels here, so only their order is checked, not exact values.
    const Bytes out = render(MatQuickColor_WCMY, {{0, 0, 6, 0, 20}}, true, false, h.garment, 3);
    for (int c = 0; c < 3; ++c)
      if (c != h.channel) {
        EXPECT_LT(out[c], out[h.channel]) << "channel " << c;
      }
  }
}

TEST(ViewerColorTest, InkWithoutWhiteIsInvisibleInTheAdvancedRgbaOutput) {
  for (Member fn : {MatQuickColor_AdvancedCM, MatQuickColor_AdvancedCM_HR}) {
    const Bytes out = render(fn, {{30, 20, 10, 0, 0}}, true, false, 0, 4);
    EXPECT_EQ(out, (Bytes{255, 255, 255, 0}));
  }
  // With white under it the ink is divided out by the white's opacity: half white, same shade.
  const Bytes full = render(MatQuickColor_AdvancedCM, {{30, 0, 0, 0, 64}}, true, false, 0, 4);
  const Bytes half = render(MatQuickColor_AdvancedCM, {{30, 0, 0, 0, 8}}, true, false, 0, 4);
  EXPECT_EQ(full[3], 255);
  EXPECT_GT(half[3], 0);
  EXPECT_LT(half[3], 255);
  EXPECT_LE(half[0], full[0]);  // less opacity, the colour itself must be stronger
}

// The RGBA colour is the printed colour divided out by the white's opacity: composited with that
// alpha over white cloth it gives the same colour whatever the amount of white.
TEST(ViewerColorTest, AdvancedColourCompositesBackToThePrintedColour) {
  const Px inks[] = {{20, 0, 0, 0, 0}, {0, 30, 10, 0, 0}, {5, 5, 40, 3, 0}};
  for (Member fn : {MatQuickColor_AdvancedCM, MatQuickColor_AdvancedCM_HR}) {
    // Taken by value, because w is overwritten below while the entries of inks stay as they are.
    for (Px ink : inks) {
      ink.w = 64;
      // At full white alpha is 255, so this colour needs no compositing and serves as the
      // reference for the partial renders.
      const Bytes full = render(fn, {ink}, true, false, 0, 4);
      ASSERT_EQ(full[3], 255);
      // Dividing by opacity only works back while the result fits a byte. A printed value of 55 at
      // alpha 100 would need a negative colour, so the test keeps to light inks and fairly high
      // white.
      for (unsigned char w : {40, 56}) {
        ink.w = w;
        const Bytes part = render(fn, {ink}, true, false, 0, 4);
        for (int c = 0; c < 3; ++c) {
          // Standard blending over white cloth: a stored 100 at alpha 204 gives (100 * 204 + 255 *
          // 51) / 255 = 131. Both the stored byte and this division round, hence the tolerance of
          // 2.
          const int over = (part[c] * part[3] + 255 * (255 - part[3])) / 255;
          EXPECT_NEAR(over, full[c], 2) << "white " << int(w) << " channel " << c;
        }
      }
    }
  }
}

TEST(ViewerColorTest, WithoutBlackSeparationMagentaAndYellowAreLighter) {
  for (const Px ink : {Px{0, 40, 0, 0, 64}, Px{0, 0, 40, 0, 64}}) {
    const Bytes plain = render(MatQuickColor_AdvancedCM_WCMY, {ink}, true, false, 0, 4);
    const Bytes reduced = render(MatQuickColor_AdvancedCM_NoBKS, {ink}, true, false, 0, 4);
    // Magenta shows in green (1) and yellow in blue (2), so the lighter result is looked for in
    // the channel that ink absorbs.
    const int ch = ink.m != 0 ? 1 : 2;
    EXPECT_GT(reduced[ch], plain[ch]);
  }
}

TEST(ViewerColorTest, NothingIsWrittenForAnEmptyOrMissingLine) {
  std::array<unsigned char, 8> out{};
  out.fill(kUntouched);
  unsigned char cmyk[4] = {1, 2, 3, 4}, white[1] = {5};
  for (const auto& m : kMembers) {
    SCOPED_TRACE(m.name);
    m.fn(out.data(), cmyk, white, 0, 0, 0);
    // The count is signed, so a negative length must be treated like an empty line and not turned
    // into a huge one.
    m.fn(out.data(), cmyk, white, -3, 0, 0);
    m.fn(out.data(), nullptr, white, 1, 0, 0);
    m.fn(nullptr, cmyk, white, 1, 0, 0);
    EXPECT_EQ(out[0], kUntouched);
  }
  // The white+CMY members expect white; without it they render as with no white at all.
  for (Member fn : {MatQuickColor_WCMY_HR, MatQuickColor_WCMY}) {
    const std::vector<Px> line = {{10, 20, 30, 0, 0}};
    // The two members differ in output width, and these widths hold for null white as well, since
    // neither switches to the 4-byte fallback.
    const int bpp = fn == MatQuickColor_WCMY ? 3 : 4;
    EXPECT_EQ(render(fn, line, false, false, garment(9, 8, 7), bpp),
              render(fn, line, true, false, garment(9, 8, 7), bpp));
  }
}

TEST(ViewerColorTablesTest, FixedEntries) {
  const int calW[] = {0, 17, 33, 47, 60};
  // The index is an amount from 0 to 64, so 64 is a valid entry and must give the full 255.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CalW[i], calW[i]);
  EXPECT_EQ(CalW[62], 253);
  EXPECT_EQ(CalW[63], 254);
  EXPECT_EQ(CalW[64], 255);
  const int calW2[] = {0, 23, 45, 66};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vrn7::img::CalW2[i], calW2[i]);
  const int tone[] = {0, 1, 1, 2, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(vrn7::img::TONE_WCMY_R[i], tone[i]);
  EXPECT_EQ(vrn7::img::TONE_WCMY_R[254], 254);
  EXPECT_EQ(vrn7::img::TONE_WCMY_R[255], 255);
  // Both tables must start with three entries of 255, so the smallest index values leave the paper
  // at full brightness.
  for (const unsigned char* t : {ViewerColorTable, vrn7::img::ViewerColorTableHR}) {
    EXPECT_EQ(t[0], 255);  // no ink prints nothing
    EXPECT_EQ(t[1], 255);
    EXPECT_EQ(t[2], 255);
  }
}

}  // namespace
