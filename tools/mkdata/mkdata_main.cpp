// vrn7-mkdata DIR: writes the default driver data files into DIR and lists them ("name size").
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "datagen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vrn7-mkdata DIR\n");
    return 2;
  }
  std::string error;
  if (!vrn7::datagen::writeAll(argv[1], error)) {
    std::fprintf(stderr, "vrn7-mkdata: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(argv[1]))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files)
    std::printf("%s %ju\n", f.filename().c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(f)));
  return 0;
}
