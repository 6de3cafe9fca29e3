/*
 * Drives the firmware wizard from the choice of a file to the finish page. Starting a page fills
 * its texts, and leaving it with Next does the page's work: check the file, read the printer, send
 * the update, read the printer again. The results gather in state_, which outlives the short-lived
 * FirmOps objects made here. The rules of update_plan turn each printer result into a PageExit,
 * and follow() carries that out as an alert, a jump to the finish page or a plain step on. The
 * printer picked on its page stays set in the sheet for the update and the final check.
 */
#include "main_pages.h"

#include <cstdio>
#include <filesystem>

#include "printer_popup.h"
#include "update_plan.h"
#include "wizard_sheet.h"

namespace vrn7::firmup {

using firmware::PageExit;

namespace {

// "IDS_FIRST_1" holds three integer placeholders for major, minor and build, each "%d", "%X" or
// "%x" with an optional zero-padded width ("%02X"). Filled here, never by printf, so a text can
// not read arguments it was not given; a fourth placeholder stays as written.
std::string formatVersion(std::string_view format, uint32_t version) {
  // The top byte is cut to its low four bits, so 0x02510000 gives 2, 0x51 and 0, shown as
  // 2.51.0000 with "%X.%02X.%04X".
  const unsigned parts[] = {(version >> 24) & 0x0F, (version >> 16) & 0xFF, version & 0xFFFF};
  std::string out;
  size_t used = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    if (format[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    int width = 0;
    // The width ends at two significant digits: "%100X" stops at 10 with a '0' as conversion and
    // is then copied as plain text.
    while (j < format.size() && format[j] >= '0' && format[j] <= '9' && width < 10)
      width = width * 10 + (format[j++] - '0');
    const char conv = j < format.size() ? format[j] : '\0';
    // Just the '%' is copied here. The characters after it follow as ordinary text in the next
    // rounds, so an unknown or surplus placeholder comes out unchanged.
    if (used == std::size(parts) || (conv != 'd' && conv != 'x' && conv != 'X')) {
      out += format[i];
      continue;
    }
    char digits[16];
    // The part 0x51 prints as 81 with "%d" and as 51 with "%X".
    std::snprintf(digits, sizeof digits, conv == 'd' ? "%0*u" : conv == 'x' ? "%0*x" : "%0*X", width, parts[used++]);
    out += digits;
    i = j;
  }
  return out;
}

}  // namespace

FirmOps MainPages::ops() const { return FirmOps(sheet()->printer(), sheet()->services(), state_); }

void MainPages::setLanguage() {
  localize("label1A", "IDS_FSEL_1");
  localize("button1Browse", "IDS_FSEL_FILE");
  localize("label2B", "IDS_FIRST_3");
  localize("label2C", "IDS_FIRST_4");
  localize("label2D", "IDS_FIRST_5", "IDS_FIRST_6", "IDS_FIRST_8");
  localize("label3A", "IDS_PSEL_1");
  localize("label3B", "IDS_PSEL_2");
  localize("label3C", "IDS_PSEL_3");
  localize("button3Search", "IDS_BTN_RESCAN");
  localize("label4A", "IDS_1TIME_1");
  localize("label4B", "IDS_RESTART_MANUAL");
  localize("label4C", "IDS_NOTE_XP");
  localize("label5A", "IDS_FIRMUP3_1");
  localize("label5B", "IDS_FIRMUP3_2");
  localize("label5C", "IDS_FIRMUP3_3");
  localize("label5D", "IDS_FIRMUP3_4");
  localize("check5Confirm", "IDS_CHECK_DONE");
  layout().setText("text1File", state_.path);
}

void MainPages::startPage(int page) {
  switch (page) {
    case kPageFileVersion: startPage2(); break;
    case kPagePrinter: push3Search(); break;
    case kPageUpdateList: startPage4(); break;
    case kPageConfirm: layout().setChecked("check5Confirm", false); break;
    case kPageFinish:
      startOver_ = false;
      localize("label6A", "IDS_SUCCESS");
      break;
    default: break;
  }
}

// False means the normal step to the next page must not happen. The page may still have changed by
// then, as follow() can already have opened the finish page.
bool MainPages::stopPage(int page) {
  switch (page) {
    case kPageFile: return stopPage1();
    case kPagePrinter: return stopPage3();
    case kPageUpdateList: return stopPage4();
    case kPageConfirm: return stopPage5();
    default: return true;
  }
}

void MainPages::startPage2() {
  layout().setText("label2A", formatVersion(text("IDS_FIRST_1"), ops().getFileVersion()));
}

void MainPages::startPage4() {
  const auto texts =
      firmware::makeUpdateListTexts(state_.file, state_.printer, [this](const char* key) { return text(key); });
  layout().setText("label4List", texts.names);
  layout().setText("label4Vers", texts.versions);
}

bool MainPages::stopPage1() {
  FirmOps o = ops();
  o.setFirmFile(layout().text("text1File"));
  if (o.checkFile()) return true;
  o.showAlert(firmware::kNotFirmwareFile);
  return false;
}

bool MainPages::stopPage3() {
  const int index = layout().selectedIndex("popup3Printer");
  // With nothing selected the page stays, without an alert. The index is valid for printers_
  // because push3Search fills it together with the pop-up.
  if (index < 0 || index >= static_cast<int>(printers_.size())) return false;
  sheet()->printer().setPrinter(printers_[index]);
  FirmOps o = ops();
  int r = o.checkVrnSuppert();
  // The versions are read only from a supported variant; otherwise the first code goes to the
  // rules and state_.printer keeps its earlier values.
  if (r == 0) r = o.getFirmVersion();
  return follow(firmware::leavePrinterPage(r, state_.file, state_.printer));
}

bool MainPages::stopPage4() { return follow(firmware::leaveUpdatePage(ops().updateFirm())); }

bool MainPages::stopPage5() {
  const bool demo = sheet()->printer().getDemoMode();
  // The demo reads nothing here, so state_.printer still holds the versions from before the
  // update; the rule gets the demo flag along with them.
  const int r = demo ? 0 : ops().getFirmVersion();
  return follow(firmware::leaveConfirmPage(demo, r, state_.file, state_.printer));
}

bool MainPages::follow(const PageExit& exit) {
  switch (exit.kind) {
    case PageExit::Kind::Alert: ops().showAlert(exit.code); return false;
    case PageExit::Kind::Finish: setFinishInfo(exit.key, exit.startOver); return false;
    case PageExit::Kind::Next: return true;
  }
  return false;
}

void MainPages::setFinishInfo(std::string_view key, bool next) {
  localize("label6A", key);
  // Set before the page is shown, as the finish page's buttons depend on it. The false below skips
  // the start action, which would put the success text over this one.
  startOver_ = next;
  selectPage(kPageFinish, false);
}

void MainPages::push1Browse() {
  ui::FileRequest request;
  const std::filesystem::path current(layout().text("text1File"));
  if (!current.empty()) request.directory = current.parent_path().string();
  request.extensions = {"qwf"};
  std::weak_ptr<NSWizardPages> self = weak_from_this();
  sheet()->services().files.chooseOpen(request, [this, self](std::optional<std::string> path) {
    // The answer can come after the page set is gone, so self is tested before any member is
    // touched. A cancelled choice leaves the field as it was.
    if (!path || self.expired() || !isViewLoaded()) return;
    layout().setText("text1File", *path);
  });
}

void MainPages::push3Search() {
  printers_ = wizard::refreshPrinterPopup(layout(), "popup3Printer", sheet()->printer(), text(wizard::kNoPrinterHint));
  adjustWizardButton();
}

void MainPages::adjustWizardButton() {
  switch (page()) {
    case kPagePrinter:
      runCallback(layout().items("popup3Printer").empty() ? wizard::kClose | wizard::kBack
                                                          : wizard::kClose | wizard::kBack | wizard::kNext);
      break;
    // Nothing can be pressed until the box is ticked, and Back is never offered here, since the
    // update has already been sent.
    case kPageConfirm: runCallback(layout().isChecked("check5Confirm") ? wizard::kClose | wizard::kNext : 0); break;
    case kPageFinish: runCallback(startOver_ ? wizard::kClose | wizard::kNext : wizard::kFinish); break;
    default: NSWizardPages::adjustWizardButton(); break;
  }
}

void MainPages::actionWizardButton(int button, int page) {
  if (button == wizard::kBack && page == kPageUpdateList) {
    // Read again before the base class moves back, so a printer that has gone meanwhile is no
    // longer offered.
    push3Search();
  } else if (button == wizard::kNext && page == kPageFinish) {
    startOver_ = false;
    selectPage(kPageFile, false);
    return;
  } else if (button == wizard::kFinish) {
    terminate();
    return;
  }
  NSWizardPages::actionWizardButton(button, page);
}

void MainPages::onAction(std::string_view action, std::string_view) {
  if (action == "push1Browse") push1Browse();
  if (action == "push3Search") push3Search();
  if (action == "push5Confirm") adjustWizardButton();
}

}  // namespace vrn7::firmup
