// What vrn7-jobtool and vrn7-printer picklog do to the files they are given: an output that names
// an input, inputs that are no job files (a FIFO, /dev/zero, a folder, a huge sparse file), and an
// ending signal in the middle of a run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <thread>

#include "cli_run.h"
#include "job_file_builder.h"
#include "stream_checker.h"
#include "temp_root.h"

// Runs the job tool on built job files and compares the whole work folder, byte for byte, before
// and after. The reworks are kept as argument templates; fill puts file names into them, and the
// tests combine them with outputs that name inputs, large and cut jobs, and paths that are no job
// files. The last test starts the program with posix_spawn instead of a shell, since it needs the
// process id to send a signal, and passes environ on as the environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Snapshot = std::map<std::string, Bytes>;
// Two snapshots are equal only if they hold the same names with the same bytes, so one comparison
// finds added, removed and changed files.
Snapshot take(const fs::path& dir) { return vrn7::test::folderBytes(dir); }

// Builder jobs that each subcommand takes; with lines, every block has that many.
std::map<std::string, Bytes> fixtures(int lines = 0) {
  using namespace vrn7::test;
  // The job is taken by value, so the new line count goes into a copy. With lines at 0 the
  // builder's own counts stay.
  auto bytes = [lines](BuiltJob job) {
    if (lines > 0)
      for (BuiltBlock& b : job.blocks) b.lines = lines;
    return buildJobFile(job);
  };
  return {{"c5.svq7", bytes(colourJob(5))},      {"c1.svq7", bytes(colourJob(1))},
          {"wc.svq7", bytes(whiteColourJob(1))}, {"pxf.svq7", bytes(oneBlockWhiteColourJob())},
          {"w2.svq7", bytes(whiteJob(2))},       {"plain.svq7", bytes(plainWhiteColourJob())}};
}

// A rework subcommand: its arguments with IN1, IN2 for the inputs and OUT1, OUT2 for the outputs.
struct Form {
  // inputs holds fixture names in the order of IN1 and IN2; outputs is 1 or 2 and says how many
  // results a test has to read back.
  std::vector<std::string> args;
  std::vector<std::string> inputs;
  int outputs;
};
// Each form is paired with fixtures its subcommand accepts, so a failure in a test comes from what
// that test changed and not from an unsuitable job.
const Form kReworks[] = {
    {{"stack", "IN1", "IN2", "OUT1", "--pause", "3"}, {"c5.svq7", "c1.svq7"}, 1},
    {{"stack", "IN1", "IN2", "OUT1", "--pause", "3", "--pxf", "--step", "7"}, {"wc.svq7", "pxf.svq7"}, 1},
    {{"merge", "IN1", "IN2", "OUT1"}, {"w2.svq7", "c1.svq7"}, 1},
    {{"split", "IN1", "OUT1", "OUT2"}, {"wc.svq7"}, 2},
    {{"divide", "IN1", "OUT1", "--first", "1", "--second", "2"}, {"wc.svq7"}, 1},
    {{"polyester", "IN1", "OUT1", "--level", "1"}, {"plain.svq7"}, 1},
    {{"reverse", "IN1", "OUT1", "--level", "1"}, {"wc.svq7"}, 1},
};

// Works on a copy, so the template can be used again. Only whole words are replaced. in needs a
// second entry where IN2 occurs, while callers may pass two output names to a form with one
// output; the second is then unused. For split, inputs {wc.svq7} and outputs {r1.svq7, r2.svq7}
// give "split wc.svq7 r1.svq7 r2.svq7".
std::vector<std::string> fill(const Form& f, const std::vector<std::string>& in, const std::vector<std::string>& out) {
  std::vector<std::string> a = f.args;
  for (std::string& s : a) {
    if (s == "IN1" || s == "IN2") s = in[s == "IN1" ? 0 : 1];
    if (s == "OUT1" || s == "OUT2") s = out[s == "OUT1" ? 0 : 1];
  }
  return a;
}

class JobtoolFiles : public ::testing::Test {
 protected:
  // Runs may overwrite a fixture or leave results behind, so the folder is deleted and rebuilt. On
  // the first call there is nothing to delete, which remove_all accepts.
  void fresh() {
    fs::remove_all(dir());
    fs::create_directory(dir());
    for (const auto& [name, bytes] : fixtures()) vrn7::test::writeBytes(dir() / name, bytes);
  }
  void SetUp() override { fresh(); }
  // A folder below the temporary root, so that a test can put other things beside it without their
  // showing up in a snapshot.
  fs::path dir() const { return root_.root() / "work"; }
  vrn7::test::RunResult jobtool(const std::vector<std::string>& args) {
    return vrn7::test::run(dir(), VRN7_JOBTOOL_PROGRAM, args);
  }
  vrn7::test::TempRoot root_;
};

TEST_F(JobtoolFiles, AnOutputThatNamesAnInputGetsTheFinishedResult) {
  for (const Form& f : kReworks) {
    fresh();
    // The reference run writes to names that are no inputs; its results are what the runs over an
    // input have to reproduce.
    const auto ref = jobtool(fill(f, f.inputs, {"r1.svq7", "r2.svq7"}));
    ASSERT_EQ(ref.status, 0) << f.args[0] << ": " << ref.err;
    const Bytes want1 = vrn7::test::readBytes(dir() / "r1.svq7");
    const Bytes want2 = f.outputs == 2 ? vrn7::test::readBytes(dir() / "r2.svq7") : Bytes{};
    for (std::size_t in = 0; in < f.inputs.size(); ++in) {
      for (int out = 0; out < f.outputs; ++out) {
        // The argument count tells the two stack forms apart: 6 words for the plain one, 9 with
        // --pxf and --step.
        SCOPED_TRACE(testing::Message() << f.args[0] << " " << f.args.size() << ": output " << out << " names "
                                        << f.inputs[in]);
        fresh();
        const Snapshot before = take(dir());
        std::vector<std::string> outs = {"o1.svq7", "o2.svq7"};
        // For split with out = 1 the outputs become {o1.svq7, wc.svq7}, so the second result
        // replaces the job being read.
        outs[static_cast<std::size_t>(out)] = f.inputs[in];
        const auto r = jobtool(fill(f, f.inputs, outs));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(vrn7::test::readBytes(dir() / outs[0]), want1);
        if (f.outputs == 2) {
          EXPECT_EQ(vrn7::test::readBytes(dir() / outs[1]), want2);
        }
        // The output names leave both snapshots: the overwritten input is in each of them with
        // different bytes, and a new output is in one alone. Erasing a name that is not there does
        // nothing.
        Snapshot after = take(dir());
        for (const std::string& o : outs) after.erase(o);
        Snapshot kept = before;
        for (const std::string& o : outs) kept.erase(o);
        EXPECT_EQ(after, kept) << "every other file as it was, no temporary file left";
      }
    }
  }
}

// Jobs of some MB (records crossing the tools' 256 KiB buffers many times): each rework gives
// valid streams; each input cut inside its blocks (a record running past the end of the file)
// is refused and leaves the folder byte for byte as it was.
TEST_F(JobtoolFiles, LargeJobsAndJobsCutInsideTheirBlocks) {
  // Built once and written out again for each run, since a run's input may be cut and its outputs
  // have to go.
  const auto jobs = fixtures(9000);
  auto large = [&] {
    fresh();
    for (const auto& [name, bytes] : jobs) vrn7::test::writeBytes(dir() / name, bytes);
  };
  for (const Form& f : kReworks) {
    SCOPED_TRACE(f.args[0] + " " + std::to_string(f.args.size()));
    large();
    const auto r = jobtool(fill(f, f.inputs, {"o1.svq7", "o2.svq7"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // The checker also holds stacks to 5 blocks and lines to plane order, which these fixtures
    // of stack and merge do not keep.
    const bool checked = f.args[0] != "stack" && f.args[0] != "merge";
    for (int out = 0; out < f.outputs; ++out) {
      const Bytes made = vrn7::test::readBytes(dir() / (out ? "o2.svq7" : "o1.svq7"));
      // 1 << 18 is 262144 bytes, so the result is larger than one 256 KiB buffer.
      EXPECT_GT(made.size(), std::size_t{1} << 18);
      if (checked) EXPECT_TRUE(vrn7::test::isValidStream(made)) << "output " << out;
    }
    for (const std::string& in : f.inputs) {
      large();
      Bytes bytes = vrn7::test::readBytes(dir() / in);
      // The product is taken before the division: 1000003 bytes give 600001, and with the 5 added
      // 600006 remain.
      bytes.resize(bytes.size() * 3 / 5 + 5);
      vrn7::test::writeBytes(dir() / in, bytes);
      // Taken after the cut job is written, so the comparison expects the cut input itself to stay
      // as it is.
      const Snapshot before = take(dir());
      const auto cut = jobtool(fill(f, f.inputs, {"o1.svq7", "o2.svq7"}));
      EXPECT_EQ(cut.status, 1) << in << " cut: " << cut.err;
      EXPECT_EQ(take(dir()), before) << in << " cut";
    }
  }
}

TEST_F(JobtoolFiles, RefusedOutputsTouchNothing) {
  // The "./" cases name the same file with different text, so comparing the argument strings would
  // not be enough to refuse them. The files named exist already, apart from o.svq7, so an
  // overwrite would show in the snapshot.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* errHas;
  } cases[] = {
      {"split into one file twice", {"split", "wc.svq7", "o.svq7", "o.svq7"}, "name one file"},
      {"split into one file by two names", {"split", "wc.svq7", "c1.svq7", "./c1.svq7"}, "name one file"},
      {"render over its job", {"render", "wc.svq7", "wc.svq7"}, "names the job itself"},
      {"render over its job by another name", {"render", "wc.svq7", "./wc.svq7"}, "names the job itself"},
  };
  for (const Case& c : cases) {
    const Snapshot before = take(dir());
    const auto r = jobtool(c.args);
    EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(take(dir()), before) << c.what;
  }
}

TEST_F(JobtoolFiles, InputsThatAreNoJobFilesFailWithinASecond) {
  const fs::path others = root_.root() / "bad";  // apart from the folder the snapshots read
  fs::create_directory(others);
  const fs::path fifo = others / "fifo", sparse = others / "sparse.svq7", folder = others / "folder";
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A tool
  // that waited for one would hang this test before its time check.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder);
  {
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Growing a file this way writes no data. The shift is done in off_t because 1 << 40 does not
    // fit an int.
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 40), 0);  // 1 TiB of holes
    ::close(fd);
  }
  std::vector<std::vector<std::string>> forms = {{"info", "BAD"},
                                                 {"render", "BAD", "o.png"},
                                                 {"dump", "BAD"},
                                                 {"time", "BAD"}};
  for (const Form& f : kReworks) {
    // Each input position gets a form of its own, the other input staying valid: merge gives "BAD
    // c1.svq7" and "w2.svq7 BAD". With the four forms above that makes 14, each run on four bad
    // paths.
    for (std::size_t i = 0; i < f.inputs.size(); ++i) {
      std::vector<std::string> in = f.inputs;
      in[i] = "BAD";
      forms.push_back(fill(f, in, {"o1.svq7", "o2.svq7"}));
    }
  }
  const std::vector<std::string> bad = {fifo.string(), "/dev/zero", folder.string(), sparse.string()};
  for (const std::string& b : bad) {
    // args is a copy, so the BAD placeholder is still there for the next path.
    for (std::vector<std::string> args : forms) {
      for (std::string& a : args)
        if (a == "BAD") a = b;
      SCOPED_TRACE(testing::Message() << args[0] << " " << args[1] << " " << (args.size() > 2 ? args[2] : ""));
      const Snapshot before = take(dir());
      const auto start = std::chrono::steady_clock::now();
      const auto r = jobtool(args);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_LT(seconds, 1.0);
      // Exactly one newline means that the error is one finished line.
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      if (args[0] == "dump") continue;  // it lists the records it read (the sparse file's first MiB)
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(take(dir()), before);
    }
    SCOPED_TRACE("picklog " + b);
    const auto start = std::chrono::steady_clock::now();
    // The same bad path goes to the other program, which must not create its csv output before it
    // has accepted the input.
    const auto r = vrn7::test::run(dir(), VRN7_PRINTER_PROGRAM, {"picklog", b, "csv"});
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(fs::exists(dir() / "csv"));
  }
}

TEST_F(JobtoolFiles, AnEndingSignalLeavesNoFile) {
  // A white-and-colour job with some 120 MB of colour lines, so that a split runs long enough.
  const vrn7::test::BuiltJob job = vrn7::test::whiteColourJob(1);
  Bytes big = vrn7::test::buildJobFile(job);
  Bytes lines;
  // A raster record of 8 header bytes and 60000 data bytes. Bytes 5 to 7 carry the data length,
  // high byte first: 60000 is 0xEA60, so they become 0x00, 0xEA and 0x60. A length that differed
  // from the data would throw the reader off at the next record.
  Bytes raster(8 + 60000, 0);
  raster[0] = raster[1] = 0x23;
  raster[3] = 0x57;
  raster[5] = 60000 >> 16 & 0xFF;
  raster[6] = 60000 >> 8 & 0xFF;
  raster[7] = 60000 & 0xFF;
  // 2000 records of 60008 bytes come to 120016000 bytes.
  for (int i = 0; i < 2000; ++i) lines.insert(lines.end(), raster.begin(), raster.end());
  // Behind the first line command of the colour block (the second block).
  const Bytes startGraphic = {0x23, 0x23, 0, 0x50}, lineCommand = {0x23, 0x23, 0, 0x56};
  // The first search stops at the white block. Starting the second one byte later keeps it from
  // finding the same place again.
  auto at = std::search(big.begin(), big.end(), startGraphic.begin(), startGraphic.end());
  at = std::search(at + 1, big.end(), startGraphic.begin(), startGraphic.end());
  at = std::search(at, big.end(), lineCommand.begin(), lineCommand.end());
  ASSERT_NE(at, big.end());
  // The line command is 16 bytes long, so the rasters go in directly behind it and no record is
  // split.
  big.insert(at + 16, lines.begin(), lines.end());
  vrn7::test::writeBytes(dir() / "big.svq7", big);
  const Snapshot before = take(dir());
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const std::string program = VRN7_JOBTOOL_PROGRAM;
    // Absolute paths, because the spawned program keeps this test's working directory. The strings
    // have names so that the pointers in argv stay valid.
    const std::string in = (dir() / "big.svq7").string(), w = (dir() / "sw.svq7").string(),
                      c = (dir() / "sc.svq7").string();
    const char* argv[] = {program.c_str(), "split", in.c_str(), w.c_str(), c.c_str(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    // Once its temporary files are there, the run is under way.
    bool running = false;
    // Up to 20000 looks with a pause of 100 microseconds, so at least two seconds before giving
    // up. The final dot in the prefix leaves out the finished sc.svq7, whose presence would mean
    // that the run is no longer in its middle.
    for (int i = 0; i < 20000 && !running; ++i) {
      for (const auto& e : fs::directory_iterator(dir()))
        if (e.path().filename().string().rfind("sc.svq7.", 0) == 0) running = true;
      if (!running) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_TRUE(running);
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The process has to die of the signal itself; cleaning up and then exiting with a status of
    // its own would not pass.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    // Counting the files is enough here and spares a second comparison of the large job.
    EXPECT_EQ(take(dir()).size(), before.size()) << "no output and no temporary file";
  }
}

}  // namespace
