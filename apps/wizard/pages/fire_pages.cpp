/*
 * Runs one row of matrix1Head at a time through reset, pattern, correction and result, with the
 * row index as the key to texts, commands and done bits. In maintenance mode the cycle returns to
 * page 0 until every offered row has its bit in fireDone. In head replacement it starts at page 1,
 * adds a white pass after the colour pass if the choice is 3, and ends with the feed code. Outlet
 * names count pages from 1, the code from 0.
 */
#include "fire_pages.h"

#include "printer_ops.h"
#include "wizard_sheet.h"

namespace vrn7::wizard {

namespace {

struct KindText {
  const char* outlet;
  const char* colour;
  const char* white;
};
constexpr KindText kKindTexts[] = {
    {"label2Message", "IDS_FIRE2_2_C", "IDS_FIRE2_2_W"},
    {"label3Message", "IDS_FIRE3_2_COLOR", "IDS_FIRE3_2_WHITE"},
    {"label5Message", "IDS_FIRE5_2_C", "IDS_FIRE5_2_W"},
};
constexpr KindText kKindImages[] = {
    {"image2", "FireC1.png", "FireW1.png"},
    {"image3", "FireC2.png", "FireW2.png"},
    {"image5", "FireC2.png", "FireW2.png"},
    {"image4Example", "FireC2.png", "FireW2.png"},  // the example panel's picture
};

struct FixedText {
  const char* outlet;
  const char* key;
};
constexpr FixedText kFixedTexts[] = {
    {"label1Step", "IDS_STEP1"},
    {"label1Title", "IDS_FIRE1_1"},
    {"label1Message", "IDS_FIRE1_2"},
    {"label1Dpi1200", "IDS_STATIC_1200DPI"},
    {"label1Dpi600", "IDS_STATIC_600DPI"},
    {"radio1Color1200", "IDS_RADIO_COLOR_1200DPI"},
    {"radio1White1200", "IDS_RADIO_WHITE_1200DPI"},
    {"radio1Color600", "IDS_RADIO_COLOR_600DPI"},
    {"label2Step", "IDS_STEP2"},
    {"label2Title", "IDS_FIRE2_1"},
    {"label2Caution", "IDS_CAUTION"},
    {"label3Step", "IDS_STEP3"},
    {"label3Title", "IDS_FIRE3_1"},
    {"label3Note", "IDS_FIRE3_3"},
    {"label4Step", "IDS_STEP4"},
    {"label4Title", "IDS_FIRE4_1"},
    {"label4Message", "IDS_FIRE4_2"},
    {"button4Example", "IDS_EXAMPLE"},
    {"label4Note", "IDS_NEXT"},
    {"label4Print", "IDS_FIRE_EXAM1_1"},
    {"label4Close", "IDS_CLOSE"},
    {"label5Step", "IDS_STEP5"},
    {"label5Title", "IDS_FIRE5_1"},
    {"label5Note", "IDS_FIRE3_3"},
    {"label6Step", "IDS_STEP6"},
    {"label6Title", "IDS_FIRE6_1"},
    {"label6Message", "IDS_FIRE6_2"},
    {"radio6Yes", "IDS_YES"},
    {"radio6No", "IDS_NO"},
    {"button6Example", "IDS_EXAMPLE"},
    {"label6Note", "IDS_NEXT"},
    {"button6Readjust", "IDS_FIRE6_READJUST"},
    {"label6ReturnTitle", "IDS_FIRE6_5"},
    {"button6Return", "IDS_FIRE6_RETURN"},
    {"label6GoodTitle", "IDS_FIRE_EXAM2_GOOD"},
    {"label6GoodMessage", "IDS_FIRE_EXAM2_1"},
    {"label6BadTitle", "IDS_FIRE_EXAM2_BAD"},
    {"label6BadMessage", "IDS_FIRE_EXAM2_2"},
    {"button6Close", "IDS_CLOSE"},
    {"label7Step", "IDS_STEP7"},
    {"label7Title", "IDS_RADIO_FIRE"},
    {"label7Message", "IDS_FIRE_ALLDONE"},
};

// Position i gets step base + i, so the order must follow the pages.
constexpr const char* kStepOutlets[] = {"label2Step", "label3Step", "label4Step", "label5Step", "label6Step"};

// Base step number of the chain in head-replacement mode.
constexpr int kStepOneHead = 9;
// With both heads the colour pass shows steps 10 to 14 and the white pass 15 to 19; a single head
// shows 9 to 13.
constexpr int kStepBothColour = 10;
constexpr int kStepBothWhite = 15;

}  // namespace

void FirePages::viewDidLoad() {
  NSWizardPages::viewDidLoad();
  headReplace_ = sheet() ? sheet()->printer().state().replace : 0;
  resetPage_ = 0;
}

void FirePages::viewWillAppear() {
  if (headReplace_ <= 0) return;
  // row() reads this matrix even when its page is skipped, so the choice must be in it before page
  // 1 runs: choice 2 selects the white row, 1 and 3 the colour row.
  layout().setSelectedIndex("matrix1Head", headReplace_ == 2 ? 1 : 0);
  selectPage(1, true);
}

void FirePages::setLanguage() {
  for (const FixedText& t : kFixedTexts) localize(t.outlet, t.key);
  localize("label2Note", "IDS_FIRE2_4", "IDS_FIRE2_5");
  std::vector<std::string> numbers;
  // Titles count from 1 and indexes from 0, so the middle index 4 reads 5.
  for (int i = 1; i <= kFireValueEntries; ++i) numbers.push_back(std::to_string(i));
  layout().setItems("popup4Number", numbers);
}

void FirePages::setLanguageType(bool colour) {
  for (const KindText& t : kKindTexts) localize(t.outlet, colour ? t.colour : t.white);
  for (const KindText& t : kKindImages) localizeImage(t.outlet, colour ? t.colour : t.white);
  layout().setText("label4Number", colour ? "CMYK (1 - 9)" : "W (1 - 9)");
  if (headReplace_ <= 0) return;
  // Depends on row(), so matrix1Head must hold the new row before this runs.
  const int d = headReplace_ == 3 ? (row() == 1 ? kStepBothWhite : kStepBothColour) : kStepOneHead;
  for (int i = 0; i < static_cast<int>(std::size(kStepOutlets)); ++i)
    localizeFormat(kStepOutlets[i], "IDS_STEP", d + i);
  localizeFormat("label6ReturnTitle", "IDS_TEXT_RETURN", d);
  localizeFormat("button6Return", "IDS_BTN_RETURN", d);
}

int FirePages::row() const {
  const int r = layout().selectedIndex("matrix1Head");
  // No selection (-1) or an index past the table counts as row 0, so the result can index
  // kFireRowViews.
  return r >= 0 && r < static_cast<int>(std::size(kFireRowViews)) ? r : 0;
}

int FirePages::result() const { return layout().selectedIndex("matrix6Result"); }

void FirePages::startPage(int page) {
  switch (page) {
    case 0: startPage1(); break;
    case 3: startPage4(); break;
    case 5: startPage6(); break;
    default: break;
  }
}

bool FirePages::stopPage(int page) {
  switch (page) {
    case 0: return stopPage1();
    case 1: return stopPage2();
    case 3: return stopPage4();
    default: return true;
  }
}

void FirePages::startPage1() {
  ui::Layout& l = layout();
  draft_ = sheet() && (sheet()->printer().getDriverCustom() & 1) != 0;
  l.setHidden("label1Dpi600", !draft_);
  l.setHidden("label1Color600", !draft_);
  l.setHidden("radio1Color600", !draft_);
  l.setEnabled("radio1Color600", draft_);
  const int done = sheet() ? sheet()->printer().state().fireDone : 0;
  // Preselects the first offered row not yet done: a mask of 1 selects row 1. With every offered
  // row done the selection stays as it was, and an empty one falls back to row 0.
  for (int r = 0; r < static_cast<int>(std::size(kFireRowViews)); ++r) {
    if (r == 2 && !draft_) continue;
    if ((done & kFireRowViews[r].doneBit) == 0) {
      l.setSelectedIndex("matrix1Head", r);
      break;
    }
  }
  if (l.selectedIndex("matrix1Head") < 0) l.setSelectedIndex("matrix1Head", 0);
  for (const FireRowView& r : kFireRowViews) localize(r.doneLabel, (done & r.doneBit) ? "IDS_DONE" : "IDS_NOT_DONE");
}

bool FirePages::stopPage1() {
  // Row 1 is the only white row; rows 0 and 2 share the colour texts.
  setLanguageType(row() != 1);
  return true;
}

bool FirePages::stopPage2() {
  PrinterOps& ops = sheet()->printer();
  const int r = row();
  const int rc = ops.resetFireAndSendCheckFire(r);
  ops.showAlertIf(rc);
  // In maintenance mode the row counts as not done from here on, whatever the code, until a Yes
  // leads to stopPage6.
  if (headReplace_ == 0) ops.state().fireDone &= ~kFireRowViews[r].doneBit;
  return rc == 0;
}

void FirePages::startPage4() { layout().setSelectedIndex("popup4Number", kFireValueMiddle); }

bool FirePages::stopPage4() {
  int index = layout().selectedIndex("popup4Number");
  if (index < 0 || index >= kFireValueEntries) index = kFireValueMiddle;
  PrinterOps& ops = sheet()->printer();
  // Pattern 1 (index 0) sends 4, pattern 5 sends 0 and pattern 9 sends -4; a missing selection has
  // become the middle one and sends 0.
  const int rc = ops.adjustFire(row(), kFireValueMiddle - index);
  ops.showAlertIf(rc);
  return rc == 0;
}

void FirePages::startPage6() {
  ui::Layout& l = layout();
  l.setSelectedIndex("matrix6Result", -1);
  l.setHidden("button6Readjust", true);
  l.setHidden("label6Note", true);
  resetPage_ = 0;
}

void FirePages::stopPage6() { sheet()->printer().state().fireDone |= kFireRowViews[row()].doneBit; }

void FirePages::restartPage(int page) {
  layout().selectTab(page);
  // Must precede the button update, which reads the answer that starting page 5 clears.
  startPage(page);
  adjustWizardButton();
}

void FirePages::adjustWizardButton() {
  const int p = page();
  int mask = kClose | kBack | kNext;
  // In head replacement Back on page 1 waits for pushReturn, which gives it a result page to go
  // to; on page 4 the correction has already been sent.
  if ((p == 1 && headReplace_ > 0 && resetPage_ == 0) || p == 4)
    mask = kClose | kNext;
  else if (p == 5)
    mask = result() == 0 ? kClose | kBack | kNext : kClose | kBack;
  runCallback(mask);
}

void FirePages::actionWizardButton(int button, int page) {
  if (button == kBack && page == 1) {
    if (headReplace_ == 0) {
      // Recomputes the done labels and the preselected row, since stopPage2 may have cleared a
      // bit.
      startPage1();
      selectPage(0, false);
    } else {
      restartPage(5);
    }
    return;
  }
  if (button == kBack && page == 3 && result() == 1) {
    restartPage(5);
    return;
  }
  if (button == kNext && page == 5) {
    if (result() != 0) return;  // Next is offered only for a good result
    if (headReplace_ == 0) {
      // The bit has to be set before the mask is read. Without the 600 dpi row allDone() is 3, so
      // a mask of 1 leads back to page 0 and a mask of 3 on to page 6.
      stopPage6();
      const int done = sheet()->printer().state().fireDone;
      selectPage((done & allDone()) == allDone() ? 6 : 0, true);
    } else if (headReplace_ == 3 && row() == 0) {
      // The order matters: setLanguageType takes the step base from the selected row, and with row
      // 0 still selected the white pass would show 10 to 14 again.
      layout().setSelectedIndex("matrix1Head", 1);
      setLanguageType(false);
      selectPage(1, true);
    } else {
      runCallback(kCodeFeed);
    }
    return;
  }
  actionWizardButtonEx(button, page);
}

void FirePages::onAction(std::string_view action, std::string_view) {
  ui::Layout& l = layout();
  if (action == "selectResult") {
    adjustWizardButton();
    l.setHidden("button6Readjust", result() != 1);
    l.setHidden("label6Note", result() != 0);
  } else if (action == "pushReadjust") {
    selectPage(3, true);
  } else if (action == "pushReturn") {
    // Maintenance goes back to the choice of row; head replacement has no such page and repeats
    // from page 1, with the flag set so that Back is offered.
    if (headReplace_ > 0) {
      resetPage_ = 1;
      selectPage(1, false);
    } else {
      selectPage(0, true);
    }
  } else if (action == "push4Example") {
    l.beginSheet("panel4Example");
  } else if (action == "push6Example") {
    l.beginSheet("panel6Example");
  } else if (action == "push4Close") {
    l.endSheet("panel4Example");
  } else if (action == "push6Close") {
    l.endSheet("panel6Example");
  }
}

}  // namespace vrn7::wizard
