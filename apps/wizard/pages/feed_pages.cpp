/*
 * Leads through nine pages, numbered 0 to 8 in the code while the outlet names count from 1, so
 * popup4Forward sits on page 3 and matrix6Result on page 5. Starting page 3 or 5 resets its
 * inputs, and stopPage sends the command that belongs to a page and returns false if that fails.
 * The answer in matrix6Result and the flag resetPage_ decide which buttons show and where Back
 * leads, so both have to be cleared before adjustWizardButton reads them.
 */
#include "feed_pages.h"

#include <cstdint>
#include <vector>

#include "printer_ops.h"
#include "wizard_sheet.h"

namespace vrn7::wizard {
namespace {

// Index order is the argument order of setBeltAndHead2 in stopPage.
constexpr const char* kBelt[] = {"popup9A", "popup9B", "popup9C", "popup9D"};

// The example panels' sketches of the printed patterns, the value to choose framed.
struct Picture {
  const char* outlet;
  const char* image;
};
constexpr Picture kPictures[] = {
    {"image4Example", "FeedRoundTrip.png"},
    {"image6Good", "FeedGood.png"},
    {"image6Bad", "FeedBad.png"},
    {"image9Example", "FeedBelt.png"},
};

}  // namespace

// The running captions have to be written after setLanguage, which puts the fixed IDS_STEP2 to
// IDS_STEP9 on the same labels. Maintenance mode keeps those and the check page 0.
void FeedPages::viewWillAppear() {
  if (!replacing()) return;
  setLanguageStep();
  selectPage(1, true);
}

void FeedPages::setLanguage() {
  localize("label1Step", "IDS_STEP1");
  localize("label1Title", "IDS_IMPACT_PRECHECK1");
  localize("label1Message", "IDS_IMPACT_PRECHECK2");
  localize("check1Finish", "IDS_IMPACT_PRECHECK3");
  localize("label2Step", "IDS_STEP2");
  localize("label2Title", "IDS_FIRE2_1");
  localize("label2Message", "IDS_IMPACT1_2");
  localize("label2Note", "IDS_FIRE2_4", "IDS_IMPACT1_4");
  localize("label2Caution", "IDS_CAUTION");
  localize("label3Step", "IDS_STEP3");
  localize("label3Title", "IDS_FIRE3_1");
  localize("label3Message", "IDS_IMPACT2_2");
  localize("label3Note", "IDS_FIRE3_3");
  localize("label4Step", "IDS_STEP4");
  localize("label4Title", "IDS_IMPACT3_2");
  localize("label4Message", "IDS_FIRE4_2");
  localize("label4Note", "IDS_NEXT");
  localize("label4Forward", "IDS_IMPACT_FORWARD");
  localize("label4Reverse", "IDS_IMPACT_REVERSE");
  localize("button4Example", "IDS_EXAMPLE");
  localize("label4Print", "IDS_IMPACT_EXAM1_1");
  localize("label4Close", "IDS_CLOSE");
  localize("label5Step", "IDS_STEP5");
  localize("label5Title", "IDS_FIRE5_1");
  localize("label5Message", "IDS_IMPACT4_2");
  localize("label5Note", "IDS_FIRE3_3");
  localize("label6Step", "IDS_STEP6");
  localize("label6Title", "IDS_FIRE6_1");
  localize("label6Message", "IDS_IMPACT5_1");
  localize("radio6Yes", "IDS_YES");
  localize("radio6No", "IDS_NO");
  localize("button6Example", "IDS_EXAMPLE");
  localize("label6Note", "IDS_NEXT");
  localize("button6Readjust", "IDS_FIRE6_READJUST");
  localize("label6ReturnTitle", "IDS_IMPACT5_2");
  localize("button6Return", "IDS_IMPACT5_RETURN");
  localize("label6GoodTitle", "IDS_FIRE_EXAM2_GOOD");
  localize("label6GoodMessage", "IDS_IMPACT_EXAM2_1");
  localize("label6BadTitle", "IDS_FIRE_EXAM2_BAD");
  localize("label6BadMessage", "IDS_IMPACT_EXAM2_2");
  localize("button6Close", "IDS_CLOSE");
  localize("label7Step", "IDS_STEP7");
  localize("label7Title", "IDS_FIRE2_1");
  localize("label7Message", "IDS_IMPACT6_2");
  localize("label7Note", "IDS_FIRE2_4", "IDS_IMPACT1_4");
  localize("label7Caution", "IDS_CAUTION");
  localize("label8Step", "IDS_STEP8");
  localize("label8Title", "IDS_FIRE3_1");
  localize("label8Message", "IDS_IMPACT7_1");
  localize("label8Note", "IDS_FIRE3_3");
  localize("label9Step", "IDS_STEP9");
  localize("label9Title", "IDS_IMPACT8_1");
  localize("label9Message", "IDS_FIRE4_2");
  localize("label9A", "IDS_IMPACT_A");
  localize("label9B", "IDS_IMPACT_B");
  localize("label9C", "IDS_IMPACT_C");
  localize("label9D", "IDS_IMPACT_D");
  localize("button9Example", "IDS_EXAMPLE");
  localize("label9Example", "IDS_IMPACT_EXAM3_1");
  localize("button9Close", "IDS_CLOSE");
  for (const Picture& p : kPictures) localizeImage(p.outlet, p.image);
  // Entry i stands for 10 - i, so the titles run from +10 to -10.
  const auto feed = signedEntries(kFeedEntries, kFeedNeutral);
  layout().setItems("popup4Forward", feed);
  layout().setItems("popup4Reverse", feed);
  // The layout's initial entry of A to D is the neutral one; page 8 keeps what the user chose.
  const auto belt = signedEntries(kBeltEntries, kBeltNeutral);
  for (const char* p : kBelt) {
    layout().setItems(p, belt);
    layout().setSelectedIndex(p, kBeltNeutral);
  }
}

void FeedPages::setLanguageStep() {
  // Carries on from FirePages, which ends at step 13 for one head and 19 for two. With base 14,
  // label2Step to label9Step show 14 to 21 and PosPages goes on at 22.
  const int base = headReplace() == 3 ? 20 : 14;
  localizeSteps(2, 9, base);
  localizeFormat("label6ReturnTitle", "IDS_TEXT_RETURN", base);
  localizeFormat("button6Return", "IDS_BTN_RETURN", base);
}

void FeedPages::startPage(int page) {
  if (page == 3) {
    layout().setSelectedIndex("popup4Forward", kFeedNeutral);
    layout().setSelectedIndex("popup4Reverse", kFeedNeutral);
  } else if (page == 5) {
    startPage6();
  }
}

void FeedPages::startPage6() {
  // Index -1 leaves neither Yes nor No chosen, which withholds Next until an answer comes.
  layout().setSelectedIndex("matrix6Result", -1);
  layout().setHidden("button6Readjust", true);
  layout().setHidden("label6Note", true);
  resetPage_ = 0;
}

bool FeedPages::sent(int code) {
  sheet()->printer().showAlertIf(code);
  return code == 0;
}

bool FeedPages::stopPage(int page) {
  PrinterOps& ops = sheet()->printer();
  switch (page) {
    case 1: return sent(ops.resetFeedAndSendCheckFeed());
    case 3:
      // The value is the neutral index less the chosen one: forward entry 7 sends 3, reverse entry
      // 12 sends -2.
      return sent(ops.adjustFeed(kFeedNeutral - layout().selectedIndex("popup4Forward"),
                                 kFeedNeutral - layout().selectedIndex("popup4Reverse")));
    case 4:
      // The page promises the pattern again, to check the correction on the result page.
      return sent(ops.sendCheckFeed());
    case 6: return sent(ops.sendCheckFeedPattern1());
    case 8: {
      // Values lie between 14 and -14 and fit a signed byte; entry 15 gives -1, which passes
      // through the unsigned 255 and comes out as -1 again.
      std::int8_t v[4];
      for (int i = 0; i < 4; ++i)
        v[i] = static_cast<std::int8_t>(static_cast<std::uint8_t>(kBeltNeutral - layout().selectedIndex(kBelt[i])));
      return sent(ops.setBeltAndHead2(v[0], v[1], v[2], v[3]));
    }
    default: return true;
  }
}

void FeedPages::adjustWizardButton() {
  const int p = page();
  int mask = kClose | kBack | kNext;
  // On page 1 of head replacement Back is missing at first, as page 0 was skipped; after
  // pushReturn it appears and leads to the result page. Page 4 has no Back, since the correction
  // has been sent by then. On page 5 both -1 (no answer) and 1 (No) withhold Next.
  if (p == 0 && !layout().isChecked("check1Finish"))
    mask = kClose | kBack;
  else if (p == 1 && replacing() && resetPage_ == 0)
    mask = kClose | kNext;
  else if (p == 4)
    mask = kClose | kNext;
  else if (p == 5 && layout().selectedIndex("matrix6Result") != 0)
    mask = kClose | kBack;
  runCallback(mask);
}

void FeedPages::actionWizardButton(int button, int page) {
  // The buttons come last because they depend on the answer that starting page 5 clears; the user
  // has to judge the result anew.
  if (button == kBack && page == 1 && replacing()) {
    selectPage(5, false);
    startPage(5);
    adjustWizardButton();
    return;
  }
  // A No stays in the matrix until startPage6 clears it, so index 1 here means the result page has
  // been seen and Back should lead there.
  if (button == kBack && page == 3 && layout().selectedIndex("matrix6Result") == 1) {
    selectPage(5, false);
    startPage(5);
    adjustWizardButton();
    return;
  }
  // A failed send keeps the user here to try again; success leaves the page set, as runCallback
  // takes page-set codes as well as button masks.
  if (button == kNext && page == pageMax()) {
    if (!stopPage(page)) return;
    runCallback(replacing() ? kCodePos : kCodeMenu);
    return;
  }
  actionWizardButtonEx(button, page);
}

void FeedPages::onAction(std::string_view action, std::string_view) {
  if (action == "pushCheck") {
    adjustWizardButton();
  } else if (action == "selectResult") {
    showAnswer("matrix6Result", "button6Readjust", "label6Note");
    adjustWizardButton();
  } else if (action == "pushReadjust") {
    selectPage(3, true);
  } else if (action == "pushReturn") {
    // Set before the page change so that page 1 can offer Back; starting page 1 does not clear it.
    if (replacing()) resetPage_ = 1;
    selectPage(1, false);
  } else if (action.ends_with("Example") && action.starts_with("push")) {
    // Character 4 is the digit in the name: push4Example opens panel4Example.
    layout().beginSheet("panel" + std::string(action.substr(4, 1)) + "Example");
  } else if (action.ends_with("Close") && action.starts_with("push")) {
    layout().endSheet("panel" + std::string(action.substr(4, 1)) + "Example");
  }
}

}  // namespace vrn7::wizard
