// vrn7-mkdata DIR: writes the default driver data files into DIR and lists them ("name size").
// vrn7-mkdata --default writes them into the driver folder itself (below VRN7_ROOT when set).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "datagen.h"
#include "paths.h"

namespace {
constexpr const char* kUsage = "usage: vrn7-mkdata DIR | --default\n";
}  // namespace

int main(int argc, char** argv) {
  const std::string a = argc == 2 ? argv[1] : "";
  if (a == "--help" || a == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Any other option is a mistake, not a folder name ("./-x" names such a folder).
  if (argc != 2 || a.empty() || (a[0] == '-' && a != "--default")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string dir = a == "--default" ? vrn7::img::driverFolder() : a;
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
