// Shared by the print-job tests: a relocated root that the print server's filter account can
// traverse, and small file helpers.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "option.h"
#include "paths.h"
#include "temp_root.h"

namespace vrn7::printapi::testing {

// A fresh root whose folders the print server's filter account can traverse.
class OpenRoot : public vrn7::test::TempRoot {
 public:
  OpenRoot() { ::chmod(root().c_str(), 0755); }
};

inline std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Files in a folder, by name.
inline std::vector<std::string> FileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A record that passes the option check: white and colour at 1200 dpi on the 16x21 platen.
inline _VRN7_OPTION WhiteColorJob() {
  _VRN7_OPTION o{};
  o.copies = 1;
  o.inkSet = kInkWhiteColor;
  o.resolution = kResolution1200;
  o.highlight = 5;
  o.mask = 3;
  o.inkVolume = 10;
  o.minWhite = 3;
  o.choke = 5;
  o.tolerance = 10;
  return o;
}

}  // namespace vrn7::printapi::testing
