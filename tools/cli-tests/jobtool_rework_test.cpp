// vrn7-jobtool dump, time, stack, merge, split and the rewrites as a user runs them: usage, wrong
// arguments, missing files, one line of error text, and no output file left behind on failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "cli_run.h"
#include "job_file_builder.h"
#include "temp_root.h"

namespace fs = std::filesystem;

namespace {

using vrn7::test::RunResult;
using vrn7::test::slurp;

// Runs the job tool inside a folder of small built jobs and checks its exit status, messages and
// files. One test goes through calls that must fail and looks for leftovers after each; one makes
// new jobs and reads them back with dump; the last pins the text of dump and the seconds of time.
// Paths in the arguments are relative, because the program runs with that folder as its working
// directory.
RunResult jobtool(const fs::path& dir, const std::vector<std::string>& args) {
  return vrn7::test::run(dir, VRN7_JOBTOOL_PROGRAM, args);
}

// Counts newline characters, so text without a final newline counts one less than it shows.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// GoogleTest builds a new object for each test, so every test starts with its own temporary root
// and unchanged fixtures.
class JobtoolRework : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir());
    vrn7::test::writeBytes(dir() / "c5.svq7", vrn7::test::buildJobFile(vrn7::test::colourJob(5)));
    vrn7::test::writeBytes(dir() / "c6.svq7", vrn7::test::buildJobFile(vrn7::test::colourJob(6)));
    vrn7::test::writeBytes(dir() / "wc.svq7", vrn7::test::buildJobFile(vrn7::test::whiteColourJob()));
    vrn7::test::writeBytes(dir() / "wc1.svq7", vrn7::test::buildJobFile(vrn7::test::whiteColourJob(0)));
    vrn7::test::writeBytes(dir() / "w2.svq7", vrn7::test::buildJobFile(vrn7::test::whiteJob(2)));
    vrn7::test::writeBytes(dir() / "c1.svq7", vrn7::test::buildJobFile(vrn7::test::colourJob(1)));
    vrn7::test::BuiltJob plain = vrn7::test::whiteColourJob(1);
    // The polyester rewrite accepts this job, while it refuses wc.svq7 as already being a
    // polyester job.
    plain.driverSetting[15] = 5;
    vrn7::test::writeBytes(dir() / "plain.svq7", vrn7::test::buildJobFile(plain));
    auto cut = vrn7::test::buildJobFile(vrn7::test::colourJob(2));
    // Keeps 3 bytes of the last 24 before the footer: with the footer at 5000 the file would end
    // at 4979. The records before that stay whole, so a reader meets the damage only at the very
    // end.
    cut.resize(vrn7::test::builtLayout(vrn7::test::colourJob(2)).footer - 24 + 3);  // inside the last end graphic
    vrn7::test::writeBytes(dir() / "cut.svq7", cut);
    fs::create_directory(dir() / "folder");
  }
  fs::path dir() const { return root_.root() / "work"; }
  // Files in the folder other than the fixtures.
  std::vector<std::string> extra() const {
    // This list has to match what SetUp creates; a fixture left out here would be reported as a
    // file the tool left behind.
    static const std::set<std::string> fixtures = {"c5.svq7", "c6.svq7",    "wc.svq7",  "wc1.svq7", "w2.svq7",
                                                   "c1.svq7", "plain.svq7", "cut.svq7", "folder"};
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir()))
      if (!fixtures.count(e.path().filename().string())) out.push_back(e.path().filename().string());
    return out;
  }

  vrn7::test::TempRoot root_;
};

TEST_F(JobtoolRework, FailuresSayOneLineAndLeaveNoOutput) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* errHas;
  };
  // Status 2 stands for wrong arguments and 1 for a file or job that cannot be used. The code
  // depends on the place as well as the fault: cut.svq7 gives -205 in dump and time but -255 as
  // the second job of a stack. The block case has 6 + 5 = 11 blocks, one over the limit of 10.
  const Case cases[] = {
      {"no subcommand", {}, 2, "usage"},
      {"dump without a file", {"dump"}, 2, "takes one job file"},
      {"dump of a missing file", {"dump", "none.svq7"}, 1, "no such file"},
      {"dump of a folder", {"dump", "folder"}, 1, "is a folder"},
      {"dump of a cut file", {"dump", "cut.svq7"}, 1, "cut short (code -205)"},
      {"time with two files", {"time", "c5.svq7", "c6.svq7"}, 2, "takes one job file"},
      {"time of a missing file", {"time", "none.svq7"}, 1, "no such file"},
      {"time of a cut file", {"time", "cut.svq7"}, 1, "code -205"},
      {"stack without pause", {"stack", "c5.svq7", "c5.svq7", "out.svq7"}, 2, "--pause N is required"},
      {"stack with a bad pause", {"stack", "c5.svq7", "c5.svq7", "out.svq7", "--pause", "5s"}, 2, "whole number"},
      {"stack with a pause too long", {"stack", "c5.svq7", "c5.svq7", "out.svq7", "--pause", "256"}, 2, "-1..255"},
      {"stack with two files", {"stack", "c5.svq7", "out.svq7", "--pause", "3"}, 2, "FIRST SECOND OUT"},
      {"stack with an unknown option",
       {"stack", "c5.svq7", "c5.svq7", "out.svq7", "--pause", "3", "--x"},
       2,
       "unknown option"},
      {"pxf without step", {"stack", "c5.svq7", "wc.svq7", "out.svq7", "--pause", "3", "--pxf"}, 2, "go together"},
      {"stack of a missing file", {"stack", "c5.svq7", "none.svq7", "out.svq7", "--pause", "3"}, 1, "no such file"},
      {"6 + 5 blocks",
       {"stack", "c6.svq7", "c5.svq7", "out.svq7", "--pause", "3"},
       1,
       "more than 10 blocks in all (code -401)"},
      {"second job cut", {"stack", "c5.svq7", "cut.svq7", "out.svq7", "--pause", "3"}, 1, "code -255"},
      {"pxf onto a colour job",
       {"stack", "wc.svq7", "c5.svq7", "out.svq7", "--pause", "3", "--pxf", "--step", "5"},
       1,
       "code -413"},
      {"output into a missing folder",
       {"stack", "c5.svq7", "c5.svq7", "no/out.svq7", "--pause", "3"},
       1,
       "cannot write"},
      {"output is a folder", {"stack", "c5.svq7", "c5.svq7", "folder", "--pause", "3"}, 1, "is a folder"},
      {"merge with two files", {"merge", "w2.svq7", "out.svq7"}, 2, "WHITE COLOUR OUT"},
      {"merge of two colour jobs",
       {"merge", "c1.svq7", "c1.svq7", "out.svq7"},
       1,
       "not a white-only print job (code -303)"},
      {"merge with a cut colour job", {"merge", "w2.svq7", "cut.svq7", "out.svq7"}, 1, "not a one-block colour-only"},
      {"split of a colour job", {"split", "c5.svq7", "sw.svq7", "sc.svq7"}, 1, "not a white-and-colour print job"},
      {"split into a missing folder", {"split", "wc.svq7", "sw.svq7", "no/sc.svq7"}, 1, "cannot write"},
      {"divide without --second", {"divide", "wc.svq7", "out.svq7", "--first", "1"}, 2, "--second N is required"},
      {"divide of a one-block job",
       {"divide", "c1.svq7", "out.svq7", "--first", "1", "--second", "2"},
       1,
       "only one block"},
      {"polyester level 5", {"polyester", "plain.svq7", "out.svq7", "--level", "5"}, 2, "0..4"},
      {"polyester of a colour job",
       {"polyester", "c5.svq7", "out.svq7", "--level", "1"},
       1,
       "not a white-only or white-and-colour job"},
      {"polyester of a job of another white level",
       {"polyester", "wc.svq7", "out.svq7", "--level", "1"},
       1,
       "already a polyester job"},
      {"reverse level 4", {"reverse", "wc.svq7", "out.svq7", "--level", "4"}, 2, "0..3"},
      {"reverse of a colour job",
       {"reverse", "c5.svq7", "out.svq7", "--level", "1"},
       1,
       "not a white-and-colour job (code -401)"},
  };
  // The cases share one folder without a cleanup between them, so a file left by one case also
  // fails the cases after it.
  for (const Case& c : cases) {
    const RunResult r = jobtool(dir(), c.args);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.what << ": " << r.err;
    // Only status 1 is held to one line; a refusal of the arguments may print the usage too.
    if (c.status == 1) {
      EXPECT_EQ(lines(r.err), 1) << c.what << ": " << r.err;
    }
    EXPECT_EQ(extra(), std::vector<std::string>{}) << c.what;
  }

  // A failed stack leaves an existing output as it was.
  std::ofstream(dir() / "keep.svq7") << "old";
  // Uses the 11-block stack refused above. keep.svq7 is made after the loop, because extra would
  // count it as a leftover.
  EXPECT_EQ(jobtool(dir(), {"stack", "c6.svq7", "c5.svq7", "keep.svq7", "--pause", "3"}).status, 1);
  EXPECT_EQ(slurp(dir() / "keep.svq7"), "old");
}

TEST_F(JobtoolRework, MergeSplitAndRewrites) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> outputs;
    const char* dumpHas;  // in the dump of the first output
  };
  // The order matters: split reads the m.svq7 that merge made just before. The ink values fit
  // together as bits: the merged job has 0x14, its white part 0x04 and its colour part 0x10.
  const Case cases[] = {
      {{"merge", "w2.svq7", "c1.svq7", "m.svq7"}, {"m.svq7"}, "ink=0x14 blocks=2/2"},
      {{"split", "m.svq7", "sw.svq7", "sc.svq7"}, {"sw.svq7", "sc.svq7"}, "ink=0x04 blocks=2/2"},
      {{"divide", "wc.svq7", "d.svq7", "--first", "6", "--second", "8"}, {"d.svq7"}, "mode=8"},
      {{"polyester", "plain.svq7", "p.svq7", "--level", "2"}, {"p.svq7"}, "mode=14"},
      {{"reverse", "wc.svq7", "r.svq7", "--level", "2"},
       {"r.svq7"},
       "colour=1 white=0 code=0 repeat=1 dpi=600x600 pass=0 pause=1/45"},
  };
  for (const Case& c : cases) {
    const RunResult r = jobtool(dir(), c.args);
    EXPECT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.args[0];
    for (const std::string& o : c.outputs) EXPECT_TRUE(fs::exists(dir() / o)) << o;
    // Only the first output is dumped here; the second one of split is looked at after the loop.
    const RunResult d = jobtool(dir(), {"dump", c.outputs[0]});
    EXPECT_EQ(d.status, 0) << d.err;
    EXPECT_NE(d.out.find(c.dumpHas), std::string::npos) << c.args[0] << "\n" << d.out;
  }
  // The colour half of the split, whose 0x10 and the white half's 0x04 add up to the 0x14 of the
  // merged job.
  EXPECT_NE(jobtool(dir(), {"dump", "sc.svq7"}).out.find("ink=0x10 blocks=1/1"), std::string::npos);
}

TEST_F(JobtoolRework, HelpDumpTimeAndStack) {
  const RunResult help = jobtool(dir(), {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* sub : {"dump JOB", "time JOB", "stack FIRST SECOND OUT"})
    EXPECT_NE(help.out.find(sub), std::string::npos) << sub << "\n" << help.out;

  const RunResult dump = jobtool(dir(), {"dump", "wc.svq7"});
  EXPECT_EQ(dump.status, 0) << dump.err;
  // This stream hides the function of the same name for the rest of the test.
  std::istringstream lines(dump.out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  // The columns are offset, kind and size, compared with their padding. The zeros take bytes 0 to
  // 2431, so the start record has to begin at 2432.
  EXPECT_EQ(first, "         0  zeros     2432");
  EXPECT_EQ(second, "      2432  start       32  version=0x0c kind=0x50 ink=0x14 blocks=2/2 flag=0");
  EXPECT_NE(dump.out.find("0x0050      24  start-graphic colour=0 white=1 code=10 repeat=1 dpi=600x600"),
            std::string::npos);
  // The newline in the pattern ends the number, so line=200 would not match.
  EXPECT_NE(dump.out.find("0x0056      16  line=20\n"), std::string::npos);
  EXPECT_NE(dump.out.find("raster W1 bytes=7\n"), std::string::npos);
  EXPECT_NE(dump.out.find("job-name \"builder job\""), std::string::npos);
  EXPECT_NE(dump.out.find("dot-count white-ink=100 colour-ink=60"), std::string::npos);
  EXPECT_NE(dump.out.find("end         16  footer="), std::string::npos);

  const RunResult time = jobtool(dir(), {"time", "c5.svq7"});
  EXPECT_EQ(time.status, 0) << time.err;
  // 4 x 1.561 is 6.244 s for a block and 31.22 s for five, printed in whole seconds.
  EXPECT_EQ(time.out, "31\n");  // 5 blocks of 3 lines at 600 dpi: 4 scans of 1.561 s each

  // The same file serves as both inputs, and 5 + 5 blocks reach the limit of 10 without passing
  // it.
  const RunResult stack = jobtool(dir(), {"stack", "c5.svq7", "c5.svq7", "out.svq7", "--pause", "30"});
  EXPECT_EQ(stack.status, 0) << stack.err;
  EXPECT_EQ(stack.err, "");
  const RunResult stacked = jobtool(dir(), {"dump", "out.svq7"});
  EXPECT_NE(stacked.out.find("blocks=10/10"), std::string::npos);
  EXPECT_NE(stacked.out.find("pause=1/30"), std::string::npos);
  // 9 x 6.245 is 56.205 s; the pause brings it to 86.205, printed as 86.
  EXPECT_EQ(jobtool(dir(), {"time", "out.svq7"}).out, "86\n");  // 9 x 6.245 s, and the 30 s pause
  // The mask leaves the owner's read bit alone, so the other permission bits, which may depend on
  // the user's umask, do not matter.
  EXPECT_EQ(fs::status(dir() / "out.svq7").permissions() & fs::perms::owner_read, fs::perms::owner_read);

  // -1 is the lowest pause the option takes, and --pxf needs --step beside it.
  const RunResult pxf =
      jobtool(dir(), {"stack", "wc.svq7", "wc1.svq7", "pxf.svq7", "--pause", "-1", "--pxf", "--step", "8"});
  EXPECT_EQ(pxf.status, 0) << pxf.err;
  EXPECT_NE(jobtool(dir(), {"dump", "pxf.svq7"}).out.find("mode=22"), std::string::npos);
}

}  // namespace
