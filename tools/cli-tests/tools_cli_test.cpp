/*
 * Runs the page, print-job and data-making programs on good and bad command lines and checks exit
 * status, messages and the files left behind. The number parser and the default job settings are
 * tested by direct calls instead. The option tests feed tables of cases to one shared runner,
 * which works in a temporary root filled with default driver data. Status 2 stands for a refused
 * command line, 1 for a job that failed later.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_number.h"
#include "cli_run.h"
#include "page_job.h"
#include "temp_root.h"

namespace fs = std::filesystem;

namespace {

using vrn7::test::run;
using vrn7::test::RunResult;
using vrn7::test::slurp;

// Counts newline characters, so a last line without one is not counted.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

struct Case {
  const char* what;
  std::vector<std::string> args;
  int status;
  const char* errHas;  // in stderr; null: stderr empty
};

// Runs all cases in one temporary root, so the driver data is written only once. `output` must be
// the file name the cases pass to the program, or the check for a leftover file would look in the
// wrong place.
void runCases(const char* program, const std::vector<Case>& cases, const char* output) {
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  for (const auto& c : cases) {
    const RunResult r = run(root.root(), program, c.args);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    if (c.errHas) {
      EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.what << ": " << r.err;
      // A refused command line must be noticed before the output is created. Cases with status 1
      // are not checked for this here.
      if (c.status == 2) {
        EXPECT_FALSE(fs::exists(root.root() / output)) << c.what;
      }
    } else {
      EXPECT_EQ(r.err, "") << c.what;
    }
    // Without this, the output of a case that succeeds would make the next status 2 case fail.
    fs::remove(root.root() / output);
  }
}

TEST(ToolNumbers, WholeTextInRange) {
  struct NumberCase {
    const char* text;
    long long lo, hi;
    bool ok;
    long long value;
  };
  // std::from_chars skips no leading space, so " 3" fails, and "3x" fails because the parse stops
  // before the end. Twenty nines do not fit a long long and fail before the range is compared. The
  // last case sits exactly on its lower bound, which is allowed.
  const NumberCase cases[] = {
      {"3", 0, 10, true, 3},
      {"-7", -10, 10, true, -7},
      {"0", 0, 0, true, 0},
      {"abc", 0, 10, false, 0},
      {"", 0, 10, false, 0},
      {"3x", 0, 10, false, 0},
      {" 3", 0, 10, false, 0},
      {"11", 0, 10, false, 0},
      {"-1", 0, 10, false, 0},
      {"99999999999999999999", 0, 10, false, 0},
      {"-2147483648", -2147483648LL, 2147483647LL, true, -2147483648LL},
  };
  for (const auto& c : cases) {
    long long v = 0;
    EXPECT_EQ(vrn7::pagejob::parseNumber(c.text, c.lo, c.hi, v), c.ok) << c.text;
    // On failure parseNumber leaves v alone, so the value column means something only for accepted
    // texts.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// With no options given, the settings must already pass the option check.
TEST(PageTool, DefaultSettingsAreAValidJob) {
  _PRINT_INFO print{};
  _OUTPUT_INFO out{};
  std::string error;
  EXPECT_TRUE(vrn7::pagejob::makeRecords(vrn7::pagejob::JobSettings{}, print, out, error)) << error;
}

TEST(PageTool, NumberOptions) {
  const std::string png = VRN7_SAMPLE_PNG;
  // Appends the input and the two output names, so that each case lists only the option it tests.
  auto with = [&](std::vector<std::string> a) {
    a.insert(a.end(), {png, "out.svq7", "preview.png"});
    return a;
  };
  // Two stages refuse values: 256 is outside the range read for --choke and ends with 2, while 11
  // is read but refused by the later check and ends with 1. 4294967297 is 2^32 + 1, which would
  // become a valid looking 1 if cut to 32 bits.
  runCases(VRN7_PAGE_PROGRAM,
           {
               {"choke not a number", with({"--choke", "abc"}), 2, "--choke"},
               {"choke past its byte", with({"--choke", "256"}), 2, "--choke"},
               {"choke refused by the option check", with({"--choke", "11"}), 1, "-1"},
               {"scale zero", with({"--scale", "0"}), 2, "--scale"},
               {"scale overflowing", with({"--scale", "4294967297"}), 2, "--scale"},
               {"page 5", with({"--page", "5"}), 2, "--page"},
               {"page with trailing text", with({"--page", "4x"}), 2, "--page"},
           },
           "out.svq7");
}

TEST(PrintJobTool, NumberOptionsAndOffsets) {
  const std::string png = VRN7_SAMPLE_PNG;
  // Page 4 at 1200 dpi is 8400 x 9600 pixels.
  auto with = [&](std::vector<std::string> a) {
    // Valid ink and page come first. Cases that test --ink or --page themselves are written out in
    // full, so neither option is given twice.
    a.insert(a.begin(), {"--ink", "3", "--page", "4"});
    a.insert(a.end(), {png, "out.svq7"});
    return a;
  };
  // Offsets may reach the page size in either direction: 8400 and -9600 pass, 8401 and 9601 do
  // not. The int minimum has its own case because its absolute value does not fit an int. Page 256
  // would turn into 0 in a byte.
  runCases(VRN7_PRINT_JOB_PROGRAM,
           {
               {"offsets on the page edges", with({"--x", "8400", "--y", "-9600"}), 0, nullptr},
               {"ink not a number", {"--ink", "abc", png, "out.svq7"}, 2, "--ink"},
               {"ink 4", {"--ink", "4", png, "out.svq7"}, 2, "--ink"},
               {"resolution 2", with({"--resolution", "2"}), 2, "--resolution"},
               {"page 256 wraps no more", {"--page", "256", png, "out.svq7"}, 2, "--page"},
               {"copies negative", with({"--copies", "-1"}), 2, "--copies"},
               {"copies refused by the option check", with({"--copies", "1000"}), 1, "copies must be 1 to 999"},
               {"x at the int minimum", with({"--x", "-2147483648"}), 2, "--x"},
               {"x past the page", with({"--x", "8401"}), 2, "--x"},
               {"y beyond int", with({"--y", "99999999999"}), 2, "--y"},
               {"y past the page", with({"--y", "9601"}), 2, "--y"},
           },
           "out.svq7");
}

// Without driver data a job fails with one line that names the missing file and how to make it,
// and leaves no job file behind.
TEST(Tools, MissingDriverDataIsNamed) {
  const std::string png = VRN7_SAMPLE_PNG;
  struct ToolCase {
    const char* program;
    std::vector<std::string> args;
  };
  const ToolCase tools[] = {
      {VRN7_PAGE_PROGRAM, {png, "out.svq7", "preview.png"}},
      {VRN7_PRINT_JOB_PROGRAM, {"--ink", "3", png, "out.svq7"}},
  };
  for (const auto& t : tools) {
    SCOPED_TRACE(t.program);
    // Made anew for each tool and without writeDefaultData, so the job has no driver data to find.
    vrn7::test::TempRoot root;  // empty driver folder
    const RunResult r = run(root.root(), t.program, t.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find((root.driverFolder() / "VRN7.plist").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("vrn7-mkdata --default"), std::string::npos) << r.err;
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_FALSE(fs::exists(root.root() / "out.svq7"));
  }
}

TEST(MkdataTool, HelpAndUnknownOptions) {
  vrn7::test::TempRoot root;
  struct MkCase {
    const char* what;
    std::vector<std::string> args;
    int status;
    bool usageOut, usageErr;
  };
  // Usage goes to standard output when asked for and to standard error when the command line is
  // wrong.
  const MkCase cases[] = {
      {"--help", {"--help"}, 0, true, false},
      {"-h", {"-h"}, 0, true, false},
      {"unknown option", {"--bogus"}, 2, false, true},
      {"short unknown option", {"-x"}, 2, false, true},
      {"no argument", {}, 2, false, true},
      {"two arguments", {"a", "b"}, 2, false, true},
  };
  for (const auto& c : cases) {
    const RunResult r = run(root.root(), VRN7_MKDATA_PROGRAM, c.args);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.out.find("usage:") != std::string::npos, c.usageOut) << c.what;
    EXPECT_EQ(r.err.find("usage:") != std::string::npos, c.usageErr) << c.what;
    // Both streams are added up, so the usage line may appear once and nothing else with it.
    EXPECT_EQ(lines(r.out) + lines(r.err), 1) << c.what;
    // The argument is normally the folder to make, so a mistyped option must not end up as a
    // folder called "--bogus".
    for (const auto& a : c.args) EXPECT_FALSE(fs::exists(root.root() / a)) << c.what << ": made " << a;
  }
  // The good run comes last and shows that a plain name does create the folder.
  const RunResult r = run(root.root(), VRN7_MKDATA_PROGRAM, {"data"});
  EXPECT_EQ(r.status, 0);
  EXPECT_GT(lines(r.out), 5);
  EXPECT_TRUE(fs::is_directory(root.root() / "data"));
}

}  // namespace
