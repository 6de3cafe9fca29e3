// The firing adjustment page set in both modes, against the fake printer library.
#include <gtest/gtest.h>

#include "auto_setting_files.h"
#include "datagen.h"
#include "fire_pages.h"
#include "printer_ops.h"
#include "temp_root.h"
#include "wizard_harness.h"

namespace vrn7::wizard {
namespace {

using wizard::testing::WizardHarness;

// All three buttons; a page that holds back Back or Next reports a smaller mask.
constexpr int kCBN = kClose | kBack | kNext;

// Holds one harness and one page set at a time. Tests with several cases call reset() and show()
// for each, so no case inherits done bits, recorded calls or replies from the one before.
class FirePagesTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  // The sheet state is a shared object that outlives the fixture, so it is emptied here as well as
  // in reset().
  void TearDown() override { wizard::SheetState::shared() = {}; }

  // A fresh run: sheet state, SetupMode, the printer and its test jobs.
  void reset(int setupMode = 0, int replace = 0) {
    wizard::SheetState::shared() = {};
    // The page set is released before the harness it was shown in, and the old harness before the
    // new one is built. Plain assignment to h would build the second while the first still
    // existed.
    fire.reset();
    h.reset();  // one fake printer library at a time
    h = std::make_unique<WizardHarness>(replace ? wizard::AppKind::HeadReplace : wizard::AppKind::Mainte);
    // Tells the fake view how many tabs this page set has.
    h->view.tabs["FirePages"] = kFirePageCount;
    std::string why;
    ASSERT_TRUE(h->fakes.strings.parse(
        "\"IDS_STEP\" = \"Step %d\";\n\"IDS_TEXT_RETURN\" = \"Back to step %d\";\n\"IDS_BTN_RETURN\" = \"Step %d\";\n",
        &why))
        << why;
    // Two placeholder bytes are enough, since the tests look at whether a job exists and is sent,
    // not at its content. Erasing an entry later produces error -1001.
    for (const char* job : {"FireColor_1200", "FireWhite_1200", "FireColor_600"})
      h->fakes.resources.files[std::string(job) + ".svq7"] = {0x1b, 0x01};
    auto p = std::make_shared<ui::Printer>();
    p->queue = p->name = "bench";
    p->deviceUri = "usb://Quarnel/VRN-735";
    state().printer = p;
    state().replace = replace;
    std::string error;
    // The settings must be on disk before show(), because the page set takes the offer of the 600
    // dpi row from bit 0 of the mode written here.
    ASSERT_TRUE(datagen::writeFile(root.driverFolder(), "VRN7.plist", datagen::settingsPlist(setupMode), error))
        << error;
  }
  void show() {
    fire = std::make_shared<FirePages>();
    h->show(fire);
  }
  ui::testing::FakeLayout& layout() { return WizardHarness::layoutOf(*fire); }
  wizard::SheetState& state() { return wizard::SheetState::shared(); }
  int page() { return fire->page(); }
  void next() { h->sheet.actionNextButton(); }
  void back() { h->sheet.actionBackButton(); }
  // Column 0 is Yes, any other column No. The sender passed to the action matches the radio button
  // of that column.
  void answer(int column) {
    layout().setSelectedIndex("matrix6Result", column);
    layout().trigger("selectResult", column == 0 ? "radio6Yes" : "radio6No");
  }
  // From page 0 (or page 1 in head-replacement mode) to the result page with a good answer.
  void runRow(int index = kFireValueMiddle) {
    // Maintenance mode starts on page 0 and needs one more Next; head replacement is already on
    // page 1.
    if (page() == 0) next();
    ASSERT_EQ(page(), 1);
    next();
    ASSERT_EQ(page(), 2);
    next();
    ASSERT_EQ(page(), 3);
    // The entry has to be chosen while page 3 is open, because the Next that leaves it sends the
    // value. The final Yes then makes Next available on page 5, but the caller presses it.
    layout().setSelectedIndex("popup4Number", index);
    next();
    ASSERT_EQ(page(), 4);
    next();
    ASSERT_EQ(page(), 5);
    answer(0);
  }
  // The step captions of pages 1 to 5, in page order; the digit in each outlet name is the page
  // index plus one.
  std::vector<std::string> steps() {
    std::vector<std::string> out;
    for (const char* o : {"label2Step", "label3Step", "label4Step", "label5Step", "label6Step"})
      out.push_back(layout().text(o));
    return out;
  }

  // Members are destroyed in reverse order, so the page set goes first, then the harness, and the
  // temporary folder last. Keep this order when adding members.
  test::TempRoot root;
  std::unique_ptr<WizardHarness> h;
  std::shared_ptr<FirePages> fire;
};

TEST_F(FirePagesTest, RowsFollowSetupModeBitZeroAndTheDoneMask) {
  struct Case {
    const char* name;
    int setupMode;
    // One bit per row: 1 for colour at 1200, 2 for white at 1200, 4 for colour at 600. The
    // preselected row is the first offered one whose bit is clear, so 3 with the 600 row offered
    // gives row 2.
    int done;
    bool draft;
    int row;
    const char* labels[3];
  };
  // Mode 2 has a bit set but not bit 0, so it shows that the other bit does not bring in the 600
  // dpi row.
  const Case cases[] = {
      {"no bit 0, nothing done", 2, 0, false, 0, {"IDS_NOT_DONE", "IDS_NOT_DONE", "IDS_NOT_DONE"}},
      {"bit 0, colour done", 1, 1, true, 1, {"IDS_DONE", "IDS_NOT_DONE", "IDS_NOT_DONE"}},
      {"bit 0, both 1200 rows done", 3, 3, true, 2, {"IDS_DONE", "IDS_DONE", "IDS_NOT_DONE"}},
      {"no bit 0, white done", 0, 2, false, 0, {"IDS_NOT_DONE", "IDS_DONE", "IDS_NOT_DONE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(c.setupMode);
    state().fireDone = c.done;
    show();
    EXPECT_EQ(fire->draft(), c.draft);
    EXPECT_EQ(layout().isHidden("label1Dpi600"), !c.draft);
    EXPECT_EQ(layout().isHidden("label1Color600"), !c.draft);
    EXPECT_EQ(layout().isEnabled("radio1Color600"), c.draft);
    EXPECT_EQ(layout().selectedIndex("matrix1Head"), c.row);
    EXPECT_EQ(layout().text("label1Color1200"), c.labels[0]);
    EXPECT_EQ(layout().text("label1White1200"), c.labels[1]);
    EXPECT_EQ(layout().text("label1Color600"), c.labels[2]);
    EXPECT_EQ(h->lastValue(), kCBN);
  }

  // Every offered row done: page 0 keeps the selection it had.
  reset(1);
  // 7 is 1 + 2 + 4, so no undone row is left to jump to on returning to page 0.
  state().fireDone = 7;
  show();
  layout().setSelectedIndex("matrix1Head", 2);
  next();
  back();
  EXPECT_EQ(page(), 0);
  EXPECT_EQ(layout().selectedIndex("matrix1Head"), 2);
}

TEST_F(FirePagesTest, ChosenPatternGivesTheValueDoubledAtTwelveHundred) {
  struct Case {
    int row;
    int index;
    const char* function;
    const char* args;
  };
  // Entry 4 is neutral and entry i means 4 - i, doubled for the 1200 rows. Row 0 entry 0 gives 4 *
  // 2 = 8, while row 2 entry 8 stays at -4. The first argument is 1 at 1200 and 0 at 600; white
  // uses the second argument and colour the last.
  const Case cases[] = {
      {0, 0, "update_color_firing_adjustment", "1, 0, 0, 0, 8"},
      {0, 4, "update_color_firing_adjustment", "1, 0, 0, 0, 0"},
      {0, 8, "update_color_firing_adjustment", "1, 0, 0, 0, -8"},
      {1, 2, "update_white_firing_adjustment", "1, 4, 0, 0, 0"},
      {2, 8, "update_color_firing_adjustment", "0, 0, 0, 0, -4"},
      {2, 1, "update_color_firing_adjustment", "0, 0, 0, 0, 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " index " << c.index);
    // Bit 0 is set for each case so that row 2 can be chosen.
    reset(1);
    show();
    layout().setSelectedIndex("matrix1Head", c.row);
    next();
    next();
    next();
    ASSERT_EQ(page(), 3);
    EXPECT_EQ(layout().selectedIndex("popup4Number"), 4);
    EXPECT_EQ(layout().items("popup4Number"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    layout().setSelectedIndex("popup4Number", c.index);
    // Leaving page 1 has already sent a reset; clearing here leaves just the update to compare.
    h->fakes.zdbidi.clearCalls();
    next();
    EXPECT_EQ(page(), 4);
    EXPECT_EQ(h->fakes.zdbidi.operations(), (std::vector<ui::testing::ZdbidiCall>{{c.function, c.args}}));
  }
}

TEST_F(FirePagesTest, MaintenanceRunDoesEachRowThenAllDoneThenMenu) {
  show();
  // The number caption is empty until a row is started, then names the inks of that row.
  EXPECT_EQ(layout().text("label4Number"), "");
  runRow();
  EXPECT_EQ(layout().text("label4Number"), "CMYK (1 - 9)");
  EXPECT_EQ(layout().text("label3Message"), "IDS_FIRE3_2_COLOR");
  EXPECT_EQ(layout().control("image2").image, "FireC1.png");
  // One job for the whole row: it goes out when page 1 is left, and the later pages print nothing
  // more.
  EXPECT_EQ(h->fakes.printSystem.sent.size(), 1u) << "the check pattern";
  // Next after Yes records the row, here bit 1, and returns to page 0 with the next undone row
  // selected.
  next();
  EXPECT_EQ(state().fireDone, 1);
  EXPECT_EQ(page(), 0) << "the white row is still to do";
  EXPECT_EQ(layout().selectedIndex("matrix1Head"), 1);
  EXPECT_EQ(layout().text("label1Color1200"), "IDS_DONE");
  runRow();
  EXPECT_EQ(layout().text("label4Number"), "W (1 - 9)");
  EXPECT_EQ(layout().control("image5").image, "FireW2.png");
  next();
  EXPECT_EQ(state().fireDone, 3);
  EXPECT_EQ(page(), 6) << "the 600 dpi row is not offered";
  EXPECT_EQ(layout().text("label7Message"), "IDS_FIRE_ALLDONE");
  back();
  // The Yes answer is still in place after this Back, so two presses of Next lead through page 6
  // to the menu.
  EXPECT_EQ(page(), 5);
  next();
  next();
  EXPECT_EQ(h->lastValue(), wizard::kCodeMenu);
  EXPECT_EQ(layout().text("label2Step"), "IDS_STEP2") << "fixed captions in maintenance mode";
}

TEST_F(FirePagesTest, ButtonsAndTheResultPage) {
  show();
  next();
  EXPECT_EQ(h->lastValue(), kCBN) << "page 1";
  next();
  next();
  EXPECT_EQ(h->lastValue(), kCBN) << "page 3";
  next();
  EXPECT_EQ(h->lastValue(), kClose | kNext) << "page 4";
  next();
  EXPECT_EQ(h->lastValue(), kClose | kBack) << "nothing chosen";
  EXPECT_EQ(layout().selectedIndex("matrix6Result"), -1);
  EXPECT_TRUE(layout().isHidden("button6Readjust"));
  EXPECT_TRUE(layout().isHidden("label6Note"));
  // The count of reported values is kept because an unchanged last value alone would not show that
  // Next did nothing at all.
  const std::size_t masks = h->values.size();
  next();
  EXPECT_EQ(page(), 5) << "Next is not offered";
  EXPECT_EQ(h->values.size(), masks);

  // No leaves Next withheld, as with no answer, but brings up the Readjust button; Yes does the
  // reverse and shows the note.
  answer(1);
  EXPECT_EQ(h->lastValue(), kClose | kBack);
  EXPECT_FALSE(layout().isHidden("button6Readjust"));
  EXPECT_TRUE(layout().isHidden("label6Note"));
  layout().trigger("pushReadjust", "button6Readjust");
  EXPECT_EQ(page(), 3);
  EXPECT_EQ(layout().selectedIndex("popup4Number"), 4);
  back();
  EXPECT_EQ(page(), 5) << "back to a cleared result page while No was chosen";
  EXPECT_EQ(layout().selectedIndex("matrix6Result"), -1);

  answer(0);
  EXPECT_EQ(h->lastValue(), kCBN);
  EXPECT_TRUE(layout().isHidden("button6Readjust"));
  EXPECT_FALSE(layout().isHidden("label6Note"));
  layout().trigger("push6Example", "button6Example");
  EXPECT_TRUE(layout().isSheetShown("panel6Example"));
  layout().trigger("push6Close", "button6Close");
  EXPECT_FALSE(layout().isSheetShown("panel6Example"));

  // Return goes to page 0 here, where the row is chosen; in head-replacement mode it goes to page
  // 1.
  layout().trigger("pushReturn", "button6Return");
  EXPECT_EQ(page(), 0) << "Return in maintenance mode";
  back();
  EXPECT_EQ(h->lastValue(), wizard::kCodeMenu) << "Back on page 0 returns to the menu";
}

TEST_F(FirePagesTest, HeadReplacementPasses) {
  struct Case {
    const char* name;
    int replace;
    std::vector<int> rows;   // row of each pass
    std::vector<int> bases;  // first step number of each pass
  };
  // Choice 3 makes two passes, colour then white. Each pass has five numbered steps, so the first
  // runs from 10 to 14 and the second starts at 15.
  const Case cases[] = {
      {"colour head", 1, {0}, {9}},
      {"white head", 2, {1}, {9}},
      {"both heads", 3, {0, 1}, {10, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bit 0 is set here too, yet no pass uses the 600 dpi row.
    reset(1, c.replace);
    show();
    EXPECT_EQ(fire->headReplace(), c.replace);
    for (std::size_t pass = 0; pass < c.rows.size(); ++pass) {
      SCOPED_TRACE(pass);
      EXPECT_EQ(page(), 1) << "page 0 is skipped";
      EXPECT_EQ(layout().selectedIndex("matrix1Head"), c.rows[pass]);
      // Back is missing at the start of each pass, so the white pass offers no way back into the
      // colour pass.
      EXPECT_EQ(h->lastValue(), kClose | kNext);
      const int d = c.bases[pass];
      std::vector<std::string> want;
      for (int i = 0; i < 5; ++i) want.push_back("Step " + std::to_string(d + i));
      EXPECT_EQ(steps(), want);
      EXPECT_EQ(layout().text("label6ReturnTitle"), "Back to step " + std::to_string(d));
      EXPECT_EQ(layout().text("button6Return"), "Step " + std::to_string(d));
      EXPECT_EQ(layout().text("label4Number"), c.rows[pass] == 1 ? "W (1 - 9)" : "CMYK (1 - 9)");
      runRow();
      EXPECT_EQ(state().fireDone, 0) << "no done bits in head-replacement mode";
      const std::size_t before = h->values.size();
      next();
      if (pass + 1 < c.rows.size()) {
        EXPECT_NE(h->lastValue(), wizard::kCodeFeed) << "the colour pass never ends the page set";
        // Together with the check above, this shows that Next did report something new, and that
        // the inequality was not met by a stale value.
        EXPECT_GT(h->values.size(), before);
      }
    }
    EXPECT_EQ(h->lastValue(), wizard::kCodeFeed);
  }

  // Return goes to page 1, which then offers Back to a cleared result page.
  reset(1, 2);
  show();
  runRow();
  layout().trigger("pushReturn", "button6Return");
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(h->lastValue(), kCBN);
  back();
  EXPECT_EQ(page(), 5);
  EXPECT_EQ(layout().selectedIndex("matrix6Result"), -1);
  EXPECT_EQ(h->lastValue(), kClose | kBack);
}

TEST_F(FirePagesTest, FailedResetStaysAndClearsTheDoneBit) {
  state().fireDone = 3;
  show();
  // Both offered rows are already done, so the row is chosen explicitly to repeat the colour
  // adjustment.
  layout().setSelectedIndex("matrix1Head", 0);
  next();
  h->fakes.zdbidi.setReply("reset_color_firing_adjustment", ui::testing::ZdbidiReply::failing(1003));
  next();
  EXPECT_EQ(page(), 1);
  ASSERT_EQ(h->fakes.alerts.shown.size(), 1u);
  EXPECT_EQ(h->fakes.alerts.shown[0].alert.informative, "Error code : 1003");
  // Bit 1 is cleared although the reset failed: 3 becomes 2. The colour row counts as undone from
  // then on, while white keeps its bit.
  EXPECT_EQ(state().fireDone, 2);
  EXPECT_TRUE(h->fakes.printSystem.sent.empty()) << "no check pattern after a failed reset";

  // A missing test job is a failure too; a good reset then goes on.
  h->fakes.zdbidi.setReply("reset_color_firing_adjustment", {});
  h->fakes.resources.files.erase("FireColor_1200.svq7");
  next();
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(h->fakes.alerts.shown.back().alert.informative, "Error code : -1001");
  h->fakes.resources.files["FireColor_1200.svq7"] = {1};
  next();
  EXPECT_EQ(page(), 2);

  // A refused adjustment keeps page 3.
  next();
  // Error 1005 differs from the earlier codes, so the last alert must come from this refusal.
  h->fakes.zdbidi.setReply("update_color_firing_adjustment", ui::testing::ZdbidiReply::failing(1005));
  next();
  EXPECT_EQ(page(), 3);
  EXPECT_EQ(h->fakes.alerts.shown.back().alert.informative, "Error code : 1005");
}

TEST_F(FirePagesTest, DemoModeRunsWithoutAPrinter) {
  state().demoMode = true;
  state().printer = nullptr;
  show();
  // The two end entries would send -8 for colour and 8 for white on a real run. In demo mode the
  // rows still count as done, which is how page 6 is reached, but no call, job or alert is
  // recorded.
  runRow(8);
  next();
  runRow(0);
  next();
  EXPECT_EQ(page(), 6);
  EXPECT_TRUE(h->fakes.zdbidi.calls().empty());
  EXPECT_TRUE(h->fakes.printSystem.sent.empty());
  EXPECT_TRUE(h->fakes.alerts.shown.empty());
}

}  // namespace
}  // namespace vrn7::wizard
