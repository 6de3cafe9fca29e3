// The missing-data line names the folder or the first missing file and how to make the set.
#include "driver_data_hint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calibration.h"
#include "lut_adjust.h"
#include "paths.h"
#include "temp_root.h"

namespace {

namespace fs = std::filesystem;
using vrn7::img::missingDriverData;

// Checks shared by every hint, whatever is missing: it gives the command, the variable and the
// folder, and stays on a single line. Streaming the text shows the whole hint when a check fails.
void expectHowToMake(const std::string& text) {
  EXPECT_NE(text.find("vrn7-mkdata --default"), std::string::npos) << text;
  EXPECT_NE(text.find("VRN7_ROOT"), std::string::npos) << text;
  EXPECT_NE(text.find("Library/Printers/Quarnel/ZD/"), std::string::npos) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
}

TEST(DriverDataHint, CompleteDefaultSetSaysNothing) {
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  EXPECT_EQ(missingDriverData(), "");
  // Asking for a file that the default set already holds must not change the answer, which stays
  // the empty string.
  EXPECT_EQ(missingDriverData({vrn7::img::kSettingsFileName}), "");
}

TEST(DriverDataHint, NamesTheFirstMissingFileWithItsFolder) {
  struct Case {
    const char* what;
    std::vector<std::string> removed;
    std::string named;
  };
  // The last case removes the chroma file first yet expects VRN7.plist, so the name reported
  // follows a fixed reading order and not the order of removal.
  const Case cases[] = {
      {"settings file", {"VRN7.plist"}, "VRN7.plist"},
      {"colour balance", {vrn7::img::calibration::kBalanceFileName}, vrn7::img::calibration::kBalanceFileName},
      {"chroma", {vrn7::img::lutadjust::kChromaFileName}, vrn7::img::lutadjust::kChromaFileName},
      {"two gone: the first in reading order", {vrn7::img::lutadjust::kChromaFileName, "VRN7.plist"}, "VRN7.plist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vrn7::test::TempRoot root;
    root.writeDefaultData();
    // fs::remove returns false for a file that was not there, so a case whose file is not part of
    // the default set stops here.
    for (const auto& f : c.removed) ASSERT_TRUE(fs::remove(root.driverFolder() / f));
    const std::string text = missingDriverData();
    EXPECT_NE(text.find(vrn7::img::driverFile(c.named)), std::string::npos) << text;
    expectHowToMake(text);
  }
}

TEST(DriverDataHint, NamesAFileTheCallerExpects) {
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  // The set on disk is complete, so only the extra name passed in can be the one reported.
  const std::string text = missingDriverData({"no_such_table.svlt"});
  EXPECT_NE(text.find(vrn7::img::driverFile("no_such_table.svlt")), std::string::npos) << text;
  expectHowToMake(text);
}

TEST(DriverDataHint, NamesAMissingFolder) {
  vrn7::test::TempRoot root;
  fs::remove_all(root.driverFolder());
  const std::string text = missingDriverData();
  EXPECT_NE(text.find("folder " + vrn7::img::driverFolder() + " is missing"), std::string::npos) << text;
  expectHowToMake(text);
  // A regular file where the folder belongs is no folder either.
  std::ofstream(root.driverFolder().parent_path()) << "x";
  EXPECT_NE(missingDriverData().find("is missing"), std::string::npos);
}

}  // namespace
