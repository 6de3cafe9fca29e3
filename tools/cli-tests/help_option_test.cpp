// Every program answers --help with its usage on standard output and exit 0, and takes an unknown
// option word as an error, never as the name of a file or folder to write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "temp_root.h"

namespace fs = std::filesystem;

namespace {

// Runs each listed program with --help and then with two unknown options, from an empty folder, so
// that a file written by mistake shows up as an entry. The name is what the usage line has to
// start with, and the path is the executable the build supplies.
struct Program {
  const char* name;
  const char* path;
};

// The order is unspecified, which does no harm here because the result is compared with an empty
// list. The captured output files are gone by then, as run removes them.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

TEST(HelpOption, UsageOnStdoutAndUnknownOptionsRefused) {
  const Program programs[] = {
      {"vrn7-mkdata", VRN7_MKDATA_PROGRAM},
      {"vrn7-autoset", VRN7_AUTOSET_PROGRAM},
      {"vrn7-page", VRN7_PAGE_PROGRAM},
      {"vrn7-print-job", VRN7_PRINT_JOB_PROGRAM},
      {"vrn7-firmware", VRN7_FIRMWARE_PROGRAM},
      {"vrn7-gen-tables", VRN7_GEN_TABLES_PROGRAM},
      {"vrn7-gen-viewer-tables", VRN7_GEN_VIEWER_TABLES_PROGRAM},
      {"vrn7-sample-image", VRN7_SAMPLE_IMAGE_PROGRAM},
      {"zdbidi-cli", VRN7_ZDBIDI_CLI_PROGRAM},
      {"pipeline_page_bench", VRN7_PAGE_BENCH_PROGRAM},
      {"vrn7-testjobs", VRN7_TESTJOBS_PROGRAM},
      {"vrn7sim", VRN7_SIM_PROGRAM},
  };
  vrn7::test::TempRoot root;
  const fs::path cwd = root.root() / "cwd";
  fs::create_directories(cwd);
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    const vrn7::test::RunResult help = vrn7::test::run(cwd, p.path, {"--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(help.out.rfind(std::string("usage: ") + p.name, 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(entries(cwd), std::vector<std::string>{}) << "--help wrote something";

    for (const char* word : {"--no-such-option", "-q"}) {
      SCOPED_TRACE(word);
      const vrn7::test::RunResult bad = vrn7::test::run(cwd, p.path, {word});
      EXPECT_NE(bad.status, 0);
      EXPECT_NE(bad.err, "") << "a refusal says why";
      EXPECT_EQ(bad.out, "");
      EXPECT_EQ(entries(cwd), std::vector<std::string>{}) << "an option word was taken as a path";
      // A new folder keeps a stray file from one word from failing the check of the next word or
      // program.
      fs::remove_all(cwd);
      fs::create_directories(cwd);
    }
  }
}

}  // namespace
