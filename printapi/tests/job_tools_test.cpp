/*
 * Runs the exported job tools (stack, merge, split, divide, polyester, reversal and print time) on
 * built job files and checks their result codes and what they leave on disk. toolResult is checked
 * first, as the other tests expect its translated codes. The kToolRuns table gives six of the
 * tools and a stack variant one call shape, so the same loops can try outputs that name an input,
 * failing inputs and inputs that are no regular files. Most of these checks compare a snapshot of
 * the folder from before a call with one from after it.
 */
#include "job_tools.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "job_file_builder.h"
#include "jobfile.h"
#include "temp_root.h"

namespace vrn7::printapi {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

TEST(ToolResults, EachBandTranslatesTheToolsCodes) {
  struct Case {
    int code;
    int stack, merge, split, divide, poly, reversal;
  };
  // Stack and Merge tell more ranges apart than the other bands: -250 and -251 lie on two sides of
  // a border there, while the others give one code for both. -401 has a code of its own in Stack
  // alone and -403 in Merge alone. Codes without a meaning in a band fall back to its base, such
  // as -2800, and codes from zero up become 0.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 0},
      {7, 0, 0, 0, 0, 0, 0},
      {-101, -2801, -2801, -2901, -3001, -3101, -3401},
      {-102, -2802, -2802, -2902, -3002, -3102, -3402},
      {-103, -2803, -2803, -2903, -3003, -3103, -3403},
      {-201, -2804, -2804, -2904, -3004, -3104, -3404},
      {-250, -2804, -2804, -2904, -3004, -3104, -3404},
      {-251, -2805, -2805, -2904, -3004, -3104, -3404},
      {-300, -2805, -2805, -2904, -3004, -3104, -3404},
      {-301, -2806, -2806, -2905, -3005, -3105, -3405},
      {-351, -2807, -2807, -2905, -3005, -3105, -3405},
      {-400, -2807, -2807, -2905, -3005, -3105, -3405},
      {-401, -2808, -2800, -2900, -3000, -3100, -3400},
      {-402, -2809, -2809, -2900, -3000, -3100, -3400},
      {-403, -2800, -2810, -2900, -3000, -3100, -3400},
      {-404, -2800, -2800, -2900, -3000, -3100, -3400},
      {-412, -2800, -2800, -2900, -3000, -3100, -3400},
      {-100, -2800, -2800, -2900, -3000, -3100, -3400},
      {-104, -2800, -2800, -2900, -3000, -3100, -3400},
      {-1, -2800, -2800, -2900, -3000, -3100, -3400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(toolResult(c.code, ToolBand::Stack), c.stack);
    EXPECT_EQ(toolResult(c.code, ToolBand::Merge), c.merge);
    EXPECT_EQ(toolResult(c.code, ToolBand::Split), c.split);
    EXPECT_EQ(toolResult(c.code, ToolBand::Divide), c.divide);
    EXPECT_EQ(toolResult(c.code, ToolBand::Polyester), c.poly);
    EXPECT_EQ(toolResult(c.code, ToolBand::Reversal), c.reversal);
  }
}

class Tools : public ::testing::Test {
 protected:
  std::string put(const Bytes& b, const char* name) {
    fs::path p = root_.root() / name;
    vrn7::test::writeBytes(p, b);
    return p.string();
  }
  std::string path(const char* name) const { return (root_.root() / name).string(); }
  vrn7::test::TempRoot root_;
};

TEST_F(Tools, AFailedToolLeavesNoOutput) {
  using vrn7::test::buildJobFile;
  std::string six = put(buildJobFile(vrn7::test::colourJob(6)), "six.svq7");
  std::string five = put(buildJobFile(vrn7::test::colourJob(5)), "five.svq7");
  std::string colour = put(buildJobFile(vrn7::test::colourJob(1)), "colour.svq7");
  std::string out = path("out.svq7"), white = path("w.svq7");
  // Six and five colour blocks are too many for one job, while five and one, stacked at the end of
  // this test, are accepted.
  EXPECT_EQ(ZDStackData(six.c_str(), five.c_str(), 0, out.c_str()), -2808);
  EXPECT_FALSE(fs::exists(out));
  // A colour job has no white part to split off, and neither of the two outputs may stay.
  EXPECT_EQ(ZDSplitData(colour.c_str(), white.c_str(), out.c_str()), -2905);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(white));
  // The bound accepts any code from -2800 down, so the test does not fix which check refuses the
  // pair.
  EXPECT_LT(ZDMergeData(colour.c_str(), colour.c_str(), out.c_str()), -2799);
  EXPECT_FALSE(fs::exists(out));
  // The job is good here but the last argument is not accepted, which gives the band's base code;
  // the same goes for -1 in the next call.
  EXPECT_EQ(ZDPolyEData(colour.c_str(), out.c_str(), 5), -3100);
  EXPECT_EQ(ZDReversalData(colour.c_str(), out.c_str(), -1), -3400);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(ZDStackData(five.c_str(), colour.c_str(), 0, out.c_str()), 0) << "a good run writes its output";
  EXPECT_TRUE(fs::exists(out));
}

TEST_F(Tools, AFileTheToolNeverOpenedIsLeftAlone) {
  // An input that cannot be read: the caller's existing output is not the tool's to remove.
  std::string out = put({1, 2, 3}, "keep.svq7");
  std::string missing = path("missing.svq7");
  // The tool's -101 for a first input that does not open becomes -2801 in this band.
  EXPECT_EQ(ZDStackData(missing.c_str(), missing.c_str(), 0, out.c_str()), -2801);
  EXPECT_EQ(ZDPolyEData(missing.c_str(), out.c_str(), 1), -3101);
  EXPECT_TRUE(fs::exists(out));
  EXPECT_EQ(ZDModifyDivide2(missing.c_str(), out.c_str(), 1, 2), -3001);
  EXPECT_TRUE(fs::exists(out));
}

TEST_F(Tools, PrintTimeWritesTheEstimateAsText) {
  Bytes job = vrn7::test::buildJobFile(vrn7::test::whiteColourJob(1));
  std::string in = put(job, "j.svq7"), out = path("time.txt");
  jobfile::CPrintTime estimator;
  int seconds = -1;
  ASSERT_EQ(estimator.Open(in.c_str()), 0);
  // The estimator is run directly to get the expected number, which the text file must then hold
  // as bare digits.
  ASSERT_EQ(estimator.Process(&seconds), 0);
  ASSERT_EQ(ZDPrintTime(in.c_str(), out.c_str()), 0);
  std::ifstream f(out, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_EQ(text.str(), std::to_string(seconds)) << "no line end";
  // Print time has no band: the -101 comes back untranslated.
  EXPECT_EQ(ZDPrintTime(path("missing").c_str(), out.c_str()), -101);
  EXPECT_EQ(ZDPrintTime(in.c_str(), path("no/such/folder/t.txt").c_str()), kPrintTimeNoOutput);
}

using Snapshot = std::map<std::string, Bytes>;
// Maps names to contents, so one comparison finds changed, added and removed files alike.
Snapshot take(const fs::path& dir) { return vrn7::test::folderBytes(dir); }

// The exported tools over files of one folder; a, b the inputs, x, y the outputs.
struct ToolRun {
  const char* name;
  // One signature for all the tools lets a test loop over them; a lambda ignores the paths its
  // tool does not take.
  std::function<int(const char* a, const char* b, const char* x, const char* y)> run;
  // How many of the paths the tool really uses, so that a test does not check an unused one.
  int inputs, outputs;
};
const ToolRun kToolRuns[] = {
    {"stack", [](auto a, auto b, auto x, auto) { return ZDStackData(a, b, 3, x); }, 2, 1},
    {"stack PXF", [](auto a, auto b, auto x, auto) { return ZDStackData_PXF(a, b, 3, 7, x); }, 2, 1},
    {"merge", [](auto a, auto b, auto x, auto) { return ZDMergeData(a, b, x); }, 2, 1},
    {"split", [](auto a, auto, auto x, auto y) { return ZDSplitData(a, x, y); }, 1, 2},
    {"divide", [](auto a, auto, auto x, auto) { return ZDModifyDivide2(a, x, 1, 2); }, 1, 1},
    {"polyester", [](auto a, auto, auto x, auto) { return ZDPolyEData(a, x, 2); }, 1, 1},
    {"reversal", [](auto a, auto, auto x, auto) { return ZDReversalData(a, x, 1); }, 1, 1},
};

// Good inputs of each tool: (first, second).
std::pair<Bytes, Bytes> goodInputs(const std::string& tool) {
  using namespace vrn7::test;
  // Five blocks and one still fit into one stacked job; one block more on either side could turn
  // this good input into a refused one.
  if (tool == "stack") return {buildJobFile(colourJob(5)), buildJobFile(colourJob(1))};
  if (tool == "stack PXF") return {buildJobFile(whiteColourJob(1)), buildJobFile(oneBlockWhiteColourJob())};
  // The order matters: the white job comes first and the colour job second.
  if (tool == "merge") return {buildJobFile(whiteJob(2)), buildJobFile(colourJob(1))};
  if (tool == "polyester") return {buildJobFile(plainWhiteColourJob()), {}};
  // Split, divide and reversal read one file, so the second input is empty.
  return {buildJobFile(whiteColourJob(1)), {}};
}

class ToolFiles : public Tools {
 protected:
  void SetUp() override { fs::create_directory(dir_); }
  std::string at(const char* name) const { return (dir_ / name).string(); }
  // Built from root_, a member of the base class, which is constructed before this one.
  const fs::path dir_ = root_.root() / "work";
};

TEST_F(ToolFiles, AnOutputThatNamesAnInputGetsTheFinishedResult) {
  for (const ToolRun& t : kToolRuns) {
    const auto [first, second] = goodInputs(t.name);
    // The result of a run into fresh files.
    const std::string a = put(first, "work/a.svq7"), b = put(second, "work/b.svq7");
    ASSERT_EQ(t.run(a.c_str(), b.c_str(), at("x.svq7").c_str(), at("y.svq7").c_str()), 0) << t.name;
    // The expected bytes are read now, because the loops below clear the folder.
    const Bytes wantX = vrn7::test::readBytes(at("x.svq7"));
    const Bytes wantY = t.outputs == 2 ? vrn7::test::readBytes(at("y.svq7")) : Bytes{};
    for (int in = 0; in < t.inputs; ++in) {
      for (int out = 0; out < t.outputs; ++out) {
        SCOPED_TRACE(testing::Message() << t.name << ": output " << out << " names input " << in);
        // The run before has overwritten one of its own inputs, so the folder is built anew for
        // each pairing.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        put(first, "work/a.svq7");
        put(second, "work/b.svq7");
        const std::string named = in == 0 ? a : b;
        // Just one output takes the input's path; the other keeps its own, so a split still has
        // two different outputs.
        const std::string x = out == 0 ? named : at("x.svq7"), y = out == 1 ? named : at("y.svq7");
        ASSERT_EQ(t.run(a.c_str(), b.c_str(), x.c_str(), y.c_str()), 0);
        EXPECT_EQ(vrn7::test::readBytes(x), wantX);
        if (t.outputs == 2) {
          EXPECT_EQ(vrn7::test::readBytes(y), wantY);
        }
        const std::string other = in == 0 ? b : a;  // the other input stays as it was
        if (t.inputs == 2 && other != x) {
          EXPECT_EQ(vrn7::test::readBytes(other), in == 0 ? second : first);
        }
        // Both input files are always put there, even an empty second one, and one output shares a
        // path with an input. Split therefore leaves 2 + 2 - 1 = 3 files and the other tools 2.
        EXPECT_EQ(take(dir_).size(), std::size_t(2 + t.outputs - 1)) << "no temporary file stays";
      }
    }
  }
}

TEST_F(ToolFiles, EveryFailureLeavesEveryFileAsItWas) {
  using namespace vrn7::test;
  const Bytes old = {'o', 'l', 'd'};
  // Inputs that fail each tool, each run with the outputs new, existing, and naming an input.
  struct Failure {
    const char* what;
    std::function<std::pair<Bytes, Bytes>(const std::string& tool)> inputs;
  };
  const auto cut = [](Bytes b) {
    b.resize(b.size() / 2);
    return b;
  };
  const Failure failures[] = {
      {"broken record",
       [&](const std::string& t) {
         auto [f, s] = goodInputs(t);
         // An empty second input stays empty, as it belongs to a tool that reads one file.
         return std::pair{cut(f), s.empty() ? s : cut(s)};
       }},
      {"refused kind",
       [&](const std::string& t) {
         // Six colour blocks each: too many to stack, no white, more than one block to divide.
         const Bytes refused = buildJobFile(colourJob(t == "divide" ? 1 : 6));
         return std::pair{refused, refused};
       }},
      {"not a job",
       [&](const std::string&) {
         // 0x41 starts no known record, so this is plain data of a fair size, not a damaged job.
         return std::pair{Bytes(5000, 0x41), Bytes(5000, 0x41)};
       }},
  };
  for (const ToolRun& t : kToolRuns) {
    for (const Failure& f : failures) {
      for (int mode = 0; mode < 3; ++mode) {
        const char* outputs = mode == 0 ? "new" : mode == 1 ? "existing" : "an input";
        SCOPED_TRACE(testing::Message() << t.name << ", " << f.what << ", outputs " << outputs);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        auto [first, second] = f.inputs(t.name);
        const std::string a = put(first, "work/a.svq7"), b = put(second, "work/b.svq7");
        std::string x = at("x.svq7"), y = at("y.svq7");
        if (mode == 1) {
          put(old, "work/x.svq7");
          put(old, "work/y.svq7");
        }
        // Just the first output names an input; y stays a new file.
        if (mode == 2) x = a;
        // Taken after the inputs and old outputs are in place, so a partly written output or a
        // leftover temporary file would show up as a difference.
        const Snapshot before = take(dir_);
        EXPECT_LT(t.run(a.c_str(), b.c_str(), x.c_str(), y.c_str()), 0);
        EXPECT_EQ(take(dir_), before);
      }
    }
  }
}

TEST_F(ToolFiles, AnInputThatIsNoRegularFileFailsAtOnce) {
  const std::string fifo = at("fifo");
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so a tool that
  // simply opened it would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string good = put(goodInputs("split").first, "work/a.svq7");
  // /dev/zero opens and then never ends, and a directory can be opened but not read as a file.
  for (const std::string& bad : {fifo, std::string("/dev/zero"), dir_.string()}) {
    for (const ToolRun& t : kToolRuns) {
      SCOPED_TRACE(testing::Message() << t.name << " of " << bad);
      const Snapshot before = take(dir_);
      const int r = t.run(bad.c_str(), good.c_str(), at("x.svq7").c_str(), at("y.svq7").c_str());
      // The first code of each band ends in 01, and the remainder takes the sign of the dividend:
      // -2801 % 100 is -1. One check thus covers all the bands.
      EXPECT_EQ(r % 100, -1) << r;  // the first input's open code
      EXPECT_EQ(take(dir_), before);
    }
  }
}

TEST_F(ToolFiles, SplitRefusesOnePathForBothOutputs) {
  const std::string in = put(goodInputs("split").first, "work/wc.svq7");
  const std::string o = at("o.svq7");
  // Refused even though neither output exists yet, so the check cannot rest on finding an existing
  // file.
  EXPECT_EQ(ZDSplitData(in.c_str(), o.c_str(), o.c_str()), -2903);
  EXPECT_FALSE(fs::exists(o));
  put({1, 2}, "work/o.svq7");
  // A second spelling of the same file: the texts differ, so comparing the two path strings would
  // not catch it.
  const std::string dotted = (dir_ / "." / "o.svq7").string();
  const Snapshot before = take(dir_);
  EXPECT_EQ(ZDSplitData(in.c_str(), o.c_str(), dotted.c_str()), -2903);
  // Here the shared output is the input as well, and it must survive.
  EXPECT_EQ(ZDSplitData(in.c_str(), in.c_str(), in.c_str()), -2903);
  EXPECT_EQ(take(dir_), before);
}

TEST_F(ToolFiles, AFullDiskLeavesTheOldOutput) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  const fs::path small = root_.root() / "small";
  fs::create_directory(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  struct Unmount {
    fs::path p;
    // Runs on each way out of the test, also after a failed ASSERT, and before the fixture's
    // members are destroyed, so the mount is gone when root_ goes. MNT_DETACH lets the unmount
    // succeed while the folder is still in use.
    ~Unmount() { ::umount2(p.c_str(), MNT_DETACH); }
  } unmount{small};
  vrn7::test::BuiltJob big = vrn7::test::colourJob(0);
  // The input lies outside the small mount, so the shortage of room can hit nothing but the
  // output, which does not fit into 64k.
  big.blocks.push_back(vrn7::test::colourBlock(0, 3000));  // about 190 KB
  const std::string in = put(vrn7::test::buildJobFile(big), "work/big.svq7");
  // The old output is small enough to fit, so there is something to lose when the new one does
  // not.
  vrn7::test::writeBytes(small / "out.svq7", Bytes(1000, 7));
  const Snapshot before = take(small);
  // Any code of the tool's band will do, as the test does not fix which write runs out of room.
  EXPECT_LT(ZDStackData(in.c_str(), in.c_str(), 0, (small / "out.svq7").c_str()), -2799);
  EXPECT_LT(ZDModifyDivide2(in.c_str(), (small / "out.svq7").c_str(), 1, 2), -2999);
  EXPECT_LT(ZDPolyEData(in.c_str(), (small / "out.svq7").c_str(), 1), -3099);
  EXPECT_EQ(take(small), before);
}

}  // namespace
}  // namespace vrn7::printapi
