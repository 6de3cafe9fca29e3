/*
 * Turns typed times of day into one text form and carries them between the printer and the
 * wizard's fields. A time goes to and from the printer as hour * 100 + minute and stands in the
 * fields as "HH:MM", the form checkTimetable sorts by. Entering page 0 loads schedule_ and the
 * fields; leaving page 1 checks the fields, sets the printer's clock and then writes the schedule.
 * Choosing no schedule bypasses page 1 in both directions. observing_ and the clock's timer go on
 * in startPage2 and off in leavePage2.
 */
#include "circ_pages.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "mainte_text.h"
#include "wizard_sheet.h"

namespace vrn7::mainte {
namespace {

using Fields = std::array<std::string, wizard::kScheduleEntries>;

constexpr std::string_view kDigits = "0123456789";
constexpr int kMaxGap = 700;  // 7 hours 0 minutes in hour * 100 + minute

// The value of a run of digits, held at 10000 once past it: any such value is out of range
// for an hour or a minute, and no run of digits, however long, can overflow.
int digitsValue(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = std::min(v * 10 + (c - '0'), 10000);
  return v;
}

// Characters, not bytes: a field's text is UTF-8.
std::size_t characters(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

int getTimeFromString(std::string_view text) {
  int hour = 0, minute = 0;
  if (wizard::scanCharSet(text, kDigits)) {
    // The last four digits, taken from the text itself.
    const int v = digitsValue(text.substr(text.size() > 4 ? text.size() - 4 : 0));
    hour = v / 100;
    minute = v % 100;
  } else if (wizard::scanCharSet(text, "0123456789:")) {
    // Digits alone took the branch above, so a ':' is present here. "8:5:30" gives hour 8 and
    // minute 5, hence 805; ":30" gives 30, because an empty part counts as 0.
    const std::size_t colon = text.find(':');
    const std::string_view second = text.substr(colon + 1);
    hour = digitsValue(text.substr(0, colon));
    minute = digitsValue(second.substr(0, second.find(':')));
  } else {
    return kErrCircNotTime;
  }
  // Hour and minute are checked apart, as the joined number would hide a bad minute: "0960" is
  // below 2359 and still refused.
  if (hour > 23 || minute > 59) return kErrCircTime;
  return hour * 100 + minute;
}

std::string getStringFromTime(int time) {
  char out[16];
  // The remainders keep both numbers to two digits, so the text fits the buffer; 905 becomes
  // "09:05". The leading zeros also make text order equal to time order.
  std::snprintf(out, sizeof out, "%02d:%02d", time / 100 % 100, time % 100);
  return out;
}

int normalizeTimeString(std::string& text) {
  if (text.empty()) return 0;
  const int t = getTimeFromString(text);
  // Times are never negative and all the error codes are, so the sign alone tells them apart.
  if (t < 0) {
    text.clear();
    return t;
  }
  text = getStringFromTime(t);
  return 0;
}

int checkTimetable(Fields& fields) {
  std::vector<std::string> times;
  for (std::string& f : fields) {
    if (f.empty()) continue;
    const int rc = normalizeTimeString(f);
    // Text that is no time has just been emptied and is dropped like an empty field, whereas an
    // impossible time such as "25:00" ends the check with its code.
    if (rc == kErrCircNotTime) continue;
    if (rc != 0) return rc;
    times.push_back(f);
  }
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = i < times.size() ? times[i] : std::string();
  // This test must come before times.back(), which needs a non-empty list.
  if (times.size() < 4) return kErrCircTooFew;
  // The last time is moved to the day before, so the first pass measures the gap across midnight.
  // With 22:00 last and 05:00 first, 500 - (2200 - 2400) is 700, just allowed; 05:01 gives 701 and
  // fails.
  int previous = getTimeFromString(times.back()) - 2400;
  for (const std::string& t : times) {
    const int now = getTimeFromString(t);
    // The difference is not a number of minutes but compares correctly with 700: 06:50 to 13:50
    // gives 700 for exactly 7 hours, 06:50 to 14:00 gives 750 for 7 hours 10.
    if (now - previous > kMaxGap) return kErrCircGap;
    previous = now;
  }
  return 0;
}

void CircPages::setLanguage() {
  localize("label1Step", "IDS_STEP1");
  localize("label1Title", "IDS_CIRCULATION_SCHEDULE1_1");
  localize("label1Message", "IDS_CIRCULATION_SCHEDULE1_2");
  localize("radio1Schedule1", "IDS_RADIO_CIRCULATION_SCHEDULE1_ENABLE");
  localize("radio1Schedule2", "IDS_RADIO_CIRCULATION_SCHEDULE1_DISABLE");
  localize("label2Step", "IDS_STEP2");
  localize("label2Title", "IDS_CIRCULATION_SCHEDULE2_1");
  localize("label2Note", "IDS_CIRCULATION_SCHEDULE2_5");
  localize("label2Message", "IDS_CIRCULATION_SCHEDULE2_4");
  localize("label2Time", "IDS_CIRCULATION_SCHEDULE2_2");
  localize("label2Sche", "IDS_CIRCULATION_SCHEDULE2_3");
  localize("label3Step", "IDS_STEP3");
  localize("label3Title", "IDS_RADIO_CIRCULATION_SCHEDULE");
  // A row the user has already chosen is kept; only a missing choice becomes the first row.
  if (layout().selectedIndex("matrix1Schedule") < 0) layout().setSelectedIndex("matrix1Schedule", 0);
}

ClockDisplay& CircPages::clock() {
  if (!clock_) {
    const ui::Services& s = sheet()->services();
    // The callback holds a bare this; that works because clock_ belongs to this object and its
    // destructor stops the timer.
    clock_ = std::make_unique<ClockDisplay>(s.timers, s.clock,
                                            [this](const std::string& t) { layout().setText("text2Time", t); });
  }
  return *clock_;
}

Fields CircPages::fields() const {
  Fields out;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = layout().text(kScheduleFields[i]);
  return out;
}

// Writes only the fields whose text differs, leaving the others untouched.
void CircPages::setFields(const Fields& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (layout().text(kScheduleFields[i]) != texts[i]) layout().setText(kScheduleFields[i], texts[i]);
}

void CircPages::startPage(int page) {
  switch (page) {
    case 0: startPage1(); break;
    case 1: startPage2(); break;
    case 2: startPage3(); break;
    default: break;
  }
}

bool CircPages::stopPage(int page) {
  switch (page) {
    case 0: return stopPage1();
    case 1: return stopPage2();
    default: return true;
  }
}

void CircPages::startPage1() {
  // A failed read shows no alert and no schedule: the fields start empty, every slot normal.
  wizard::Schedule read;
  if (sheet()->printer().getCirculationSchedule(read) != 0) read = {};
  schedule_ = read;
  Fields texts;
  // Bounded by the number of fields as well, whatever count was read. An entry without a time
  // leaves its own field empty; later ones do not move up.
  for (int i = 0; i < schedule_.count && i < static_cast<int>(texts.size()); ++i)
    if (schedule_.times[i] != kNoTime) texts[i] = getStringFromTime(schedule_.times[i]);
  setFields(texts);
}

bool CircPages::stopPage1() {
  // With a schedule chosen nothing is written yet; the times go out when page 1 is left.
  if (!switchOff()) return true;
  wizard::PrinterOps& ops = sheet()->printer();
  const int rc = ops.resetCirculationSchedule();
  ops.showAlertIf(rc);
  return rc == 0;
}

// The fields are not filled here: startPage1 did that, so times already typed remain.
void CircPages::startPage2() {
  // Entered again after Back: still one observation and one timer.
  observing_ = true;
  clock().start();
}

bool CircPages::stopPage2() {
  wizard::PrinterOps& ops = sheet()->printer();
  Fields texts = fields();
  int rc = checkTimetable(texts);
  // Written back before the result is looked at, so that after an error the user sees the
  // normalised times and the emptied field.
  setFields(texts);
  if (rc != 0) {
    ops.showAlert(rc);
    return false;
  }
  // The clock is set before the schedule. If setting it fails, no schedule is sent, and on every
  // failure the page stays with its observation and timer running.
  rc = ops.setLocalTime(unixSeconds(sheet()->services().clock));
  if (rc != 0) {
    ops.showAlert(rc);
    return false;
  }
  wizard::Schedule out = schedule_;  // the long flags as read, slot by slot
  out.count = 0;
  // count serves as the write position. checkTimetable has left at most one time per slot, sorted
  // and without repeats, so the entries are filled from the first on.
  for (const std::string& t : texts)
    if (!t.empty()) out.times[out.count++] = getTimeFromString(t);
  rc = ops.setCirculationSchedule(out);
  if (rc != 0) {
    ops.showAlert(rc);
    return false;
  }
  leavePage2();
  return true;
}

void CircPages::leavePage2() {
  observing_ = false;
  if (clock_) clock_->stop();
}

void CircPages::startPage3() {
  localize("label3Message",
           switchOff() ? "IDS_CIRCULATION_SCHEDULE1_MESSAGEBOX" : "IDS_CIRCULATION_SCHEDULE2_MESSAGEBOX2");
}

void CircPages::actionWizardButton(int button, int page) {
  if (button == wizard::kNext && page == 0 && switchOff()) {
    selectPage(2, true);  // switched off on the way; no times to enter
  } else if (button == wizard::kBack && page == 2 && switchOff()) {
    selectPage(0, true);  // page 0 reads the (now empty) schedule again
  } else if (button == wizard::kBack && page == 1) {
    // Called directly, since stopPage2, which also ends in it, would first check and send the
    // times.
    leavePage2();
    selectPage(0, false);
  } else {
    actionWizardButtonEx(button, page);
  }
}

void CircPages::normalizeField(std::string_view field) {
  std::string text = layout().text(field);
  const int rc = normalizeTimeString(text);
  // An emptied field is shown even for text that is no time; that case merely gets no alert.
  if (text != layout().text(field)) layout().setText(field, text);
  if (rc != 0 && rc != kErrCircNotTime) sheet()->printer().showAlert(rc);
}

void CircPages::onAction(std::string_view action, std::string_view sender) {
  if (std::find(std::begin(kScheduleFields), std::end(kScheduleFields), sender) == std::end(kScheduleFields)) return;
  if (action == "textDidChange") {
    if (!observing_) return;
    const std::string text = layout().text(sender);
    // Four characters without ':' are taken as a finished entry: "0930" turns into "09:30" while
    // typing. The result is empty or holds a ':', so it cannot meet this condition again. Shorter
    // entries such as "930" wait for the "editText2" action.
    if (text.find(':') == std::string::npos && characters(text) == 4) normalizeField(sender);
  } else if (action == "editText2" && page() == 1) {
    normalizeField(sender);
  }
}

}  // namespace vrn7::mainte
