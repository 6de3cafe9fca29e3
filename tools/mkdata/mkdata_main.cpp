// vrn7-mkdata DIR: writes the default driver data files into DIR and lists them ("name size").
// vrn7-mkdata --default writes them into the driver folder itself (below VRN7_ROOT when set).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "datagen.h"
#include "paths.h"

namespace {
constexpr const char* kUsage = "usage: vrn7-mkdata DIR | --default\n";
}  // namespace

int main(int argc, char** argv) {
  bool driverFolder = false;
  std::vector<std::string> dirs;
  // --help only on its own; any other option is a mistake, not a folder name ("./-x" names such a
  // folder), and so is "-".
  const vrn7::cli::CommandLine commandLine{{{"--default", false, [&](const char*) { return driverFolder = true; }}},
                                           [&](const char* arg) {
                                             dirs.emplace_back(arg);
                                             return arg[0] != '-' && arg[0] != '\0';
                                           },
                                           argc == 2 ? kUsage : nullptr};
  const vrn7::cli::CliResult parsed = vrn7::cli::parseCommandLine(commandLine, argc, argv);
  if (parsed.status == vrn7::cli::CliStatus::kHelp) return 0;
  if (!parsed.done() || dirs.size() + (driverFolder ? 1 : 0) != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string dir = driverFolder ? vrn7::img::driverFolder() : dirs.front();
  std::string error;
  if (!vrn7::datagen::writeAll(dir, error)) {
    std::fprintf(stderr, "vrn7-mkdata: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files)
    std::printf("%s %ju\n", f.filename().c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(f)));
  return 0;
}
