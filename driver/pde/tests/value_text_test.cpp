// The value texts that travel between the panes, the saved options and the filter.
#include "value_text.h"

#include <gtest/gtest.h>

namespace vrn7::pde {
namespace {

TEST(ValueText, SliderRoundsHalfAwayFromZero) {
  struct Case {
    double position;
    const char* text;
  };
  // Half a unit is added away from zero and the rest cut off: -2.51 becomes -3.01 and then -3,
  // while 4.49 becomes 4.99 and then 4. -0.2 gives "0" and not "-0", as the text is made from an
  // integer.
  const Case cases[] = {{4.5, "5"},  {-4.5, "-5"}, {-0.2, "0"},   {0.0, "0"},  {0.49, "0"},
                        {4.49, "4"}, {-3.0, "-3"}, {-2.51, "-3"}, {12.0, "12"}};
  for (const auto& c : cases) EXPECT_EQ(sliderText(c.position), c.text) << c.position;
}

TEST(ValueText, TruthReadsThreeWordsEachWayAndSomeTextsNeither) {
  struct Case {
    const char* text;
    bool isTrue, isFalse;
  };
  // Texts such as "" and "255" are neither true nor false, so a caller cannot treat "not true" as
  // false. "Truee" shows that whole words are compared.
  const Case cases[] = {{"True", true, false},   {"yes", true, false}, {"ON", true, false}, {"False", false, true},
                        {"no", false, true},     {"oFf", false, true}, {"", false, false},  {"3", false, false},
                        {"Truee", false, false}, {"255", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(isTrueText(c.text), c.isTrue) << c.text;
    EXPECT_EQ(isFalseText(c.text), c.isFalse) << c.text;
  }
  EXPECT_EQ(booleanText(true), "True");
  EXPECT_EQ(booleanText(false), "False");
}

TEST(ValueText, ColoursAreDecimalBgrAndSummariesHexRgb) {
  struct Case {
    Rgb colour;
    const char* text;
    const char* hex;
  };
  // In the last case 0.999 * 255 is 254.745, cut to 254 (FE), and 0.5 * 255 is 127.5, cut to 127
  // (7F); 254 + 127 * 256 = 32766.
  const Case cases[] = {
      {{1, 0, 0}, "255", "FF0000"},
      {{0, 0, 1}, "16711680", "0000FF"},
      {{0, 1, 0}, "65280", "00FF00"},
      {{1, 1, 1}, "16777215", "FFFFFF"},
      {{0, 0, 0}, "0", "000000"},
      // Components are truncated, not rounded.
      {{0.999, 0.5, 0.0}, "32766", "FE7F00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colorText(c.colour), c.text);
    EXPECT_EQ(hexColorText(c.text), c.hex) << c.text;
  }
  const Rgb blue = colorOfText("16711680");
  EXPECT_EQ(blue.red, 0.0);
  EXPECT_EQ(blue.green, 0.0);
  EXPECT_EQ(blue.blue, 1.0);
  // As colorText truncates, dividing a byte by 255 and multiplying back must not land just below
  // it.
  EXPECT_EQ(colorText(colorOfText("1193046")), "1193046");  // 0x123456 survives the round trip
}

TEST(ValueText, IntegerOfTextTakesTheLeadingNumber) {
  EXPECT_EQ(integerOfText("-3"), -3);
  EXPECT_EQ(integerOfText(" 12"), 12);
  // Reading stops at the first character that is no digit.
  EXPECT_EQ(integerOfText("7 mm"), 7);
  EXPECT_EQ(integerOfText("x"), 0);
  EXPECT_EQ(integerOfText(""), 0);
  EXPECT_EQ(integerOfText("99999999999999999999999"), 0);  // too long for a long
}

}  // namespace
}  // namespace vrn7::pde
