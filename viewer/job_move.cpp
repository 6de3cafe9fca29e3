// Saving a job file as a copy of the user's own.
#include "job_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "job_open.h"
#include "unique_fd.h"

namespace vrn7::viewer {
namespace {

bool writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Copies the whole job from its start into the temporary file; false on any short read or write,
// or when the job is not the size it had when it was opened.
bool copyData(int in, off_t size, int out) {
  std::vector<char> buf(1 << 20);
  off_t at = 0;
  while (true) {
    const ssize_t r = ::pread(in, buf.data(), buf.size(), at);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) return at == size;
    if (!writeAll(out, buf.data(), static_cast<std::size_t>(r))) return false;
    at += r;
  }
}

void syncFolder(const std::string& folder) {
  UniqueFd d(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.get() >= 0) ::fsync(d.get());
}

// The mode a file the user makes gets: read and write for all, less the file-creation mask.
mode_t userFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

MoveResult saveJobFile(int job, const struct stat& st, const std::string& from, const std::string& to) {
  struct stat now {};
  if (job < 0 || ::fstat(job, &now) != 0 || !S_ISREG(now.st_mode)) return MoveResult::kSourceUnreadable;
  struct stat dst {};
  if (::stat(to.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode)) return MoveResult::kTargetIsFolder;
  std::string folder = std::filesystem::path(to).parent_path().string();
  if (folder.empty()) folder = ".";
  std::string temp =
      (std::filesystem::path(folder) / ("." + std::filesystem::path(to).filename().string() + ".XXXXXX")).string();
  UniqueFd out(::mkostemp(temp.data(), O_CLOEXEC));
  if (out.get() < 0) return MoveResult::kCopyFailed;
  auto fail = [&](MoveResult r) {
    ::unlink(temp.c_str());
    return r;
  };
  if (!copyData(job, now.st_size, out.get())) return fail(MoveResult::kCopyFailed);
  if (::fchmod(out.get(), userFileMode()) != 0) return fail(MoveResult::kCopyFailed);
  if (::fsync(out.get()) != 0) return fail(MoveResult::kSyncFailed);
  if (out.close() != 0) return fail(MoveResult::kSyncFailed);
  if (::rename(temp.c_str(), to.c_str()) != 0) return fail(MoveResult::kReplaceFailed);
  syncFolder(folder);
  // Saved over the cache file itself, the name is the copy now and stays.
  if (!namesFile(from, st)) return MoveResult::kMoved;
  return ::unlink(from.c_str()) == 0 ? MoveResult::kMoved : MoveResult::kSourceKept;
}

const char* moveResultKey(MoveResult r) {
  switch (r) {
    case MoveResult::kMoved: return "";
    case MoveResult::kSourceKept: return "IDS_ERR_SAVE_KEPT";
    default: return "IDS_ERR_SAVE";
  }
}

}  // namespace vrn7::viewer
