// TimePages: the printer's clock set to the computer's time. Page 0 shows the computer's clock,
// ticking, and sets the printer's clock when Next is pressed; page 1 confirms.
#pragma once

#include <memory>
#include <string>

#include "clock_display.h"
#include "wizard_pages.h"

namespace vrn7::mainte {

class TimePages : public wizard::NSWizardPages {
 public:
  std::string layoutName() const override { return "TimePages"; }
  void setLanguage() override;
  void startPage(int page) override;
  bool stopPage(int page) override;
  void adjustWizardButton() override { adjustWizardButtonEx(); }
  void actionWizardButton(int button, int page) override { actionWizardButtonEx(button, page); }

  bool ticking() const { return clock_ && clock_->running(); }

 private:
  void startPage1();
  bool stopPage1();
  ClockDisplay& clock();

  std::unique_ptr<ClockDisplay> clock_;  // made on first use: it needs the sheet's services
};

}  // namespace vrn7::mainte
