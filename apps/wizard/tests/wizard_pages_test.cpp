/*
 * Presses buttons and selects pages on page sets shown by a sheet, then compares the hook log, the
 * view's events, the callback values and the terminate count. Showing a page set already fills
 * these records, so tests that look at a later step clear them first and see that step alone.
 * Refusals are checked by what is absent: no start, no mask and an unchanged page. The last tests
 * cover lifetime during a replacement, the text helpers and formatInt.
 */
#include "wizard_pages.h"

#include <gtest/gtest.h>

#include "probe_pages.h"
#include "wizard_harness.h"

namespace vrn7::wizard::testing {
namespace {

using Log = std::vector<std::string>;

// Goes through the sheet's own button actions, so the way from the sheet to the page set is tested
// as well. The values are single mask bits; a combination of bits matches no case and presses
// nothing.
void press(NSWizardSheet& sheet, int button) {
  switch (button) {
    case kClose: sheet.actionCloseButton(); break;
    case kBack: sheet.actionBackButton(); break;
    case kNext: sheet.actionNextButton(); break;
    case kFinish: sheet.actionFinishButton(); break;
  }
}

std::shared_ptr<ProbePages> probe(WizardHarness& h, int tabs, std::string name = "ProbePages") {
  // The tab count is filed under the name that layoutName() will return, and must be there before
  // the page set is shown. Two probes in one test need different names, or the second count
  // replaces the first.
  h.view.tabs[name] = tabs;
  return std::make_shared<ProbePages>(name);
}

TEST(NSWizardSheet, SetPagesLoadsOnceThenAppearsThenAdjustsButtons) {
  WizardHarness h;
  auto a = probe(h, 3, "A");
  auto b = probe(h, 2, "B");
  h.show(a);
  EXPECT_EQ(a->log, (Log{"load", "language", "start 0", "appear", "adjust"}));
  EXPECT_EQ(h.view.events, (Log{"make A", "add A"}));
  // Page 0 of 3 is not the last, so the mask has Next instead of Finish, and it has no Back: 1 | 4
  // = 5.
  EXPECT_EQ(h.values, (std::vector<int>{kClose | kNext}));

  // Move on, leave for another page set and come back: no second load, the page is kept.
  h.sheet.actionNextButton();
  h.show(b);
  a->log.clear();
  h.view.events.clear();
  h.values.clear();
  h.show(a);
  // setLanguage and the first startPage are called from viewDidLoad, so neither runs again. The
  // kept layout still has tab 1 selected, which is why page() is 1 and the mask now includes Back.
  EXPECT_EQ(a->log, (Log{"appear", "adjust"}));
  EXPECT_EQ(h.view.events, (Log{"remove B", "add A"}));
  EXPECT_EQ(a->page(), 1);
  EXPECT_EQ(h.values, (std::vector<int>{kClose | kBack | kNext}));
}

TEST(NSWizardSheet, SameOrNoPageSet) {
  WizardHarness h;
  auto a = probe(h, 2);
  h.show(a);
  a->log.clear();
  h.view.events.clear();
  h.values.clear();
  // Showing the page set that is already there does nothing at all: no second appear and no new
  // mask.
  h.show(a);
  EXPECT_TRUE(a->log.empty());
  EXPECT_TRUE(h.view.events.empty());
  EXPECT_TRUE(h.values.empty());

  h.show(nullptr);
  EXPECT_EQ(h.view.events, (Log{"remove ProbePages"}));
  // Removing the page set sends no mask, since masks come from a page set's adjustWizardButton.
  EXPECT_TRUE(h.values.empty());
  EXPECT_EQ(h.sheet.pages(), nullptr);
  // The window's buttons reach no page set now.
  h.sheet.actionNextButton();
  EXPECT_TRUE(a->log.empty());
}

// A single tab is first and last page at once, so it gets Finish without Back. The last page of
// three gets 1 | 2 | 8 = 11.
TEST(NSWizardPages, ButtonsFollowThePage) {
  struct Case {
    int tabs;
    int page;
    int mask;
  } cases[] = {
      {1, 0, kClose | kFinish},
      {3, 0, kClose | kNext},
      {3, 1, kClose | kBack | kNext},
      {3, 2, kClose | kBack | kFinish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tabs << " tabs, page " << c.page);
    WizardHarness h;
    auto a = probe(h, c.tabs);
    h.show(a);
    // Page 0 is already selected after the show, but selectPage does not skip that case and sends
    // the mask again.
    a->selectPage(c.page, false);
    EXPECT_EQ(h.lastValue(), c.mask);
  }
}

TEST(NSWizardPages, NextChecksTheLeftPageAndStartsTheNewOne) {
  WizardHarness h;
  auto a = probe(h, 3);
  h.show(a);
  a->log.clear();
  h.values.clear();

  // A checked move asks stopPage before it touches the tab, so a refusal has nothing to undo.
  a->refuseStop = true;
  h.sheet.actionNextButton();
  EXPECT_EQ(a->log, (Log{"stop 0"}));
  EXPECT_EQ(a->page(), 0);
  EXPECT_TRUE(h.values.empty()) << "a refused stop leaves the buttons alone";

  a->refuseStop = false;
  a->log.clear();
  h.sheet.actionNextButton();
  // stopPage gets the page being left and startPage the one just selected, because selectPage
  // reads page() again after changing the tab.
  EXPECT_EQ(a->log, (Log{"stop 0", "start 1", "adjust"}));
  EXPECT_EQ(a->page(), 1);

  a->log.clear();
  h.sheet.actionBackButton();
  EXPECT_EQ(a->log, (Log{"adjust"})) << "Back neither stops nor starts";
  EXPECT_EQ(a->page(), 0);
}

TEST(NSWizardPages, SelectPageWithAndWithoutCheck) {
  WizardHarness h;
  auto a = probe(h, 4);
  h.show(a);
  a->log.clear();
  // Unchecked, the move from 0 to 2 skips both stopPage and startPage; only the buttons are
  // adjusted.
  h.sheet.selectPage(2, false);
  EXPECT_EQ(a->log, (Log{"adjust"}));
  EXPECT_EQ(a->page(), 2);

  a->log.clear();
  h.sheet.selectPage(3, true);
  EXPECT_EQ(a->log, (Log{"stop 2", "start 3", "adjust"}));

  a->log.clear();
  a->refuseStop = true;
  h.values.clear();
  h.sheet.selectPage(0, true);
  EXPECT_EQ(a->log, (Log{"stop 3"}));
  EXPECT_EQ(a->page(), 3);
  EXPECT_TRUE(h.values.empty());

  // A page the layout does not have is not selected.
  a->log.clear();
  // Four tabs give pages 0 to 3. Both 4 and -1 return at the range check, before any hook, so not
  // even adjust is logged.
  h.sheet.selectPage(4, false);
  h.sheet.selectPage(-1, false);
  EXPECT_TRUE(a->log.empty());
  EXPECT_EQ(a->page(), 3);
}

// Finish asks stopPage in each application, but only HeadReplace ends on a yes. Close never asks,
// so its case with refuseStop set still terminates and logs nothing.
TEST(NSWizardPages, CloseAndFinishPerApplication) {
  struct Case {
    AppKind app;
    int button;
    bool refuseStop;
    Log log;
    int terminated;
  } cases[] = {
      {AppKind::HeadReplace, kFinish, false, {"stop 1"}, 1},
      {AppKind::HeadReplace, kFinish, true, {"stop 1"}, 0},
      {AppKind::Mainte, kFinish, false, {"stop 1"}, 0},
      {AppKind::FirmUp, kFinish, false, {"stop 1"}, 0},
      {AppKind::Mainte, kClose, true, {}, 1},
      {AppKind::HeadReplace, kClose, false, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "app " << int(c.app) << " button " << c.button);
    WizardHarness h(c.app);
    auto a = probe(h, 2);
    h.show(a);
    a->selectPage(1, false);
    a->log.clear();
    a->refuseStop = c.refuseStop;
    // Called on the page set itself with menuDriven false, so the base class's actionWizardButton
    // is what runs.
    a->actionWizardButton(c.button, a->page());
    EXPECT_EQ(a->log, c.log);
    EXPECT_EQ(h.fakes.app.terminated, c.terminated);
  }
}

// A move within the page set yields the mask 7 (1 | 2 | 4); a return to the menu yields kCodeMenu
// and leaves the page where it was. An empty list means that stopPage refused or the program
// ended. The Back case with refuseStop set still moves, because Back does not ask.
TEST(NSWizardPages, MenuDrivenNavigation) {
  struct Case {
    const char* name;
    AppKind app;
    int page;  // of 3
    int button;
    bool refuseStop;
    std::vector<int> values;  // callback values after the press
    int pageAfter;
    int terminated;
  } cases[] = {
      {"back on page 0 returns to the menu", AppKind::Mainte, 0, kBack, false, {kCodeMenu}, 0, 0},
      {"back on page 0 in head replacement too", AppKind::HeadReplace, 0, kBack, false, {kCodeMenu}, 0, 0},
      {"back after page 0 goes one page back", AppKind::Mainte, 2, kBack, true, {7}, 1, 0},
      {"next before the last page checks", AppKind::Mainte, 1, kNext, false, {7}, 2, 0},
      {"next refused", AppKind::Mainte, 1, kNext, true, {}, 1, 0},
      {"next on the last page returns to the menu", AppKind::Mainte, 2, kNext, false, {kCodeMenu}, 2, 0},
      {"next on the last page refused", AppKind::Mainte, 2, kNext, true, {}, 2, 0},
      {"finish returns to the menu", AppKind::Mainte, 1, kFinish, false, {kCodeMenu}, 1, 0},
      {"finish refused", AppKind::Mainte, 1, kFinish, true, {}, 1, 0},
      {"finish ends head replacement", AppKind::HeadReplace, 1, kFinish, false, {}, 1, 1},
      {"close ends", AppKind::Mainte, 1, kClose, true, {}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WizardHarness h(c.app);
    auto a = probe(h, 3);
    a->menuDriven = true;
    h.show(a);
    // The menu-driven mask is the same on each page, so Back is already enabled on page 0, where
    // it leads to the menu.
    EXPECT_EQ(h.values, (std::vector<int>{kClose | kBack | kNext}));
    a->selectPage(c.page, false);
    // Both the show and selectPage have sent a mask by now; without this they would stand before
    // the value from the press.
    h.values.clear();
    a->refuseStop = c.refuseStop;
    press(h.sheet, c.button);
    EXPECT_EQ(h.values, c.values);
    EXPECT_EQ(a->page(), c.pageAfter);
    EXPECT_EQ(h.fakes.app.terminated, c.terminated);
  }
}

// The callback swaps the page set while that page set's own button method is still running. It has
// to live until the call returns and be released afterwards.
TEST(NSWizardPages, PageSetReplacedFromItsOwnActionStaysAliveToTheEnd) {
  ui::testing::FakeServices fakes;
  FakeContentView view;
  view.tabs["Task"] = 2;
  auto menu = std::make_shared<ProbePages>("Menu");
  // Declared before it is filled because the callback captures it by reference and uses it when a
  // code arrives.
  std::unique_ptr<NSWizardSheet> sheet;
  sheet = std::make_unique<NSWizardSheet>(
      view,
      [&](int v) {
        // Masks arrive here too and are ignored; only the menu code replaces the page set.
        if (v == kCodeMenu) sheet->setPages(menu);
      },
      AppKind::Mainte, fakes.services());
  auto task = std::make_shared<ProbePages>("Task");
  task->menuDriven = true;
  sheet->setPages(task);
  std::weak_ptr<ProbePages> watch = task;
  // Gives up the test's own reference. If it were kept, watch could not expire and the check below
  // would fail.
  task.reset();
  sheet->actionBackButton();  // page 0: back to the menu, which drops the task page set
  EXPECT_EQ(sheet->pages(), menu.get());
  EXPECT_TRUE(watch.expired());
  // The old view is removed before the new one is made.
  EXPECT_EQ(view.events, (Log{"make Task", "add Task", "remove Task", "make Menu", "add Menu"}));
}

TEST(NSWizardPages, LocalisationHelpersAndLayoutActions) {
  WizardHarness h;
  ASSERT_TRUE(h.fakes.strings.parse(R"("IDS_A" = "First"; "IDS_B" = "Second"; "IDS_C" = "Third";
                                      "IDS_STEP" = "Step %d of the 100%% chain";)"));
  auto a = probe(h, 1);
  h.show(a);
  auto& layout = WizardHarness::layoutOf(*a);
  EXPECT_EQ(layout.text("label1Title"), "IDS_PROBE_TITLE") << "a key without a text shows the key";
  a->localize("one", "IDS_A");
  a->localize("two", "IDS_A", "IDS_B");
  a->localize("three", "IDS_A", "IDS_B", "IDS_C");
  // The text has both a placeholder and a literal percent: %d becomes 14 and %% becomes a single
  // %.
  a->localizeFormat("step", "IDS_STEP", 14);
  a->localizeImage("image2", "FireC1.png");
  EXPECT_EQ(layout.text("one"), "First");
  EXPECT_EQ(layout.text("two"), "First\n\nSecond");
  EXPECT_EQ(layout.text("three"), "First\n\nSecond\n\nThird");
  EXPECT_EQ(layout.text("step"), "Step 14 of the 100% chain");
  EXPECT_EQ(layout.control("image2").image, "FireC1.png");

  // Runs the handler that loadView installed on the layout, which passes both names on to
  // onAction.
  layout.trigger("pushSearch", "buttonSearch");
  EXPECT_EQ(a->actions, (Log{"pushSearch from buttonSearch"}));
}

// Only the first placeholder takes the number; a later one stays as written. %s and %n are no
// placeholders here: they are copied as they are and do not use the number up, so the %d after
// them still gets 7.
TEST(FormatInt, FirstPlaceholderOnly) {
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"Step %d", "Step 7"},
      {"%i.", "7."},
      {"%ld%%", "7%"},
      {"%@ and %d", "7 and %d"},
      {"no number", "no number"},
      {"%s %n %d", "%s %n 7"},
      {"trailing %", "trailing %"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatInt(c.format, 7), c.expected) << c.format;
}

}  // namespace
}  // namespace vrn7::wizard::testing
