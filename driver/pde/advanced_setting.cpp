// Advanced pane: the transparent colour ("False" or the colour's value text), the minimum white's
// normal and special ranges, and which rows the ink set prints.
#include "job_options.h"
#include "option.h"
#include "pane_options.h"
#include "panes.h"
#include "value_text.h"

namespace vrn7::pde {
namespace {

// An empty label makes initializeControls put the option's title on the check box itself. The
// order here is also the order of the rows in the summary.
const std::vector<KeyControls> kKeys = {
    {printapi::kTransparentKey, "checkTransparent", "", ""},
    {printapi::kToleranceKey, "sliderTolerance", "labelTolerance", "textTolerance"},
    {printapi::kMinWhiteKey, "sliderMinWhite", "labelMinWhite", "textMinWhite"},
    {printapi::kChokeKey, "sliderChoke", "labelChoke", "textChoke"},
    {printapi::kSaturationKey, "sliderSaturation", "labelSaturation", "textSaturation"},
    {printapi::kBrightnessKey, "sliderBrightness", "labelBrightness", "textBrightness"},
    {printapi::kContrastKey, "sliderContrast", "labelContrast", "textContrast"},
};

// The normal column's top; the special column reaches the check's limit.
constexpr int kNormalMax = 2;
constexpr int kColumnNormal = 0, kColumnSpecial = 1;

}  // namespace

AdvancedSetting::AdvancedSetting(PaneHost& host, const Strings& strings, int setupMode)
    : PaneBase("VRN7AdvancedSetting", host, strings, kKeys), setupMode_(setupMode) {
  // These outlets belong to no key in the table, so outlets() would not list them otherwise.
  addOutlets({"colorTransparent", "matrixMinWhite", "matrixMinWhite_0", "matrixMinWhite_1"});
}

void AdvancedSetting::initializeControls() {
  PaneBase::initializeControls();
  ctl("checkTransparent").title = optionTitle(printapi::kTransparentKey) + ":";
  ctl("matrixMinWhite_0").title = strings_.text("NORMAL");
  ctl("matrixMinWhite_1").title = strings_.text("SPECIAL");
  // What the check takes from a white-and-colour job under this setup mode.
  _VRN7_OPTION job{};
  job.inkSet = printapi::kInkWhiteColor;
  if (const printapi::OptionLimit* limit = printapi::limitFor(printapi::kMinWhiteKey, job, setupMode_)) {
    minWhiteMin_ = static_cast<int>(limit->min);
    minWhiteSpecialMax_ = static_cast<int>(limit->max);
  }
  // The column is not stored but derived from the value: a stored 2 selects the normal column with
  // a top of 2, a stored 3 the special column with the limit's top.
  const long m = integerOfText(getSetting(printapi::kMinWhiteKey));
  minWhiteColumn_ = m > kNormalMax ? kColumnSpecial : kColumnNormal;
  minWhiteMax_ = minWhiteColumn_ == kColumnSpecial ? minWhiteSpecialMax_ : kNormalMax;
}

// Switching column starts again from 1, a value at or below the top of the normal column, so a
// special value such as 5 does not survive a move to the normal column.
void AdvancedSetting::selectMinWhite(int column) {
  minWhiteColumn_ = column == kColumnSpecial ? kColumnSpecial : kColumnNormal;
  show(printapi::kMinWhiteKey, "1");
  valueChanged("sliderMinWhite", "1");
  minWhiteMax_ = minWhiteColumn_ == kColumnSpecial ? minWhiteSpecialMax_ : kNormalMax;
}

std::optional<SliderRange> AdvancedSetting::sliderRange(const std::string& key) const {
  if (key == printapi::kMinWhiteKey) return SliderRange{minWhiteMin_, minWhiteMax_};
  return PaneBase::sliderRange(key);
}

void AdvancedSetting::resoreValues() {
  PaneBase::resoreValues();
  // Ink set and material black belong to other panes. They are read with getSetting because
  // value() knows only this pane's own keys and returns an empty text for others.
  const int ink = choiceIndex(choices::kInk, getSetting(printapi::kInkKey));
  bColor_ = ink != printapi::kInkWhiteOnly;
  bWhite_ = ink == printapi::kInkWhiteOnly || ink == printapi::kInkWhiteColor;
  bBlackTs_ = isTrueText(getSetting(printapi::kMaterialBlackKey));
  // What the check box and the colour well show of the stored value.
  const std::string& t = value(printapi::kTransparentKey);
  // Any text that is not false counts as a colour. While the option is off the well keeps its
  // former colour, so switching it on again has one to offer.
  transparentOn_ = !isFalseText(t);
  if (transparentOn_) colorWell_ = colorText(colorOfText(t));
}

// The check box and the colour well share one stored value. The base class first files the check
// box's own text under the key, so the text must then be replaced by the well's colour or "False",
// and the constraints run a second time on that final value. A colour picked while the box is off
// is only remembered in colorWell_.
void AdvancedSetting::valueChanged(const std::string& control, const std::string& value) {
  PaneBase::valueChanged(control, value);
  if (control == "checkTransparent" || control == "colorTransparent") {
    if (control == "checkTransparent")
      transparentOn_ = isTrueText(value);
    else
      colorWell_ = value;
    show(printapi::kTransparentKey, transparentOn_ ? colorWell_ : "False");
    constrainControls();
  }
}

// The ink set decides which rows are visible, the current values which are enabled. A white-only
// job shows the transparent colour and tolerance but neither minimum white nor choke; a
// white-and-colour job shows all four, with minimum white disabled while material black is on.
void AdvancedSetting::constrainControls() {
  ctl("checkTransparent").visible = bWhite_;
  ctl("colorTransparent").visible = bWhite_;
  showRow(printapi::kToleranceKey, bWhite_);
  const bool whiteColor = bWhite_ && bColor_;
  showRow(printapi::kMinWhiteKey, whiteColor);
  ctl("matrixMinWhite").visible = whiteColor;
  showRow(printapi::kChokeKey, whiteColor);
  const bool transparent = !isFalseText(value(printapi::kTransparentKey));
  ctl("colorTransparent").enabled = transparent;
  enableRow(printapi::kToleranceKey, transparent);
  enableRow(printapi::kMinWhiteKey, !bBlackTs_);
  ctl("matrixMinWhite").enabled = !bBlackTs_;
}

Summary AdvancedSetting::summaryInfo() {
  Summary s = PaneBase::summaryInfo();
  const std::string title = optionTitle(printapi::kTransparentKey);
  const std::string& t = value(printapi::kTransparentKey);
  // The title is looked up first, since assigning to the map would otherwise add a value whose
  // title is missing from the summary's order.
  if (!isFalseText(t) && s.value(title)) s.values[title] = hexColorText(t);
  const int ink = choiceIndex(choices::kInk, getSetting(printapi::kInkKey));
  // Drops the same rows that constrainControls hides, judged from the stored ink set rather than
  // the cached flags.
  std::vector<const char*> gone;
  if (ink == printapi::kInkWhiteOnly)
    gone = {printapi::kMinWhiteKey, printapi::kChokeKey};
  else if (ink != printapi::kInkWhiteColor)
    gone = {printapi::kTransparentKey, printapi::kToleranceKey, printapi::kMinWhiteKey, printapi::kChokeKey};
  for (const char* k : gone) s.remove(optionTitle(k));
  return s;
}

}  // namespace vrn7::pde
