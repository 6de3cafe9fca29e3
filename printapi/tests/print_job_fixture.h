// Shared by the print-job tests: a relocated root that the print server's filter account can
// traverse, and small file helpers.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "option.h"
#include "paths.h"
#include "process_list.h"
#include "temp_root.h"

namespace vrn7::printapi::testing {

// A fresh root whose folders the print server's filter account can traverse.
class OpenRoot : public vrn7::test::TempRoot {
 public:
  OpenRoot() { ::chmod(root().c_str(), 0755); }
};

inline std::vector<unsigned char> readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline mode_t modeOf(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Files in a folder, by name.
inline std::vector<std::string> fileNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A record that passes the option check: white and colour at 1200 dpi on the 16x21 platen.
inline _VRN7_OPTION whiteColorJob() {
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

inline int32_t host32(const std::vector<unsigned char>& b, std::size_t off) {
  int32_t v;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}

struct BandRecord {
  int width, rows, bpp, firstRow;
  std::size_t pixelOffset;
};

// Splits a band file into its records; the end record is the last entry (width and rows 0).
inline std::vector<BandRecord> parseBand(const std::vector<unsigned char>& b) {
  std::vector<BandRecord> out;
  std::size_t off = 0;
  while (off + 16 <= b.size()) {
    BandRecord r{host32(b, off), host32(b, off + 4), host32(b, off + 8), host32(b, off + 12), off + 16};
    out.push_back(r);
    if (r.width == 0 && r.rows == 0) break;
    off += 16 + std::size_t(r.width) * r.rows * 4;
  }
  return out;
}

// A sleeping process that carries the viewer's name for as long as it lives.
class FakeViewer {
 public:
  FakeViewer() {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl("/bin/sleep", "VRN7FileViewer", "60", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 200 && getProcessIdForTest() != pid_; ++i) ::usleep(5000);
  }
  ~FakeViewer() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  static int getProcessIdForTest() { return GetProcessID(kViewerProcessName); }
  pid_t pid_;
};

}  // namespace vrn7::printapi::testing
