// A sheet over an in-memory content view, with every service faked: page-set tests show their
// page set with show(), press the window's buttons and read what went to the callback.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fake_layout.h"
#include "fake_services.h"
#include "wizard_sheet.h"

namespace vrn7::wizard::testing {

// Makes a FakeLayout per page set with the tab count given for its layout name.
class FakeContentView : public ContentView {
 public:
  std::map<std::string, int> tabs;  // layout name -> pages; missing: 1
  std::vector<std::string> events;  // "make NAME", "add NAME", "remove NAME"
  std::vector<ui::Layout*> shown;

  std::unique_ptr<ui::Layout> makeLayout(const NSWizardPages& pages) override {
    auto it = tabs.find(pages.layoutName());
    auto layout = std::make_unique<ui::testing::FakeLayout>(it == tabs.end() ? 1 : it->second);
    names_[layout.get()] = pages.layoutName();
    events.push_back("make " + pages.layoutName());
    return layout;
  }
  void addSubview(ui::Layout& layout) override {
    events.push_back("add " + names_[&layout]);
    shown.push_back(&layout);
  }
  void removeSubview(ui::Layout& layout) override {
    events.push_back("remove " + names_[&layout]);
    std::erase(shown, &layout);
  }

 private:
  std::map<const ui::Layout*, std::string> names_;
};

struct WizardHarness {
  explicit WizardHarness(AppKind app = AppKind::Mainte)
      : sheet(
            view, [this](int v) { values.push_back(v); }, app, fakes.services()) {}

  void show(std::shared_ptr<NSWizardPages> pages) { sheet.setPages(std::move(pages)); }
  static ui::testing::FakeLayout& layoutOf(const NSWizardPages& pages) {
    return static_cast<ui::testing::FakeLayout&>(pages.layout());
  }
  int lastValue() const { return values.empty() ? -1000 : values.back(); }

  ui::testing::FakeServices fakes;
  FakeContentView view;
  std::vector<int> values;  // every runCallback value, in order
  NSWizardSheet sheet;
};

}  // namespace vrn7::wizard::testing
