// Opening a job file the viewer is handed: the cache folder is writable by every local user and a
// path given on the command line or by a later start may name anything, so a job is opened
// without blocking and without following a link, and is taken only when the open descriptor is a
// regular file no larger than any job can be. A cache-folder job must also belong to the user or
// to the print system's account: nobody else's file is shown, and none is deleted.
#ifndef VRN7_VIEWER_JOB_OPEN_H
#define VRN7_VIEWER_JOB_OPEN_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "unique_fd.h"

namespace vrn7::viewer {

// The largest job file the system writes (about 9.2 GiB; job_open.cpp derives it from the format's
// limits). A larger file is refused before a byte of it is read.
extern const std::uint64_t kMaxJobFileSize;

// The print system's account, whose filter writes jobs into the cache folder; looked up by name.
inline constexpr const char* kPrintSystemAccount = "lp";
std::optional<uid_t> printSystemUid();

enum class JobOrigin {
  kTitled,       // the user's own choice: any owner
  kCacheFolder,  // the user's or the print system's file only
};

enum class OpenRefusal {
  kNone,
  kMissing,       // no such file, or it cannot be opened
  kLink,          // a symbolic link
  kNotRegular,    // a folder, a pipe, a device or a socket
  kTooLarge,      // larger than kMaxJobFileSize
  kForeignOwner,  // a cache-folder file of another user
};

struct OpenedJob {
  UniqueFd fd;
  struct stat st {};  // of the open descriptor; of the name when refused before the open
  OpenRefusal refusal = OpenRefusal::kNone;
  explicit operator bool() const { return refusal == OpenRefusal::kNone; }
};

OpenedJob openJobFile(const std::string& path, JobOrigin origin);

// Alert key of a refusal (the generic read failure for kNone and kMissing).
const char* openRefusalKey(OpenRefusal r);

// Whether path still names the file st describes (not a link, same device and inode).
bool namesFile(const std::string& path, const struct stat& st);
// Removes path only while it names that file: a file put in its place meanwhile stays.
bool removeIfSame(const std::string& path, const struct stat& st);

}  // namespace vrn7::viewer

#endif
