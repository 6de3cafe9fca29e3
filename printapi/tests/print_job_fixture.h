// Shared by the print-job tests: a relocated root (VRN7_ROOT) in a temporary folder that the
// print server's filter account can traverse, and small file helpers.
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

#include "paths.h"

namespace vrn7::printapi::testing {

class TempRoot {
 public:
  TempRoot() {
    char tmpl[] = "/tmp/vrn7-root.XXXXXX";
    dir_ = ::mkdtemp(tmpl) ? tmpl : "";
    ::chmod(dir_.c_str(), 0755);
    if (const char* prev = std::getenv("VRN7_ROOT")) previous_ = prev;
    ::setenv("VRN7_ROOT", dir_.c_str(), 1);
  }
  ~TempRoot() {
    if (previous_) ::setenv("VRN7_ROOT", previous_->c_str(), 1);
    else ::unsetenv("VRN7_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path cacheFolder() const { return img::cacheFolder(); }

 private:
  std::filesystem::path dir_;
  std::optional<std::string> previous_;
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

}  // namespace vrn7::printapi::testing
