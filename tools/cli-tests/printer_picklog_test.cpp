// vrn7-printer picklog as a program: the three CSVs of a dump, the window options, and failures
// that exit non-zero with one line and leave the folder as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli_run.h"
#include "log_dump.h"

namespace fs = std::filesystem;

namespace {

using vrn7::test::RunResult;
using vrn7::test::slurp;

// Gives each test a new folder holding log.bin, a saved sample dump, and removes it afterwards.
// The process id in the folder name keeps test processes that run at the same time apart.
class PicklogTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vrn7-picklog-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would upset the file counts below.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    vrn7::test::sampleLogDump().save(dir_ / "log.bin");
    // The CSVs show local time.
    if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    // The expected clock texts are written for UTC, so this must be set before a test starts the
    // tool.
    setenv("TZ", "UTC", 1);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    // An unset TZ and an empty one are different states, so the optional records whether there was
    // a value to put back.
    if (savedTz_)
      setenv("TZ", savedTz_->c_str(), 1);
    else
      unsetenv("TZ");
  }

  // Takes the arguments by value because it puts the subcommand's name in front. Relative names
  // such as "out" end up under dir_.
  RunResult run(std::vector<std::string> args) const {
    args.insert(args.begin(), "picklog");
    return vrn7::test::run(dir_, VRN7_PRINTER_PROGRAM, args);
  }

  fs::path dir_;
  std::optional<std::string> savedTz_;
};

TEST_F(PicklogTool, WritesTheThreeCsvs) {
  const RunResult r = run({"log.bin", "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "out/print.csv: 4 prints\n"
            "out/operation.csv: 24 events\n"
            "out/maintenance.csv: 84 events\n");
  // rfind with position 0 can match only at the start, so this checks the header and first event
  // without fixing the other 23.
  EXPECT_EQ(slurp(dir_ / "out/operation.csv").rfind("#clock,status,parameter\n31/12/2026 00:00:10,Power ON,-\n", 0),
            0u);
  // Nothing else in the folder (no partial files).
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_ / "out")) ++files;
  EXPECT_EQ(files, 3);
}

// Both bounds are inclusive: with --from and --to on the same second, the event of that second is
// still written.
TEST_F(PicklogTool, WindowInSecondsOrUtcDates) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* operation;  // the operation CSV's lines after the header
  };
  // 1798684200 is 2026-12-31 02:30:00 UTC, so the first two cases must give the same line. The
  // sample's operation events all fall on that day, which leaves only the header for the last two.
  const Case cases[] = {
      {"one second as a date",
       {"--from", "2026-12-31T02:30:00", "--to", "2026-12-31T02:30:00Z"},
       "31/12/2026 02:30:00,Power OFF,-\n"},
      {"the same in seconds", {"--from", "1798684200", "--to", "1798684200"}, "31/12/2026 02:30:00,Power OFF,-\n"},
      {"from a day on", {"--from", "2027-01-01"}, ""},
      {"up to the day before", {"--to", "2026-12-30"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case writes to the same folder, so a run must also replace the CSVs of the case
    // before.
    std::vector<std::string> args = {"log.bin", "out"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(dir_ / "out/operation.csv"), std::string("#clock,status,parameter\n") + c.operation);
  }
}

TEST_F(PicklogTool, FailuresLeaveTheFolderAsItWas) {
  fs::create_directories(dir_ / "kept");
  std::ofstream(dir_ / "kept/print.csv") << "earlier\n";
  std::ofstream(dir_ / "junk.bin") << std::string(64, 'x');
  std::ofstream(dir_ / "file") << "x";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // 1 when the command line was fine but the work failed, 2 when the command line itself is
    // refused.
    int status;
    const char* errHas;
  };
  const Case cases[] = {
      {"no dump", {"missing.bin", "kept"}, 1, "cannot open the log dump missing.bin"},
      {"no records", {"junk.bin", "kept"}, 1, "no log records in junk.bin"},
      {"no records, new folder", {"junk.bin", "new"}, 1, "no log records"},
      {"folder is a file", {"log.bin", "file"}, 1, "cannot make the folder file"},
      {"no folder given", {"log.bin"}, 2, "usage:"},
      {"word for a time", {"log.bin", "kept", "--from", "yesterday"}, 2, "--from takes seconds"},
      {"no such day", {"log.bin", "kept", "--to", "2026-02-31"}, 2, "--to takes seconds"},
      {"time without value", {"log.bin", "kept", "--to"}, 2, "--to takes seconds"},
      {"negative seconds", {"log.bin", "kept", "--from", "-5"}, 2, "--from takes seconds"},
      {"to before from", {"log.bin", "kept", "--from", "2000", "--to", "1000"}, 2, "--to lies before --from"},
      {"unknown option", {"log.bin", "kept", "--since", "5"}, 2, "unknown option"},
      {"third word", {"log.bin", "kept", "more"}, 2, "one DUMP and one DIR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    // Exactly one newline, so a usage error may not print a longer help text.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(slurp(dir_ / "kept/print.csv"), "earlier\n");
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_ / "kept")) ++files;
    EXPECT_EQ(files, 1);
    // In the "new folder" case the dump has to be found unusable before the output folder is made.
    EXPECT_FALSE(fs::exists(dir_ / "new"));
  }
}

}  // namespace
