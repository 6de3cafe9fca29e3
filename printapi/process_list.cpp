// Process lookup by name over /proc.
#include "process_list.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "unique_fd.h"

namespace vrn7::printapi {
namespace {

std::string_view baseName(std::string_view path) {
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isPid(const char* name) {
  if (!*name) return false;
  for (; *name; ++name)
    if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
  return true;
}

// Base name of the executable; the kernel marks a replaced binary with " (deleted)".
std::string exeName(const std::string& dir) {
  char buf[4096];
  ssize_t n = ::readlink((dir + "/exe").c_str(), buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string_view path(buf, static_cast<std::size_t>(n));
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.remove_suffix(kDeleted.size());
  return std::string(baseName(path));
}

// Base name of argv[0] (up to the first NUL of the command line).
std::string argv0Name(const std::string& dir) {
  std::ifstream in(dir + "/cmdline", std::ios::binary);
  std::string arg0;
  std::getline(in, arg0, '\0');
  return std::string(baseName(arg0));
}

}  // namespace

int GetProcessID(std::string_view name) {
  if (name.empty()) return -1;
  UniqueDir proc(::opendir("/proc"));
  if (!proc) return -1;
  while (dirent* e = ::readdir(proc.get())) {
    if (!isPid(e->d_name)) continue;
    std::string dir = std::string("/proc/") + e->d_name;
    if (exeName(dir) == name || argv0Name(dir) == name) return static_cast<int>(std::strtol(e->d_name, nullptr, 10));
  }
  return -1;
}

}  // namespace vrn7::printapi
