// A sheet with a named printer over the fake library, the test jobs as resources, and helpers
// to read what reached the printer and the alerts.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printer_ops.h"
#include "wizard_harness.h"

namespace vrn7::wizard::testing {

using ui::testing::ZdbidiCall;
using ui::testing::ZdbidiReply;

class PagesFixture : public ::testing::Test {
 protected:
  PagesFixture() {
    SheetState::shared() = SheetState{};
    auto p = std::make_shared<ui::Printer>();
    p->queue = "vrn7_net";
    p->name = "Press";
    state().printer = p;
    for (const char* j : {kJobSetPosShirt, kJobSetPosPaper, kJobPlatenFeeding, kJobFeedPattern1})
      h.fakes.resources.files[std::string(j) + ".svq7"] = std::vector<uint8_t>(j, j + std::strlen(j));
    h.view.tabs = {{"VRatePages", 3}, {"FeedPages", 9}, {"PosPages", 6}};
  }
  ~PagesFixture() override { SheetState::shared() = SheetState{}; }

  static SheetState& state() { return SheetState::shared(); }
  ui::testing::FakeLayout& layout(const NSWizardPages& p) { return WizardHarness::layoutOf(p); }

  std::vector<ZdbidiCall> ops() { return h.fakes.zdbidi.operations(); }
  // The test jobs sent, by name.
  std::vector<std::string> jobs() const {
    std::vector<std::string> out;
    for (const auto& s : h.fakes.printSystem.sent) out.emplace_back(s.bytes.begin(), s.bytes.end());
    return out;
  }
  // "Error code : N" of every alert shown, in order.
  std::vector<std::string> alerts() const {
    std::vector<std::string> out;
    for (const auto& a : h.fakes.alerts.shown) out.push_back(a.alert.informative);
    return out;
  }
  void clear() {
    h.fakes.zdbidi.clearCalls();
    h.fakes.printSystem.sent.clear();
    h.fakes.alerts.shown.clear();
    h.values.clear();
  }
  void next() { h.sheet.actionNextButton(); }
  void back() { h.sheet.actionBackButton(); }

  WizardHarness h;
};

}  // namespace vrn7::wizard::testing
