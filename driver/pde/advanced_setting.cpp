// Advanced pane: the transparent colour ("False" or the colour's value text), the minimum white's
// normal and special ranges, and which rows the ink set prints.
#include "job_options.h"
#include "option.h"
#include "pane_options.h"
#include "panes.h"
#include "value_text.h"

namespace vrn7::pde {
namespace {

const std::vector<KeyControls> kKeys = {
    {"SvTransparent", "checkTransparent", "", ""},
    {"SvTolerance", "sliderTolerance", "labelTolerance", "textTolerance"},
    {"SvMinWhite", "sliderMinWhite", "labelMinWhite", "textMinWhite"},
    {"SvChoke", "sliderChoke", "labelChoke", "textChoke"},
    {"SvSaturation", "sliderSaturation", "labelSaturation", "textSaturation"},
    {"SvBrightness", "sliderBrightness", "labelBrightness", "textBrightness"},
    {"SvContrast", "sliderContrast", "labelContrast", "textContrast"},
};

// The normal column's top; the special column reaches the check's limit.
constexpr int kNormalMax = 2;
constexpr int kColumnNormal = 0, kColumnSpecial = 1;

}  // namespace

AdvancedSetting::AdvancedSetting(PaneHost& host, const Strings& strings, int setupMode)
    : PaneBase("VRN7AdvancedSetting", host, strings, kKeys), setupMode_(setupMode) {
  addOutlets({"colorTransparent", "matrixMinWhite", "matrixMinWhite_0", "matrixMinWhite_1"});
}

void AdvancedSetting::initializeControls() {
  PaneBase::initializeControls();
  ctl("checkTransparent").title = optionTitle("SvTransparent") + ":";
  ctl("matrixMinWhite_0").title = strings_.text("NORMAL");
  ctl("matrixMinWhite_1").title = strings_.text("SPECIAL");
  // What the check takes from a white-and-colour job under this setup mode.
  _VRN7_OPTION job{};
  job.inkSet = printapi::kInkWhiteColor;
  if (const printapi::OptionLimit* limit = printapi::limitFor(printapi::kMinWhiteKey, job, setupMode_)) {
    minWhiteMin_ = static_cast<int>(limit->min);
    minWhiteSpecialMax_ = static_cast<int>(limit->max);
  }
  const long m = IntegerOfText(getSetting("SvMinWhite"));
  minWhiteColumn_ = m > kNormalMax ? kColumnSpecial : kColumnNormal;
  minWhiteMax_ = minWhiteColumn_ == kColumnSpecial ? minWhiteSpecialMax_ : kNormalMax;
}

void AdvancedSetting::selectMinWhite(int column) {
  minWhiteColumn_ = column == kColumnSpecial ? kColumnSpecial : kColumnNormal;
  show("SvMinWhite", "1");
  valueChanged("sliderMinWhite", "1");
  minWhiteMax_ = minWhiteColumn_ == kColumnSpecial ? minWhiteSpecialMax_ : kNormalMax;
}

std::optional<SliderRange> AdvancedSetting::sliderRange(const std::string& key) const {
  if (key == "SvMinWhite") return SliderRange{minWhiteMin_, minWhiteMax_};
  return PaneBase::sliderRange(key);
}

void AdvancedSetting::resoreValues() {
  PaneBase::resoreValues();
  const std::string ink = getSetting("SvInk");
  bColor_ = ink != "WhiteOnly";
  bWhite_ = ink == "WhiteOnly" || ink == "WhiteColor";
  bBlackTs_ = IsTrueText(getSetting("SvMaterialBlack"));
  // What the check box and the colour well show of the stored value.
  const std::string& t = value("SvTransparent");
  transparentOn_ = !IsFalseText(t);
  if (transparentOn_) colorWell_ = ColorText(ColorOfText(t));
}

void AdvancedSetting::valueChanged(const std::string& control, const std::string& value) {
  PaneBase::valueChanged(control, value);
  if (control == "checkTransparent" || control == "colorTransparent") {
    if (control == "checkTransparent") transparentOn_ = IsTrueText(value);
    else colorWell_ = value;
    show("SvTransparent", transparentOn_ ? colorWell_ : "False");
    constrainControls();
  }
}

void AdvancedSetting::constrainControls() {
  ctl("checkTransparent").visible = bWhite_;
  ctl("colorTransparent").visible = bWhite_;
  showRow("SvTolerance", bWhite_);
  const bool whiteColor = bWhite_ && bColor_;
  showRow("SvMinWhite", whiteColor);
  ctl("matrixMinWhite").visible = whiteColor;
  showRow("SvChoke", whiteColor);
  const bool transparent = !IsFalseText(value("SvTransparent"));
  ctl("colorTransparent").enabled = transparent;
  enableRow("SvTolerance", transparent);
  enableRow("SvMinWhite", !bBlackTs_);
  ctl("matrixMinWhite").enabled = !bBlackTs_;
}

Summary AdvancedSetting::summaryInfo() {
  Summary s = PaneBase::summaryInfo();
  const std::string title = optionTitle("SvTransparent");
  const std::string& t = value("SvTransparent");
  if (!IsFalseText(t) && s.value(title)) s.values[title] = HexColorText(t);
  const std::string ink = getSetting("SvInk");
  std::vector<const char*> gone;
  if (ink == "WhiteOnly") gone = {"SvMinWhite", "SvChoke"};
  else if (ink != "WhiteColor") gone = {"SvTransparent", "SvTolerance", "SvMinWhite", "SvChoke"};
  for (const char* k : gone) s.remove(optionTitle(k));
  return s;
}

}  // namespace vrn7::pde
