/*
 * Drives an AppDelegate as HeadReplace, Mainte and FirmUp against faked buttons, page sets and
 * printer checks. DelegateFixture launches the delegate and flushes the main queue, so a test
 * starts with the launch page set on show and its button mask applied. From there a page code goes
 * through setWizardPages, past the printer checks where the code has them, to the factory and onto
 * the sheet. In the other direction a mask goes through wizardCallback and the main queue to the
 * buttons, so its state arrives after a flush.
 */
#include "app_delegate.h"

#include <gtest/gtest.h>

#include "probe_pages.h"
#include "wizard_harness.h"

namespace vrn7::wizard::testing {
namespace {

// Keeps the whole sequence of states, not just the last one, so a test can check both how many
// were applied and in what order.
struct RecordingButtons : ButtonView {
  std::vector<ButtonState> applied;
  void apply(const ButtonState& s) override { applied.push_back(s); }
};

// Page sets named after their code ("Pages-6"); records what it was asked for.
struct FakeFactory : PageSetFactory {
  struct Made {
    int code;
    int assign;
    bool operator==(const Made&) const = default;
  };
  std::vector<Made> made;
  std::shared_ptr<NSWizardPages> make(int code, std::uint8_t assign) override {
    made.push_back({code, assign});
    // A fresh object per call, so pointer comparison can tell a page set made again from one that
    // was kept. The sign stays in the name: -6 gives "Pages-6".
    return std::make_shared<ProbePages>("Pages" + std::to_string(code));
  }
};

// Both checks pass by default (result 0); a test sets a result to make one fail before it asks for
// a page code.
struct FakeChecks : PrinterChecks {
  int versionResult = 0;
  int assignResult = 0;
  std::uint8_t assign = 1;
  std::vector<std::uint32_t> versionAsked;
  std::vector<int> alerts;
  int isMainVersion(std::uint32_t minimum) override {
    versionAsked.push_back(minimum);
    return versionResult;
  }
  int getAssign(std::uint8_t& a) override {
    // Filled in even when the result is an error. The default 1 differs from the 0 the factory
    // gets for other codes, so it shows where the assignment was passed on.
    a = assign;
    return assignResult;
  }
  void showAlert(int code) override { alerts.push_back(code); }
};

// The delegate works on the fakes beside it, so they are declared before it: built first and
// destroyed last.
struct DelegateFixture {
  explicit DelegateFixture(AppKind app) : delegate(app, view, buttons, factory, checks, fakes.services()) {
    delegate.applicationDidFinishLaunching();
    fakes.mainQueue.flush();
  }
  std::string shown() const {
    NSWizardPages* p = delegate.sheet()->pages();
    return p ? p->layoutName() : "none";
  }

  ui::testing::FakeServices fakes;
  FakeContentView view;
  RecordingButtons buttons;
  FakeFactory factory;
  FakeChecks checks;
  AppDelegate delegate;
};

ButtonState state(bool close, bool back, bool nextShown, bool next, bool finishShown, std::optional<bool> finish,
                  bool closable) {
  return ButtonState{close, back, nextShown, next, finishShown, finish, closable};
}

// Read from the rows, 1 enables Close, 2 Back, 4 Next, 8 Finish, and 16 asks for a Finish that is
// shown but disabled. For HeadReplace 19 = 16 + 2 + 1 gives Close and Back enabled, Next hidden
// and Finish shown but disabled. The same mask in Mainte keeps Next shown, and in FirmUp it leaves
// Finish hidden.
TEST(ButtonState, MasksPerApplication) {
  struct Case {
    AppKind app;
    int mask;
    ButtonState expected;
  } cases[] = {
      {AppKind::HeadReplace, 0, state(false, false, true, false, false, std::nullopt, false)},
      {AppKind::HeadReplace, 5, state(true, false, true, true, false, std::nullopt, true)},
      {AppKind::HeadReplace, 7, state(true, true, true, true, false, std::nullopt, true)},
      {AppKind::HeadReplace, 9, state(true, false, false, false, true, true, true)},
      {AppKind::HeadReplace, 11, state(true, true, false, false, true, true, true)},
      {AppKind::HeadReplace, 19, state(true, true, false, false, true, false, true)},
      // Finish alone ends the program: so does the close box.
      {AppKind::HeadReplace, 8, state(false, false, false, false, true, true, true)},
      {AppKind::HeadReplace, 16, state(false, false, false, false, true, false, false)},
      {AppKind::Mainte, 0, state(false, false, true, false, true, false, false)},
      {AppKind::Mainte, 5, state(true, false, true, true, true, false, true)},
      {AppKind::Mainte, 11, state(true, true, true, false, true, true, true)},
      {AppKind::Mainte, 19, state(true, true, true, false, true, false, true)},
      // VRN7Mainte's Finish goes back to the menu: the close box stays refused.
      {AppKind::Mainte, 8, state(false, false, true, false, true, true, false)},
      {AppKind::FirmUp, 0, state(false, false, true, false, false, std::nullopt, false)},
      {AppKind::FirmUp, 3, state(true, true, true, false, false, std::nullopt, true)},
      {AppKind::FirmUp, 7, state(true, true, true, true, false, std::nullopt, true)},
      {AppKind::FirmUp, 8, state(false, false, false, false, true, std::nullopt, true)},
      {AppKind::FirmUp, 9, state(true, false, false, false, true, std::nullopt, true)},
      {AppKind::FirmUp, 19, state(true, true, true, false, false, std::nullopt, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "app " << int(c.app) << " mask " << c.mask);
    EXPECT_EQ(buttonState(c.app, c.mask), c.expected);
  }
}

// For masks 8 and 5 the buttons get two states at once, the first being that of mask 0, and after
// the flush those of 8 and 5. The last callback must win, so the order in the queue matters.
TEST(AppDelegate, MaskIsAppliedAfterTheHopInOrder) {
  DelegateFixture f(AppKind::HeadReplace);
  f.buttons.applied.clear();
  f.delegate.wizardCallback(8);
  f.delegate.wizardCallback(5);
  ASSERT_EQ(f.buttons.applied.size(), 2u);
  EXPECT_EQ(f.buttons.applied[0], buttonState(AppKind::HeadReplace, 0)) << "nothing enabled at once";
  EXPECT_EQ(f.fakes.mainQueue.flush(), 2);
  ASSERT_EQ(f.buttons.applied.size(), 4u);
  EXPECT_EQ(f.buttons.applied[2], buttonState(AppKind::HeadReplace, 8));
  EXPECT_EQ(f.buttons.applied.back(), buttonState(AppKind::HeadReplace, 5));
}

TEST(AppDelegate, LaunchPageSets) {
  struct Case {
    AppKind app;
    const char* shown;
    std::vector<FakeFactory::Made> made;
    // Whether the delegate holds on to the launch page set so that it can be shown again; FirmUp
    // does not.
    bool kept;
  } cases[] = {
      {AppKind::HeadReplace, "Pages-10", {{-10, 0}}, true},
      {AppKind::Mainte, "Pages-1", {{-1, 0}}, true},
      {AppKind::FirmUp, "Pages-1", {{-1, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    DelegateFixture f(c.app);
    EXPECT_EQ(f.shown(), c.shown);
    EXPECT_EQ(f.factory.made, c.made);
    EXPECT_EQ(f.delegate.launchPages() != nullptr, c.kept);
    // The page set's mask reached the buttons through the hop.
    EXPECT_EQ(f.buttons.applied.back(), buttonState(c.app, kClose | kFinish));
  }
}

TEST(AppDelegate, CodesPerApplication) {
  // "kept": the launch page set again; "new": a page set made for the code; "none": window emptied.
  struct Case {
    AppKind app;
    int code;
    const char* result;
  } cases[] = {
      {AppKind::HeadReplace, -1, "none"}, {AppKind::HeadReplace, -2, "new"},   {AppKind::HeadReplace, -5, "new"},
      {AppKind::HeadReplace, -7, "new"},  {AppKind::HeadReplace, -9, "new"},   {AppKind::HeadReplace, -10, "kept"},
      {AppKind::HeadReplace, -11, "new"}, {AppKind::HeadReplace, -12, "none"}, {AppKind::Mainte, -1, "kept"},
      {AppKind::Mainte, -2, "new"},       {AppKind::Mainte, -6, "new"},        {AppKind::Mainte, -8, "new"},
      {AppKind::Mainte, -10, "none"},     {AppKind::Mainte, -11, "none"},      {AppKind::FirmUp, -1, "new"},
      {AppKind::FirmUp, -2, "none"},      {AppKind::FirmUp, -6, "none"},       {AppKind::FirmUp, -10, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "app " << int(c.app) << " code " << c.code);
    DelegateFixture f(c.app);
    // Leave the launch page set first, so "kept" is a real return to it.
    f.delegate.setWizardPages(kCodeLog);
    NSWizardPages* before = f.delegate.sheet()->pages();
    // Without clearing both, the requests and states from the launch and the log page would be
    // counted too.
    f.factory.made.clear();
    f.buttons.applied.clear();
    f.delegate.setWizardPages(c.code);
    NSWizardPages* now = f.delegate.sheet()->pages();
    // Null is tested first, then identity with the launch page set. FirmUp keeps no launch page
    // set, so its launch code -1 counts as "new".
    std::string result = now == nullptr                                                      ? "none"
                         : f.delegate.launchPages() && now == f.delegate.launchPages().get() ? "kept"
                                                                                             : "new";
    EXPECT_EQ(result, c.result);
    if (result == "new") {
      EXPECT_EQ(f.factory.made.size(), 1u);
      EXPECT_NE(now, before);
    }
    if (result == "none") {
      EXPECT_TRUE(f.buttons.applied.empty()) << "no button change";
    }
  }
}

TEST(AppDelegate, NewPageSetForEachRequestOfACode) {
  DelegateFixture f(AppKind::Mainte);
  f.delegate.setWizardPages(kCodeFire);
  // A weak pointer, since a shared one would itself keep the page set alive and expired() could
  // not become true.
  std::weak_ptr<NSWizardPages> first = f.delegate.sheet()->pages()->weak_from_this();
  f.delegate.setWizardPages(kCodeFire);
  EXPECT_TRUE(first.expired()) << "the old one is dropped when the sheet replaces it";
  EXPECT_EQ(f.shown(), "Pages-3");
}

// A failing version check stops the IP, time and circulation codes but not the log; a failing
// assignment check stops the IP code but not the time. The failing result becomes the alert and
// the launch page set stays: for kCodeIp with 0 and 1005 the alert is 1005 and the factory is not
// asked.
TEST(AppDelegate, FirmwareAndAssignmentGates) {
  struct Case {
    int code;
    int versionResult;
    int assignResult;
    std::vector<int> alerts;
    const char* shown;
    std::vector<FakeFactory::Made> made;
  } cases[] = {
      {kCodeIp, 0, 0, {}, "Pages-6", {{-6, 1}}},      {kCodeIp, -210, 0, {-210}, "Pages-1", {}},
      {kCodeIp, 0, 1005, {1005}, "Pages-1", {}},      {kCodeTime, -210, 0, {-210}, "Pages-1", {}},
      {kCodeTime, 0, 1005, {}, "Pages-8", {{-8, 0}}}, {kCodeCirc, 1003, 0, {1003}, "Pages-1", {}},
      {kCodeLog, -210, 0, {}, "Pages-7", {{-7, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code);
    DelegateFixture f(AppKind::Mainte);
    f.factory.made.clear();
    f.checks.versionResult = c.versionResult;
    f.checks.assignResult = c.assignResult;
    f.delegate.setWizardPages(c.code);
    EXPECT_EQ(f.checks.alerts, c.alerts);
    EXPECT_EQ(f.shown(), c.shown);
    EXPECT_EQ(f.factory.made, c.made);
    if (c.code != kCodeLog) {
      EXPECT_EQ(f.checks.versionAsked, (std::vector<std::uint32_t>{0x02500000}));
    }
  }
}

TEST(AppDelegate, ButtonsReachThePageSet) {
  DelegateFixture f(AppKind::Mainte);
  // Set before the page set is shown, because the fake view reads the tab count when it makes the
  // layout; a name not listed gets one page.
  f.view.tabs["Pages-2"] = 2;
  f.delegate.setWizardPages(kCodeVRate);
  auto* pages = static_cast<ProbePages*>(f.delegate.sheet()->pages());
  f.delegate.pushNext();
  EXPECT_EQ(pages->page(), 1);
  f.delegate.pushBack();
  EXPECT_EQ(pages->page(), 0);
  f.delegate.pushFinish();
  EXPECT_EQ(pages->log.back(), "stop 0");
  f.delegate.pushClose();
  EXPECT_EQ(f.fakes.app.terminated, 1);
}

}  // namespace
}  // namespace vrn7::wizard::testing
