/*
 * Checks the page choice, the folder and the opening call in-process, then runs the built launcher
 * as a child process. The in-process opening test uses an opener that only records the path. The
 * last test puts a script named xdg-open first in PATH and compares what that script wrote with
 * the expected page, so it also needs the built help folder beside the program.
 */
#include "help_page.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vrn7::launcher {
namespace {

namespace fs = std::filesystem;

TEST(HelpPage, ByTheFirstPreferredLanguage) {
  struct Case {
    const char* language;
    const char* page;
  } cases[] = {
      {"ja", "UsefulTools_JPN.html"},    {"ja_JP", "UsefulTools_JPN.html"},   {"zh-Hans-CN", "UsefulTools_CHI.html"},
      {"zh_CN", "UsefulTools_CHI.html"}, {"zh-Hant", "UsefulTools_ENG.html"}, {"zh_TW", "UsefulTools_ENG.html"},
      {"de_AT", "UsefulTools_GER.html"}, {"fr", "UsefulTools_FRE.html"},      {"es_MX", "UsefulTools_SPA.html"},
      {"it_IT", "UsefulTools_ITA.html"}, {"pt-PT", "UsefulTools_ENG.html"},   {"en", "UsefulTools_ENG.html"},
      {"", "UsefulTools_ENG.html"},      {"DE", "UsefulTools_ENG.html"},  // prefixes are case-sensitive
  };
  // EXPECT goes on after a mismatch, so one wrong row does not hide the later ones; the language
  // is printed to tell which row failed.
  for (const Case& c : cases) EXPECT_EQ(helpPageFor(c.language), c.page) << c.language;
}

TEST(HelpPage, FolderIsUsefulBesideTheProgramsFolder) {
  EXPECT_EQ(helpFolder("/opt/x/VRN7Useful/bin/VRN7Useful"), fs::path("/opt/x/VRN7Useful/Useful"));
  EXPECT_EQ(helpFolder("/bin/VRN7Useful"), fs::path("/Useful"));
}

struct RecordingOpener : ui::UrlOpener {
  std::vector<std::string> opened;
  bool open(const std::string& url) override {
    opened.push_back(url);
    return false;  // a failed open changes nothing for the launcher
  }
};

TEST(HelpPage, OpensOnePath) {
  RecordingOpener opener;
  openHelp("it", "/r/bin/VRN7Useful", opener);
  EXPECT_EQ(opener.opened, std::vector<std::string>{"/r/Useful/UsefulTools_ITA.html"});
}

// The built program started through a link from elsewhere, with LANGUAGE listing German first:
// the stand-in xdg-open gets exactly one argument, the German page beside the real program.
TEST(HelpPage, ProgramOpensThePageBesideItsRealPath) {
  const fs::path dir = fs::temp_directory_path() / ("vrn7_useful_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    // The inner scope closes the script before it is run: Linux refuses to execute a file that is
    // still open for writing.
    std::ofstream script(dir / "xdg-open");
    // The output is built as args.tmp and renamed at the end, so once "args" exists it is
    // complete.
    script << "#!/bin/sh\necho $# > \"" << (dir / "args.tmp").string() << "\"\n"
           << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" << (dir / "args.tmp").string() << "\"\n"
           << "mv \"" << (dir / "args.tmp").string() << "\" \"" << (dir / "args").string() << "\"\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  fs::create_symlink(VRN7_USEFUL_PROGRAM, dir / "help");

  const pid_t pid = fork();
  if (pid == 0) {
    // The test folder comes first so that its xdg-open wins; the system folders stay for mv.
    const std::string path = dir.string() + ":/usr/bin:/bin";
    setenv("PATH", path.c_str(), 1);
    setenv("LANGUAGE", "de:ja", 1);
    const std::string link = (dir / "help").string();
    // The false argv[0] would lead to a wrong folder if the launcher relied on it.
    execl(link.c_str(), "elsewhere/VRN7Useful", static_cast<char*>(nullptr));
    // Reached only when the exec fails; _exit keeps the child from running the test program's exit
    // handlers.
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The launcher's exit does not prove that the script is done, so this polls for up to 500 x 10
  // ms, 5 seconds.
  for (int i = 0; i < 500 && !fs::exists(dir / "args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(dir / "args");
  std::stringstream got;
  got << in.rdbuf();
  const fs::path page = helpFolder(fs::canonical(VRN7_USEFUL_PROGRAM)) / "UsefulTools_GER.html";
  EXPECT_EQ(got.str(), "1\n" + page.string() + "\n");
  EXPECT_TRUE(fs::exists(page)) << "the German page is not in the built folder";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vrn7::launcher
