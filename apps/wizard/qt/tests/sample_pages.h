// A two-page page set for the window tests: page 1 refuses Next until its box is ticked,
// page 2 answers a button of its own.
#pragma once

#include "wizard_pages.h"
#include "wizard_sheet.h"

namespace vrn7::wizardqt::testing {

class SamplePages : public wizard::NSWizardPages {
 public:
  int stops = 0;

  std::string layoutName() const override { return "SamplePages"; }
  void setLanguage() override {
    localize("label1Title", "IDS_SAMPLE1_TITLE");
    localize("label1Message", "IDS_SAMPLE1_MESSAGE", "IDS_SAMPLE1_NOTE");
    localize("check1Ready", "IDS_SAMPLE1_READY");
    localize("label2Title", "IDS_SAMPLE2_TITLE");
    localize("label2Message", "IDS_SAMPLE2_MESSAGE");
    localize("button2Hello", "IDS_SAMPLE2_HELLO");
  }
  bool stopPage(int page) override {
    ++stops;
    if (page == 0 && !layout().isChecked("check1Ready")) {
      sheet()->services().alerts.show({ui::AlertStyle::Warning, text("IDS_SAMPLE1_NOT_READY"), "", {}});
      return false;
    }
    return true;
  }
  void onAction(std::string_view action, std::string_view) override {
    if (action == "pushHello") localizeFormat("label2Answer", "IDS_SAMPLE2_ANSWER", page() + 1);
  }
};

}  // namespace vrn7::wizardqt::testing
