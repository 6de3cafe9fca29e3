// Reader side of the band hand-over file that the print interface writes into the cache folder:
// a record is readable once the file has the read bit for others and holds it whole.
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>

#include "result.h"
#include "unique_fd.h"

namespace vrn7::filter {

inline constexpr std::size_t kBandHeaderSize = 16;
inline constexpr int kBandBytesPerPixel = 4;

// The wait rule: up to 50 looks, 100 ms apart.
struct BandWait {
  int checks = 50;
  int intervalMs = 100;
};

// True once `path` exists, is readable by others and is longer than `size` bytes; false when the
// time ran out or `cancel` was set.
bool WaitFileSize(const std::string& path, long long size, const BandWait& wait,
                  const volatile std::sig_atomic_t* cancel);

// The same wait on a band file already open: its own mode and length, whatever its name names now.
bool WaitFileSize(int fd, long long size, const BandWait& wait, const volatile std::sig_atomic_t* cancel);

// Opens the band file for reading, never through a link nor blocking on anything but a file, and
// keeps it only when it is a regular file owned by `user` (the job's user): the folder is open to
// every local user, and a file someone else put under the job's name must never print. Otherwise
// an error whose message is the reason (its code the errno value when the open failed, else 0).
Result<UniqueFd> openBandFile(const std::string& path, const std::string& user);

// Removes the band file once read, unless its name now names another file.
void removeBandFile(const std::string& path, int fd);

// One band record header, host byte order.
struct BandHeader {
  std::int32_t width = 0;
  std::int32_t rows = 0;
  std::int32_t bytesPerPixel = 0;
  std::int32_t startRow = 0;

  bool isEnd() const { return width == 0 && rows == 0; }
};

BandHeader decodeBandHeader(const unsigned char (&bytes)[kBandHeaderSize]);

// Pixel bytes of a band that fits the page (width = page width, 0 < rows <= page height, four
// bytes per pixel); nothing for any other header.
std::optional<std::size_t> bandPixelBytes(const BandHeader& h, int pageWidth, int pageHeight);

}  // namespace vrn7::filter
