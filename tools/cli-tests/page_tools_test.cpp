// vrn7-page and vrn7-print-job as programs: their command lines, what their failures say, and a
// job file that appears whole or not at all. Also the one way every tool reads ink and resolution.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "cli_run.h"
#include "print_choices.h"
#include "temp_root.h"

// Runs the page and print-job programs in a prepared folder and compares exit status, messages and
// the names left there with what is expected. The fixture lays out one good picture, a folder and
// a junk file; a helper runs a program and then lists the folder, and most tests compare that list
// with the starting set. Bad command lines, odd inputs, a file-size limit and signals are all
// judged this way. The signal test spawns the program itself, which is why it needs the process
// environment declared here.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using vrn7::test::RunResult;

struct Outcome {
  RunResult result;
  std::set<std::string> left;  // names in the working folder afterwards
};

// One bad command line and its outcome. The strings are searched for separately, so their order in
// the message does not matter.
struct Case {
  const char* what;
  std::vector<std::string> args;
  int status;
  std::vector<const char*> errHas;  // all in one line of standard error
};

// Programs run in work_, a subfolder of root_, so that things placed beside it, such as the bad
// pictures of a later test, stay out of the listing.
class PageTools : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.writeDefaultData();
    work_ = root_.root() / "work";
    fs::create_directory(work_);
    fs::copy_file(VRN7_SAMPLE_PNG, work_ / "in.png");
    fs::create_directory(work_ / "folder");
    // A .png name on 100 bytes that do not begin with the PNG signature: the file opens but is
    // refused for its content.
    std::ofstream(work_ / "junk.png") << std::string(100, 'x');
  }
  // Lists the folder only after the program has ended. The listing is not recursive: "folder"
  // counts as one name, whatever it holds.
  Outcome Run(const char* program, const std::vector<std::string>& args) const {
    Outcome o{vrn7::test::run(work_, program, args), {}};
    for (const auto& e : fs::directory_iterator(work_)) o.left.insert(e.path().filename().string());
    return o;
  }
  // Every failure: the status, one line naming what went wrong, and the folder as it was.
  void checkFailures(const char* program, const std::vector<Case>& cases) const {
    // The cases share one folder and nothing is cleared between them, so a file left by one case
    // also fails every case after it. The first trace in the output is the one to look at.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const Outcome o = Run(program, c.args);
      EXPECT_EQ(o.result.status, c.status) << o.result.err;
      EXPECT_EQ(std::count(o.result.err.begin(), o.result.err.end(), '\n'), 1) << o.result.err;
      for (const char* has : c.errHas) EXPECT_NE(o.result.err.find(has), std::string::npos) << o.result.err;
      EXPECT_EQ(o.result.out, "");
      EXPECT_EQ(o.left, kInputs);
    }
  }
  // Help stands before a complete, valid set of file names. Status 0 with an unchanged folder
  // therefore shows that help wins and that no job is made.
  void checkHelp(const char* program, const std::vector<const char*>& documents) const {
    for (const char* help : {"--help", "-h"}) {
      const Outcome o = Run(program, {help, "in.png", "out.svq7", "preview.png"});
      EXPECT_EQ(o.result.status, 0) << help;
      EXPECT_EQ(o.result.err, "") << help;
      EXPECT_EQ(o.result.out.rfind("usage: ", 0), 0u) << o.result.out;
      for (const char* d : documents) EXPECT_NE(o.result.out.find(d), std::string::npos) << d << "\n" << o.result.out;
      EXPECT_EQ(o.left, kInputs) << help;
    }
  }

  // Must name exactly what SetUp puts into work_. Sets are compared for equality, so a lost input
  // fails as well as an extra file. A new input also has to be added to the two longer sets
  // written out after the successful runs below.
  const std::set<std::string> kInputs{"in.png", "folder", "junk.png"};
  vrn7::test::TempRoot root_;
  fs::path work_;
};

// Expected both in the help and in the refusal of a bad --ink, for both programs.
constexpr const char* kInkWords = "colour|white|white-colour|black or 0..3";

TEST_F(PageTools, PageCommandLineFailsWithOneLineAndLeavesNothing) {
  checkHelp(VRN7_PAGE_PROGRAM, {kInkWords, "--res    600|1200 or 0..1", "white-colour (2)", "1200 (1)"});
  // Puts the options in front of good file names, so the option under test is the only thing
  // wrong: with({"--ink", "4"}) gives --ink 4 in.png out.svq7 preview.png. Passing {} and other
  // files tests the files instead.
  auto with = [](std::vector<std::string> a, std::vector<std::string> files = {"in.png", "out.svq7", "preview.png"}) {
    a.insert(a.end(), files.begin(), files.end());
    return a;
  };
  // Status 2 means the command line itself was refused, including one file named twice; status 1
  // means a file or the job options failed later. So --page 5 ends with 2, while --choke 11 gets
  // past the command line and ends with 1 and a job code.
  checkFailures(
      VRN7_PAGE_PROGRAM,
      {
          {"no arguments", {}, 2, {"needs IN.png OUT.svq7 PREVIEW.png", "--help"}},
          {"two files", {"in.png", "out.svq7"}, 2, {"needs IN.png OUT.svq7 PREVIEW.png"}},
          {"unknown option", with({"--bogus", "1"}), 2, {"unknown option --bogus"}},
          {"value missing", {"in.png", "out.svq7", "preview.png", "--page"}, 2, {"--page needs a value"}},
          {"ink past the table", with({"--ink", "4"}), 2, {"--ink takes", kInkWords, "not \"4\""}},
          {"ink misspelt", with({"--ink", "Colour"}), 2, {"--ink takes"}},
          {"resolution not a dpi", with({"--res", "300"}), 2, {"--res takes 600|1200 or 0..1"}},
          {"page past the table", with({"--page", "5"}), 2, {"--page takes a whole number in 0..4"}},
          {"scale past its end", with({"--scale", "17"}), 2, {"--scale"}},
          {"output is the input", {"in.png", "in.png", "preview.png"}, 2, {"three different files"}},
          {"input missing", with({}, {"missing.png", "out.svq7", "preview.png"}), 1, {"missing.png: No such file"}},
          {"input a folder", with({}, {"folder", "out.svq7", "preview.png"}), 1, {"folder: it is a folder"}},
          {"input no PNG", with({}, {"junk.png", "out.svq7", "preview.png"}), 1, {"junk.png: it is not a PNG file"}},
          {"output a folder",
           with({}, {"in.png", "folder", "preview.png"}),
           1,
           {"cannot write folder: it is a folder"}},
          {"output in a missing folder",
           with({}, {"in.png", "nowhere/out.svq7", "preview.png"}),
           1,
           {"cannot write nowhere/out.svq7: No such file"}},
          {"preview a folder", with({}, {"in.png", "out.svq7", "folder"}), 1, {"it is a folder"}},
          // The job is complete before the preview fails: it must not stay behind.
          {"preview in a missing folder",
           with({}, {"in.png", "out.svq7", "nowhere/preview.png"}),
           1,
           {"cannot write nowhere/preview.png"}},
          {"white ink at 600 dpi",
           with({"--res", "600"}),
           1,
           {"job options were refused", "white ink needs 1200 dpi", "(code -1107)"}},
          {"choke past the check", with({"--choke", "11"}), 1, {"choke must be 0 to 10", "(code -1118)"}},
      });
  // Black needs no white ink, so 600 dpi is accepted here, although the same resolution with the
  // default ink was refused above.
  const Outcome done = Run(VRN7_PAGE_PROGRAM, with({"--ink", "black", "--res", "600", "--page", "4"}));
  EXPECT_EQ(done.result.status, 0) << done.result.err;
  // The exact set also rules out a temporary file left beside the two outputs.
  EXPECT_EQ(done.left, (std::set<std::string>{"in.png", "folder", "junk.png", "out.svq7", "preview.png"}));
}

TEST_F(PageTools, PrintJobCommandLineFailsWithOneLineAndLeavesNothing) {
  checkHelp(VRN7_PRINT_JOB_PROGRAM,
            {kInkWords, "--res     600|1200 or 0..1", "--resolution", "black (3)", "--fix-white", "by default"});
  // As in the test above, but with no preview file, since this program writes only the job.
  auto with = [](std::vector<std::string> a, std::vector<std::string> files = {"in.png", "out.svq7"}) {
    a.insert(a.end(), files.begin(), files.end());
    return a;
  };
  // Some values sit at a particular edge. Page 256 would turn into page 0 if it were cut to one
  // byte before the range check, and --x 8401 is one more than the 8400 width this program reports
  // for its default page. The unknown queue pins only that a negative code is shown, not which
  // one.
  checkFailures(
      VRN7_PRINT_JOB_PROGRAM,
      {
          {"no arguments", {}, 2, {"no image given", "--help"}},
          {"no output and no queue", {"in.png"}, 2, {"give an output file or --queue"}},
          {"three files", {"in.png", "a.svq7", "b.svq7"}, 2, {"at most one output file"}},
          {"unknown option", with({"--bogus", "1"}), 2, {"unknown option --bogus"}},
          {"value missing", {"in.png", "out.svq7", "--copies"}, 2, {"--copies needs a value"}},
          {"ink past the table", with({"--ink", "4"}), 2, {"--ink takes", kInkWords}},
          {"resolution past the table", with({"--resolution", "2"}), 2, {"--resolution takes 600|1200 or 0..1"}},
          {"resolution not a dpi", with({"--res", "300"}), 2, {"--res takes 600|1200 or 0..1"}},
          {"page past the table", with({"--page", "256"}), 2, {"--page takes a whole number in 0..4"}},
          {"offset past the page", with({"--x", "8401"}), 2, {"--x must be in"}},
          {"input missing", with({}, {"missing.png", "out.svq7"}), 1, {"missing.png: No such file"}},
          {"input a folder", with({}, {"folder", "out.svq7"}), 1, {"folder: it is a folder"}},
          {"input no PNG", with({}, {"junk.png", "out.svq7"}), 1, {"junk.png: it is not a PNG file"}},
          {"output a folder", with({}, {"in.png", "folder"}), 1, {"output path is a folder", "(code -1101)"}},
          {"output in a missing folder",
           with({}, {"in.png", "nowhere/out.svq7"}),
           1,
           {"cannot write nowhere/out.svq7: No such file"}},
          {"output name too long", with({}, {"in.png", std::string(260, 'o')}), 2, {"longer than"}},
          {"white ink at 600 dpi",
           with({"--res", "600"}),
           1,
           {"job options were refused", "white ink needs 1200 dpi", "600 dpi needs setup mode bit 0", "(code -1107)"}},
          {"copies past the check", with({"--copies", "1000"}), 1, {"copies must be 1 to 999", "(code -1102)"}},
          {"unknown queue", {"--queue", "no-such-queue", "in.png"}, 1, {"(code -"}},
      });
  const Outcome done = Run(VRN7_PRINT_JOB_PROGRAM, with({"--ink", "black", "--page", "4"}));
  EXPECT_EQ(done.result.status, 0) << done.result.err;
  EXPECT_EQ(done.left, (std::set<std::string>{"in.png", "folder", "junk.png", "out.svq7"}));
}

// An opaque pure-white picture of side x side pixels.
void writeWhitePng(const fs::path& p, std::uint32_t side) {
  // Appends the value with its highest byte first, as PNG stores its numbers: 600 is 0x258 and
  // becomes 00 00 02 58.
  auto be32 = [](std::string& s, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>(v >> (8 * i));
  };
  std::string raw;
  // Each PNG row starts with a filter byte, 0 for none, followed by four bytes per pixel. A side
  // of 600 gives 2401 bytes a row and 1440600 in all.
  for (std::uint32_t y = 0; y < side; ++y) raw += '\0' + std::string(side * 4, '\xff');
  // compressBound is the worst case, so the buffer cannot be too small.
  std::vector<Bytef> packed(compressBound(raw.size()));
  // Goes in as the room available and comes back as the length used; the data chunk must take this
  // length and not the size of the buffer.
  uLongf packedSize = packed.size();
  // A fatal failure leaves only this function, not the test that called it. No picture is written
  // then, and the caller notices when its first program run fails.
  ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), raw.size()), Z_OK);
  std::string png = "\x89PNG\r\n\x1a\n";
  // The length counts the data alone, while the checksum covers the type and the data.
  auto chunk = [&](const char* type, const std::string& data) {
    be32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    be32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  std::string header;
  be32(header, side);
  be32(header, side);
  // The explicit length 5 keeps the zero bytes. Without it the string would end after 08 06 and
  // the header would have 10 bytes instead of 13.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
  chunk("IHDR", header);
  chunk("IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
  chunk("IEND", "");
  std::ofstream(p, std::ios::binary) << png;
}

// Pure white is the garment's own colour unless asked otherwise: by default the tool prints it as
// the library's callers and vrn7-page do, with no white ink; --fix-white gives it white ink.
// A FIFO (no writer), a device, a folder and a huge sparse file as the picture: one line of error
// within a second and no output, never a wait on the FIFO or a read through the holes.
TEST_F(PageTools, PicturesThatAreNoFilesFailWithinASecond) {
  // Kept outside work_, so the folder listing can still be compared with kInputs.
  const fs::path bad = root_.root() / "bad";
  fs::create_directory(bad);
  // A plain open for reading on a FIFO blocks until some writer opens it, and here none ever does.
  ASSERT_EQ(::mkfifo((bad / "fifo.png").c_str(), 0600), 0);
  fs::create_directory(bad / "folder.png");
  { std::ofstream sparse(bad / "sparse.png"); }
  // Sets the length to 2^40 bytes, 1 TiB, without writing any data.
  fs::resize_file(bad / "sparse.png", std::uintmax_t{1} << 40);
  struct Tool {
    const char* program;
    std::vector<std::string> outputs;
  } tools[] = {{VRN7_PAGE_PROGRAM, {"out.svq7", "preview.png"}}, {VRN7_PRINT_JOB_PROGRAM, {"out.svq7"}}};
  for (const Tool& t : tools) {
    for (const std::string& in : {(bad / "fifo.png").string(), std::string("/dev/zero"), (bad / "folder.png").string(),
                                  (bad / "sparse.png").string()}) {
      SCOPED_TRACE(std::string(t.program) + " " + in);
      std::vector<std::string> args{"10", t.program, in};  // a hang ends with timeout's 124
      args.insert(args.end(), t.outputs.begin(), t.outputs.end());
      const auto start = std::chrono::steady_clock::now();
      // timeout passes on the exit status of the program it runs, so the 1 expected below is the
      // tool's own.
      const Outcome o = Run("timeout", args);
      EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
      EXPECT_EQ(o.result.status, 1) << o.result.err;
      EXPECT_EQ(std::count(o.result.err.begin(), o.result.err.end(), '\n'), 1) << o.result.err;
      EXPECT_EQ(o.left, kInputs);
    }
  }
}

TEST_F(PageTools, PrintJobGivesPureWhiteWhiteInkOnlyWhenAsked) {
  writeWhitePng(work_ / "white.png", 600);
  const Outcome page = Run(VRN7_PAGE_PROGRAM, {"--page", "4", "white.png", "page.svq7", "page.png"});
  ASSERT_EQ(page.result.status, 0) << page.result.err;
  // Sets the reference: vrn7-page reports no white ink for this picture, and the default case
  // below has to agree.
  EXPECT_NE(page.result.out.find("W 0/0/0"), std::string::npos) << page.result.out;
  struct FixWhiteCase {
    std::vector<std::string> args;
    bool whiteInk;
  } cases[] = {{{}, false}, {{"--fix-white"}, true}};
  for (const FixWhiteCase& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "default" : c.args[0]);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--page", "4", "white.png", "job.svq7"});
    const Outcome o = Run(VRN7_PRINT_JOB_PROGRAM, args);
    ASSERT_EQ(o.result.status, 0) << o.result.err;
    const RunResult info = vrn7::test::run(work_, VRN7_JOBTOOL_PROGRAM, {"info", "job.svq7", "--json"});
    ASSERT_EQ(info.status, 0) << info.err;
    // The two sides must agree: by default the zero count has to be present, with --fix-white it
    // has to be gone. The default case also proves that the key is spelled as info prints it,
    // without which its absence would mean nothing.
    EXPECT_EQ(info.out.find("\"inkCountW\": 0.00,") == std::string::npos, c.whiteInk) << info.out;
    // Removed so that the next case cannot read this job.
    fs::remove(work_ / "job.svq7");
  }
}

// A file-size limit makes every write past it fail as a full disk does.
TEST_F(PageTools, FullDiskIsSaidInWordsAndLeavesNothing) {
  struct DiskCase {
    const char* program;
    const char* args;
  };
  const DiskCase cases[] = {
      {VRN7_PAGE_PROGRAM, "--page 0 --scale 8 in.png out.svq7 preview.png"},
      {VRN7_PRINT_JOB_PROGRAM, "--page 0 in.png out.svq7"},
  };
  for (const DiskCase& c : cases) {
    SCOPED_TRACE(c.program);
    // An ignored signal stays ignored across exec, and so does the limit. Without the trap, XFSZ
    // would end the program at the first write past the limit; with it the write returns an error
    // that the program can report. exec also makes the status the program's own.
    const std::string script = std::string("ulimit -f 64; trap \"\" XFSZ; exec ") + c.program + " " + c.args;
    const Outcome o = Run("/bin/sh", {"-c", script});
    EXPECT_EQ(o.result.status, 1);
    // The code is left open after its first digit, so any code beginning with -4 passes.
    EXPECT_NE(o.result.err.find("could not be written (is the disk full?) (code -4"), std::string::npos)
        << o.result.err;
    EXPECT_EQ(std::count(o.result.err.begin(), o.result.err.end(), '\n'), 1) << o.result.err;
    EXPECT_EQ(o.left, kInputs);
  }
}

// Ended by a signal while the job is being written, neither tool leaves the job file, a partial
// one or its temporary file.
TEST_F(PageTools, EndedBySignalLeavesNoJobFile) {
  struct SignalCase {
    std::vector<std::string> argv;
    int sig;
  };
  const SignalCase cases[] = {
      {{VRN7_PAGE_PROGRAM, "--page", "0", "--scale", "16", "in.png", "out.svq7", "preview.png"}, SIGTERM},
      {{VRN7_PAGE_PROGRAM, "--page", "0", "--scale", "16", "in.png", "out.svq7", "preview.png"}, SIGINT},
      {{VRN7_PRINT_JOB_PROGRAM, "--page", "0", "in.png", "out.svq7"}, SIGTERM},
  };
  const fs::path here = fs::current_path();
  // The spawned program inherits the directory of this process, and the file names in the cases
  // are relative, so the test itself has to move there.
  fs::current_path(work_);
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.argv[0] + " signal " + std::to_string(c.sig));
    std::vector<char*> argv;
    // The pointers refer to strings held by cases, which outlive the call. posix_spawn wants the
    // list closed by a null pointer and does not search PATH, so the first entry must be a usable
    // path.
    for (const auto& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // Wait for the temporary job file, then end the run while it is being written.
    bool seen = false;
    // Polls for at least five seconds before giving up. The dot at the end of the prefix matters:
    // it matches a name such as out.svq7.tmp but not the finished out.svq7, which would mean the
    // signal comes too late.
    for (int i = 0; i < 5000 && !seen; ++i) {
      for (const auto& e : fs::directory_iterator(work_))
        seen = seen || e.path().filename().string().rfind("out.svq7.", 0) == 0;
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Not fatal, so that the child is still signalled and waited for when the file never showed
    // up.
    EXPECT_TRUE(seen);
    ::kill(pid, c.sig);
    int status = 0;
    // Waiting comes before the listing, so whatever the program cleans up on its way out is
    // already done.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The program must really die of the signal. One that catches it, cleans up and then calls
    // exit fails here, whatever status it picks.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(work_)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, kInputs);
  }
  // The working directory belongs to the whole process, so later tests would inherit it.
  fs::current_path(here);
}

// Each tool takes a name (or the dpi) and the record's own number for the same setting.
TEST(PrintChoices, NamesAndRecordNumbers) {
  using namespace vrn7::cli;
  struct ChoiceCase {
    const char* table;
    const char* text;
    int value;  // -1: refused
  };
  // Only the whole text counts: a space in front, a leading zero, a unit or another case is
  // refused. The same dpi has a different number in each resolution table: 1200 is 1 under
  // "option" and 3 under "output".
  const ChoiceCase cases[] = {
      {"ink", "colour", 0},  {"ink", "0", 0},       {"ink", "white", 1},    {"ink", "white-colour", 2},
      {"ink", "2", 2},       {"ink", "black", 3},   {"ink", "3", 3},        {"ink", "4", -1},
      {"ink", "Colour", -1}, {"ink", "", -1},       {"ink", " 1", -1},      {"ink", "-1", -1},
      {"option", "600", 0},  {"option", "0", 0},    {"option", "1200", 1},  {"option", "1", 1},
      {"option", "300", -1}, {"option", "2", -1},   {"option", "0600", -1}, {"option", "1200dpi", -1},
      {"output", "600", 0},  {"output", "0", 0},    {"output", "1", 1},     {"output", "300", 2},
      {"output", "2", 2},    {"output", "1200", 3}, {"output", "3", 3},     {"output", "4", -1},
  };
  for (const ChoiceCase& c : cases) {
    const std::string t = c.table;
    const auto table = t == "ink"      ? inkChoices()
                       : t == "option" ? optionResolutionChoices()
                                       : outputResolutionChoices();
    int v = -1;
    const bool ok = parseChoice(table, c.text, v);
    // A refusal is judged by the return value alone; the number is compared only after a success.
    EXPECT_EQ(ok, c.value >= 0) << c.table << " \"" << c.text << "\"";
    if (ok) {
      EXPECT_EQ(v, c.value) << c.table << " \"" << c.text << "\"";
    }
  }
}

// The words and the numbers make the same job in every tool.
TEST_F(PageTools, EveryToolReadsNamesAndNumbersAlike) {
  struct SameCase {
    const char* program;
    std::vector<std::string> byName, byNumber, files;
    const char* firstLineHas;
  };
  // The print-job row also switches from --res to --resolution, so both spellings are covered. The
  // autoset row has no files and uses 3 for 1200, the number from the output table.
  const SameCase cases[] = {
      {VRN7_PAGE_PROGRAM,
       {"--ink", "black", "--res", "600"},
       {"--ink", "3", "--res", "0"},
       {"in.png", "out.svq7", "preview.png"},
       "job: black only, platen 16x18 at 600 dpi"},
      {VRN7_PRINT_JOB_PROGRAM,
       {"--ink", "colour", "--res", "1200"},
       {"--ink", "0", "--resolution", "1"},
       {"in.png", "out.svq7"},
       "on a 8400x9600 page"},
      {VRN7_AUTOSET_PROGRAM, {"--ink", "white-colour", "--res", "1200"}, {"--ink", "2", "--res", "3"}, {}, "result=0"},
  };
  for (const SameCase& c : cases) {
    SCOPED_TRACE(c.program);
    std::string first[2];
    for (int i = 0; i < 2; ++i) {
      std::vector<std::string> args = i == 0 ? c.byName : c.byNumber;
      args.insert(args.end(), c.files.begin(), c.files.end());
      const Outcome o = Run(c.program, args);
      EXPECT_EQ(o.result.status, 0) << o.result.err;
      // Without a newline, find gives npos and substr keeps the whole text.
      first[i] = o.result.out.substr(0, o.result.out.find('\n'));
      // The job hash differs between runs (the job holds its time); the rest of the output does not.
      if (c.program == std::string(VRN7_AUTOSET_PROGRAM)) first[i] = o.result.out;
      // Removes the outputs but keeps the input, so the second run starts from the same folder as
      // the first.
      for (const auto& f : c.files)
        if (f != "in.png") fs::remove(work_ / f);
    }
    // Checks the run by name only; the equality below carries the result over to the run by
    // number. It also stops two empty outputs from passing as equal.
    EXPECT_NE(first[0].find(c.firstLineHas), std::string::npos) << first[0];
    EXPECT_EQ(first[0], first[1]);
  }
}

}  // namespace
