// Main pane: white ink sets print only at 1200 dpi; 600 dpi exists only when the driver settings
// allow it, and comes back when a colour-only set is chosen again after a white one.
#include "settings_plist.h"
#include "option.h"
#include "pane_options.h"
#include "panes.h"
#include "value_text.h"

namespace vrn7::pde {
namespace {

const std::vector<KeyControls> kKeys = {
    {printapi::kMachineModeKey, "popupMachineMode", "labelMachineMode", ""},
    {printapi::kInkKey, "popupInk", "labelInk", ""},
    {printapi::kEcoModeKey, "matrixEcoMode", "labelEcoMode", ""},
    {printapi::kResolutionKey, "matrixResolution", "labelResolution", ""},
};
constexpr const char* kCell600 = "matrixResolution_1";

}  // namespace

MainSetting::MainSetting(PaneHost& host, const Strings& strings, int setupMode)
    : PaneBase("VRN7MainSetting", host, strings, kKeys), setupMode_(setupMode) {
  // The two cells are parts of the resolution matrix and have no key of their own, so the table
  // cannot name them.
  addOutlets({"matrixResolution_0", kCell600});
}

void MainSetting::initializeControls() {
  PaneBase::initializeControls();
  // One bit of the setup mode decides this; the other bits have no say here.
  has600_ = (setupMode_ & kSetupMode600ForSingleInk) != 0;
  if (has600_)
    ctl(kCell600).title = strings_.text("600DPI");
  else
    ctl(kCell600).visible = false;
}

void MainSetting::resoreValues() {
  PaneBase::resoreValues();
  // Remembers whether 1200 dpi was the restored choice, so the first pass through
  // constrainControls does not put 600 dpi in its place.
  b1200old_ = value(printapi::kResolutionKey) == printapi::choices::kResolution[printapi::kResolution1200];
}

void MainSetting::constrainControls() {
  // Uses the pane's current value, not the stored setting, so a choice in the ink popup acts at
  // once, before anything is saved.
  const int ink = choiceIndex(choices::kInk, value(printapi::kInkKey));
  const bool white = ink == printapi::kInkWhiteOnly || ink == printapi::kInkWhiteColor;
  if (has600_) {
    ControlState& cell = ctl(kCell600);
    // The cell's enabled flag still holds the state from the previous call, so each branch runs
    // only when the ink set crosses between white and not white. Starting at 600, choosing white
    // stores false in b1200old_ and shows 1200; choosing colour then finds the cell disabled and
    // shows 600.
    if (!white && !cell.enabled) {
      if (!b1200old_) show(printapi::kResolutionKey, printapi::choices::kResolution[printapi::kResolution600]);
    } else if (white && cell.enabled) {
      // Taken from the current value each time, so 600 -> white -> colour returns to 600.
      b1200old_ = value(printapi::kResolutionKey) == printapi::choices::kResolution[printapi::kResolution1200];
      show(printapi::kResolutionKey, printapi::choices::kResolution[printapi::kResolution1200]);
    }
    // Must come after the branches above, which compare the new ink set with the old flag.
    cell.enabled = !white;
  }
  const bool eco = ink == printapi::kInkWhiteColor;
  ctl("labelEcoMode").visible = eco;
  ctl("matrixEcoMode").visible = eco;
}

Summary MainSetting::summaryInfo() {
  Summary s = PaneBase::summaryInfo();
  const std::string title = optionTitle(printapi::kEcoModeKey);
  // Eco mode is listed just for white-and-colour jobs, as in the pane. Its value is worded as a
  // mode instead of the ON or OFF that the base class gives.
  if (choiceIndex(choices::kInk, getSetting(printapi::kInkKey)) == printapi::kInkWhiteColor) {
    if (s.value(title))
      s.values[title] = strings_.text(isTrueText(value(printapi::kEcoModeKey)) ? "ECOMODE" : "NORMAL");
  } else {
    s.remove(title);
  }
  return s;
}

std::vector<std::unique_ptr<PaneBase>> makePanes(PaneHost& host, const Strings& strings, int setupMode) {
  std::vector<std::unique_ptr<PaneBase>> panes;
  panes.push_back(std::make_unique<MainSetting>(host, strings, setupMode));
  panes.push_back(std::make_unique<InkSetting>(host, strings));
  panes.push_back(std::make_unique<AdvancedSetting>(host, strings, setupMode));
  panes.push_back(std::make_unique<MachineSetting>(host, strings));
  return panes;
}

// Takes the setup mode from the driver settings; the overload above lets a caller pass one
// instead.
std::vector<std::unique_ptr<PaneBase>> makePanes(PaneHost& host, const Strings& strings) {
  return makePanes(host, strings, GetCustomMode());
}

}  // namespace vrn7::pde
