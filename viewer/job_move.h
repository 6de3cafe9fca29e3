// Saving a cache-folder job where the user chooses, without ever losing it. The cache file belongs
// to the print system and is open to every local user, so it is never moved: its bytes are copied
// from the descriptor the job was loaded from into a temporary file beside the target, which the
// user owns with the mode of the user's new files; that file is synced and renamed over the target,
// and only then is the cache file removed. On any failure the job is kept (and the target as it
// was), and the result says what failed.
#ifndef VRN7_VIEWER_JOB_MOVE_H
#define VRN7_VIEWER_JOB_MOVE_H

#include <sys/stat.h>

#include <string>

namespace vrn7::viewer {

enum class MoveResult {
  kMoved = 0,
  kSourceUnreadable = 1,  // the job file cannot be read
  kTargetIsFolder = 2,    // a folder stands at the chosen path; it is not removed
  kCopyFailed = 4,        // temporary file not made, or short of space
  kSyncFailed = 5,
  kReplaceFailed = 6,  // the temporary file could not take the target's place
  kSourceKept = 7,     // the job is at the target, but its cache copy could not be removed
};

// job: the open job file, st its status when it was opened, from its path in the cache folder.
MoveResult saveJobFile(int job, const struct stat& st, const std::string& from, const std::string& to);

// Alert key of a result (kMoved has none).
const char* moveResultKey(MoveResult r);

}  // namespace vrn7::viewer

#endif
