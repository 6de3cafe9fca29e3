// What the adjustment page sets share: the mode, read once from the sheet's head-replacement
// choice when the page set loads (0 maintenance, 1 to 3 head replacement), the running step
// captions of head-replacement mode, and the pieces of their pop-ups and result pages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wizard_pages.h"

namespace vrn7::wizard {

class ModePages : public NSWizardPages {
 public:
  void viewDidLoad() override;
  int headReplace() const { return headReplace_; }

 protected:
  bool replacing() const { return headReplace_ > 0; }
  // "IDS_STEP" with base, base + 1, ... on label<first>Step to label<last>Step.
  void localizeSteps(int first, int last, int base);
  // A result page's answer: Readjust only for No (column 1), the note only for Yes (column 0).
  void showAnswer(std::string_view matrix, std::string_view readjust, std::string_view note);

 private:
  int headReplace_ = 0;
};

// Pop-up titles of the values neutral, neutral - 1, ... ("+2", "+1", "0", "-1").
std::vector<std::string> signedEntries(int count, int neutral);

}  // namespace vrn7::wizard
