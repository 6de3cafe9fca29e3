// A pending file says why it could not be made or moved into place, with the system's code.
#include "pending_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace vrn7 {
namespace {

class PendingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, not a pointer to a literal: mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/vrn7-pending-test.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    // Set only once the folder exists. TearDown also runs after a failed SetUp and must not be
    // given the unfilled template.
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(PendingFileTest, RefusalsCarryTheCodeAndOneLine) {
  ASSERT_EQ(::mkdir((dir_ + "/folder").c_str(), 0755), 0);
  struct Case {
    const char* what;
    std::string target;
    int code;
    std::string message;
  };
  // The first row is refused by the check before any temporary file is made, the second by the
  // system when it tries to make one.
  const Case cases[] = {
      {"a folder at the target", dir_ + "/folder", EISDIR, "cannot write " + dir_ + "/folder: it is a folder"},
      {"no folder to make it in", dir_ + "/none/out", ENOENT,
       "cannot write " + dir_ + "/none/out: " + std::strerror(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // False leaves the signal handlers of the test program as they are.
    PendingFile file(false);
    const Status made = file.create(c.target);
    // Must be an ASSERT: message() throws on a success.
    ASSERT_FALSE(made);
    EXPECT_EQ(made.code(), c.code);
    EXPECT_EQ(made.message(), c.message);
  }
}

TEST_F(PendingFileTest, CommitMovesTheFileIntoPlaceOnce) {
  const std::string target = dir_ + "/out.bin";
  PendingFile file(false);
  ASSERT_TRUE(file.create(target));
  // A copy, because tempPath() returns a reference to a string that commit() clears.
  const std::string temp = file.tempPath();
  EXPECT_NE(::access(temp.c_str(), F_OK), -1);
  EXPECT_EQ(::access(target.c_str(), F_OK), -1);
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(::access(temp.c_str(), F_OK), -1);
  EXPECT_NE(::access(target.c_str(), F_OK), -1);

  // The temporary name is empty now, so this fails before any rename, while the kept target still
  // names the file in the message.
  const Status again = file.commit();
  ASSERT_FALSE(again);
  EXPECT_EQ(again.message(), "cannot write " + target + ": nothing was written");
}

}  // namespace
}  // namespace vrn7
