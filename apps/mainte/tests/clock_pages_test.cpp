// The printer clock and circulation schedule page sets against the fake printer library, with
// a fake clock whose timers fire only when the test moves it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "../../wizard/pages/tests/pages_fixture.h"
#include "circ_pages.h"
#include "time_pages.h"

namespace vrn7::mainte {
namespace {

using namespace std::chrono_literals;
using ui::testing::ZdbidiCall;
using ui::testing::ZdbidiReply;
using wizard::kBack;
using wizard::kClose;
using wizard::kNext;

// The value the pages report while Close, Back and Next are all offered; a page set that is left
// reports kCodeMenu instead.
constexpr int kCBN = kClose | kBack | kNext;
constexpr std::int64_t kStart = 1767225600;  // the fake clock: 2026-01-01 00:00:00 UTC

// Two hours east of UTC, no summer time: "HH:mm" must follow the computer's zone.
class ZoneTwoHoursEast {
 public:
  // In a POSIX TZ text the sign is turned round: "UTC-2" is two hours ahead of UTC, so 00:00 UTC
  // reads 02:00. The old value is copied before setenv, which may invalidate the pointer from
  // getenv, and tzset makes the C library take up the change.
  ZoneTwoHoursEast() {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    setenv("TZ", "UTC-2", 1);
    tzset();
  }
  // An unset TZ and an empty one are different settings, so saved_ is optional and an unset
  // variable is removed again instead of being set to "".
  ~ZoneTwoHoursEast() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// The ground for both page sets: the zone is changed for the length of one test and put back when
// the fixture is destroyed, so tests elsewhere in the process keep the computer's zone.
class ClockPagesTest : public wizard::testing::PagesFixture {
 protected:
  // The number of pages in each layout: TimePages has pages 0 and 1, CircPages has 0 to 2.
  ClockPagesTest() { h.view.tabs = {{"TimePages", 2}, {"CircPages", 3}}; }

  // The argument expected with update_local_time: seconds since 1970 in UTC, as text. The zone
  // plays no part in it, so at(0s) is "1767225600" although the page shows 02:00.
  static std::string at(std::chrono::seconds fromStart) { return std::to_string(kStart + fromStart.count()); }
  std::size_t timers() const { return h.fakes.timers.running(); }

  ZoneTwoHoursEast zone;
};

// ---- printer clock

TEST_F(ClockPagesTest, TimeSentIsTheClockAtThePressNotTheMinuteShown) {
  auto p = std::make_shared<TimePages>();
  h.show(p);
  EXPECT_EQ(layout(*p).text("text1Time"), "02:00") << "shown at once, in the computer's zone";
  EXPECT_EQ(layout(*p).text("label1Time"), "IDS_CIRCULATION_SCHEDULE2_2");
  EXPECT_EQ(h.lastValue(), kCBN);
  h.fakes.timers.advance(61s);
  EXPECT_EQ(layout(*p).text("text1Time"), "02:01");
  // Moves the clock without running the timers. 61 s and 58.5 s make 119.5 s, and the time sent is
  // at(119s): the fraction is dropped, and the 02:01 on the page is not used.
  h.fakes.clock.time += 58500ms;  // between two ticks: the page still shows 02:01
  EXPECT_EQ(layout(*p).text("text1Time"), "02:01");
  next();
  EXPECT_EQ(ops(), (std::vector<ZdbidiCall>{{"update_local_time", at(119s)}}));
  EXPECT_EQ(p->page(), 1);
  EXPECT_FALSE(p->ticking());
  EXPECT_EQ(timers(), 0u);
  EXPECT_EQ(h.lastValue(), kCBN);
  next();
  EXPECT_EQ(h.lastValue(), wizard::kCodeMenu);
}

TEST_F(ClockPagesTest, FailedWriteStaysAndTicksBackFromTheEndDoesNot) {
  // A queued reply serves one call, so the first Next fails and the second one succeeds.
  h.fakes.zdbidi.queueReply("update_local_time", ZdbidiReply::failing(1005));
  auto p = std::make_shared<TimePages>();
  h.show(p);
  next();
  EXPECT_EQ(alerts(), std::vector<std::string>{"Error code : 1005"});
  EXPECT_EQ(p->page(), 0);
  h.fakes.timers.advance(60s);
  EXPECT_EQ(layout(*p).text("text1Time"), "02:01") << "still ticking after the failure";

  next();
  EXPECT_EQ(p->page(), 1);
  back();
  EXPECT_EQ(p->page(), 0) << "shown again, not started again";
  // 60 s and 120 s make 180 s on the clock while the page still shows 02:01. The next write sends
  // at(180s), so a frozen display does not lead to an old time being set.
  h.fakes.timers.advance(120s);
  EXPECT_EQ(layout(*p).text("text1Time"), "02:01") << "the clock no longer ticks";
  EXPECT_EQ(timers(), 0u);
  clear();
  next();
  EXPECT_EQ(ops(), (std::vector<ZdbidiCall>{{"update_local_time", at(180s)}})) << "Next sets the clock again";
  EXPECT_EQ(p->page(), 1);
}

TEST_F(ClockPagesTest, LeavingByTheMenuStopsTheTimer) {
  auto p = std::make_shared<TimePages>();
  h.show(p);
  // Makes sure a timer runs to begin with; otherwise the count of 0 at the end would prove
  // nothing.
  ASSERT_EQ(timers(), 1u);
  back();
  EXPECT_EQ(h.lastValue(), wizard::kCodeMenu);
  EXPECT_TRUE(ops().empty());
  // The host and the test each hold the page set, so both have to let go before it is destroyed.
  // Moving the clock afterwards would run a timer left behind.
  h.show(nullptr);
  p.reset();
  EXPECT_EQ(timers(), 0u) << "a page set that is gone leaves no timer behind";
  h.fakes.timers.advance(5s);
}

TEST_F(ClockPagesTest, DemoModeSetsNothing) {
  // Set before the page set is shown, so that the whole visit runs in demo mode. Next still goes
  // on to page 1, but the printer library is not called at all.
  state().demoMode = true;
  auto p = std::make_shared<TimePages>();
  h.show(p);
  next();
  EXPECT_EQ(p->page(), 1);
  EXPECT_TRUE(h.fakes.zdbidi.calls().empty());
}

// ---- circulation schedule: the text rules

TEST(CircTimeText, ReadFromTheTextItself) {
  struct Case {
    const char* text;
    int time;
  };
  // A time is hours times 100 plus minutes, so "9:5" gives 905 and "5" gives 5, five past
  // midnight. The error codes share the return value and are negative, so they cannot be mistaken
  // for a time. Digits out of range and text that is no time have different codes, because the
  // page raises an alert for the first alone.
  const Case cases[] = {
      {"930", 930},
      {"0930", 930},
      {"5", 5},
      {"0", 0},
      {"2359", 2359},
      {"12345", 2345},  // the last four digits
      // A saturating number parse would read 2147483647 here (36:47, refused).
      {"99999999999999999991230", 1230},
      {"99999999999999999992400", kErrCircTime},
      {"9:5", 905},
      {"09:30", 930},
      {"1:2:3", 102},  // parts after the second are ignored
      {":", 0},
      {":30", 30},
      {"12:", 1200},
      {"0000000000000000000000009:05", 905},
      {"99999999999999999999:00", kErrCircTime},
      {"24:00", kErrCircTime},
      {"7:60", kErrCircTime},
      {"2400", kErrCircTime},
      {"0960", kErrCircTime},
      {"9.30", kErrCircNotTime},
      {" 930", kErrCircNotTime},
      {"-930", kErrCircNotTime},
      {"ab12", kErrCircNotTime},
      {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94", kErrCircNotTime},  // full-width digits
  };
  for (const Case& c : cases) EXPECT_EQ(getTimeFromString(c.text), c.time) << c.text;
  EXPECT_EQ(getStringFromTime(905), "09:05");
  EXPECT_EQ(getStringFromTime(0), "00:00");
  EXPECT_EQ(getStringFromTime(2359), "23:59");

  struct Norm {
    const char* text;
    const char* after;
    int rc;
  };
  // The text is changed in place: a good one becomes HH:mm, a refused one is emptied and its code
  // returned. An empty text is accepted with 0, since unused fields are normal.
  const Norm norms[] = {{"", "", 0},
                        {"930", "09:30", 0},
                        {"9:5", "09:05", 0},
                        {"24:00", "", kErrCircTime},
                        {"x", "", kErrCircNotTime}};
  for (const Norm& n : norms) {
    std::string t = n.text;
    EXPECT_EQ(normalizeTimeString(t), n.rc) << n.text;
    EXPECT_EQ(t, n.after) << n.text;
  }
}

TEST(CircTimeTable, NormalisedSortedCheckedAcrossMidnight) {
  using F = std::array<std::string, 8>;
  struct Case {
    const char* name;
    F in;
    int rc;
    F out;
  };
  // At least four different times are needed, no more than 7 hours apart, counting the step from
  // the last to the first of the next day: 22:00 to 06:00 is 8 hours and refused, 23:00 to 06:00
  // is 7 and passes. Sorted times are packed to the front even when the count or a gap is refused.
  // An out-of-range time ends the work earlier: "24:00" is emptied, and "7:5" after it stays as
  // typed and unsorted.
  const Case cases[] = {
      {"duplicates and order", {"18:00", "06:00", "06:00", "12:00", "00:00"}, 0, {"00:00", "06:00", "12:00", "18:00"}},
      {"three different times",
       {"01:00", "", "05:00", "", "", "", "", "03:00"},
       kErrCircTooFew,
       {"01:00", "03:00", "05:00"}},
      {"four made three by a duplicate",
       {"0100", "1:00", "05:00", "09:00"},
       kErrCircTooFew,
       {"01:00", "05:00", "09:00"}},
      {"a gap of exactly 7 hours", {"01:00", "08:00", "12:00", "18:00"}, 0, {"01:00", "08:00", "12:00", "18:00"}},
      {"a gap of 7 hours 1 minute",
       {"01:00", "08:01", "12:00", "18:00"},
       kErrCircGap,
       {"01:00", "08:01", "12:00", "18:00"}},
      {"8 hours across midnight",
       {"06:00", "10:00", "14:00", "22:00"},
       kErrCircGap,
       {"06:00", "10:00", "14:00", "22:00"}},
      {"7 hours across midnight", {"0600", "12:00", "23:00", "18:00"}, 0, {"06:00", "12:00", "18:00", "23:00"}},
      {"other characters are dropped without a word",
       {"abc", "20:00", "1", "5:00", "9:0", "1300", "17", "x"},
       0,
       {"00:01", "00:17", "05:00", "09:00", "13:00", "20:00"}},
      {"an out-of-range time stops at its field",
       {"0930", "x1", "24:00", "7:5", "12:00"},
       kErrCircTime,
       {"09:30", "", "", "7:5", "12:00"}},
      {"eight times",
       {"21:00", "18:00", "15:00", "12:00", "09:00", "06:00", "03:00", "00:00"},
       0,
       {"00:00", "03:00", "06:00", "09:00", "12:00", "15:00", "18:00", "21:00"}},
      {"empty", {}, kErrCircTooFew, {}},
  };
  for (const Case& c : cases) {
    // A copy, because checkTimetable rewrites the fields it is given. They are compared after a
    // refusal too, since the page goes on showing them.
    F fields = c.in;
    EXPECT_EQ(checkTimetable(fields), c.rc) << c.name;
    EXPECT_EQ(fields, c.out) << c.name;
  }
}

// ---- circulation schedule: the pages

class CircPagesTest : public ClockPagesTest {
 protected:
  // The schedule is read as soon as the page set is shown, so a test has to set the printer's
  // reply before calling this.
  std::shared_ptr<CircPages> show() {
    auto p = std::make_shared<CircPages>();
    h.show(p);
    return p;
  }
  std::vector<std::string> fields(const CircPages& p) {
    std::vector<std::string> out;
    for (const char* f : kScheduleFields) out.push_back(layout(p).text(f));
    return out;
  }
  // Fills the fields without any notification, so the page does not normalise them and Next meets
  // the raw texts. Fields beyond the end of the list are emptied.
  void enter(CircPages& p, const std::vector<std::string>& times) {
    for (std::size_t i = 0; i < std::size(kScheduleFields); ++i)
      layout(p).setText(kScheduleFields[i], i < times.size() ? times[i] : "");
  }
  // What the user types into a field: each change reaches the page, the end of editing too.
  void type(CircPages& p, const char* field, const std::string& text, bool endEditing = false) {
    // Setting the text does not notify the page by itself, so the change is triggered by hand, as
    // the end of editing is when asked for.
    layout(p).setText(field, text);
    layout(p).trigger("textDidChange", field);
    if (endEditing) layout(p).trigger("editText2", field);
  }
  void printerHas(const std::string& json) {
    h.fakes.zdbidi.setReply("fetch_circulation_schedule", ZdbidiReply::ofText(json));
  }
};

TEST_F(CircPagesTest, ScheduleReadThenClockThenScheduleWrittenWithTheLongFlagsBySlot) {
  // The reply is out of order on purpose: sorted, the long 06:30 lands in slot 0 and 18:05 in slot
  // 1, which decides the flags written later.
  printerHas(R"({"18:05":"normal","06:30":"long"})");
  auto p = show();
  EXPECT_EQ(ops(), (std::vector<ZdbidiCall>{{"fetch_circulation_schedule", ""}}));
  EXPECT_EQ(layout(*p).selectedIndex("matrix1Schedule"), 0);
  EXPECT_EQ(fields(*p), (std::vector<std::string>{"06:30", "18:05", "", "", "", "", "", ""}));
  EXPECT_EQ(h.lastValue(), kCBN);
  EXPECT_EQ(timers(), 0u);
  clear();
  next();
  EXPECT_EQ(p->page(), 1);
  EXPECT_TRUE(ops().empty());
  EXPECT_EQ(layout(*p).text("text2Time"), "02:00");
  EXPECT_EQ(timers(), 1u);
  h.fakes.timers.advance(3600s);
  EXPECT_EQ(layout(*p).text("text2Time"), "03:00");

  // Six fields hold four different times: the empty one falls away and "6:30" repeats "06:30". No
  // step between them is over 7 hours, the longest being 6:30 from midnight.
  enter(*p, {"18:05", "0000", "", "12:00", "06:30", "6:30"});
  // The clock stands 3600 s and 30 s after the start, so at(3630s) is sent although the page shows
  // 03:00.
  h.fakes.clock.time += 30s;
  next();
  // In the written text 2 marks a long circulation and 1 a normal one, and the numbers have no
  // leading zeros. 06:30 was the long one when read, but 00:00 now holds slot 0 and takes over the
  // 2.
  EXPECT_EQ(ops(), (std::vector<ZdbidiCall>{{"update_local_time", at(3630s)},
                                            {"update_circulation_schedule", "[0:0=2 6:30=1 12:0=1 18:5=1]"}}))
      << "slot 0 was long when read, whatever time it holds now";
  EXPECT_EQ(fields(*p), (std::vector<std::string>{"00:00", "06:30", "12:00", "18:05", "", "", "", ""}));
  EXPECT_EQ(p->page(), 2);
  EXPECT_EQ(layout(*p).text("label3Message"), "IDS_CIRCULATION_SCHEDULE2_MESSAGEBOX2");
  EXPECT_FALSE(p->observing());
  EXPECT_EQ(timers(), 0u);
  next();
  EXPECT_EQ(h.lastValue(), wizard::kCodeMenu);
}

TEST_F(CircPagesTest, LeavingPageOneForwardFailsInOrderAndEachFailureStays) {
  struct Case {
    const char* name;
    std::vector<std::string> times;
    std::vector<std::pair<const char*, int32_t>> failing;
    std::vector<ZdbidiCall> calls;
    const char* alert;
  };
  const char* written = "[6:0=1 12:0=1 18:0=1 23:0=1]";
  // The times are checked before the printer is called, so the first three cases send nothing. The
  // first also has a gap of 12 hours from 18:00 to 06:00, yet reports -224: the count is checked
  // before the gaps. A refused clock keeps the schedule from being sent, while a refused schedule
  // leaves the clock already set.
  const Case cases[] = {
      {"too few times", {"06:00", "12:00", "18:00"}, {}, {}, "Error code : -224"},
      {"a gap", {"06:00", "12:00", "18:00", "22:00"}, {}, {}, "Error code : -221"},
      {"out of range", {"06:00", "12:00", "18:00", "2400"}, {}, {}, "Error code : -222"},
      {"clock refused",
       {"06:00", "12:00", "18:00", "23:00"},
       {{"update_local_time", 19}},
       {{"update_local_time", at(0s)}},
       "Error code : 19"},
      {"schedule refused",
       {"06:00", "12:00", "18:00", "23:00"},
       {{"update_circulation_schedule", 1005}},
       {{"update_local_time", at(0s)}, {"update_circulation_schedule", written}},
       "Error code : 1005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printerHas("{}");
    for (auto [f, code] : c.failing) h.fakes.zdbidi.queueReply(f, ZdbidiReply::failing(code));
    auto p = show();
    next();
    enter(*p, c.times);
    clear();
    next();
    EXPECT_EQ(ops(), c.calls);
    EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
    EXPECT_EQ(p->page(), 1);
    EXPECT_TRUE(p->observing());
    EXPECT_EQ(timers(), 1u) << "the clock keeps ticking on the page";
    // The cases share one host, so the page set is taken down here and the next case starts
    // without a running timer.
    h.show(nullptr);
    p.reset();
    EXPECT_EQ(timers(), 0u);
  }
}

TEST_F(CircPagesTest, SwitchedOffSkipsTheTimesAndBackReadsTheScheduleAgain) {
  printerHas(R"({"06:00":"normal","12:00":"normal","18:00":"normal","23:00":"long"})");
  auto p = show();
  // Index 1 switches the schedule off. Next then writes an empty schedule, "[]", and goes from
  // page 0 straight to page 2, without setting the clock.
  layout(*p).setSelectedIndex("matrix1Schedule", 1);
  h.fakes.zdbidi.queueReply("update_circulation_schedule", ZdbidiReply::failing(1003));
  clear();
  next();
  EXPECT_EQ(ops(), (std::vector<ZdbidiCall>{{"update_circulation_schedule", "[]"}}));
  EXPECT_EQ(alerts(), std::vector<std::string>{"Error code : 1003"});
  EXPECT_EQ(p->page(), 0);

  clear();
  next();
  EXPECT_EQ(ops(), (std::vector<ZdbidiCall>{{"update_circulation_schedule", "[]"}}));
  EXPECT_EQ(p->page(), 2);
  EXPECT_EQ(layout(*p).text("label3Message"), "IDS_CIRCULATION_SCHEDULE1_MESSAGEBOX");
  EXPECT_EQ(timers(), 0u) << "page 1 was never started";

  // The printer's answer is changed before Back, so the empty fields prove that page 0 reads the
  // schedule anew and does not show what it had.
  printerHas("{}");
  clear();
  back();
  EXPECT_EQ(p->page(), 0);
  EXPECT_EQ(ops(), (std::vector<ZdbidiCall>{{"fetch_circulation_schedule", ""}}));
  EXPECT_EQ(fields(*p), std::vector<std::string>(8, "")) << "the empty schedule now";
  back();
  EXPECT_EQ(h.lastValue(), wizard::kCodeMenu);
}

TEST_F(CircPagesTest, EnteringPageOneAgainAddsNoSecondObserverOrTimerAndLeavingStopsBoth) {
  printerHas("{}");
  auto p = show();
  // Three rounds, because an observer or timer that was added again or not removed would show up
  // as a growing count.
  for (int i = 0; i < 3; ++i) {
    next();
    ASSERT_EQ(p->page(), 1);
    EXPECT_EQ(timers(), 1u) << "round " << i;
    EXPECT_TRUE(p->observing());
    back();
    ASSERT_EQ(p->page(), 0);
    EXPECT_EQ(timers(), 0u) << "Back from the times stops the clock";
    EXPECT_FALSE(p->observing());
  }
  // The same text is typed on both pages: page 0 leaves "2400" alone, page 1 empties it and raises
  // an alert. An observer left over from the rounds above would raise a second one.
  type(*p, "text2Sche1", "2400");
  EXPECT_EQ(layout(*p).text("text2Sche1"), "2400") << "not observed on page 0";
  EXPECT_TRUE(alerts().empty());

  next();
  type(*p, "text2Sche1", "2400");
  EXPECT_EQ(layout(*p).text("text2Sche1"), "");
  EXPECT_EQ(alerts(), std::vector<std::string>{"Error code : -222"}) << "one observer, one alert";
  h.show(nullptr);
  p.reset();
  EXPECT_EQ(timers(), 0u);
}

TEST_F(CircPagesTest, FieldsNormaliseAtTheFourthCharacterOrWhenEditingEnds) {
  printerHas("{}");
  auto p = show();
  layout(*p).trigger("editText2", "text2Sche2");  // page 0: not handled
  next();
  // Three digits may still become four, so the page waits; the fourth character completes the time
  // and turns "0930" into "09:30".
  type(*p, "text2Sche1", "093");
  EXPECT_EQ(layout(*p).text("text2Sche1"), "093");
  type(*p, "text2Sche1", "0930");
  EXPECT_EQ(layout(*p).text("text2Sche1"), "09:30");
  type(*p, "text2Sche2", "9:5");
  EXPECT_EQ(layout(*p).text("text2Sche2"), "9:5") << "a ':' waits for the end of editing";
  layout(*p).trigger("editText2", "text2Sche2");
  EXPECT_EQ(layout(*p).text("text2Sche2"), "09:05");
  type(*p, "text2Sche3", "ab12");
  EXPECT_EQ(layout(*p).text("text2Sche3"), "") << "emptied without a word";
  type(*p, "text2Sche4", "7:60", true);
  EXPECT_EQ(layout(*p).text("text2Sche4"), "");
  // The length is counted in characters: this text has four, so it is treated as complete and
  // emptied. Counted in bytes it would be five, and it would stay in the field.
  type(*p, "text2Sche5",
       "1\xC3\xA9"
       "23");  // four characters, five bytes
  EXPECT_EQ(layout(*p).text("text2Sche5"), "");
  // The one alert comes from "7:60", a time out of range. The two texts with other characters were
  // emptied silently.
  EXPECT_EQ(alerts(), std::vector<std::string>{"Error code : -222"});
}

TEST_F(CircPagesTest, FailedReadShowsNoScheduleAndNoAlert) {
  // A failed read is treated as an empty schedule: the page set still opens, with a count of 0 and
  // empty fields.
  h.fakes.zdbidi.setReply("fetch_circulation_schedule", ZdbidiReply::failing(1005));
  auto p = show();
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(fields(*p), std::vector<std::string>(8, ""));
  EXPECT_EQ(p->schedule().count, 0);
}

TEST_F(CircPagesTest, DemoModeShowsTheCannedScheduleAndSendsNothing) {
  state().demoMode = true;
  auto p = show();
  EXPECT_EQ(fields(*p), (std::vector<std::string>{"00:00", "06:00", "12:00", "18:00", "", "", "", ""}));
  // The first Next goes to the times, the second checks them. The canned times lie 6 hours apart,
  // across midnight too, so they pass unchanged.
  next();
  next();
  EXPECT_EQ(p->page(), 2);
  EXPECT_TRUE(h.fakes.zdbidi.calls().empty());
}

}  // namespace
}  // namespace vrn7::mainte
