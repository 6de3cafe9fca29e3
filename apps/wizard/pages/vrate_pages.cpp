/*
 * Runs the pages that record a new print head's serial number and V-rating. Page 0 chooses the
 * head, page 1 takes the entries and page 2 ends maintenance. Leaving page 0 loads both V-ratings
 * once per page set, and starting page 1 fills its fields from them. Next on page 1 validates,
 * writes to the printer and sets the head's bit in the shared done mask, which decides where
 * maintenance goes next. Head replacement skips page 0 and finishes with kCodeFire.
 */
#include "vrate_pages.h"

#include <iterator>

#include "printer_ops.h"
#include "wizard_sheet.h"

namespace vrn7::wizard {
namespace {

// The order is part of the conversion: index 0 is 17 and index 17 is 0, which vRateEntry and
// vRateOfEntry rely on.
constexpr const char* kVRateEntries[] = {"17", "16", "15", "14", "13", "12", "11", "10", "9",
                                         "8",  "7",  "6",  "5",  "4",  "3",  "2",  "1",  "0"};
constexpr const char* kHeadRadios[] = {"radio1Color", "radio1White"};

}  // namespace

// Folds full-width characters to ASCII, then upper-cases, then trims. The order matters: a
// full-width small letter is upper-cased and an ideographic space trimmed only once they are
// ASCII.
std::string normalizeHeadNo(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  for (std::size_t i = 0; i < typed.size();) {
    const auto b = static_cast<unsigned char>(typed[i]);
    // Full-width forms U+FF01..U+FF5E are EF BC 81..EF BD 9E; the ideographic space is E3 80 80.
    if (b == 0xEF && i + 2 < typed.size()) {
      const auto b1 = static_cast<unsigned char>(typed[i + 1]), b2 = static_cast<unsigned char>(typed[i + 2]);
      // For EF BC A1 this is (0x3C << 6 | 0x21) + 0xF000 = 0xFF21, which becomes 0x41, "A".
      const int cp = ((b1 & 0x3F) << 6 | (b2 & 0x3F)) + 0xF000;
      // The masks above discard the top bits, so without the continuation checks EF 3C 21 would
      // also pass as "A".
      if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 && cp >= 0xFF01 && cp <= 0xFF5E) {
        out += static_cast<char>(cp - 0xFF01 + 0x21);
        i += 3;
        continue;
      }
    }
    if (b == 0xE3 && typed.substr(i, 3) == "\xE3\x80\x80") {
      out += ' ';
      i += 3;
      continue;
    }
    // Other bytes, including a cut-off sequence, are copied one at a time and left for isHeadNo to
    // refuse.
    out += typed[i];
    ++i;
  }
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const auto first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

// Accepts VN, one capital letter and four digits, so the text must be normalised first. The length
// is tested first, which keeps the index accesses in range.
bool isHeadNo(std::string_view s) {
  if (s.size() != 7 || s[0] != 'V' || s[1] != 'N' || s[2] < 'A' || s[2] > 'Z') return false;
  for (char c : s.substr(3))
    if (c < '0' || c > '9') return false;
  return true;
}

void VRatePages::viewDidLoad() {
  ModePages::viewDidLoad();
  // -1 marks the V-ratings as not loaded, so stopPage1 fetches them for each new page set.
  vrateColor_ = vrateWhite_ = -1;
}

void VRatePages::viewWillAppear() {
  if (!replacing()) return;
  // The head must be chosen before page 1 starts, because startPage2 takes its heading, step and
  // V-rating from it.
  layout().setSelectedIndex("matrix1Head", headReplace() == 2 ? 1 : 0);
  selectPage(1, true);
}

void VRatePages::setLanguage() {
  localize("label1Step", "IDS_STEP1");
  localize("label1Title", "IDS_VRATING1_1");
  localize("label1Message", "IDS_VRATING1_2");
  localize("radio1Color", "IDS_VRATING1_3");
  localize("radio1White", "IDS_VRATING1_4");
  localize("label2Step", "IDS_STEP2");
  localize("label2Title", "IDS_VRATING2_1");
  localize("label2Message", "IDS_VRATING2_2");
  localize("label2Select", "IDS_VRATING2_6");
  localize("label2Number", "IDS_VRATING2_5");
  localize("label2VRate", "IDS_VRATING2_3");
  localize("label3Step", "IDS_STEP3");
  localize("label3Title", "IDS_RADIO_VRATING");
  localize("label3Message", "IDS_VRATING_TO_MAIN");
  layout().setItems("popup2VRate", {std::begin(kVRateEntries), std::end(kVRateEntries)});
  if (layout().selectedIndex("matrix1Head") < 0) layout().setSelectedIndex("matrix1Head", 0);
}

// Also the printer's row, the bit number in the done mask and the index into kHeadRadios. No
// selection counts as colour.
int VRatePages::head() const { return layout().selectedIndex("matrix1Head") == 1 ? 1 : 0; }

void VRatePages::startPage(int page) {
  if (page == 0) startPage1();
  if (page == 1) startPage2();
}

// Leaving page 1 is not checked here; actionWizardButton calls stopPage2 itself, as the next page
// depends on its result.
bool VRatePages::stopPage(int page) { return page == 0 ? stopPage1() : true; }

void VRatePages::startPage1() {
  // Bit 0 is colour, bit 1 white. The first head still to do is preselected; with both done the
  // selection stays.
  const int done = sheet()->printer().state().vRateDone;
  if (!(done & 1))
    layout().setSelectedIndex("matrix1Head", 0);
  else if (!(done & 2))
    layout().setSelectedIndex("matrix1Head", 1);
  localize("label1Color", done & 1 ? "IDS_DONE" : "IDS_NOT_DONE");
  localize("label1White", done & 2 ? "IDS_DONE" : "IDS_NOT_DONE");
}

bool VRatePages::stopPage1() {
  if (vrateColor_ != -1) return true;
  PrinterOps& ops = sheet()->printer();
  if (replacing()) {
    vrateColor_ = ops.state().vRateColor;
    vrateWhite_ = ops.state().vRateWhite;
    return true;
  }
  // Read into locals, so a failed read leaves the members at -1 and the next attempt asks again.
  int colour = -1, white = -1;
  const int rc = ops.getVRate(colour, white);
  ops.showAlertIf(rc);
  if (rc != 0) return false;
  vrateColor_ = colour, vrateWhite_ = white;
  return true;
}

void VRatePages::setLanguageStep() {
  localizeFormat("label2Step", "IDS_STEP", headReplace() == 3 && head() == 1 ? 9 : 8);
}

void VRatePages::startPage2() {
  PrinterOps& ops = sheet()->printer();
  if (replacing()) setLanguageStep();
  step2next_ = ops.getDemoMode();
  layout().setText("label2Head", layout().text(kHeadRadios[head()]));
  layout().setText("text2Number", ops.getDemoMode() ? kDemoHeadNo : "");
  // A value the printer reports outside 0 to 17 leaves the pop-up without a choice.
  layout().setSelectedIndex("popup2VRate", vRateEntry(head() == 1 ? vrateWhite_ : vrateColor_));
  // Set last, so a textDidChange while the fields are being filled does not count as an edit.
  observing_ = true;
}

// Both entries are checked before anything is written. The serial number goes first, and the done
// bit is set only after both writes succeed.
bool VRatePages::stopPage2() {
  PrinterOps& ops = sheet()->printer();
  observing_ = false;
  const std::string serial = normalizeHeadNo(layout().text("text2Number"));
  if (!isHeadNo(serial)) {
    ops.showAlert(kErrHeadNo);
    return false;
  }
  const int v = vRateOfEntry(layout().selectedIndex("popup2VRate"));
  if (v < 0) return false;  // Next is not offered without a choice
  const int row = head();
  int rc = ops.setHeadNo(serial, row);
  if (rc != 0) {
    ops.showAlert(rc);
    return false;
  }
  (row == 1 ? vrateWhite_ : vrateColor_) = v;
  rc = ops.setVRate(v, row);
  if (rc != 0) {
    ops.showAlert(rc);
    return false;
  }
  // Colour adds 1 and white adds 2, so 3 means both heads are done.
  ops.state().vRateDone |= 1 << row;
  return true;
}

void VRatePages::adjustWizardButton() {
  const bool replace = replacing();
  int mask = kClose | kBack | kNext;
  if (page() == 1) {
    // Next needs both an edit, or demo mode, and a chosen V-rating.
    const bool next = step2next_ && layout().selectedIndex("popup2VRate") >= 0;
    mask = kClose | (replace ? 0 : kBack) | (next ? kNext : 0);
  }
  runCallback(mask);
}

void VRatePages::actionWizardButton(int button, int page) {
  if (button == kBack && page == 1) {
    selectPage(0, false);
    return;
  }
  if (button != kNext || page != 1) {
    actionWizardButtonEx(button, page);
    return;
  }
  if (!stopPage2()) {
    // The page stays, so its buttons are reported again.
    adjustWizardButton();
    return;
  }
  if (replacing()) {
    if (headReplace() == 3 && head() == 0) {
      // Page 1 is started a second time for the white head, which reloads its fields.
      layout().setSelectedIndex("matrix1Head", 1);
      selectPage(1, true);
    } else {
      runCallback(kCodeFire);
    }
    return;
  }
  selectPage(sheet()->printer().state().vRateDone == 3 ? 2 : 0, true);
}

void VRatePages::onAction(std::string_view action, std::string_view) {
  if (action == "textDidChange" && observing_) {
    // The flag stays set until page 1 starts again, so deleting the text does not withdraw Next;
    // stopPage2 checks the content.
    step2next_ = true;
    adjustWizardButton();
  } else if (action == "selectVRate") {
    adjustWizardButton();
  }
}

}  // namespace vrn7::wizard
