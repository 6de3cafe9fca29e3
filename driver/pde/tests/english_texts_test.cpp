// The English texts the panes ship with.
#include <gtest/gtest.h>

#include "string_table.h"

namespace vrn7::pde {
namespace {

// Loads the strings file named by VRN7_PDE_STRINGS and looks up a fixed list of keys in it; a
// failed load ends the test at once, so the lookups run only on a loaded table.
TEST(EnglishTexts, TableHasEveryKeyThePanesAskFor) {
  ui::StringTable s;
  std::string why;
  ASSERT_TRUE(s.load(VRN7_PDE_STRINGS, &why)) << why;
  for (const char* key : {"VRN7MainSetting", "VRN7InkSetting", "VRN7AdvancedSetting", "VRN7MachineSetting", "Error",
                          "ErrorPageSize", "ErrorFileViewer", "ON", "OFF", "600DPI", "ECOMODE", "NORMAL", "SPECIAL",
                          "BLACKONLY", "SvPrintTime", "SvWhiteness"}) {
    EXPECT_TRUE(s.contains(key)) << key;
    EXPECT_NE(s.text(key), "") << key;
  }
}

}  // namespace
}  // namespace vrn7::pde
