/*
 * Checks that XdgOpener passes a URL to xdg-open unchanged and refuses an empty or option-like
 * one. The fixture puts its own xdg-open script first on PATH, and the script leaves its arguments
 * in a file. The tests poll for that file, so they do not depend on open waiting for the script.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "services.h"

namespace vrn7::ui {
namespace {

namespace fs = std::filesystem;

// An xdg-open on PATH that writes its arguments, one per line, into a file.
class XdgOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vrn7_xdg_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    {
      std::ofstream script(dir_ / "xdg-open");
      // The script writes to args.tmp and then renames it, so a poll that finds args finds it
      // complete.
      script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (dir_ / "args.tmp").string()
             << "\"\nmv \"" << (dir_ / "args.tmp").string() << "\" \"" << (dir_ / "args").string() << "\"\n";
    }
    fs::permissions(dir_ / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    // Copied because setenv may invalidate what getenv returned. The old path stays behind the new
    // folder, since the script needs mv.
    savedPath_ = path ? path : "";
    setenv("PATH", (dir_.string() + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(dir_);
  }
  std::string waitForArgs() {
    // Waits at most 500 times 10 ms, about 5 seconds; without the file the result is empty and the
    // comparison fails.
    for (int i = 0; i < 500 && !fs::exists(dir_ / "args"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir_ / "args");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
  std::string savedPath_;
};

TEST_F(XdgOpenerTest, PassesTheUrlAsOneArgumentWithNoShell) {
  XdgOpener opener;
  const std::string url = "https://example.invalid/guide?a=1;touch $HOME/x&b=`id` \"q\"";
  ASSERT_TRUE(opener.open(url));
  EXPECT_EQ(waitForArgs(), url + "\n");
}

TEST_F(XdgOpenerTest, RefusesWhatXdgOpenWouldTakeAsAnOption) {
  XdgOpener opener;
  EXPECT_FALSE(opener.open("--help"));
  EXPECT_FALSE(opener.open(""));
  // Gives a script started by mistake time to leave its file.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(dir_ / "args"));
}

}  // namespace
}  // namespace vrn7::ui
