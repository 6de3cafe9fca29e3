// Machine pane: the colour balances an ink set prints, and unidirectional printing.
#include "panes.h"

namespace vrn7::pde {
namespace {

const std::vector<KeyControls> kKeys = {
    {"SvCyanBalance", "sliderCyan", "labelCyan", "textCyan"},
    {"SvMagentaBalance", "sliderMagenta", "labelMagenta", "textMagenta"},
    {"SvYellowBalance", "sliderYellow", "labelYellow", "textYellow"},
    {"SvBlackBalance", "sliderBlack", "labelBlack", "textBlack"},
    {"SvUniDirection", "checkUniDirection", "", ""},
};

}  // namespace

MachineSetting::MachineSetting(PaneHost& host, const Strings& strings)
    : PaneBase("VRN7MachineSetting", host, strings, kKeys) {}

void MachineSetting::resoreValues() {
  PaneBase::resoreValues();
  const std::string ink = getSetting("SvInk");
  bColor_ = ink != "WhiteOnly";
  bMono_ = ink == "BlackOnly";
}

void MachineSetting::constrainControls() {
  for (const char* k : {"SvCyanBalance", "SvMagentaBalance", "SvYellowBalance"}) enableRow(k, bColor_ && !bMono_);
  enableRow("SvBlackBalance", bColor_);
}

Summary MachineSetting::summaryInfo() {
  Summary s = PaneBase::summaryInfo();
  if (getSetting("SvInk") == "WhiteOnly")
    for (const char* k : {"SvCyanBalance", "SvMagentaBalance", "SvYellowBalance", "SvBlackBalance"})
      s.remove(optionTitle(k));
  return s;
}

}  // namespace vrn7::pde
