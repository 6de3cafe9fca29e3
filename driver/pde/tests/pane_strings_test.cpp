// The pane texts: the strings-file reader and the English table the panes ship with.
#include "pane_strings.h"

#include <gtest/gtest.h>

namespace vrn7::pde {
namespace {

// Feeds StringsFile small texts that it must accept or refuse, then loads the English file and
// looks up the keys listed there; parse and load report failure by returning false and filling
// why.
TEST(StringsFile, ReadsEntriesEscapesAndComments) {
  StringsFile s;
  std::string why;
  ASSERT_TRUE(s.parse("/* head */\n\"A\" = \"one\";\n// line\n\"B\"=\"say \\\"hi\\\"\\n\";  \"C\" = \"\";", &why))
      << why;
  EXPECT_EQ(s.text("A"), "one");
  EXPECT_EQ(s.text("B"), "say \"hi\"\n");
  EXPECT_EQ(s.text("C"), "");
  EXPECT_EQ(s.text("Missing"), "Missing");  // a key without a text shows the key
}

TEST(StringsFile, RefusesMalformedEntries) {
  // In order: no closing semicolon, no equals sign, an unclosed key, an unquoted key and an
  // unclosed value.
  for (const char* bad : {"\"A\" = \"one\"", "\"A\" \"one\";", "\"A = \"one\";", "A = \"one\";", "\"A\" = \"one"}) {
    StringsFile s;
    std::string why;
    EXPECT_FALSE(s.parse(bad, &why)) << bad;
    EXPECT_NE(why.find("malformed"), std::string::npos);
  }
  StringsFile s;
  std::string why;
  EXPECT_FALSE(s.load("/nonexistent/Localizable.strings", &why));
}

TEST(StringsFile, EnglishTableHasEveryKeyThePanesAskFor) {
  StringsFile s;
  std::string why;
  ASSERT_TRUE(s.load(VRN7_PDE_STRINGS, &why)) << why;
  for (const char* key : {"VRN7MainSetting", "VRN7InkSetting", "VRN7AdvancedSetting", "VRN7MachineSetting", "Error",
                          "ErrorPageSize", "ErrorFileViewer", "ON", "OFF", "600DPI", "ECOMODE", "NORMAL", "SPECIAL",
                          "BLACKONLY", "SvPrintTime", "SvWhiteness"}) {
    // The table is asked first because text returns the key itself for a missing entry, which
    // would pass the check for emptiness.
    EXPECT_TRUE(s.table().count(key)) << key;
    EXPECT_FALSE(s.text(key).empty()) << key;
  }
}

}  // namespace
}  // namespace vrn7::pde
