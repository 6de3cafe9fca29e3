/*
 * Keeps the printer pop-up, the task rows and the Next button in step, and turns Next into a
 * request for a page set. Clicks and remote texts alike end in adjustWizardButton, which reads the
 * selection back from the layout, stores the chosen printer's address and then decides what is
 * enabled. pushSearch has to fill printers_ first, because a pop-up index is looked up in that
 * list.
 */
#include "main_pages.h"

#include "printer_ops.h"
#include "printer_popup.h"
#include "wizard_sheet.h"

namespace vrn7::mainte {

using namespace wizard;

MainPages::~MainPages() {
  if (channel_) channel_->stopObserving();
}

void MainPages::viewDidLoad() {
  NSWizardPages::viewDidLoad();
  if (!channel_) return;
  // The handler holds a weak reference, so observing does not keep the menu alive and a text that
  // arrives after its release is dropped.
  std::weak_ptr<NSWizardPages> self = weak_from_this();
  channel_->observe([self](const std::string& object) {
    if (auto keep = self.lock()) static_cast<MainPages&>(*keep).notified(object);
  });
}

void MainPages::setLanguage() {
  localize("labelConnect", "IDS_MAIN_1");
  localize("labelSelect", "IDS_MAIN_2");
  localize("buttonSearch", "IDS_BTN_RESEARCH");
  localize("labelMenu", "IDS_MAIN_3");
  for (const MenuRow& r : kMenuRows) {
    localize(r.radio, r.radioKey);
    localize(r.label, r.labelKey);
  }
}

// The range check comes before built_ is indexed, so a negative index for no selection is simply
// refused. The network row also depends on address_, which is current only after
// adjustWizardButton has run.
bool MainPages::rowEnabled(int row) const {
  if (row < 0 || row >= kMenuRowCount || !built_[row]) return false;
  return row != kNetworkRow || address_.empty();
}

int MainPages::selectedRow() const { return layout().selectedIndex("matrixMenu"); }

void MainPages::pushSearch() {
  if (!sheet() || !isViewLoaded()) return;
  printers_ = refreshPrinterPopup(layout(), "popupPrinter", sheet()->printer(), text(kNoPrinterHint));
  adjustWizardButton();
}

void MainPages::adjustWizardButton() {
  if (!sheet() || !isViewLoaded()) return;
  ui::Layout& l = layout();
  const int index = l.selectedIndex("popupPrinter");
  const bool chosen = index >= 0 && index < static_cast<int>(printers_.size());
  // Stored before the loop because rowEnabled reads it for the network row.
  address_ = chosen ? sheet()->printer().getPrinterAddress(printers_[index]) : std::string();
  for (int row = 0; row < kMenuRowCount; ++row) {
    const bool on = rowEnabled(row);
    l.setEnabled(kMenuRows[row].radio, on);
    l.setEnabled(kMenuRows[row].label, on);
    l.setTextColor(kMenuRows[row].label, on ? ui::TextColor::Control : ui::TextColor::Tertiary);
  }
  // A disabled row never stays selected: Next would request a page set that cannot run.
  if (!rowEnabled(selectedRow())) {
    for (int row = 0; row < kMenuRowCount; ++row)
      if (rowEnabled(row)) {
        l.setSelectedIndex("matrixMenu", row);
        break;
      }
  }
  runCallback(chosen && rowEnabled(selectedRow()) ? kClose | kNext : kClose);
}

void MainPages::actionWizardButton(int button, int page) {
  if (button != kNext) {
    NSWizardPages::actionWizardButton(button, page);
    return;
  }
  const int index = layout().selectedIndex("popupPrinter");
  const int row = selectedRow();
  if (index < 0 || index >= static_cast<int>(printers_.size()) || !rowEnabled(row)) return;
  PrinterOps& ops = sheet()->printer();
  const ui::PrinterRef& chosen = printers_[index];
  // The done marks belong to the previous printer. The names must be compared before setPrinter
  // replaces it.
  if (ops.getPrinterName(ops.getPrinter()) != ops.getPrinterName(chosen)) {
    ops.state().fireDone = 0;
    ops.state().vRateDone = 0;
  }
  ops.setPrinter(chosen);
  // Row 0 requests -2 and row 7 requests -9.
  runCallback(codeOfRow(row));
}

void MainPages::onAction(std::string_view action, std::string_view) {
  if (action == "pushSearch")
    pushSearch();
  else if (action == "selectPrinter" || action == "selectMenu")
    adjustWizardButton();
}

bool MainPages::onScreen() const { return isViewLoaded() && sheet() && sheet()->pages() == this; }

void MainPages::selectPrinterTitled(const std::string& title) {
  const std::vector<std::string> titles = layout().items("popupPrinter");
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (titles[i] == title) {
      layout().setSelectedIndex("popupPrinter", static_cast<int>(i));
      return;
    }
}

void MainPages::notified(const std::string& object) {
  // An answer is itself a text on the channel; without this return, menus would answer answers
  // without end.
  if (object == kRemoteEcho) return;
  if (onScreen()) {
    for (const RemoteItem& item : parseRemote(object)) {
      if (item.key == "printer") {
        if (item.value == wizard::kVirtualPrinter) {
          sheet()->printer().setDemoMode(true);
          pushSearch();
        }
        selectPrinterTitled(item.value);
        adjustWizardButton();
      } else if (item.key == "menu") {
        const int row = integerValue(item.value);
        // A disabled row may be set here; the adjustWizardButton call after the loop moves the
        // selection to an enabled one.
        if (row >= 0 && row < kMenuRowCount) layout().setSelectedIndex("matrixMenu", row);
      }
    }
    adjustWizardButton();
  }
  if (channel_) channel_->post(kRemoteEcho);
}

}  // namespace vrn7::mainte
