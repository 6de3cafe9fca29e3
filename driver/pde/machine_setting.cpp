// Machine pane: the colour balances an ink set prints, and unidirectional printing.
#include "job_options.h"
#include "pane_options.h"
#include "panes.h"

namespace vrn7::pde {
namespace {

const std::vector<KeyControls> kKeys = {
    {printapi::kCyanBalanceKey, "sliderCyan", "labelCyan", "textCyan"},
    {printapi::kMagentaBalanceKey, "sliderMagenta", "labelMagenta", "textMagenta"},
    {printapi::kYellowBalanceKey, "sliderYellow", "labelYellow", "textYellow"},
    {printapi::kBlackBalanceKey, "sliderBlack", "labelBlack", "textBlack"},
    {printapi::kUniDirectionKey, "checkUniDirection", "", ""},
};

}  // namespace

MachineSetting::MachineSetting(PaneHost& host, const Strings& strings)
    : PaneBase("VRN7MachineSetting", host, strings, kKeys) {}

// The ink set is not one of this pane's keys, so it is read from the settings and cached here; a
// new choice takes effect at the next restore.
void MachineSetting::resoreValues() {
  PaneBase::resoreValues();
  const int ink = choiceIndex(choices::kInk, getSetting(printapi::kInkKey));
  bColor_ = ink != printapi::kInkWhiteOnly;
  bMono_ = ink == printapi::kInkBlackOnly;
}

void MachineSetting::constrainControls() {
  // Rows are disabled, not hidden. A black-only job leaves just the black balance usable, and a
  // white-only job leaves none.
  for (const char* k : {printapi::kCyanBalanceKey, printapi::kMagentaBalanceKey, printapi::kYellowBalanceKey})
    enableRow(k, bColor_ && !bMono_);
  enableRow(printapi::kBlackBalanceKey, bColor_);
}

Summary MachineSetting::summaryInfo() {
  Summary s = PaneBase::summaryInfo();
  // Only white-only jobs lose the balances here. A black-only job still lists cyan, magenta and
  // yellow, although the pane disables them.
  if (choiceIndex(choices::kInk, getSetting(printapi::kInkKey)) == printapi::kInkWhiteOnly)
    for (const char* k : {printapi::kCyanBalanceKey, printapi::kMagentaBalanceKey, printapi::kYellowBalanceKey,
                          printapi::kBlackBalanceKey})
      s.remove(optionTitle(k));
  return s;
}

}  // namespace vrn7::pde
