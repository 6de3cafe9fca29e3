// Opens a file for a stream only when it is a regular file, decided on the opened descriptor: a
// FIFO or a device given as a path must fail at once instead of blocking the open or the reads.
#ifndef VRN7_BASE_REGULAR_FILE_H
#define VRN7_BASE_REGULAR_FILE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "unique_fd.h"

namespace vrn7 {

// A descriptor for writing (created or emptied) when write is true, else for reading; none for
// any other kind of file.
inline UniqueFd openRegularFd(const char* path, bool write) {
  if (!path) return UniqueFd{};
  const int flags = (write ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  UniqueFd fd(::open(path, flags, 0666));
  if (!fd) return fd;
  struct stat st {};
  // Emptied only when it is not empty already (a pending output is new): on ext4 a truncation marks
  // the file for write-back at its close, which the closing program then waits for. Blocking again
  // for the transfers.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      (write && st.st_size != 0 && ::ftruncate(fd.get(), 0) != 0) || ::fcntl(fd.get(), F_SETFL, 0) != 0)
    return UniqueFd{};
  return fd;
}

// The same as a stream: "wb" when write is true, else "rb".
inline std::FILE* openRegularFile(const char* path, bool write) {
  UniqueFd fd = openRegularFd(path, write);
  std::FILE* f = fd ? ::fdopen(fd.get(), write ? "wb" : "rb") : nullptr;
  if (f) fd.release();  // the stream's now
  return f;
}

// True while the name leads, without following a link, to the regular file held as `held` (from
// fstat on its descriptor): in a shared folder someone may have put another file there meanwhile.
inline bool namesFile(const char* path, const struct stat& held) {
  struct stat now {};
  return ::lstat(path, &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == held.st_dev && now.st_ino == held.st_ino;
}

// Removes the name only while it still names the held file; true when it did.
inline bool removeIfSame(const char* path, const struct stat& held) {
  return namesFile(path, held) && ::unlink(path) == 0;
}

}  // namespace vrn7

#endif
