// vrn7-testjobs OUTDIR: writes every test job as OUTDIR/<name>.svq7 (each written beside and
// renamed when complete); the driver data set is written into the driver folder first.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "datagen.h"
#include "paths.h"
#include "page_job.h"
#include "test_jobs.h"

namespace {
constexpr const char* kUsage =
    "usage: vrn7-testjobs OUTDIR\n"
    "Writes the check patterns of the wizard applications as OUTDIR/<name>.svq7 (driver data from the\n"
    "driver folder below VRN7_ROOT, written there first).\n";
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> dirs;
  // --help only on its own; any other option is a mistake, not a folder name ("./-x" names such a
  // folder), and so is "-".
  const vrn7::cli::CommandLine commandLine{{},
                                           [&](const char* arg) {
                                             dirs.emplace_back(arg);
                                             return arg[0] != '-';
                                           },
                                           argc == 2 ? kUsage : nullptr};
  const vrn7::cli::CliResult parsed = vrn7::cli::parseCommandLine(commandLine, argc, argv);
  if (parsed.status == vrn7::cli::CliStatus::kHelp) return 0;
  if (argc == 2 && !parsed.done())
    return vrn7::cli::refuseUsage("vrn7-testjobs", std::string("unknown option ") + argv[1]);
  if (argc != 2 || dirs.front().empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path dir = dirs.front();
  std::string error;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "vrn7-testjobs: %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  if (!vrn7::datagen::writeAll(vrn7::img::driverFolder(), error)) {
    std::fprintf(stderr, "vrn7-testjobs: driver data: %s\n", error.c_str());
    return 1;
  }
  for (const auto& job : vrn7::testjobs::testJobs()) {
    const auto bytes = vrn7::testjobs::makeTestJob(job, error);
    const fs::path path = dir / (std::string(job.name) + ".svq7");
    const fs::path part = dir / (std::string(job.name) + ".svq7.part");
    if (bytes.empty() || !vrn7::pagejob::writeFile(part.string(), bytes, error)) {
      std::fprintf(stderr, "vrn7-testjobs: %s: %s\n", job.name, error.c_str());
      fs::remove(part, ec);
      return 1;
    }
    fs::rename(part, path, ec);
    if (ec) {
      std::fprintf(stderr, "vrn7-testjobs: %s: %s\n", path.c_str(), ec.message().c_str());
      return 1;
    }
    std::printf("%s: %zu bytes\n", path.filename().c_str(), bytes.size());
  }
  return 0;
}
