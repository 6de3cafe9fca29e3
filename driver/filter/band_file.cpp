// Band-file waits and header checks.
#include "band_file.h"

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace vrn7::filter {

bool WaitFileSize(const std::string& path, long long size, const BandWait& wait,
                  const volatile std::sig_atomic_t* cancel) {
  for (int i = 0; i < wait.checks; ++i) {
    if (cancel && *cancel) return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IROTH) != 0 &&
        static_cast<long long>(st.st_size) > size)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(wait.intervalMs));
  }
  return false;
}

BandHeader DecodeBandHeader(const unsigned char (&b)[kBandHeaderSize]) {
  // The writer is on the same machine: host byte order.
  BandHeader h;
  std::memcpy(&h.width, b + 0, 4);
  std::memcpy(&h.rows, b + 4, 4);
  std::memcpy(&h.bytesPerPixel, b + 8, 4);
  std::memcpy(&h.startRow, b + 12, 4);
  return h;
}

std::optional<std::size_t> BandPixelBytes(const BandHeader& h, int pageWidth, int pageHeight) {
  if (h.width != pageWidth || h.width <= 0 || h.rows <= 0 || h.rows > pageHeight ||
      h.bytesPerPixel != kBandBytesPerPixel)
    return std::nullopt;
  const std::uint64_t bytes = static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.rows) *
                              static_cast<std::uint64_t>(h.bytesPerPixel);
  if (bytes > SIZE_MAX) return std::nullopt;
  return static_cast<std::size_t>(bytes);
}

}  // namespace vrn7::filter
