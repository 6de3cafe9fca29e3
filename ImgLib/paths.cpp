// Fixed folders under the optional VRN7_ROOT prefix.
#include "paths.h"

#include <cstdlib>
#include <cstring>

namespace vrn7::img {

// The variable is read again on every call. The folder constants begin with a slash, so trailing
// ones are cut: "/tmp/x//" gives "/tmp/x", and "/" gives no prefix.
std::string rootPrefix() {
  const char* env = std::getenv(kRootVariable);
  std::string root = env ? env : "";
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root;
}

std::string driverFolder() { return rootPrefix() + std::string(kDriverFolder); }
std::string cacheFolder() { return rootPrefix() + std::string(kCacheFolder); }
std::string driverFile(std::string_view name) { return driverFolder() + std::string(name); }
std::string cacheFile(std::string_view name) { return cacheFolder() + std::string(name); }

bool copyPath(std::span<char> field, std::string_view path) {
  if (field.empty()) return false;
  // One byte is kept for the terminating zero: a field of 8 takes 7 characters. A zero inside the
  // path is refused because a C reader would stop there and see a shorter path.
  if (path.size() + 1 > field.size() || path.find('\0') != std::string_view::npos) {
    field[0] = '\0';
    return false;
  }
  std::memcpy(field.data(), path.data(), path.size());
  field[path.size()] = '\0';
  return true;
}

bool driverFilePath(std::span<char> field, std::string_view name) { return copyPath(field, driverFile(name)); }
bool cacheFilePath(std::span<char> field, std::string_view name) { return copyPath(field, cacheFile(name)); }
bool getDriverPath(std::span<char> buffer) { return copyPath(buffer, driverFolder()); }

}  // namespace vrn7::img

// The buffer size cannot be checked here; the caller must provide kSvPathSize bytes.
void SVGetDriverPath(char* buffer) {
  if (buffer == nullptr) return;
  vrn7::img::getDriverPath(std::span<char>(buffer, kSvPathSize));
}
