/*
 * Drives the feed adjustment page set against a fake layout, printer library and print system, and
 * checks which page follows, which buttons are offered and what is sent. Each test shows a fresh
 * set and moves it with next(), back() and triggered actions, then compares the page index, the
 * recorded calls, jobs and alerts, or the last value reported to the harness. Maintenance mode
 * (choice 0) opens on the check page 0, head replacement (1 to 3) on page 1. The result page 5
 * must be answered Yes before Next leads on to page 6.
 */
#include "feed_pages.h"

#include <utility>

#include "pages_fixture.h"

namespace vrn7::wizard::testing {
namespace {

class FeedPagesTest : public PagesFixture {
 protected:
  // The choice goes into the shared state before the set is built and shown, because it decides
  // the first page. Outlet names count pages from one, so popup4Forward sits on page 3 and
  // matrix6Result on page 5.
  std::shared_ptr<FeedPages> show(int choice = 0) {
    state().replace = choice;
    auto p = std::make_shared<FeedPages>();
    h.show(p);
    return p;
  }
  // Maintenance mode from the check page to the result page.
  void toResult(FeedPages& p) {
    // The box is set first and its action run afterwards, which brings Next into the button mask
    // of page 0. The loop below ends only if each Next succeeds, so arrange failing replies after
    // calling this.
    layout(p).setChecked("check1Finish", true);
    layout(p).trigger("pushCheck", "check1Finish");
    while (p.page() < 5) next();
  }
  // Column 0 is Yes and 1 is No. The selection moves before the action runs, so the action finds
  // the new answer.
  void answer(FeedPages& p, int column) {
    layout(p).setSelectedIndex("matrix6Result", column);
    layout(p).trigger("selectResult", "matrix6Result");
  }
};

TEST_F(FeedPagesTest, EntriesMapToTheValuesSent) {
  // Entry i stands for 10 - i, so entry 0 is +10 and entry 10 is 0. With {0, 20} forward is +10
  // and reverse is -10, which goes out as "-10, 10".
  struct Case {
    int forward, reverse;
    const char* sent;  // reverse first on the wire
  } feeds[] = {{10, 10, "0, 0"}, {0, 20, "-10, 10"}, {9, 11, "-1, 1"}};
  // Here entry i stands for 14 - i, and the values go out in the order A to D: 15, 0, 28 and 13
  // become -1, 14, -14 and 1.
  struct Belt {
    int a, b, c, d;
    const char* sent;
  } belts[] = {{14, 14, 14, 14, "0, 0, 0, 0"}, {15, 0, 28, 13, "-1, 14, -14, 1"}};
  auto p = show();
  EXPECT_EQ(layout(*p).items("popup4Forward").size(), std::size_t(kFeedEntries));
  EXPECT_EQ(layout(*p).items("popup4Forward")[0], "+10");
  EXPECT_EQ(layout(*p).items("popup9A")[kBeltNeutral], "0");
  EXPECT_EQ(layout(*p).selectedIndex("popup9A"), kBeltNeutral) << "the layout's initial entry";
  toResult(*p);
  for (const Case& c : feeds) {
    SCOPED_TRACE(c.sent);
    layout(*p).trigger("pushReadjust", "button6Readjust");
    ASSERT_EQ(p->page(), 3);
    EXPECT_EQ(layout(*p).selectedIndex("popup4Forward"), 10) << "Readjust starts page 3 afresh";
    layout(*p).setSelectedIndex("popup4Forward", c.forward);
    layout(*p).setSelectedIndex("popup4Reverse", c.reverse);
    // Drops the calls recorded on the way here, such as the reset sent from page 1, so that ops()
    // holds the correction alone.
    clear();
    next();
    EXPECT_EQ(ops(), (std::vector<ZdbidiCall>{{"update_carriage_round_trip_misalignment_correction", c.sent}}));
    next();
  }
  answer(*p, 0);
  next();
  next();
  next();
  ASSERT_EQ(p->page(), 8);
  for (const Belt& b : belts) {
    SCOPED_TRACE(b.sent);
    layout(*p).setSelectedIndex("popup9A", b.a);
    layout(*p).setSelectedIndex("popup9B", b.b);
    layout(*p).setSelectedIndex("popup9C", b.c);
    layout(*p).setSelectedIndex("popup9D", b.d);
    // The refusal holds the set on page 8, so the second group of values can be sent without
    // walking the pages again. The good reply after the loop lets the last Next end in the menu.
    h.fakes.zdbidi.setReply("update_belt_pitch_print_head_length_correction", ZdbidiReply::failing(1003));
    clear();
    next();
    EXPECT_EQ(ops(), (std::vector<ZdbidiCall>{{"update_belt_pitch_print_head_length_correction", b.sent}}));
    EXPECT_EQ(p->page(), 8) << "a refused correction keeps the page";
    EXPECT_EQ(alerts(), std::vector<std::string>{"Error code : 1003"});
  }
  h.fakes.zdbidi.setReply("update_belt_pitch_print_head_length_correction", ZdbidiReply{});
  next();
  EXPECT_EQ(h.lastValue(), kCodeMenu);
}

TEST_F(FeedPagesTest, ExamplePanelsShowTheirPatterns) {
  struct Case {
    int page;
    const char *button, *panel;
    std::vector<std::pair<const char*, const char*>> pictures;
  } cases[] = {
      {3, "push4Example", "panel4Example", {{"image4Example", "FeedRoundTrip.png"}}},
      {5, "push6Example", "panel6Example", {{"image6Good", "FeedGood.png"}, {"image6Bad", "FeedBad.png"}}},
      {8, "push9Example", "panel9Example", {{"image9Example", "FeedBelt.png"}}},
  };
  state().demoMode = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    auto p = show();
    layout(*p).setChecked("check1Finish", true);
    while (p->page() < c.page) {
      // Next is withheld on page 5 until Yes is chosen; without this answer the loop would never
      // reach page 8.
      if (p->page() == 5) answer(*p, 0);
      next();
    }
    layout(*p).trigger(c.button, "");
    EXPECT_TRUE(layout(*p).control(c.panel).sheet);
    for (const auto& [outlet, image] : c.pictures) EXPECT_EQ(layout(*p).control(outlet).image, image) << outlet;
  }
}

TEST_F(FeedPagesTest, MasksPerPageAndMode) {
  // The masks add up from Close 1, Back 2 and Next 4: 7 offers all three, 5 leaves out Back and 3
  // leaves out Next. Page 5 stays at 3 for No as well as for no answer.
  struct Case {
    int choice;
    int page;
    int result;  // -1 none, 0 Yes, 1 No
    int mask;
  } cases[] = {
      {0, 1, -1, 7}, {0, 2, -1, 7}, {0, 3, -1, 7}, {0, 4, -1, 5}, {0, 5, -1, 3},
      {0, 5, 0, 7},  {0, 5, 1, 3},  {0, 6, -1, 7}, {0, 8, -1, 7}, {1, 1, -1, 5},
      {3, 1, -1, 5}, {1, 4, -1, 5}, {1, 5, 0, 7},  {1, 5, 1, 3},  {1, 8, -1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.choice) + " page " + std::to_string(c.page) + " result " + std::to_string(c.result));
    state().demoMode = true;
    auto p = show(c.choice);
    layout(*p).setChecked("check1Finish", true);
    while (p->page() < c.page) {
      if (p->page() == 5) answer(*p, 0);
      next();
    }
    if (c.result >= 0) answer(*p, c.result);
    p->adjustWizardButton();
    EXPECT_EQ(h.lastValue(), c.mask);
  }
}

TEST_F(FeedPagesTest, CheckPageHoldsNextAndKeepsItsBox) {
  auto p = show();
  EXPECT_EQ(h.lastValue(), kClose | kBack);
  layout(*p).setChecked("check1Finish", true);
  layout(*p).trigger("pushCheck", "check1Finish");
  EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);
  next();
  EXPECT_EQ(p->page(), 1);
  // The tick survives the trip to page 1, so Next is offered again at once without a second
  // pushCheck.
  back();
  EXPECT_EQ(p->page(), 0);
  EXPECT_TRUE(layout(*p).isChecked("check1Finish"));
  EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);
  back();
  EXPECT_EQ(h.lastValue(), kCodeMenu);
}

TEST_F(FeedPagesTest, FailuresKeepThePageAndAFailedResetSendsNoJob) {
  struct Case {
    const char* name;
    int page;
    const char* failing;  // library function, or "" for the print system, "missing" for the job
    // Jobs that reached the print system, including one it refused with -202. A job that is
    // missing, or that would follow a failed reset, never gets that far, so its list is empty.
    std::vector<std::string> jobs;
    const char* alert;
  } cases[] = {
      {"reset", 1, "reset_carriage_round_trip_misalignment_correction", {}, "Error code : 1003"},
      {"first job", 1, "", {kJobPlatenFeeding}, "Error code : -202"},
      {"first job missing", 1, "missing", {}, "Error code : -1001"},
      {"check of the correction", 4, "", {kJobPlatenFeeding}, "Error code : -202"},
      {"second job", 6, "", {kJobFeedPattern1}, "Error code : -202"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = show();
    toResult(*p);
    // Three routes from page 5: Return leads to page 1, Back to page 4, and Yes with Next to page
    // 6.
    if (c.page == 1) {
      layout(*p).trigger("pushReturn", "button6Return");
    } else if (c.page == 4) {
      back();
    } else {
      answer(*p, 0);
      next();
    }
    ASSERT_EQ(p->page(), c.page);
    clear();
    const auto saved = h.fakes.resources.files;
    if (std::string(c.failing) == "missing")
      h.fakes.resources.files.clear();
    else if (*c.failing)
      h.fakes.zdbidi.setReply(c.failing, ZdbidiReply::failing(1003));
    else
      h.fakes.printSystem.sendResult = -202;
    next();
    EXPECT_EQ(p->page(), c.page);
    EXPECT_EQ(jobs(), c.jobs);
    EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
    // The fakes go back to success, so the same Next must now pass the page that just refused.
    h.fakes.resources.files = saved;
    h.fakes.printSystem.sendResult = 0;
    if (*c.failing) h.fakes.zdbidi.setReply(c.failing, ZdbidiReply{});
    clear();
    next();
    EXPECT_EQ(p->page(), c.page + 1) << "Next can be pressed again";
    EXPECT_EQ(jobs().size(), 1u);
    // Page 1 is excluded because its Next sends the reset before the job.
    if (c.page != 1) {
      EXPECT_EQ(ops(), std::vector<ZdbidiCall>{}) << "no reset before the pattern";
    }
  }
}

TEST_F(FeedPagesTest, ResultPageReadjustAndReturn) {
  auto p = show();
  toResult(*p);
  EXPECT_TRUE(layout(*p).isHidden("button6Readjust"));
  EXPECT_TRUE(layout(*p).isHidden("label6Note"));
  answer(*p, 1);
  EXPECT_FALSE(layout(*p).isHidden("button6Readjust"));
  EXPECT_TRUE(layout(*p).isHidden("label6Note"));
  layout(*p).trigger("pushReadjust", "button6Readjust");
  EXPECT_EQ(p->page(), 3);
  // The No answer steers this Back to page 5 instead of page 2. Arriving there clears the answer,
  // so the later Back from page 3 takes the ordinary route.
  back();
  EXPECT_EQ(p->page(), 5) << "Back after No returns to the result page";
  EXPECT_EQ(layout(*p).selectedIndex("matrix6Result"), -1) << "which starts again";
  back();
  back();
  EXPECT_EQ(p->page(), 3);
  back();
  EXPECT_EQ(p->page(), 2) << "nothing chosen: the previous page";

  while (p->page() < 5) next();
  clear();
  layout(*p).trigger("pushReturn", "button6Return");
  EXPECT_EQ(p->page(), 1);
  EXPECT_EQ(p->resetPage(), 0) << "only head-replacement mode notes the return";
  next();
  EXPECT_EQ(ops(), (std::vector<ZdbidiCall>{{"reset_carriage_round_trip_misalignment_correction", ""}}));
  EXPECT_EQ(jobs(), std::vector<std::string>{kJobPlatenFeeding});
}

TEST_F(FeedPagesTest, HeadReplacementSkipsTheCheckAndHandsOverToPosition) {
  ASSERT_TRUE(h.fakes.strings.parse("\"IDS_STEP\" = \"Step %d\";\n\"IDS_BTN_RETURN\" = \"Back to step %d\";"));
  // The numbers follow on from the firing steps: one head uses 9 to 13 there, so this set starts
  // at 14; two heads use 10 to 19, so it starts at 20. The labels then run from first to first +
  // 7, for example 14 to 21.
  struct Case {
    int choice, first;
  } cases[] = {{1, 14}, {2, 14}, {3, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    state().demoMode = true;
    // Removes the kCodePos left by the previous case, so lastValue() can only come from this set.
    h.values.clear();
    auto p = show(c.choice);
    EXPECT_EQ(p->page(), 1);
    EXPECT_EQ(h.lastValue(), kClose | kNext);
    EXPECT_EQ(layout(*p).text("label2Step"), "Step " + std::to_string(c.first));
    EXPECT_EQ(layout(*p).text("label9Step"), "Step " + std::to_string(c.first + 7));
    EXPECT_EQ(layout(*p).text("button6Return"), "Back to step " + std::to_string(c.first));
    while (p->page() < 5) next();
    layout(*p).trigger("pushReturn", "button6Return");
    EXPECT_EQ(p->page(), 1);
    EXPECT_EQ(h.lastValue(), kClose | kBack | kNext) << "Back offered after Return";
    // This Back follows the noted Return to page 5 and uses the note up, so resetPage() is 0
    // again.
    back();
    EXPECT_EQ(p->page(), 5);
    EXPECT_EQ(p->resetPage(), 0);
    answer(*p, 0);
    while (p->page() < 8) next();
    next();
    EXPECT_EQ(h.lastValue(), kCodePos);
  }
}

}  // namespace
}  // namespace vrn7::wizard::testing
