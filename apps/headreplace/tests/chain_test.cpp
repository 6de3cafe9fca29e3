// The whole head-replacement run through the application's delegate in demo mode, for each head
// choice: the step captions in order across every page set, each handing over to the next, no
// way back into a previous page set, and Finish ending the application.
#include <gtest/gtest.h>

#include "app_delegate.h"
#include "fire_pages.h"
#include "headreplace_pages.h"
#include "printer_ops.h"
#include "wizard_harness.h"

namespace vrn7::headreplace {
namespace {

using wizard::ButtonState;
using wizard::SheetState;

struct RecordingButtons : wizard::ButtonView {
  ButtonState last;
  void apply(const ButtonState& s) override { last = s; }
};

struct NoChecks : wizard::PrinterChecks {
  int isMainVersion(std::uint32_t) override { return 0; }
  int getAssign(std::uint8_t& a) override {
    a = 0;
    return 0;
  }
  void showAlert(int) override {}
};

// One page as the user met it.
struct Shown {
  std::string pages;
  int page;
  std::string step;
  bool back;
  std::string head;  // the V-rating page's head
};

class ChainTest : public ::testing::Test {
 protected:
  ChainTest() {
    SheetState::shared() = SheetState{};
    SheetState::shared().demoMode = true;
    view.tabs = {{"ReplacePages", kReplacePageCount},   {"CRSpdPages", 2}, {"VRatePages", 3},
                 {"FirePages", wizard::kFirePageCount}, {"FeedPages", 9},  {"PosPages", 6}};
    std::string why;
    std::string table = "\"IDS_STEP\" = \"Step %d\";\n";
    for (int i = 1; i <= 9; ++i) {
      const std::string n = std::to_string(i);
      table += "\"IDS_STEP" + n + "\" = \"Step " + n + "\";\n";
    }
    EXPECT_TRUE(fakes.strings.parse(table, &why)) << why;
  }
  ~ChainTest() override { SheetState::shared() = SheetState{}; }

  wizard::NSWizardPages* shown() const { return delegate.sheet()->pages(); }
  ui::testing::FakeLayout& layout() const { return wizard::testing::WizardHarness::layoutOf(*shown()); }
  // The step caption of the page shown: print position counts its outlets from 0.
  std::string step() const {
    const int p = shown()->page();
    const int n = shown()->layoutName() == "PosPages" ? p : p + 1;
    return layout().text("label" + std::to_string(n) + "Step");
  }
  // What a user does to go on: the head on page 1 of the head replacement, a good result on
  // the result pages (page 5 of firing, platen feed and print position).
  void answer(int choice) {
    const std::string name = shown()->layoutName();
    const int p = shown()->page();
    ui::testing::FakeLayout& l = layout();
    if (name == "ReplacePages" && p == 1) l.setSelectedIndex("matrix2Head", choice - 1);
    if ((name == "FirePages" || name == "FeedPages" || name == "PosPages") && p == 5) {
      const char* result = name == "PosPages" ? "matrix5Result" : "matrix6Result";
      l.setSelectedIndex(result, 0);
      l.trigger("selectResult", result);
    }
    fakes.mainQueue.flush();
  }

  // Runs the chain with Next (Finish once offered) until the application ends.
  std::vector<Shown> run(int choice) {
    delegate.applicationDidFinishLaunching();
    fakes.mainQueue.flush();
    std::vector<Shown> out;
    for (int guard = 0; guard < 80 && fakes.app.terminated == 0; ++guard) {
      answer(choice);
      out.push_back(
          {shown()->layoutName(), shown()->page(), step(), buttons.last.backEnabled, layout().text("label2Head")});
      if (buttons.last.finishShown && buttons.last.finishEnabled.value_or(true))
        delegate.pushFinish();
      else
        delegate.pushNext();
      fakes.mainQueue.flush();
    }
    return out;
  }

  ui::testing::FakeServices fakes;
  wizard::testing::FakeContentView view;
  RecordingButtons buttons;
  HeadReplaceFactory factory{{}, "en_US"};
  NoChecks checks;
  wizard::AppDelegate delegate{wizard::AppKind::HeadReplace, view, buttons, factory, checks, fakes.services()};
};

TEST_F(ChainTest, EveryHeadChoiceRunsTheWholeChain) {
  struct Case {
    int choice;
    int lastStep;
    std::vector<std::string> vrateHeads;
  };
  const std::vector<std::string> order = {"ReplacePages", "CRSpdPages", "VRatePages",
                                          "FirePages",    "FeedPages",  "PosPages"};
  const std::string colour = "IDS_VRATING1_3", white = "IDS_VRATING1_4";
  const Case cases[] = {{1, 27, {colour}}, {2, 27, {white}}, {3, 33, {colour, white}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    SheetState::shared() = SheetState{};
    SheetState::shared().demoMode = true;
    fakes.app.terminated = 0;
    const std::vector<Shown> shownPages = run(c.choice);
    EXPECT_EQ(fakes.app.terminated, 1) << "Finish ends the application";
    EXPECT_EQ(SheetState::shared().replace, c.choice);

    std::vector<std::string> steps, sets;
    for (const Shown& s : shownPages) {
      steps.push_back(s.step);
      if (sets.empty() || sets.back() != s.pages) {
        sets.push_back(s.pages);
        EXPECT_FALSE(s.back) << s.pages << " offers Back on its first page";
      }
    }
    std::vector<std::string> want;
    for (int n = 1; n <= c.lastStep; ++n) want.push_back("Step " + std::to_string(n));
    EXPECT_EQ(steps, want);
    EXPECT_EQ(sets, order) << "each page set once, handing over to the next";
    // The V-rating pages show the heads of the choice, colour first.
    std::vector<std::string> heads;
    for (const Shown& s : shownPages)
      if (s.pages == "VRatePages") heads.push_back(s.head);
    EXPECT_EQ(heads, c.vrateHeads);
    EXPECT_TRUE(fakes.zdbidi.calls().empty()) << "demo mode talks to no printer";
    EXPECT_TRUE(fakes.printSystem.sent.empty()) << "and prints nothing";
  }
}

}  // namespace
}  // namespace vrn7::headreplace
