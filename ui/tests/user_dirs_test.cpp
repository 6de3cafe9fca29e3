// The Documents folder from the environment, the user-dirs file, or the home folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "temp_root.h"
#include "user_dirs.h"

namespace vrn7::ui {
namespace {

// A value must be quoted and start with $HOME/ or /, so "$HOMEx/y" and "relative/x" give nothing.
// A trailing slash is dropped, \" becomes a quote, a carriage return at the line end does no harm,
// and of two lines for the same folder the later one wins.
TEST(UserDirsTest, FileLines) {
  struct Case {
    const char* text;
    std::optional<std::string> dir;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/ann/Dokumente"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/My Files/\"\n",
       "/home/ann/My Files"},
      {"XDG_DOCUMENTS_DIR=\"/srv/shared docs\"\r\n", "/srv/shared docs"},
      {"  XDG_DOCUMENTS_DIR = \"$HOME/a\\\"b\"", "/home/ann/a\"b"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/ann"},  // disabled: the home folder, as xdg-user-dir says
      {"XDG_DOCUMENTS_DIR=\"$HOME/one\"\nXDG_DOCUMENTS_DIR=\"$HOME/two\"\n", "/home/ann/two"},
      // Not set, or not in a form the file may use.
      {"", std::nullopt},
      {"#XDG_DOCUMENTS_DIR=\"$HOME/x\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIRS=\"$HOME/x\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=$HOME/x\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"relative/x\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"$HOMEx/y\"\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The home folder is passed in, so the results do not depend on who runs the test.
    EXPECT_EQ(userDirOf(c.text, "XDG_DOCUMENTS_DIR", "/home/ann"), c.dir);
  }
}

TEST(UserDirsTest, EnvironmentThenFileThenHome) {
  test::TempRoot root;
  const std::filesystem::path home = root.root() / "home";
  const std::filesystem::path config = root.root() / "config";
  std::filesystem::create_directories(home / ".config");
  std::filesystem::create_directories(config);
  // The two files name different folders, so the result tells which one was read. None of the
  // expected folders is created here: the path is returned whether or not it exists.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/data/docs\"\n";
  // The "no file" case uses the temporary root itself as HOME. It has no .config folder, so the
  // lookup ends at Documents below HOME.
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string dir;
  } cases[] = {
      {"environment wins", {{"HOME", home}, {"XDG_DOCUMENTS_DIR", "/env/docs"}}, "/env/docs"},
      {"file in ~/.config", {{"HOME", home}}, (home / "Papers").string()},
      {"file in XDG_CONFIG_HOME", {{"HOME", home}, {"XDG_CONFIG_HOME", config}}, "/data/docs"},
      {"empty variable is unset", {{"HOME", home}, {"XDG_DOCUMENTS_DIR", ""}}, (home / "Papers").string()},
      {"no file", {{"HOME", root.root().string()}}, (root.root() / "Documents").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An unset variable gives null and an empty one gives a pointer to "". Both must lead on to
    // the next source, as the case with the empty XDG_DOCUMENTS_DIR shows.
    auto env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(documentsFolder(env), c.dir);
  }
}

}  // namespace
}  // namespace vrn7::ui
