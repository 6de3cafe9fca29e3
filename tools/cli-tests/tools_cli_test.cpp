#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

struct Case {
  const char* what;
  std::vector<std::string> args;
  int status;
  const char* errHas;  // in stderr; null: stderr empty
};

// Runs the cases in `dir`; a failed run must leave no `output` behind.
void runCasesIn(const fs::path& dir, const char* program, const std::vector<Case>& cases, const char* output) {
  for (const auto& c : cases) {
    const RunResult r = run(dir, program, c.args);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    if (c.errHas) {
      EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.what << ": " << r.err;
      if (c.status == 2) {
        EXPECT_FALSE(fs::exists(dir / output)) << c.what;
      }
    } else {
      EXPECT_EQ(r.err, "") << c.what;
    }
    fs::remove(dir / output);
  }
}

void runCases(const char* program, const std::vector<Case>& cases, const char* output) {
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  runCasesIn(root.root(), program, cases, output);
}

TEST(ToolNumbers, WholeTextInRange) {
  struct NumberCase {
    const char* text;
    long long lo, hi;
    bool ok;
    long long value;
  };
  const NumberCase cases[] = {
      {"3", 0, 10, true, 3},           {"-7", -10, 10, true, -7},     {"0", 0, 0, true, 0},
      {"abc", 0, 10, false, 0},        {"", 0, 10, false, 0},         {"3x", 0, 10, false, 0},
      {" 3", 0, 10, false, 0},         {"11", 0, 10, false, 0},       {"-1", 0, 10, false, 0},
      {"99999999999999999999", 0, 10, false, 0},
      {"-2147483648", -2147483648LL, 2147483647LL, true, -2147483648LL},
  };
  for (const auto& c : cases) {
    long long v = 0;
    EXPECT_EQ(vrn7::pagejob::ParseNumber(c.text, c.lo, c.hi, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(PageTool, DefaultSettingsAreAValidJob) {
  _PRINT_INFO print{};
  _OUTPUT_INFO out{};
  std::string error;
  EXPECT_TRUE(vrn7::pagejob::MakeRecords(vrn7::pagejob::JobSettings{}, print, out, error)) << error;
}

TEST(PageTool, NumberOptions) {
  const std::string png = VRN7_SAMPLE_PNG;
  auto with = [&](std::vector<std::string> a) {
    a.insert(a.end(), {png, "out.svq7", "preview.png"});
    return a;
  };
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
    a.insert(a.begin(), {"--ink", "3", "--page", "4"});
    a.insert(a.end(), {png, "out.svq7"});
    return a;
  };
  runCases(VRN7_PRINT_JOB_PROGRAM,
           {
               {"offsets on the page edges", with({"--x", "8400", "--y", "-9600"}), 0, nullptr},
               {"ink not a number", {"--ink", "abc", png, "out.svq7"}, 2, "--ink"},
               {"ink 4", {"--ink", "4", png, "out.svq7"}, 2, "--ink"},
               {"resolution 2", with({"--resolution", "2"}), 2, "--resolution"},
               {"page 256 wraps no more", {"--page", "256", png, "out.svq7"}, 2, "--page"},
               {"copies negative", with({"--copies", "-1"}), 2, "--copies"},
               {"copies refused by the option check", with({"--copies", "1000"}), 1, "option check"},
               {"x at the int minimum", with({"--x", "-2147483648"}), 2, "--x"},
               {"x past the page", with({"--x", "8401"}), 2, "--x"},
               {"y beyond int", with({"--y", "99999999999"}), 2, "--y"},
               {"y past the page", with({"--y", "9601"}), 2, "--y"},
           },
           "out.svq7");
}

TEST(MkdataTool, HelpAndUnknownOptions) {
  vrn7::test::TempRoot root;
  struct MkCase {
    const char* what;
    std::vector<std::string> args;
    int status;
    bool usageOut, usageErr;
  };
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
    EXPECT_EQ(lines(r.out) + lines(r.err), 1) << c.what;
    for (const auto& a : c.args) EXPECT_FALSE(fs::exists(root.root() / a)) << c.what << ": made " << a;
  }
  const RunResult r = run(root.root(), VRN7_MKDATA_PROGRAM, {"data"});
  EXPECT_EQ(r.status, 0);
  EXPECT_GT(lines(r.out), 5);
  EXPECT_TRUE(fs::is_directory(root.root() / "data"));
}

TEST(JobTool, InfoAndRender) {
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  const fs::path dir = root.root();
  ASSERT_EQ(run(dir, VRN7_PAGE_PROGRAM, {"--page", "4", VRN7_SAMPLE_PNG, "job.svq7", "preview.png"}).status, 0);
  // The same job cut in half.
  {
    std::ifstream in(dir / "job.svq7", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir / "cut.svq7", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  const RunResult text = run(dir, VRN7_JOBTOOL_PROGRAM, {"info", "job.svq7"});
  EXPECT_EQ(text.status, 0) << text.err;
  for (const char* line : {"jobName: vrn7 sample\n", "platenName: 7 x 8\n", "white: true\n", "layers: 1\n",
                           "layer 0: colour and white\n"})
    EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
  const RunResult json = run(dir, VRN7_JOBTOOL_PROGRAM, {"info", "job.svq7", "--json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out.rfind("{\"jobName\": \"vrn7 sample\", ", 0), 0u) << json.out;
  EXPECT_NE(json.out.find("\"layerTypes\": [\"colour and white\"]}\n"), std::string::npos) << json.out;
  EXPECT_EQ(lines(json.out), 1);

  runCasesIn(dir, VRN7_JOBTOOL_PROGRAM,
           {
               {"cut job", {"info", "cut.svq7"}, 1, "vrn7-jobtool info: cut.svq7: -"},
               {"missing job", {"info", "none.svq7"}, 1, "none.svq7: -20 cannot open the file"},
               {"info without a job", {"info", "--json"}, 2, "usage"},
               {"render", {"render", "job.svq7", "out.png"}, 0, nullptr},
               {"render on black", {"render", "job.svq7", "out.png", "--garment", "0x000000", "--layer", "0"}, 0, nullptr},
               {"render cut job", {"render", "cut.svq7", "out.png"}, 1, "vrn7-jobtool render: cut.svq7: -"},
               {"no such layer", {"render", "job.svq7", "out.png", "--layer", "1"}, 1, "no layer 1"},
               {"garment past 24 bits", {"render", "job.svq7", "out.png", "--garment", "0x1000000"}, 2, "--garment"},
               {"garment by name", {"render", "job.svq7", "out.png", "--garment", "red"}, 2, "--garment"},
               {"layer not a number", {"render", "job.svq7", "out.png", "--layer", "x"}, 2, "--layer"},
           },
           "out.png");
  // Nothing is left behind by a failed render.
  run(dir, VRN7_JOBTOOL_PROGRAM, {"render", "cut.svq7", "out.png"});
  EXPECT_FALSE(fs::exists(dir / "out.png"));
  const RunResult png = run(dir, VRN7_JOBTOOL_PROGRAM, {"render", "job.svq7", "out.png"});
  EXPECT_EQ(png.out, "out.png: layer composite, 1050 x 1200 pixels, garment 0xFFFFFF\n");
  std::ifstream in(dir / "out.png", std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

}  // namespace
