// Moving a cache-folder job to where the user saves it, without ever losing it: the target is
// replaced by rename; across file systems the job is copied to a temporary file beside the target,
// synced and renamed over it, and only then is the source removed. On any failure the source is
// kept (and the target as it was), and the result says what failed.
#ifndef VRN7_VIEWER_JOB_MOVE_H
#define VRN7_VIEWER_JOB_MOVE_H

#include <string>

namespace vrn7::viewer {

enum class MoveResult {
  kMoved = 0,
  kSourceUnreadable = 1,  // the job file cannot be read
  kTargetIsFolder = 2,    // a folder stands at the chosen path; it is not removed
  kRenameFailed = 3,      // same file system, the rename was refused
  kCopyFailed = 4,        // temporary file not made, or short of space
  kSyncFailed = 5,
  kReplaceFailed = 6,     // the temporary file could not take the target's place
  kSourceKept = 7,        // the job is at the target, but its cache copy could not be removed
};

MoveResult MoveJobFile(const std::string& from, const std::string& to);

// Alert key of a result (kMoved has none).
const char* MoveResultKey(MoveResult r);

}  // namespace vrn7::viewer

#endif
