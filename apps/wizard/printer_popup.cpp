/*
 * Rebuilds a printer pop-up from a fresh list and carries the user's selection over by title,
 * because an index may point to another queue after the refresh.
 */
#include "printer_popup.h"

#include <string>

#include "printer_ops.h"

namespace vrn7::wizard {

std::vector<ui::PrinterRef> refreshPrinterPopup(ui::Layout& layout, std::string_view popup, PrinterOps& ops,
                                                const std::string& emptyHint) {
  // Selection and titles are read first, since setItems below replaces them.
  const int before = layout.selectedIndex(popup);
  const std::vector<std::string> oldTitles = layout.items(popup);
  const std::string remembered = before >= 0 && before < static_cast<int>(oldTitles.size()) ? oldTitles[before] : "";
  std::vector<ui::PrinterRef> printers = ops.refreshPrinterList();
  std::vector<std::string> titles;
  for (const ui::PrinterRef& p : printers) titles.push_back(ops.getPrinterName(p));
  layout.setItems(popup, titles);
  layout.setPlaceholder(popup, emptyHint);
  int chosen = titles.empty() ? -1 : 0;
  // There is no break, so among equal titles the last one is chosen.
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (titles[i] == remembered) chosen = static_cast<int>(i);
  layout.setSelectedIndex(popup, chosen);
  return printers;
}

}  // namespace vrn7::wizard
