// The small tools as programs: --help, no arguments, unknown options, out-of-range numbers,
// folders and missing files. Each failure is one line on standard error and a non-zero exit,
// and a tool that writes a file leaves nothing behind when it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli_run.h"
#include "temp_root.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  vrn7::test::RunResult result;
  std::set<std::string> left;  // names in the working folder afterwards
};

// The runner takes its own output files away again, so the folder shows what the program left.
Outcome runTool(const fs::path& work, const char* program, const std::vector<std::string>& args) {
  Outcome o{vrn7::test::run(work, program, args), {}};
  for (const auto& e : fs::directory_iterator(work)) o.left.insert(e.path().filename().string());
  return o;
}

struct Case {
  const char* what;
  std::vector<std::string> args;
  int status;
  const char* outHas;  // null: no standard output checked
  const char* errHas;  // null: standard error empty; else one line holding this
  std::set<std::string> left;
};

void check(const char* program, const Case& c, const Outcome& run) {
  SCOPED_TRACE(std::string(program) + ": " + c.what);
  const vrn7::test::RunResult& o = run.result;
  EXPECT_EQ(o.status, c.status) << o.err;
  if (c.outHas) {
    EXPECT_NE(o.out.find(c.outHas), std::string::npos) << o.out;
  }
  if (c.errHas) {
    EXPECT_NE(o.err.find(c.errHas), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  } else {
    EXPECT_EQ(o.err, "");
  }
  EXPECT_EQ(run.left, c.left);
}

class ToolFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = root_.root() / "work";
    fs::create_directory(work_);
  }
  // Empties the working folder but for `keep`.
  void reset(const std::set<std::string>& keep = {}) {
    for (const auto& e : fs::directory_iterator(work_))
      if (!keep.count(e.path().filename().string())) fs::remove_all(e.path());
  }
  vrn7::test::TempRoot root_;
  fs::path work_;
};

// The three generators share their command line: one output file.
TEST_F(ToolFolder, GeneratorsTakeOneOutputFileAndLeaveNothingOnFailure) {
  const char* const programs[] = {VRN7_GEN_TABLES_PROGRAM, VRN7_GEN_VIEWER_TABLES_PROGRAM, VRN7_SAMPLE_IMAGE_PROGRAM};
  const std::vector<Case> cases = {
      {"help", {"--help"}, 0, "usage: ", nullptr, {}},
      {"short help", {"-h"}, 0, "usage: ", nullptr, {}},
      {"no arguments", {}, 2, nullptr, "no output file given", {}},
      {"unknown option", {"--frobnicate"}, 2, nullptr, "unknown option --frobnicate", {}},
      {"option after the path", {"out.x", "--help"}, 2, nullptr, "unknown option --help", {}},
      {"two paths", {"a.x", "b.x"}, 2, nullptr, "one output file only", {}},
      {"missing folder", {"missing/out.x"}, 1, nullptr, "No such file or directory", {}},
      {"a folder", {"sub"}, 1, nullptr, "it is a folder", {"sub"}},
      {"written", {"out.x"}, 0, "out.x", nullptr, {"out.x"}},
  };
  for (const char* program : programs) {
    for (const Case& c : cases) {
      reset();
      if (c.left.count("sub")) fs::create_directory(work_ / "sub");
      check(program, c, runTool(work_, program, c.args));
    }
    // The file written is the whole file, in the mode a plain create gives.
    reset();
    ASSERT_EQ(runTool(work_, program, {"out.x"}).result.status, 0);
    EXPECT_GT(fs::file_size(work_ / "out.x"), 1000u);
    EXPECT_NE(fs::status(work_ / "out.x").permissions() & fs::perms::group_read, fs::perms::none);
  }
}

TEST_F(ToolFolder, AutosetChecksEveryNumberAndSaysWhatAFailedSettingMeans) {
  const std::vector<Case> cases = {
      {"help", {"--help"}, 0, "usage: vrn7-autoset", nullptr, {}},
      {"highlight far past its end",
       {"--highlight", "100000"},
       2,
       nullptr,
       "--highlight takes a whole number in 0..9",
       {}},
      {"highlight one past", {"--highlight", "10"}, 2, nullptr, "0..9, not \"10\"", {}},
      {"negative highlight", {"--highlight", "-1"}, 2, nullptr, "0..9, not \"-1\"", {}},
      {"ink", {"--ink", "99"}, 2, nullptr, "--ink takes colour|white|white-colour|black or 0..3", {}},
      {"resolution", {"--res", "99"}, 2, nullptr, "--res takes 600|300|1200 or 0..3", {}},
      {"white type", {"--white-type", "4"}, 2, nullptr, "--white-type takes a whole number in 0..3", {}},
      {"not a number", {"--ink", "two"}, 2, nullptr, "not \"two\"", {}},
      {"missing value", {"--res"}, 2, nullptr, "--res needs a value", {}},
      {"unknown option", {"--frobnicate"}, 2, nullptr, "unknown option --frobnicate", {}},
      {"no driver data",
       {},
       1,
       nullptr,
       "cannot read its data files; check the driver data folder (code -522); driver data missing:",
       {}},
  };
  for (const Case& c : cases) check(VRN7_AUTOSET_PROGRAM, c, runTool(work_, VRN7_AUTOSET_PROGRAM, c.args));

  root_.writeDefaultData();
  const Case done{
      "highest highlight", {"--ink", "2", "--res", "3", "--highlight", "9"}, 0, "ink_limit_percent=", nullptr, {}};
  const Outcome o = runTool(work_, VRN7_AUTOSET_PROGRAM, done.args);
  check(VRN7_AUTOSET_PROGRAM, done, o);
  const size_t at = o.result.out.find("ink_limit_percent=");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GE(std::stoi(o.result.out.substr(at + 18)), 0);
}

}  // namespace
