/*
 * Reads the mode at load, where a missing sheet means maintenance, and turns numbers and selected
 * indexes into step captions, result-page visibility and pop-up titles.
 */
#include "mode_pages.h"

#include "printer_ops.h"
#include "wizard_sheet.h"

namespace vrn7::wizard {

void ModePages::viewDidLoad() {
  NSWizardPages::viewDidLoad();
  headReplace_ = sheet() ? sheet()->printer().state().replace : 0;
}

void ModePages::localizeSteps(int first, int last, int base) {
  // localizeSteps(2, 9, 14) puts 14 on label2Step and 21 on label9Step.
  for (int n = first; n <= last; ++n)
    localizeFormat("label" + std::to_string(n) + "Step", "IDS_STEP", base + n - first);
}

void ModePages::showAnswer(std::string_view matrix, std::string_view readjust, std::string_view note) {
  // With no answer (-1) both stay hidden.
  const int answer = layout().selectedIndex(matrix);
  layout().setHidden(readjust, answer != 1);
  layout().setHidden(note, answer != 0);
}

std::vector<std::string> signedEntries(int count, int neutral) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    const int v = neutral - i;
    out.push_back(v > 0 ? "+" + std::to_string(v) : std::to_string(v));
  }
  return out;
}

}  // namespace vrn7::wizard
