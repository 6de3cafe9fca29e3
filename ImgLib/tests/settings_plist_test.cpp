/*
 * Checks how one integer is read out of an XML property list, and how GetCustomMode() gets its
 * value from the driver's settings file. The first test passes text straight to plistInteger(),
 * where nullopt means that there is no usable value. The second goes through a file in a temporary
 * root, where the same kind of failure ends as 0.
 */
#include "settings_plist.h"

#include <gtest/gtest.h>

#include <string>

#include "auto_setting_files.h"
#include "datagen.h"
#include "temp_root.h"

using namespace vrn7::img;

namespace {

// The text ahead of body is 130 characters long, and the "cut short" case counts on it: its 150
// characters end right after the 20 of the SetupMode key element, which leaves a key without a
// value.
std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n" +
         body + "</dict>\n</plist>\n";
}

// The key must stand in the top-level dict with an integer as its value. In "after other values"
// the 9 in the nested dict and the 8 in the comment are passed over, and 1 is returned.
TEST(SettingsPlist, ReadsTheIntegerKey) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<int> value;
  } cases[] = {
      {"plain", plist("<key>SetupMode</key><integer>3</integer>"), 3},
      {"spaces and sign", plist("<key>SetupMode</key>\n\t<integer> +2 </integer>"), 2},
      {"negative", plist("<key>SetupMode</key><integer>-1</integer>"), -1},
      {"after other values",
       plist("<key>A</key><array><dict><key>SetupMode</key><integer>9</integer></dict><true/></array>"
             "<key>B</key><string>x &amp; y</string><key>C</key><true/>"
             "<!-- <key>SetupMode</key><integer>8</integer> -->"
             "<key>SetupMode</key><integer>1</integer>"),
       1},
      {"entity in key", plist("<key>Setup&amp;Mode</key><integer>4</integer><key>SetupMode</key><integer>5</integer>"),
       5},
      {"missing key", plist("<key>Other</key><integer>3</integer>"), std::nullopt},
      {"key as a string", plist("<key>SetupMode</key><string>3</string>"), std::nullopt},
      {"key as true", plist("<key>SetupMode</key><true/>"), std::nullopt},
      {"not a number", plist("<key>SetupMode</key><integer>3x</integer>"), std::nullopt},
      {"empty integer", plist("<key>SetupMode</key><integer></integer>"), std::nullopt},
      {"too large", plist("<key>SetupMode</key><integer>99999999999</integer>"), std::nullopt},
      {"binary", std::string("bplist00\xD1\x01\x02", 11), std::nullopt},
      {"cut short", plist("<key>SetupMode</key><integer>3</integer>").substr(0, 150), std::nullopt},
      {"unterminated comment", "<plist><!-- ", std::nullopt},
      {"garbage", "hello", std::nullopt},
      {"empty", "", std::nullopt},
      {"top level is not a dict", "<plist><array></array></plist>", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(plistInteger(c.text, "SetupMode"), c.value) << c.name;
}

// The steps reuse one path, so their order matters. A result of 0 does not tell a missing or
// broken file from a stored 0.
TEST(SettingsPlist, GetCustomModeReadsTheDriverSettingsFile) {
  vrn7::test::TempRoot root;
  EXPECT_EQ(GetCustomMode(), 0);  // no file
  std::string error;
  ASSERT_TRUE(vrn7::datagen::writeFile(root.driverFolder(), "VRN7.plist", vrn7::datagen::settingsPlist(3), error));
  EXPECT_EQ(GetCustomMode(), 3);
  ASSERT_TRUE(vrn7::datagen::writeFile(root.driverFolder(), "VRN7.plist", std::string("bplist00"), error));
  EXPECT_EQ(GetCustomMode(), 0);
  root.writeDefaultData();
  EXPECT_EQ(GetCustomMode(), 0);  // the default value
  // The file has to go first, since a directory cannot be created under a name that a file holds.
  std::filesystem::remove(root.driverFolder() / "VRN7.plist");
  std::filesystem::create_directory(root.driverFolder() / "VRN7.plist");  // unreadable as a file
  EXPECT_EQ(GetCustomMode(), 0);
}

}  // namespace
