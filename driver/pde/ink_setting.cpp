// Ink pane: which rows an ink set uses, the highlight clamp without divide, material black
// resetting the mask, and the whiteness and print-time read-outs.
#include <cstdio>

#include "job_options.h"
#include "option.h"
#include "option_convert.h"
#include "pane_options.h"
#include "panes.h"
#include "value_text.h"

namespace vrn7::pde {
namespace {

// The two read-outs name the same outlet as control and as field; outlets() lists such a name
// once.
const std::vector<KeyControls> kKeys = {
    {printapi::kVolumeInkKey, "sliderInkVolume", "labelInkVolume", "textInkVolume"},
    {printapi::kDoublePrintKey, "sliderDoublePrint", "labelDoublePrint", "textDoublePrint"},
    {printapi::kHighlightKey, "sliderHighlight", "labelHighlight", "textHighlight"},
    {printapi::kMaskKey, "sliderMask", "labelMask", "textMask"},
    {printapi::kPrintTimeKey, "textPrintTime", "labelPrintTime", "textPrintTime"},
    {printapi::kWhitenessKey, "textWhiteness", "labelWhiteness", "textWhiteness"},
    {printapi::kDivideKey, "checkDivide", "", ""},
    {printapi::kDivideSpanKey, "sliderDivide", "labelDivide", "textDivide"},
    {printapi::kPauseKey, "checkPause", "", ""},
    {printapi::kPauseSpanKey, "sliderPause", "labelPause", "textPause"},
    {printapi::kMaterialBlackKey, "checkMaterialBlack", "", ""},
    {printapi::kMultiplePassKey, "checkMultiplePass", "", ""},
};

// Number of highlight steps in a row of the print-time table; getPrintTime checks its index
// against it, so both must change together.
constexpr int kHighlightCount = 14;
constexpr const char* kMaskAfterMaterialBlack = "3";

// The pane's print-time table for "VRN746", [resolution 0 600 dpi, 1 1200 dpi][highlight].
constexpr int kPrintTime[2][kHighlightCount] = {
    {2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6},
    {4, 4, 4, 4, 4, 4, 5, 5, 6, 6, 8, 8, 8, 8},
};
// By the record's value: 0 600 dpi, 1 1200 dpi.
constexpr std::string_view kResolutionIndex[] = {printapi::choices::kResolution[printapi::kResolution600],
                                                 printapi::choices::kResolution[printapi::kResolution1200]};
constexpr const char* kNoReadOut = "-";

// The highest highlight the check takes without divide.
int highlightWithoutDivide() {
  // All fields but the ink set are zero, so the limit is the one for a job without divide. If no
  // limit is found the result is 0, which would clamp every positive highlight.
  _VRN7_OPTION job{};
  job.inkSet = printapi::kInkWhiteColor;
  const printapi::OptionLimit* limit = printapi::limitFor(printapi::kHighlightKey, job, 0);
  return limit ? static_cast<int>(limit->max) : 0;
}

}  // namespace

InkSetting::InkSetting(PaneHost& host, const Strings& strings) : PaneBase("VRN7InkSetting", host, strings, kKeys) {}

int InkSetting::getWhiteness(int highlight) { return GetWhiteness(highlight, 0); }

// Returns -1 where there is no time to show. Ink sets without white skip the table and pass entry
// 0 on to printTimeOfEntry. With white, divide always takes column 0: at 1200 dpi highlight 8
// reads 6, but 4 with divide on.
int InkSetting::getPrintTime(int machine, int resolution, int ink, int highlight, bool multiple, bool divide,
                             bool pause) {
  if (resolution < 0 || resolution > 1) return -1;
  int entry = 0;
  if (ink == printapi::kInkWhiteOnly || ink == printapi::kInkWhiteColor) {
    const int h = divide ? 0 : highlight;
    // The table covers machine index 0 only, and this also rejects a highlight outside 0 to 13
    // before it is used as an index.
    if (machine != 0 || h < 0 || h >= kHighlightCount) return -1;
    entry = kPrintTime[resolution][h];
  }
  return printapi::printTimeOfEntry(entry, resolution, ink, multiple, divide, pause);
}

// The time counts quarters, and the number of decimals follows the remainder: 5 gives "x 1.25", 6
// gives "x 1.5" and 8 gives "x 2". A negative time gives the dash.
std::string InkSetting::printTimeText(int t) {
  if (t < 0) return kNoReadOut;
  char buf[32];
  const double x = t * 0.25;
  if (t % 2)
    std::snprintf(buf, sizeof buf, "x %4.2f", x);
  else if (t % 4)
    std::snprintf(buf, sizeof buf, "x %3.1f", x);
  else
    std::snprintf(buf, sizeof buf, "x %1.0f", x);
  return buf;
}

void InkSetting::initializeControls() {
  PaneBase::initializeControls();
  // Appending does not pile up when the pane is shown again, because the base class has just
  // assigned the title afresh.
  ctl("checkMaterialBlack").title += strings_.text("BLACKONLY");
}

// Applies the rules between rows before the base class stores the new value and runs the
// constraints, so the read-outs are computed from values that already agree. The mask is reset
// whether material black is switched on or off.
void InkSetting::valueChanged(const std::string& control, const std::string& value) {
  std::string v = value;
  if (control == "checkMaterialBlack") show(printapi::kMaskKey, kMaskAfterMaterialBlack);
  // The changed control's value is not stored yet, so it is taken from the argument and the other
  // one from the pane.
  const bool divide = isTrueText(control == "checkDivide" ? v : this->value(printapi::kDivideKey));
  const long highlight = integerOfText(control == "sliderHighlight" ? v : this->value(printapi::kHighlightKey));
  static const int highest = highlightWithoutDivide();
  if (!divide && highlight > highest) {
    const std::string clamped = std::to_string(highest);
    show(printapi::kHighlightKey, clamped);
    // The clamped text must also replace the argument, or the base class would store the slider's
    // original value over it. When divide is switched off instead, the argument is the check box's
    // text and stays as it is.
    if (control == "sliderHighlight") v = clamped;
  }
  PaneBase::valueChanged(control, v);
}

void InkSetting::constrainControls() {
  // Machine, ink set and resolution come from getSetting because this pane does not hold them; its
  // own rows are read with value(), which includes changes not saved yet.
  const int machine = choiceIndex(choices::kMachine, getSetting(printapi::kMachineModeKey));
  const int ink = choiceIndex(choices::kInk, getSetting(printapi::kInkKey));
  // This list puts 600 dpi first so that the index found fits the rows of kPrintTime.
  const int resolution = choiceIndex(kResolutionIndex, getSetting(printapi::kResolutionKey));
  const bool whiteOnly = ink == printapi::kInkWhiteOnly, whiteColor = ink == printapi::kInkWhiteColor;
  const bool white = whiteOnly || whiteColor;
  const int highlight = static_cast<int>(integerOfText(value(printapi::kHighlightKey)));
  const bool multiple = isTrueText(value(printapi::kMultiplePassKey));
  const bool divide = isTrueText(value(printapi::kDivideKey));
  const bool pause = isTrueText(value(printapi::kPauseKey));

  // Each row is set on every call, visible or not, so the result does not depend on the ink set
  // shown before.
  for (const char* k : {printapi::kVolumeInkKey, printapi::kDoublePrintKey}) showRow(k, !white);
  for (const char* k : {printapi::kHighlightKey, printapi::kMaskKey, printapi::kPrintTimeKey, printapi::kWhitenessKey,
                        printapi::kDivideKey, printapi::kDivideSpanKey})
    showRow(k, white);
  for (const char* k : {printapi::kPauseKey, printapi::kPauseSpanKey, printapi::kMaterialBlackKey})
    showRow(k, whiteColor);
  showRow(printapi::kMultiplePassKey, !whiteOnly);
  enableRow(printapi::kDivideSpanKey, divide);
  enableRow(printapi::kPauseSpanKey, pause);

  // The read-outs are recomputed on every restore and every change, since highlight, divide, pause
  // and multiple pass all feed them.
  const int whiteness = getWhiteness(highlight);
  if (whiteness < 0) {
    show(printapi::kWhitenessKey, kNoReadOut);
  } else {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d %%", whiteness);
    show(printapi::kWhitenessKey, buf);
  }
  show(printapi::kPrintTimeKey,
       printTimeText(getPrintTime(machine, resolution, ink, highlight, multiple, divide, pause)));
}

Summary InkSetting::summaryInfo() {
  Summary s = PaneBase::summaryInfo();
  const int ink = choiceIndex(choices::kInk, getSetting(printapi::kInkKey));
  // Mirrors the visibility rules of constrainControls, so the summary does not list a row that the
  // pane hides.
  std::vector<const char*> gone;
  if (ink == printapi::kInkWhiteOnly)
    gone = {printapi::kVolumeInkKey, printapi::kDoublePrintKey,   printapi::kPauseKey,
            printapi::kPauseSpanKey, printapi::kMaterialBlackKey, printapi::kMultiplePassKey};
  else if (ink == printapi::kInkWhiteColor)
    gone = {printapi::kVolumeInkKey, printapi::kDoublePrintKey};
  else
    gone = {printapi::kHighlightKey, printapi::kMaskKey,      printapi::kPrintTimeKey,
            printapi::kWhitenessKey, printapi::kDivideKey,    printapi::kDivideSpanKey,
            printapi::kPauseKey,     printapi::kPauseSpanKey, printapi::kMaterialBlackKey};
  for (const char* k : gone) s.remove(optionTitle(k));
  return s;
}

}  // namespace vrn7::pde
