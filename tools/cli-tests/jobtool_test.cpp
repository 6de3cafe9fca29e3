// vrn7-jobtool info and render as programs: text and JSON of a job made by vrn7-page, damaged and
// missing jobs with the loader's code and message on one line, and no picture left by a failed render.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_run.h"
#include "temp_root.h"

namespace fs = std::filesystem;

namespace {

using vrn7::test::run;
using vrn7::test::RunResult;

// Runs the vrn7-jobtool program on real job files and checks its exit status, its text and the
// files it leaves. Before each test the fixture has vrn7-page make a job from the sample picture
// and stores the first half of its bytes as a second, damaged job; the tests then run info and
// render in that same folder. The newline count here backs the one-line checks: text without a
// closing newline counts as 0 and fails them.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

class JobTool : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.writeDefaultData();
    // A fatal failure here keeps the test body from running, so no test goes on without job.svq7.
    ASSERT_EQ(run(dir(), VRN7_PAGE_PROGRAM, {"--page", "4", VRN7_SAMPLE_PNG, "job.svq7", "preview.png"}).status, 0);
    // The same job cut in half.
    std::ifstream in(dir() / "job.svq7", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir() / "cut.svq7", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  const fs::path& dir() const { return root_.root(); }

  vrn7::test::TempRoot root_;
};

TEST_F(JobTool, InfoAsTextAndJson) {
  const RunResult text = run(dir(), VRN7_JOBTOOL_PROGRAM, {"info", "job.svq7"});
  EXPECT_EQ(text.status, 0) << text.err;
  for (const char* line :
       {"jobName: vrn7 sample\n", "platenName: 7 x 8\n", "white: true\n", "layers: 1\n", "layer 0: colour and white\n"})
    EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
  const RunResult json = run(dir(), VRN7_JOBTOOL_PROGRAM, {"info", "job.svq7", "--json"});
  EXPECT_EQ(json.status, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(json.out.rfind("{\"jobName\": \"vrn7 sample\", ", 0), 0u) << json.out;
  EXPECT_NE(json.out.find("\"layerTypes\": [\"colour and white\"]}\n"), std::string::npos) << json.out;
  EXPECT_EQ(lines(json.out), 1);
}

TEST_F(JobTool, RenderWritesThePicture) {
  const RunResult r = run(dir(), VRN7_JOBTOOL_PROGRAM, {"render", "job.svq7", "out.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The 7 x 8 platen gives 1050 / 7 = 1200 / 8 = 150 pixels per unit both ways.
  EXPECT_EQ(r.out, "out.png: layer composite, 1050 x 1200 pixels, garment 0xFFFFFF\n");
  std::ifstream in(dir() / "out.png", std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  // Byte 0 of a PNG signature is 0x89, so the letters sit at 1 to 3.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  const RunResult black =
      run(dir(), VRN7_JOBTOOL_PROGRAM, {"render", "job.svq7", "black.png", "--garment", "0x000000", "--layer", "0"});
  EXPECT_EQ(black.status, 0) << black.err;
  EXPECT_TRUE(fs::exists(dir() / "black.png"));
}

TEST_F(JobTool, FailuresTakeOneLineAndLeaveNoPicture) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* errHas;
  } cases[] = {
      {"cut job", {"info", "cut.svq7"}, 1, "vrn7-jobtool info: cut.svq7: -"},
      {"missing job", {"info", "none.svq7"}, 1, "none.svq7: -20 cannot open the file"},
      {"info without a job", {"info", "--json"}, 2, "usage"},
      {"render cut job", {"render", "cut.svq7", "out.png"}, 1, "vrn7-jobtool render: cut.svq7: -"},
      {"no such layer", {"render", "job.svq7", "out.png", "--layer", "1"}, 1, "no layer 1"},
      {"garment past 24 bits", {"render", "job.svq7", "out.png", "--garment", "0x1000000"}, 2, "--garment"},
      {"garment by name", {"render", "job.svq7", "out.png", "--garment", "red"}, 2, "--garment"},
      {"layer not a number", {"render", "job.svq7", "out.png", "--layer", "x"}, 2, "--layer"},
      {"render without output", {"render", "job.svq7"}, 2, "usage"},
  };
  // Status 2 goes with a refused command line, 1 with a job or layer that cannot be used. Nothing
  // is removed between cases, so an out.png left by one fails the later ones too.
  for (const Case& c : cases) {
    const RunResult r = run(dir(), VRN7_JOBTOOL_PROGRAM, c.args);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(lines(r.err), 1) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_FALSE(fs::exists(dir() / "out.png")) << c.what;
  }
}

}  // namespace
