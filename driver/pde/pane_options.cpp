/*
 * Finds rows of the constant option table by linear scan and builds prefixed print-settings keys.
 */
#include "pane_options.h"

namespace vrn7::pde {

const PaneOption* findPaneOption(std::string_view key) {
  for (const auto& o : kPaneOptions)
    if (o.key == key) return &o;
  return nullptr;
}

std::string printSettingsKey(std::string_view pmName) {
  if (pmName.empty()) return {};
  return std::string(kPrintSettingsPrefix) + std::string(pmName);
}

// The index follows the list's order, so in kResolution 1200 dpi gives 0 and 600 dpi gives 1.
int choiceIndex(std::span<const std::string_view> names, std::string_view value) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == value) return static_cast<int>(i);
  return -1;
}

}  // namespace vrn7::pde
