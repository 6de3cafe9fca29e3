// Band-file waits and header checks.
#include "band_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "regular_file.h"

namespace vrn7::filter {
namespace {

constexpr std::size_t kUserRecordBytes = 16384;  // room for getpwnam_r's strings

}  // namespace

// Looks up to wait.checks times and sleeps after each miss: 10 checks at 50 ms give up after about
// half a second, and 0 checks return false without looking. The file must be larger than size, so
// for 16 a file of 16 bytes still waits and 17 ends it.
bool WaitFileSize(const std::string& path, long long size, const BandWait& wait,
                  const volatile std::sig_atomic_t* cancel) {
  for (int i = 0; i < wait.checks; ++i) {
    // Read before each look, so a cancel set during a sleep takes effect when that sleep ends.
    // Null means the wait cannot be cancelled.
    if (cancel && *cancel) return false;
    struct stat st {};
    // lstat does not follow a link, so a symbolic link never counts as ready. Neither does a file
    // that others may not read, however large it is.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IROTH) != 0 &&
        static_cast<long long>(st.st_size) > size)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(wait.intervalMs));
  }
  return false;
}

// Watches the opened file itself, so renaming or replacing its path does not change what is
// measured.
bool WaitFileSize(int fd, long long size, const BandWait& wait, const volatile std::sig_atomic_t* cancel) {
  for (int i = 0; i < wait.checks; ++i) {
    if (cancel && *cancel) return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & S_IROTH) != 0 && static_cast<long long>(st.st_size) > size) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(wait.intervalMs));
  }
  return false;
}

// The type and owner are checked on the descriptor, so the file that was checked is the one
// returned. Refusals after the open carry code 0, the same as success: test the Result itself, not
// code().
Result<UniqueFd> openBandFile(const std::string& path, const std::string& user) {
  // O_NONBLOCK: a fifo put there must not hold the job; a regular file reads the same either way.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    // Saved first, since later calls may change errno. O_NOFOLLOW makes a link at the end of the
    // path fail with ELOOP.
    const int err = errno;
    return Error{err, err == ELOOP ? "it is a symbolic link" : std::strerror(err)};
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Error{0, "it is not a regular file"};
  std::vector<char> buf(kUserRecordBytes);
  passwd pw{};
  passwd* found = nullptr;
  // An unknown user is no error to getpwnam_r: it returns 0 and leaves found null, so both are
  // tested.
  if (::getpwnam_r(user.c_str(), &pw, buf.data(), buf.size(), &found) != 0 || !found)
    return Error{0, "the job's user \"" + user + "\" is not known here"};
  if (st.st_uid != found->pw_uid)
    return Error{0, "it belongs to uid " + std::to_string(st.st_uid) + ", not to the job's user \"" + user +
                        "\" (uid " + std::to_string(found->pw_uid) + ")"};
  return fd;
}

void removeBandFile(const std::string& path, int fd) {
  struct stat held {};
  // If another file has taken the name since, it stays.
  if (::fstat(fd, &held) == 0) removeIfSame(path.c_str(), held);
}

BandHeader decodeBandHeader(const unsigned char (&b)[kBandHeaderSize]) {
  // The writer is on the same machine: host byte order.
  BandHeader h;
  std::memcpy(&h.width, b + 0, 4);
  std::memcpy(&h.rows, b + 4, 4);
  std::memcpy(&h.bytesPerPixel, b + 8, 4);
  std::memcpy(&h.startRow, b + 12, 4);
  return h;
}

std::optional<std::size_t> bandPixelBytes(const BandHeader& h, int pageWidth, int pageHeight) {
  if (h.width != pageWidth || h.width <= 0 || h.rows <= 0 || h.rows > pageHeight ||
      h.bytesPerPixel != kBandBytesPerPixel)
    return std::nullopt;
  // The checks above rule out negative values, which these casts would turn into huge ones.
  const std::uint64_t bytes = static_cast<std::uint64_t>(h.width) * static_cast<std::uint64_t>(h.rows) *
                              static_cast<std::uint64_t>(h.bytesPerPixel);
  if (bytes > SIZE_MAX) return std::nullopt;
  return static_cast<std::size_t>(bytes);
}

}  // namespace vrn7::filter
