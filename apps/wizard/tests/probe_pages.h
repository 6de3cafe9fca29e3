// A page set that logs each hook it gets and can refuse to leave a page.
#pragma once

#include <string>
#include <vector>

#include "wizard_pages.h"

namespace vrn7::wizard::testing {

// The tests compare the whole log, so its order counts as much as its entries. Button presses and
// layout actions add nothing to it; onAction writes to actions instead.
class ProbePages : public NSWizardPages {
 public:
  explicit ProbePages(std::string name = "ProbePages") : name_(std::move(name)) {}

  std::vector<std::string> log;
  bool refuseStop = false;
  bool menuDriven = false;
  std::vector<std::string> actions;

  std::string layoutName() const override { return name_; }
  void viewDidLoad() override {
    log.push_back("load");
    // The entry goes in before the base call, which runs setLanguage and startPage, so a first
    // show logs load, language, start 0 in that order.
    NSWizardPages::viewDidLoad();
  }
  void viewWillAppear() override { log.push_back("appear"); }
  void setLanguage() override {
    log.push_back("language");
    localize("label1Title", "IDS_PROBE_TITLE");
  }
  void startPage(int page) override { log.push_back("start " + std::to_string(page)); }
  bool stopPage(int page) override {
    log.push_back("stop " + std::to_string(page));
    // The call is logged even when refused, so a refusal shows up as a stop entry with no start
    // after it.
    return !refuseStop;
  }
  void adjustWizardButton() override {
    log.push_back("adjust");
    // One entry in either mode; which mask was sent shows only in the values the callback got.
    menuDriven ? adjustWizardButtonEx() : NSWizardPages::adjustWizardButton();
  }
  void actionWizardButton(int button, int page) override {
    menuDriven ? actionWizardButtonEx(button, page) : NSWizardPages::actionWizardButton(button, page);
  }
  void onAction(std::string_view action, std::string_view sender) override {
    actions.push_back(std::string(action) + " from " + std::string(sender));
  }

  using NSWizardPages::localize;
  using NSWizardPages::localizeFormat;
  using NSWizardPages::localizeImage;

 private:
  std::string name_;
};

}  // namespace vrn7::wizard::testing
