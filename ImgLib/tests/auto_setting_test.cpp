/*
 * Checks how SVAutoSetting turns the job settings in an _OUTPUT_INFO into data file paths, a
 * binarization type, an ink limit and a black factor. The tests put setting files into a temporary
 * driver folder, run the call on a zeroed record with a few fields set, and compare what it wrote.
 * A table covers ink set, white type, resolution and black grid; broken, missing and good setting
 * files then show which results do not depend on the file's content. The last test covers
 * GetInfoVersion and GetCpuID.
 */
#include "auto_setting.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <string>

#include "auto_setting_files.h"
#include "datagen.h"
#include "paths.h"
#include "sv_result.h"
#include "temp_root.h"

using namespace vrn7::img;

namespace {

// The ink set is not stored, only the whiteOn flag made from it, so ink sets 0 and 3 give the same
// record when the other arguments agree.
_OUTPUT_INFO job(int inkSet, int whiteInType, int resolution, signed char blackGrid = 0) {
  _OUTPUT_INFO o{};
  o.autoSettingOn = 1;
  o.resolution = o.resolutionY = resolution;
  o.whiteData.whiteOn = (inkSet == 1 || inkSet == 2) ? 1 : 0;
  o.whiteData.whiteInType = whiteInType;
  o.blackGridOn = blackGrid;
  o.highlightLevel = 0;
  return o;
}

TEST(AutoSetting, FileNamesForEveryInkSetWhiteTypeAndResolution) {
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  // The rows pin the less obvious choices: white only with type 0 pairs the WCMY lut with the
  // WCMYK calibration, the black grid matters to the WCMY files but not to the WCMYK or colour
  // ones, and resolutions 1 and 2 give the same names as 0.
  struct Case {
    int inkSet, whiteType, res;
    signed char blackGrid;
    const char *lut, *cal, *sva;
  } cases[] = {
      {0, 0, 0, 0, "VRN7N_CO.svl", "VRN7C_SP.svc", "VRN7.sva"},
      {0, 3, 3, 0, "VRN7N_HR_CO.svl", "VRN7C_HR_SP.svc", "VRN7_HR.sva"},
      {3, 3, 0, 1, "VRN7N_CO.svl", "VRN7C_SP.svc", "VRN7.sva"},
      {3, 3, 3, 0, "VRN7N_HR_CO.svl", "VRN7C_HR_SP.svc", "VRN7_HR.sva"},
      {2, 2, 0, 0, "VRN7N_WCMYK.svl", "VRN7N_WCMYK.svc", "VRN7.sva"},
      {2, 2, 3, 0, "VRN7N_HR_WCMYK.svl", "VRN7N_HR_WCMYK.svc", "VRN7_HR_WCMYK.sva"},
      {2, 2, 3, 1, "VRN7N_HR_WCMYK.svl", "VRN7N_HR_WCMYK.svc", "VRN7_HR_WCMYK.sva"},
      {2, 1, 0, 0, "VRN7N_WCMY.svl", "VRN7N_WCMY.svc", "VRN7.sva"},
      {2, 1, 3, 0, "VRN7N_HR_WCMY.svl", "VRN7N_HR_WCMY.svc", "VRN7_HR_W.sva"},
      {2, 1, 0, 1, "VRN7N_WCMY_OFF.svl", "VRN7N_WCMY_OFF.svc", "VRN7.sva"},
      {2, 1, 3, 1, "VRN7N_HR_WCMY_OFF.svl", "VRN7N_HR_WCMY_OFF.svc", "VRN7_HR_W.sva"},
      {1, 3, 0, 0, "VRN7N_WCMY_OFF.svl", "VRN7N_WCMY_OFF.svc", "VRN7.sva"},
      {1, 3, 3, 0, "VRN7N_HR_WCMY_OFF.svl", "VRN7N_HR_WCMY_OFF.svc", "VRN7_HR_W.sva"},
      {1, 0, 0, 0, "VRN7N_WCMY.svl", "VRN7N_WCMYK.svc", "VRN7.sva"},
      {1, 0, 3, 1, "VRN7N_HR_WCMY_OFF.svl", "VRN7N_HR_WCMYK.svc", "VRN7_HR_W.sva"},
      {2, 2, 1, 0, "VRN7N_WCMYK.svl", "VRN7N_WCMYK.svc", "VRN7.sva"},
      {2, 1, 2, 0, "VRN7N_WCMY.svl", "VRN7N_WCMY.svc", "VRN7.sva"},
  };
  // The expected paths are plain concatenations, so this string has to end with its separator.
  const std::string dir = driverFolder();
  for (const Case& c : cases) {
    _OUTPUT_INFO o = job(c.inkSet, c.whiteType, c.res, c.blackGrid);
    const std::string what = std::to_string(c.inkSet) + "/" + std::to_string(c.whiteType) + "/" +
                             std::to_string(c.res) + "/" + std::to_string(c.blackGrid);
    EXPECT_EQ(SVAutoSetting(&o), kOk) << what;
    EXPECT_EQ(std::string(o.lutPath), dir + c.lut) << what;
    EXPECT_EQ(std::string(o.calibrationPath), dir + c.cal) << what;
    EXPECT_EQ(std::string(o.improvePath), dir + "VRN7N.svia") << what;
    EXPECT_EQ(chooseAutoSettingFiles(o).autoSetting, c.sva) << what;
    EXPECT_EQ(o.binarizationType, BINARIZATION_VARIABLE);
  }
}

class AutoSettingFile : public ::testing::Test {
 protected:
  // Replaces the setting file that a resolution 0 job reads. A failed ASSERT_TRUE leaves only this
  // helper, not the test that called it.
  void write(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    ASSERT_TRUE(vrn7::datagen::writeFile(root_.driverFolder(), "VRN7.sva", bytes, error)) << error;
  }
  // Base limit 300, fixed limit 150, fixed factor 3.5, then one black factor per highlight level.
  // Entry i holds i + 1, so the factor a test reads back tells which entry was taken.
  vrn7::datagen::AutoSettingValues values_{300, 150, 3.5f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  vrn7::test::TempRoot root_;
};

TEST_F(AutoSettingFile, BadFilesGiveTheirCodesAndKeepThePaths) {
  auto good = vrn7::datagen::autoSettingBytes(values_);
  const std::vector<std::uint8_t> shortFile(good.begin(), good.end() - 1);
  auto magic = good;
  magic[7] = 'a';
  auto noZero = good;
  // Byte 23 is the zero that ends the magic; the text before it stays intact, so this case shows
  // that the terminator is compared too.
  noZero[23] = '!';
  auto v4 = values_;
  v4.version = 4;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int result;
  } cases[] = {
      {"159 bytes", shortFile, kErrAutoSettingInvalid},
      {"other magic", magic, kErrAutoSettingInvalid},
      {"magic without its zero", noZero, kErrAutoSettingInvalid},
      {"version 4", vrn7::datagen::autoSettingBytes(v4), kErrAutoSettingInvalid},
      {"empty", {}, kErrAutoSettingInvalid},
      {"valid", good, kOk},
  };
  for (const Case& c : cases) {
    write(c.bytes);
    _OUTPUT_INFO o = job(0, 0, 0);
    // Start values that a failed read must treat differently: the limit 180 survives it, while
    // reserved0 is cleared from 99 to 0 with every file, good or bad.
    o.inkLimitPercent = 180;
    o.reserved0 = 99;
    EXPECT_EQ(SVAutoSetting(&o), c.result) << c.name;
    EXPECT_EQ(o.reserved0, 0);
    EXPECT_EQ(std::string(o.lutPath), driverFile("VRN7N_CO.svl")) << c.name;
    EXPECT_EQ(o.binarizationType, BINARIZATION_VARIABLE);
    if (c.result != kOk) {
      EXPECT_EQ(o.inkLimitPercent, 180) << c.name;
    }
  }
  // A missing file has a code of its own, apart from the one for bad content, and the paths are
  // still filled in.
  std::filesystem::remove(root_.driverFolder() / "VRN7.sva");
  _OUTPUT_INFO o = job(0, 0, 0);
  EXPECT_EQ(SVAutoSetting(&o), kErrAutoSettingOpen);
  EXPECT_EQ(std::string(o.calibrationPath), driverFile("VRN7C_SP.svc"));
}

// The limit is (10 - highlight) x base / 10: level 3 gives 7 x 300 / 10 = 210 and level 11 gives
// -30, with no clamping. The factor is written for levels 0 to 9 only. Output option 1 ignores the
// highlight and takes the fixed pair, 150 and 3.5.
TEST_F(AutoSettingFile, InkLimitAndBlackFactor) {
  write(vrn7::datagen::autoSettingBytes(values_));
  struct Case {
    int outputOption, highlight;
    int limit;
    float factor;  // 0.5: left as it was
  } cases[] = {
      {0, 0, 300, 1.0f}, {0, 3, 210, 4.0f},  {0, 9, 30, 10.0f},  {0, 7, 90, 8.0f},  // 3 x 300 / 10
      {0, 10, 0, 0.5f},  {0, 11, -30, 0.5f}, {0, -1, 330, 0.5f}, {1, 4, 150, 3.5f},
  };
  for (const Case& c : cases) {
    _OUTPUT_INFO o = job(0, 0, 0);
    o.outputOption = c.outputOption;
    o.highlightLevel = c.highlight;
    o.inkLimitBlackFactor = 0.5f;
    ASSERT_EQ(SVAutoSetting(&o), kOk);
    EXPECT_EQ(o.inkLimitPercent, c.limit) << c.outputOption << "/" << c.highlight;
    EXPECT_EQ(o.inkLimitBlackFactor, c.factor) << c.outputOption << "/" << c.highlight;
  }
  // Truncating division: 7 x 33 / 10 = 23.
  values_.baseInkLimit = 33;
  write(vrn7::datagen::autoSettingBytes(values_));
  _OUTPUT_INFO o = job(0, 0, 0);
  o.highlightLevel = 3;
  ASSERT_EQ(SVAutoSetting(&o), kOk);
  EXPECT_EQ(o.inkLimitPercent, 23);
}

// Switched on, this job would get the high-resolution WCMYK paths, so the empty path and the kept
// binarization type show that the call returned before choosing anything.
TEST_F(AutoSettingFile, OffDoesNothing) {
  _OUTPUT_INFO o = job(2, 2, 3);
  o.autoSettingOn = 0;
  o.binarizationType = 3;
  EXPECT_EQ(SVAutoSetting(&o), kOk);
  EXPECT_EQ(o.binarizationType, 3);
  EXPECT_STREQ(o.lutPath, "");
  EXPECT_EQ(SVAutoSetting(nullptr), kErrAutoSettingInvalid);
}

TEST(LibraryQueries, CpuIdAndVersion) {
  EXPECT_EQ(GetInfoVersion(), 17);
  char cpu[kSvCpuIdSize];
  // 0x7F is a control character that processor text does not contain, so a byte still holding it
  // was not written.
  std::memset(cpu, 0x7F, sizeof cpu);
  GetCpuID(cpu);
  // Every byte is written: text then zeros, never what was there before.
  for (char c : cpu) EXPECT_NE(c, 0x7F);
  EXPECT_GT(std::strlen(cpu), 0u);
  EXPECT_LT(::strnlen(cpu, sizeof cpu), sizeof cpu + 1);
}

}  // namespace
