// vrn7-mkdata DIR: writes the default driver data files into DIR and lists them ("name size").
// vrn7-mkdata --default writes them into the driver folder itself (below VRN7_ROOT when set).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "datagen.h"
#include "paths.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vrn7-mkdata DIR | --default\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) == "--default" ? vrn7::img::driverFolder() : argv[1];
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
