// CRSpdPages: the printer's carriage speed adjustment after a head replacement, steps 6 and 7
// of the chain. Next on page 0 runs the adjustment (a failure keeps page 0); Next on page 1
// hands over to the V-rating and head serial page set.
#pragma once

#include <string>

#include "wizard_pages.h"

namespace vrn7::headreplace {

inline constexpr int kCRSpdPageCount = 2;

class CRSpdPages : public wizard::NSWizardPages {
 public:
  std::string layoutName() const override { return "CRSpdPages"; }
  void setLanguage() override;
  bool stopPage(int page) override;
  void adjustWizardButton() override;
  void actionWizardButton(int button, int page) override;

 private:
  bool stopPage1();
};

}  // namespace vrn7::headreplace
