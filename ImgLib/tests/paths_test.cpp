/*
 * Checks how the driver and cache folders are built from an optional root taken from an
 * environment variable, and how paths are copied into fixed-size fields. The variable is shared by
 * the whole process, so RootEnv saves it before a test and puts it back afterwards. A path that
 * does not fit must leave an empty string, not a shortened path.
 */
#include "paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "temp_root.h"

using namespace vrn7::img;

namespace {

class RootEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied because a later setenv can invalidate the pointer from getenv. had_ keeps
    // a variable set to an empty string apart from one that was not set.
    if (const char* v = std::getenv(kRootVariable)) saved_ = v, had_ = true;
  }
  void TearDown() override {
    if (had_)
      setenv(kRootVariable, saved_.c_str(), 1);
    else
      unsetenv(kRootVariable);
  }
  std::string saved_;
  bool had_ = false;
};

TEST_F(RootEnv, FoldersFollowTheRootPrefix) {
  struct Case {
    const char* root;  // null: unset
    std::string driver;
    std::string cache;
  } cases[] = {
      {nullptr, "/Library/Printers/Quarnel/ZD/", "/library/caches/com.quarnel.vrn7/"},
      {"", "/Library/Printers/Quarnel/ZD/", "/library/caches/com.quarnel.vrn7/"},
      {"/tmp/r", "/tmp/r/Library/Printers/Quarnel/ZD/", "/tmp/r/library/caches/com.quarnel.vrn7/"},
      {"/tmp/r//", "/tmp/r/Library/Printers/Quarnel/ZD/", "/tmp/r/library/caches/com.quarnel.vrn7/"},
  };
  for (const Case& c : cases) {
    if (c.root)
      setenv(kRootVariable, c.root, 1);
    else
      unsetenv(kRootVariable);
    EXPECT_EQ(driverFolder(), c.driver) << (c.root ? c.root : "(unset)");
    EXPECT_EQ(cacheFolder(), c.cache);
    EXPECT_EQ(driverFile("VRN7.sva"), c.driver + "VRN7.sva");
  }
}

TEST_F(RootEnv, SVGetDriverPathWritesTheFolderWithItsZero) {
  unsetenv(kRootVariable);
  char buf[kSvPathSize];
  // Filled with x so that a missing terminating zero cannot pass unnoticed.
  std::memset(buf, 'x', sizeof buf);
  SVGetDriverPath(buf);
  EXPECT_STREQ(buf, "/Library/Printers/Quarnel/ZD/");
  EXPECT_EQ(std::strlen(buf) + 1, 30u);
}

TEST_F(RootEnv, PathsThatDoNotFitTheirFieldAreRefusedNotCut) {
  // Driver folder is 29 characters: a root of 230 fills a 260-byte field exactly.
  std::string fits(230, 'a');
  fits[0] = '/';
  setenv(kRootVariable, fits.c_str(), 1);
  char field[kSvPathSize];
  EXPECT_TRUE(getDriverPath(field));
  EXPECT_EQ(std::strlen(field), 259u);
  SVGetDriverPath(field);
  EXPECT_EQ(std::strlen(field), 259u);

  // One character more makes 231 + 29 = 260, and the terminating zero no longer fits into 260
  // bytes.
  std::string tooLong = fits + "b";
  setenv(kRootVariable, tooLong.c_str(), 1);
  std::memset(field, 'x', sizeof field);
  EXPECT_FALSE(getDriverPath(field));
  EXPECT_STREQ(field, "");
  std::memset(field, 'x', sizeof field);
  SVGetDriverPath(field);
  EXPECT_STREQ(field, "");

  // A file name that pushes the path past the field.
  setenv(kRootVariable, fits.c_str(), 1);
  EXPECT_FALSE(driverFilePath(field, "VRN7.sva"));
  EXPECT_STREQ(field, "");
  char small[10];
  // Ten characters need eleven bytes with the zero, so they are refused; nine fill the field
  // exactly.
  EXPECT_FALSE(copyPath(small, "0123456789"));
  EXPECT_TRUE(copyPath(small, "012345678"));
  EXPECT_STREQ(small, "012345678");
}

TEST(TempRootTest, RelocatesBothFoldersAndRestoresTheVariable) {
  const char* before = std::getenv(kRootVariable);
  // Copied before TempRoot changes the variable, as the pointer in before may not survive that.
  std::string saved = before ? before : "";
  std::filesystem::path root;
  {
    vrn7::test::TempRoot tr;
    root = tr.root();
    EXPECT_EQ(driverFolder(), root.string() + "/Library/Printers/Quarnel/ZD/");
    EXPECT_TRUE(std::filesystem::is_directory(cacheFolder()));
  }
  EXPECT_FALSE(std::filesystem::exists(root));
  const char* after = std::getenv(kRootVariable);
  EXPECT_EQ(after != nullptr, before != nullptr);
  if (after) {
    EXPECT_EQ(saved, after);
  }
}

}  // namespace
