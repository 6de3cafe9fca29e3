// The value texts every pane writes: what a control shows from a value and captures from it.
#pragma once

#include <string>
#include <string_view>

namespace vrn7::pde {

struct Rgb {
  double red = 0, green = 0, blue = 0;  // 0..1, sRGB
};

bool isTrueText(std::string_view v);   // "On", "Yes", "True", any case
bool isFalseText(std::string_view v);  // "Off", "No", "False", any case
std::string booleanText(bool on);      // "True" / "False"
// A slider position rounded half away from zero.
std::string sliderText(double position);
// Leading decimal integer of a text (0 when there is none), as the slider shows a value.
long integerOfText(std::string_view v);
// Decimal text of 0x00BBGGRR.
std::string colorText(const Rgb& c);
Rgb colorOfText(std::string_view v);
// "RRGGBB" of a colour value text.
std::string hexColorText(std::string_view v);

}  // namespace vrn7::pde
