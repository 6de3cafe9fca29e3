/*
 * Supplies the texts, the button choice and the leave check for two wizard pages, passing other
 * button presses to the shared handler.
 */
#include "crspd_pages.h"

#include "printer_ops.h"
#include "wizard_sheet.h"

namespace vrn7::headreplace {

using namespace wizard;

void CRSpdPages::setLanguage() {
  localize("label1Step", "IDS_STEP6");
  localize("label1Title", "IDS_CRSPEED1_1");
  localize("label1Message", "IDS_CRSPEED1_2");
  localize("label2Step", "IDS_STEP7");
  localize("label2Title", "IDS_CRSPEED1_1");
  localize("label2Message", "IDS_CRSPEED2_2");
}

// True lets the wizard leave the page; page 1 has no printer work, so nothing holds it.
bool CRSpdPages::stopPage(int page) { return page == 0 ? stopPage1() : true; }

bool CRSpdPages::stopPage1() {
  // Returns when the printer has answered; the window waits.
  PrinterOps& ops = sheet()->printer();
  const int rc = ops.adjustCRSpeed();
  ops.showAlertIf(rc);
  return rc == 0;
}

// Page 0 omits kBack, so the user can't step back into the preceding page set.
void CRSpdPages::adjustWizardButton() { runCallback(page() == 0 ? kClose | kNext : kClose | kBack | kNext); }

void CRSpdPages::actionWizardButton(int button, int page) {
  if (button == kNext && page == 1)
    runCallback(kCodeVRate);
  else
    actionWizardButtonEx(button, page);
}

}  // namespace vrn7::headreplace
