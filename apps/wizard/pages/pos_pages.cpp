/*
 * Takes the medium on page 0, prints on leaving page 1, sends the correction on leaving page 3 and
 * asks for a verdict on page 5; here the outlet names count from 0 like the pages. The medium goes
 * into the shared printer state, while the correction passes through posCorrection, which refuses
 * out-of-range values before anything is sent. Starting page 5 clears the answer and resetPage_,
 * on which the buttons and the target of Back depend.
 */
#include "pos_pages.h"

#include <vector>

#include "printer_ops.h"
#include "wizard_sheet.h"

namespace vrn7::wizard {
namespace {

// Holds for -64 to 63; 64 would double to 128 and no longer fit.
bool fitsDoubled(int v) { return v * 2 >= INT8_MIN && v * 2 <= INT8_MAX; }

}  // namespace

PosCorrection posCorrection(std::int8_t current, int entryX, int entryY) {
  if (entryX < 0 || entryY < 0) return {kErrPosRange};
  // 70 is the neutral 6 plus an offset of 64, which moves -64 to 63 onto 0 to 127. With a stored
  // 60, entry 3 gives 127 and passes, entry 2 gives 128 and is refused.
  const int t = current - entryX + 70;
  // The signs differ because the Y pop-up lists its values the other way round: X entry 4 is +2, Y
  // entry 5 is -1.
  const int x = kPosNeutral - entryX, y = entryY - kPosNeutral;
  if (t < 0 || t > 127 || !fitsDoubled(x) || !fitsDoubled(y)) return {kErrPosRange};
  return {0, x, y};
}

void PosPages::viewWillAppear() {
  if (replacing()) setLanguageStep();
  // Only VRN7Mainte offers the choice of a reset.
  layout().setHidden("check1reset", replacing());
}

void PosPages::setLanguage() {
  localize("label0Step", "IDS_STEP1");
  localize("label0Title", "IDS_POS1_1");
  localize("label0Message", "IDS_POS1_2");
  localize("radio0Tshirt", "IDS_RADIO_TSHIRT");
  localize("radio0Paper", "IDS_RADIO_PAPER");
  localize("label1Step", "IDS_STEP2");
  localize("label1Title", "IDS_FIRE2_1");
  localize("label1Note", "IDS_FIRE2_4");
  localize("label1Memo", "IDS_POS2_6");
  localize("label1Caution", "IDS_CAUTION");
  localize("check1reset", "IDS_POS2_RESET");
  localize("label2Step", "IDS_STEP3");
  localize("label2Title", "IDS_FIRE3_1");
  localize("label2Message", "IDS_POS3_2");
  localize("label2Note", "IDS_FIRE3_3");
  localize("label3Step", "IDS_STEP4");
  localize("label3Title", "IDS_POS4_1");
  localize("label3Message", "IDS_POS4_2");
  localize("label3X", "IDS_POS4_YOKO");
  localize("label3Y", "IDS_POS4_TATE");
  localize("label3Note", "IDS_NEXT");
  localize("button3Example", "IDS_EXAMPLE");
  localize("label3Print", "IDS_POS_EXAM1_1");
  localize("label3Close", "IDS_CLOSE");
  localize("label4Step", "IDS_STEP5");
  localize("label4Title", "IDS_FIRE5_1");
  localize("label4Note", "IDS_FIRE3_3");
  localize("label5Step", "IDS_STEP6");
  localize("label5Title", "IDS_POS6_1");
  localize("label5Message", "IDS_POS6_2");
  localize("radio5Yes", "IDS_YES");
  localize("radio5No", "IDS_NO");
  // Goes by the running application, not by replacing() as the buttons do.
  localize("label5Note", app() == AppKind::HeadReplace ? "IDS_NEXT2" : "IDS_NEXT");
  localize("button5Readjust", "IDS_FIRE6_READJUST");
  localize("button5Example", "IDS_EXAMPLE");
  localize("label5ReturnTitle", "IDS_FIRE6_5");
  localize("button5Return", "IDS_FIRE6_RETURN");
  localize("label5GoodTitle", "IDS_FIRE_EXAM2_GOOD");
  localize("label5GoodMessage", "IDS_POS_EXAM2_1");
  localize("label5BadTitle", "IDS_FIRE_EXAM2_BAD");
  localize("label5BadMessage", "IDS_POS_EXAM2_2");
  localize("button5Close", "IDS_CLOSE");
  const std::vector<std::string> entries = signedEntries(kPosEntries, kPosNeutral);
  layout().setItems("popup3X", entries);
  // Y counts up: entry 0 is -6.
  std::vector<std::string> ys(entries.rbegin(), entries.rend());
  layout().setItems("popup3Y", ys);
  // Keeps a medium already chosen when the texts are set again.
  if (layout().selectedIndex("matrix0Background") < 0) layout().setSelectedIndex("matrix0Background", 0);
  setLanguageType(false);
}

void PosPages::setLanguageStep() {
  // Follows FeedPages, which ends at step 21 or 27; the six pages here take 22 to 27 or 28 to 33.
  const int base = headReplace() == 3 ? 28 : 22;
  localizeSteps(0, 5, base);
  localizeFormat("label5ReturnTitle", "IDS_TEXT_RETURN", base);
  localizeFormat("button5Return", "IDS_BTN_RETURN", base);
}

void PosPages::setLanguageType(bool paper) {
  localize("label1Message", paper ? "IDS_POS2_2_B" : "IDS_POS2_2_A");
  localize("label4Message", paper ? "IDS_POS5_2_B" : "IDS_POS5_2_A");
  localizeImage("image1", paper ? "Pos3.png" : "Pos1.png");
  localizeImage("image2", paper ? "Pos4.png" : "Pos2.png");
  localizeImage("image4", paper ? "Pos4.png" : "Pos2.png");
  localizeImage("image3", paper ? "sample14.png" : "sample12.png");
  localizeImage("image5Bad", paper ? "sample14.png" : "sample12.png");
  localizeImage("image5Good", paper ? "sample15.png" : "sample13.png");
}

void PosPages::startPage(int page) {
  if (page == 3) {
    layout().setSelectedIndex("popup3X", kPosNeutral);
    layout().setSelectedIndex("popup3Y", kPosNeutral);
  } else if (page == 5) {
    startPage5();
  }
}

void PosPages::startPage5() {
  // With -1 neither answer counts, so Next or Finish waits for a Yes.
  layout().setSelectedIndex("matrix5Result", -1);
  layout().setHidden("button5Readjust", true);
  layout().setHidden("label5Note", true);
  resetPage_ = 0;
}

bool PosPages::stopPage(int page) {
  switch (page) {
    case 0: {
      // Anything but index 1, an empty selection included, counts as T-shirt. The choice is stored
      // before page 1 prints, as sendCheckPos is passed just the reset flag.
      const int row = layout().selectedIndex("matrix0Background") == 1 ? 1 : 0;
      sheet()->printer().state().posBack = row;
      setLanguageType(row != 0);
      return true;
    }
    case 1: return stopPage1();
    case 3: return stopPage3();
    default: return true;
  }
}

bool PosPages::stopPage1() {
  // In head replacement the box is hidden, so its state does not matter.
  const bool reset = replacing() || layout().isChecked("check1reset");
  PrinterOps& ops = sheet()->printer();
  const int rc = ops.sendCheckPos(reset);
  ops.showAlertIf(rc);
  return rc == 0;
}

bool PosPages::stopPage3() {
  PrinterOps& ops = sheet()->printer();
  std::int8_t current = 0;
  // The range check needs the stored value, so a failed read ends here with an alert and no
  // correction sent.
  int rc = ops.getPositionX(current);
  if (rc != 0) {
    ops.showAlert(rc);
    return false;
  }
  const PosCorrection c = posCorrection(current, layout().selectedIndex("popup3X"), layout().selectedIndex("popup3Y"));
  if (c.code != 0) {
    ops.showAlert(c.code);
    return false;
  }
  rc = ops.adjustPos(c.x, c.y);
  ops.showAlertIf(rc);
  return rc == 0;
}

void PosPages::adjustWizardButton() {
  const bool replace = replacing();
  const int p = page();
  const bool yes = layout().selectedIndex("matrix5Result") == 0;
  int mask = kClose | kBack | kNext;
  // Page 0 offers Back in head replacement only after pushReturn. Page 5 is the end of the run
  // there, so it shows Finish, disabled without a Yes, in place of Next.
  if (p == 0 && replace && resetPage_ == 0)
    mask = kClose | kNext;
  else if (p == 4)
    mask = kClose | kNext;
  else if (p == 5)
    mask = kClose | kBack | (replace ? (yes ? kFinish : kFinishDisabled) : (yes ? kNext : 0));
  runCallback(mask);
}

void PosPages::showResultPage() {
  // Starts the page itself and updates the buttons last, since they read the answer just cleared.
  selectPage(5, false);
  startPage5();
  adjustWizardButton();
}

void PosPages::actionWizardButton(int button, int page) {
  const bool replace = replacing();
  if (button == kBack && page == 3) {
    // Head replacement goes by resetPage_, which pushAdjust and pushReturn set; maintenance goes
    // by the No left in matrix5Result until page 5 starts again. In either case Back then returns
    // to the result.
    const bool again = replace ? resetPage_ == 1 : layout().selectedIndex("matrix5Result") == 1;
    if (again)
      showResultPage();
    else
      selectPage(2, false);
    return;
  }
  if (button == kBack && page == 0 && replace) {
    showResultPage();
    return;
  }
  if (button == kNext && page == pageMax()) {
    // The answer is checked again here and for Finish, so neither exit is taken without a Yes.
    if (!replace && layout().selectedIndex("matrix5Result") == 0) runCallback(kCodeMenu);
    return;
  }
  if (button == kFinish) {
    if (replace && page == pageMax() && layout().selectedIndex("matrix5Result") == 0) terminate();
    return;
  }
  actionWizardButtonEx(button, page);
}

void PosPages::onAction(std::string_view action, std::string_view) {
  if (action == "selectResult") {
    showAnswer("matrix5Result", "button5Readjust", "label5Note");
    adjustWizardButton();
  } else if (action == "pushAdjust") {
    // In head replacement Back on page 3 would lead to page 2 without this flag.
    if (replacing()) resetPage_ = 1;
    selectPage(3, true);
  } else if (action == "pushReturn") {
    if (replacing()) resetPage_ = 1;
    selectPage(0, false);
  } else if (action == "push3Example" || action == "push5Example") {
    layout().beginSheet("panel" + std::string(action.substr(4, 1)) + "Example");
  } else if (action == "push3Close" || action == "push5Close") {
    layout().endSheet("panel" + std::string(action.substr(4, 1)) + "Example");
  }
}

}  // namespace vrn7::wizard
