// The printer pop-up of the pages that choose a printer (the maintenance menu, the last page of
// the head replacement): one entry per usable queue, in demo mode one "Virtual Printer".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layout.h"
#include "zd_printer.h"

namespace vrn7::wizard {

class PrinterOps;

// Refreshes the list (Shift and Control held switch demo mode on first) into the pop-up, keeps
// the entry selected before when its title is still listed, else selects the first; returns
// the printers in pop-up order. An empty list shows the hint ("IDS_NO_PRINTER") in the pop-up.
std::vector<ui::PrinterRef> refreshPrinterPopup(ui::Layout& layout, std::string_view popup, PrinterOps& ops,
                                                const std::string& emptyHint);

inline constexpr const char* kNoPrinterHint = "IDS_NO_PRINTER";

}  // namespace vrn7::wizard
