// CircPages: the printer's ink circulation schedule, up to eight times of day or none. Page 0
// chooses between a schedule and none (switched off on leaving it), page 1 shows the computer's
// clock and eight time fields filled from the printer's schedule, page 2 confirms.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "clock_display.h"
#include "printer_ops.h"
#include "wizard_pages.h"

namespace vrn7::mainte {

// Schedule input codes.
inline constexpr int kErrCircGap = -221;     // more than 7 hours between two times, midnight too
inline constexpr int kErrCircTime = -222;    // hour above 23 or minute above 59
inline constexpr int kErrCircTooFew = -224;  // fewer than four different times
inline constexpr int kErrCircNotTime = -1;   // another character than digits and ':'; never shown
inline constexpr int kNoTime = 0xFFFF;       // a schedule entry without a time

inline constexpr const char* kScheduleFields[wizard::kScheduleEntries] = {
    "text2Sche1", "text2Sche2", "text2Sche3", "text2Sche4", "text2Sche5", "text2Sche6", "text2Sche7", "text2Sche8"};

// A time text as hour * 100 + minute: digits only count by their last four ("930" is 09:30,
// "5" 00:05), digits with ':' as hour:minute (empty parts 0, parts after the second ignored).
// kErrCircTime out of range, kErrCircNotTime for any other character.
int getTimeFromString(std::string_view text);
// hour * 100 + minute as "HH:MM".
std::string getStringFromTime(int time);
// A field's text rewritten in the normal form, or emptied with the code; "" stays "" with 0.
int normalizeTimeString(std::string& text);
// The eight fields normalised, de-duplicated, sorted and written back from the first on, then
// checked: 0, kErrCircGap, kErrCircTime or kErrCircTooFew. A bad time stops at its field, which
// is emptied; the fields before it stay normalised, the ones after it untouched.
int checkTimetable(std::array<std::string, wizard::kScheduleEntries>& fields);

class CircPages : public wizard::NSWizardPages {
 public:
  std::string layoutName() const override { return "CircPages"; }
  void setLanguage() override;
  void startPage(int page) override;
  bool stopPage(int page) override;
  void adjustWizardButton() override { adjustWizardButtonEx(); }
  void actionWizardButton(int button, int page) override;
  void onAction(std::string_view action, std::string_view sender) override;

  bool ticking() const { return clock_ && clock_->running(); }
  bool observing() const { return observing_; }
  const wizard::Schedule& schedule() const { return schedule_; }

 private:
  void startPage1();
  bool stopPage1();
  void startPage2();
  bool stopPage2();
  void startPage3();
  // Observation of the fields and the clock, on and off together.
  void leavePage2();
  bool switchOff() const { return layout().selectedIndex("matrix1Schedule") == 1; }
  void normalizeField(std::string_view field);
  std::array<std::string, wizard::kScheduleEntries> fields() const;
  void setFields(const std::array<std::string, wizard::kScheduleEntries>& texts);
  ClockDisplay& clock();

  wizard::Schedule schedule_;  // as read on page 0; its long flags go back slot by slot
  bool observing_ = false;
  std::unique_ptr<ClockDisplay> clock_;
};

}  // namespace vrn7::mainte
