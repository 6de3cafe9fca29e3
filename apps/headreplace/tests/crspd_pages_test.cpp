// The carriage speed page set: one adjustment per Next, a failure stays on page 0.
#include "crspd_pages.h"

#include <gtest/gtest.h>

#include "printer_ops.h"
#include "wizard_harness.h"

namespace vrn7::headreplace {
namespace {

using ui::testing::ZdbidiCall;
using ui::testing::ZdbidiReply;
using wizard::kBack;
using wizard::kClose;
using wizard::kNext;
using wizard::SheetState;
using wizard::testing::WizardHarness;

// Shows a new CRSpdPages in the harness with the printer "press" already chosen. SheetState is one
// object shared by the tests, so it is reset before and after each of them; a demo mode left on
// would otherwise reach the next one.
class CRSpdPagesTest : public ::testing::Test {
 protected:
  CRSpdPagesTest() : h(wizard::AppKind::HeadReplace) {
    SheetState::shared() = SheetState{};
    auto p = std::make_shared<ui::Printer>();
    p->queue = p->name = "press";
    SheetState::shared().printer = p;
    h.view.tabs = {{"CRSpdPages", kCRSpdPageCount}};
    pages = std::make_shared<CRSpdPages>();
    h.show(pages);
  }
  ~CRSpdPagesTest() override { SheetState::shared() = SheetState{}; }
  int adjustments() const {
    int n = 0;
    // Each comparison adds 1 or 0, so other printer operations are not counted.
    for (const ZdbidiCall& c : h.fakes.zdbidi.operations()) n += c.function == "execute_carriage_speed_adjustment";
    return n;
  }
  ui::testing::FakeLayout& layout() { return WizardHarness::layoutOf(*pages); }

  WizardHarness h;
  std::shared_ptr<CRSpdPages> pages;
};

TEST_F(CRSpdPagesTest, OneAdjustmentPerNextThenVRating) {
  EXPECT_EQ(layout().text("label1Step"), "IDS_STEP6");
  EXPECT_EQ(layout().text("label2Step"), "IDS_STEP7");
  EXPECT_EQ(layout().text("label2Title"), "IDS_CRSPEED1_1") << "the same title on both pages";
  EXPECT_EQ(h.lastValue(), kClose | kNext) << "no way back into the head replacement";
  EXPECT_EQ(adjustments(), 0);
  h.sheet.actionNextButton();
  EXPECT_EQ(pages->page(), 1);
  EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);
  EXPECT_EQ(h.fakes.zdbidi.operations(), (std::vector<ZdbidiCall>{{"execute_carriage_speed_adjustment", "true"}}));
  EXPECT_EQ(h.fakes.zdbidi.openHandles(), 0u);
  h.sheet.actionBackButton();
  EXPECT_EQ(pages->page(), 0);
  EXPECT_EQ(adjustments(), 1) << "Back runs nothing";
  // Page 0 runs the adjustment each time it is left with Next, so the count goes from 1 to 2; the
  // Next on page 1 below only hands over, and it stays 2.
  h.sheet.actionNextButton();
  EXPECT_EQ(adjustments(), 2) << "Next again adjusts again";
  h.sheet.actionNextButton();
  EXPECT_EQ(h.lastValue(), wizard::kCodeVRate);
  EXPECT_EQ(adjustments(), 2);
}

TEST_F(CRSpdPagesTest, FailureStaysOnPageZero) {
  // The reply holds until it is replaced below, so the first Next fails with 9 and the second
  // succeeds from the same page.
  h.fakes.zdbidi.setReply("execute_carriage_speed_adjustment", ZdbidiReply::failing(9));
  h.sheet.actionNextButton();
  EXPECT_EQ(pages->page(), 0);
  ASSERT_EQ(h.fakes.alerts.shown.size(), 1u);
  EXPECT_EQ(h.fakes.alerts.shown[0].alert.informative, "Error code : 9");
  EXPECT_EQ(h.fakes.alerts.shown[0].alert.style, ui::AlertStyle::Critical);
  h.fakes.zdbidi.setReply("execute_carriage_speed_adjustment", ZdbidiReply{});
  h.sheet.actionNextButton();
  EXPECT_EQ(pages->page(), 1);
  h.sheet.actionCloseButton();
  EXPECT_EQ(h.fakes.app.terminated, 1);
}

// The fixture still sets a printer, so the empty call list is due to demo mode; both Nexts pass
// and the set ends with kCodeVRate as in a real run.
TEST_F(CRSpdPagesTest, DemoModePassesWithoutPrinter) {
  SheetState::shared().demoMode = true;
  h.sheet.actionNextButton();
  h.sheet.actionNextButton();
  EXPECT_EQ(h.lastValue(), wizard::kCodeVRate);
  EXPECT_TRUE(h.fakes.zdbidi.calls().empty());
}

}  // namespace
}  // namespace vrn7::headreplace
