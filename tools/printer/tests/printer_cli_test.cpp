/*
 * Runs the built vrn7-printer program as a child process against the simulated printers of the
 * base fixture, and checks its exit status, both output streams and the files it leaves. Run()
 * builds a shell command, sends the streams to files in the test's own folder and reads them back.
 * Files made by the program go to the out subfolder, so that they can be counted apart from the
 * captured streams. One test follows the successful path, the other a table of failures that must
 * not disturb an existing file.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "printer_sim_fixture.h"

namespace {

namespace fs = std::filesystem;

// A status of -1 stands for a child that did not exit normally, such as one ended by a signal.
struct RunResult {
  int status = -1;
  std::string out, err;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrinterCliTest : public vrn7::printapi::test::PrinterSimTest {
 protected:
  void SetUp() override {
    PrinterSimTest::SetUp();
    // The base fixture may skip or fail; dir_ then stays empty, which tells TearDown that there is
    // nothing to remove.
    if (IsSkipped() || HasFatalFailure()) return;
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("vrn7_printer_cli_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "out");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Runs vrn7-printer with the arguments (plain words, no quotes inside).
  RunResult Run(const std::vector<std::string>& args) {
    std::string cmd = std::string("'") + VRN7_PRINTER_PROGRAM + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " >'" + (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() + "'";
    const int rc = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = slurp(dir_ / "stdout");
    r.err = slurp(dir_ / "stderr");
    fs::remove(dir_ / "stdout");
    fs::remove(dir_ / "stderr");
    return r;
  }
  size_t filesIn(const fs::path& d) const { return std::distance(fs::directory_iterator(d), fs::directory_iterator()); }
  fs::path dir_;
};

TEST_F(PrinterCliTest, ListStatusAndLog) {
  const auto list = Run({"list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "Press\nBench\n") << list.err;

  const fs::path out = dir_ / "out";
  const auto status = Run({"status", "Press", out.string()});
  ASSERT_EQ(status.status, 0) << status.err;
  EXPECT_EQ(status.out, (out / "status.csv").string() + "\n" + (out / "option.csv").string() + "\n" +
                            (out / "maintenance.csv").string() + "\n");
  // 20 is the length of the whole expected first line, with its quotes and newline.
  EXPECT_EQ(slurp(out / "option.csv").substr(0, 20), "\"Print Direction\",0\n");
  // Exactly three entries also shows that no temporary file was left behind.
  EXPECT_EQ(filesIn(out), 3u);

  const auto log = Run({"log", "Press", (out / "printer.log").string()});
  ASSERT_EQ(log.status, 0) << log.err;
  const std::string text = slurp(out / "printer.log");
  EXPECT_EQ(log.out, (out / "printer.log").string() + ": " + std::to_string(text.size()) + " bytes\n");
  EXPECT_NE(text.find("power on"), std::string::npos);
}

TEST_F(PrinterCliTest, FailuresLeaveNoFileAndSayWhyInOneLine) {
  const fs::path out = dir_ / "out";
  // An older file under a name the program writes, to show that failed runs do not replace it.
  std::ofstream(out / "status.csv") << "older";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* errHas;
  };
  const std::vector<Case> cases = {
      {{"status", "Bench", out.string()}, 1, "the status could not be read (-2702)"},
      {{"status", "Press", (dir_ / "missing").string()}, 1, "is not a folder"},
      {{"log", "Bench", (out / "x.log").string()}, 1, "the log download failed (-2503)"},
      {{"log", "Press", (dir_ / "missing/x.log").string()}, 1, "the file could not be written (-2502)"},
      {{"status", "Press"}, 2, "usage: vrn7-printer status QUEUE DIR"},
      {{"log"}, 2, "usage: vrn7-printer log QUEUE FILE"},
      {{"list", "extra"}, 2, "takes no arguments"},
  };
  for (const Case& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    // One newline means one line of message, for usage errors as well.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(filesIn(out), 1u) << "only the older file";
  EXPECT_EQ(slurp(out / "status.csv"), "older");
}

}  // namespace
