/*
 * Checks posCorrection by itself, then drives PosPages through the sheet's buttons against a
 * scripted printer. The page tests click with next() and back() and compare the printer
 * operations, jobs, alerts and button values that the fakes recorded. Where clear() is called just
 * before a click, the records afterwards hold the effects of that click alone. Table tests show a
 * new page set for each case, while the fakes and the shared SheetState carry over to the next
 * case.
 */
#include "pos_pages.h"

#include "pages_fixture.h"

namespace vrn7::wizard::testing {
namespace {

// Entry 6 is neutral and the axes run in opposite directions: x is sent as 6 minus the entry, y as
// the entry minus 6. The stored x plus the correction must stay within -64 to 63, so 57 + 6 = 63
// passes and 58 + 6 = 64 gives -220. For y no stored value is added: entry 69 gives 63, entry 70
// is refused. A negative entry is refused on either axis.
TEST(PosCorrection, RangeCorners) {
  struct Case {
    int current, x, y;
    int code, sentX, sentY;
  } cases[] = {
      {0, 0, 6, 0, 6, 0},       {57, 0, 6, 0, 6, 0},    {58, 0, 6, -220, 0, 0}, {-64, 6, 6, 0, 0, 0},
      {-64, 7, 6, -220, 0, 0},  {0, 70, 6, 0, -64, 0},  {0, 71, 6, -220, 0, 0}, {0, 12, 0, 0, -6, -6},
      {0, 6, 12, 0, 0, 6},      {0, 6, 70, -220, 0, 0},  // vertical checked before doubling
      {0, 6, 69, 0, 0, 63},     {0, 6, -1, -220, 0, 0}, {0, -1, 6, -220, 0, 0}, {127, 6, 6, -220, 0, 0},
      {-128, 0, 6, -220, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " x " + std::to_string(c.x) + " y " + std::to_string(c.y));
    const PosCorrection r = posCorrection(static_cast<std::int8_t>(c.current), c.x, c.y);
    EXPECT_EQ(r.code, c.code);
    // The zeros in the refused rows are placeholders; x and y are compared only when the code is
    // 0.
    if (r.code == 0) {
      EXPECT_EQ(r.x, c.sentX);
      EXPECT_EQ(r.y, c.sentY);
    }
  }
}

class PosPagesTest : public PagesFixture {
 protected:
  // The choice must be in the shared state before the page set is shown, because the first button
  // value and the step labels depend on it. 0 is maintenance, 1 to 3 are head replacement.
  std::shared_ptr<PosPages> show(int choice = 0) {
    state().replace = choice;
    auto p = std::make_shared<PosPages>();
    h.show(p);
    return p;
  }
  // The stored x is read from byte 40 as a signed value; the cast keeps the bit pattern, so -64
  // would go in as 192.
  void storedX(int8_t x) {
    std::vector<uint8_t> block(64, 0);
    block[40] = static_cast<uint8_t>(x);
    h.fakes.zdbidi.setReply("load_eeprom_block_data", ZdbidiReply::ofBytes(block));
  }
  // Column 0 is Yes, column 1 is No. The index is set before the action is triggered, so the page
  // finds the new choice when it reacts.
  void answer(PosPages& p, int column) {
    layout(p).setSelectedIndex("matrix5Result", column);
    layout(p).trigger("selectResult", "matrix5Result");
  }
};

TEST_F(PosPagesTest, MediumResetAndJob) {
  struct Case {
    int medium;
    bool reset;
    std::vector<ZdbidiCall> calls;
    const char* job;
    const char* image1;
  } cases[] = {
      {0,
       true,
       {{"reset_white_color_alignment", "1"}, {"reset_white_color_alignment", "0"}},
       kJobSetPosShirt,
       "Pos1.png"},
      {1, false, {}, kJobSetPosPaper, "Pos3.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    auto p = show();
    layout(*p).setSelectedIndex("matrix0Background", c.medium);
    next();
    EXPECT_EQ(state().posBack, c.medium);
    EXPECT_EQ(layout(*p).control("image1").image, c.image1);
    EXPECT_EQ(layout(*p).text("label1Message"), c.medium ? "IDS_POS2_2_B" : "IDS_POS2_2_A");
    layout(*p).setChecked("check1reset", c.reset);
    // Drops what page 0 recorded, leaving only the resets and the job of the next click.
    clear();
    next();
    EXPECT_EQ(ops(), c.calls);
    EXPECT_EQ(jobs(), std::vector<std::string>{c.job});
    EXPECT_EQ(p->page(), 2);
  }
}

// The reset is a pair of calls, "1" then "0". The first is answered with success and the second
// with 1003, so a half-finished reset must also hold back the job.
TEST_F(PosPagesTest, FailedResetSendsNoJobAndStays) {
  auto p = show();
  next();
  layout(*p).setChecked("check1reset", true);
  h.fakes.zdbidi.queueReply("reset_white_color_alignment", ZdbidiReply{});
  h.fakes.zdbidi.queueReply("reset_white_color_alignment", ZdbidiReply::failing(1003));
  clear();
  next();
  EXPECT_EQ(p->page(), 1);
  EXPECT_TRUE(jobs().empty());
  EXPECT_EQ(alerts(), std::vector<std::string>{"Error code : 1003"});
  // The box is still checked and no refusal is queued any more, so this time the resets pass and
  // the job itself cannot be loaded, which gives -1001.
  h.fakes.resources.files.clear();
  clear();
  next();
  EXPECT_EQ(p->page(), 1);
  EXPECT_EQ(alerts(), std::vector<std::string>{"Error code : -1001"});
}

// The correction goes out twice, first doubled with a leading 1, then plain with a leading 0.
// Entries 4 and 9 mean x = 6 - 4 = 2 and y = 9 - 6 = 3, hence "1, 4, 6" and "0, 2, 3". A refusal
// of the first update suppresses the second, and a failure of either keeps page 3.
TEST_F(PosPagesTest, AdjustmentDoubledThenPlainStoppingOnTheFirstFailure) {
  struct Case {
    const char* name;
    int8_t stored;
    int x, y;
    std::vector<int32_t> replies;  // of the updates made
    std::vector<ZdbidiCall> updates;
    const char* alert;  // "" none
    int pageAfter;
  } cases[] = {
      {"sent at both",
       0,
       4,
       9,
       {0, 0},
       {{"update_white_color_alignment", "1, 4, 6"}, {"update_white_color_alignment", "0, 2, 3"}},
       "",
       4},
      {"1200 refused", 0, 6, 6, {1003}, {{"update_white_color_alignment", "1, 0, 0"}}, "Error code : 1003", 3},
      {"600 refused",
       0,
       6,
       5,
       {0, 1003},
       {{"update_white_color_alignment", "1, 0, -2"}, {"update_white_color_alignment", "0, 0, -1"}},
       "Error code : 1003",
       3},
      {"out of range", 58, 0, 6, {}, {}, "Error code : -220", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storedX(c.stored);
    auto p = show();
    next();
    next();
    next();
    ASSERT_EQ(p->page(), 3);
    EXPECT_EQ(layout(*p).selectedIndex("popup3X"), kPosNeutral);
    EXPECT_EQ(layout(*p).selectedIndex("popup3Y"), kPosNeutral);
    layout(*p).setSelectedIndex("popup3X", c.x);
    layout(*p).setSelectedIndex("popup3Y", c.y);
    // One reply is queued for each expected update, code 0 standing for success, so the queue is
    // used up before the next case.
    for (int32_t code : c.replies)
      h.fakes.zdbidi.queueReply("update_white_color_alignment", ZdbidiReply::failing(code));
    clear();
    next();
    std::vector<ZdbidiCall> want{{"load_eeprom_block_data", "32787"}};
    // The stored position is read before the range check, so even the out-of-range case expects
    // this one call.
    want.insert(want.end(), c.updates.begin(), c.updates.end());
    EXPECT_EQ(ops(), want);
    EXPECT_EQ(alerts(), *c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
    EXPECT_EQ(p->page(), c.pageAfter);
  }
}

// The masks are written as numbers to pin the bits. In maintenance, Yes turns 3 into 7; in head
// replacement it turns 19 into 11, so 16 gives way to 8. No leaves the same mask as no answer.
TEST_F(PosPagesTest, MasksAndNavigationPerMode) {
  struct Case {
    int choice;
    int result;  // on page 5
    int mask;
  } cases[] = {{0, -1, 3}, {0, 0, 7}, {0, 1, 3}, {1, -1, 19}, {1, 0, 11}, {3, 1, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.choice) + " " + std::to_string(c.result));
    state().demoMode = true;
    auto p = show(c.choice);
    EXPECT_EQ(h.lastValue(), c.choice ? kClose | kNext : kClose | kBack | kNext);
    while (p->page() < 5) next();
    // -1 leaves the question unanswered, to check the mask page 5 starts with.
    if (c.result >= 0) answer(*p, c.result);
    EXPECT_EQ(h.lastValue(), c.mask);
    EXPECT_EQ(layout(*p).isHidden("button5Readjust"), c.result != 1);
    EXPECT_EQ(layout(*p).isHidden("label5Note"), c.result != 0);
  }
}

TEST_F(PosPagesTest, MaintenanceEndsWithNextAfterYes) {
  state().demoMode = true;
  auto p = show();
  while (p->page() < 5) next();
  next();
  EXPECT_EQ(p->page(), 5);
  EXPECT_NE(h.lastValue(), kCodeMenu) << "no answer: the page set stays";
  answer(*p, 1);
  layout(*p).trigger("pushAdjust", "button5Readjust");
  EXPECT_EQ(p->page(), 3);
  back();
  EXPECT_EQ(p->page(), 5) << "after No, Back on page 3 shows the result again";
  EXPECT_EQ(layout(*p).selectedIndex("matrix5Result"), -1);
  layout(*p).trigger("pushReturn", "button5Return");
  EXPECT_EQ(p->page(), 0);
  back();
  // Back on page 0 leaves for the menu. The clicks that follow report button masks, so the same
  // code at the end of the test comes from the last Next.
  EXPECT_EQ(h.lastValue(), kCodeMenu);
  while (p->page() < 5) next();
  answer(*p, 0);
  next();
  EXPECT_EQ(h.lastValue(), kCodeMenu);
  EXPECT_EQ(h.fakes.app.terminated, 0);
}

TEST_F(PosPagesTest, HeadReplacementResetsAlwaysAndFinishes) {
  ASSERT_TRUE(h.fakes.strings.parse("\"IDS_STEP\" = \"Step %d\";\n\"IDS_TEXT_RETURN\" = \"Go to step %d\";"));
  struct Case {
    int choice, first;
  } cases[] = {{2, 22}, {3, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    auto p = show(c.choice);
    EXPECT_EQ(layout(*p).text("label0Step"), "Step " + std::to_string(c.first));
    EXPECT_EQ(layout(*p).text("label5Step"), "Step " + std::to_string(c.first + 5));
    EXPECT_EQ(layout(*p).text("label5ReturnTitle"), "Go to step " + std::to_string(c.first));
    EXPECT_TRUE(layout(*p).isHidden("check1reset"));
    next();
    // The box is hidden in this mode, and both reset calls are expected although it is unchecked.
    layout(*p).setChecked("check1reset", false);
    clear();
    next();
    EXPECT_EQ(ops(),
              (std::vector<ZdbidiCall>{{"reset_white_color_alignment", "1"}, {"reset_white_color_alignment", "0"}}));
    // Leaving page 3 reads the stored x; 0 with neutral entries stays in range, so the clicks
    // reach page 5.
    storedX(0);
    next();
    next();
    next();
    EXPECT_EQ(p->page(), 5);
    h.sheet.actionFinishButton();
    EXPECT_EQ(h.fakes.app.terminated, 0) << "Finish is disabled without Yes";
    answer(*p, 1);
    layout(*p).trigger("pushAdjust", "button5Readjust");
    EXPECT_EQ(p->resetPage(), 1);
    back();
    EXPECT_EQ(p->page(), 5) << "after Readjust, Back on page 3 shows the result again";
    layout(*p).trigger("pushReturn", "button5Return");
    EXPECT_EQ(p->page(), 0);
    // A replacement opens page 0 without Back; after Return, Back is offered and leads to page 5
    // again.
    EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);
    back();
    EXPECT_EQ(p->page(), 5);
    answer(*p, 0);
    h.sheet.actionFinishButton();
    EXPECT_EQ(h.fakes.app.terminated, 1);
    // clear() does not touch this counter, and the next case expects it to start at 0.
    h.fakes.app.terminated = 0;
  }
}

}  // namespace
}  // namespace vrn7::wizard::testing
