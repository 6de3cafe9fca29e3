// Whole reads and writes on a descriptor: short transfers continue, EINTR is retried.
#ifndef VRN7_BASE_FULL_IO_H
#define VRN7_BASE_FULL_IO_H

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vrn7 {

// Reads until `out` is full, the end of the file or an error; the count read.
inline std::size_t readFull(int fd, std::span<std::uint8_t> out) {
  std::size_t have = 0;
  while (have < out.size()) {
    const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  return have;
}

// Writes all of `bytes`; false on an error or a write that makes no progress.
inline bool writeFull(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace vrn7

#endif
