#include "time_pages.h"

#include "printer_ops.h"
#include "wizard_sheet.h"

namespace vrn7::mainte {

void TimePages::setLanguage() {
  localize("label1Step", "IDS_STEP1");
  localize("label1Title", "IDS_LOCAL_TIME_SETTING1_1");
  localize("label1Time", "IDS_CIRCULATION_SCHEDULE2_2");
  localize("label1Note", "IDS_LOCAL_TIME_SETTING1_4");
  localize("label1Message", "IDS_LOCAL_TIME_SETTING1_3");
  localize("label2Step", "IDS_STEP2");
  localize("label2Title", "IDS_RADIO_LOCAL_TIME_SETTING");
  localize("label2Message", "IDS_LOCAL_TIME_SETTING1_MESSAGEBOX");
}

ClockDisplay& TimePages::clock() {
  if (!clock_) {
    const ui::Services& s = sheet()->services();
    clock_ = std::make_unique<ClockDisplay>(s.timers, s.clock,
                                            [this](const std::string& t) { layout().setText("text1Time", t); });
  }
  return *clock_;
}

void TimePages::startPage(int page) {
  if (page == 0) startPage1();
}

bool TimePages::stopPage(int page) { return page == 0 ? stopPage1() : true; }

void TimePages::startPage1() { clock().start(); }

bool TimePages::stopPage1() {
  // The moment Next is pressed, not the minute on the page.
  wizard::PrinterOps& ops = sheet()->printer();
  const int rc = ops.setLocalTime(unixSeconds(sheet()->services().clock));
  if (rc != 0) {
    ops.showAlert(rc);
    return false;
  }
  clock().stop();
  return true;
}

}  // namespace vrn7::mainte
