// Safe move of a job file, also across file systems.
#include "job_move.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "unique_fd.h"

namespace vrn7::viewer {
namespace {

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Copies the open source into the temporary file; false on any short read or write.
bool CopyData(int in, int out) {
  std::vector<char> buf(1 << 20);
  while (true) {
    const ssize_t r = ::read(in, buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    if (r == 0) return true;
    if (!WriteAll(out, buf.data(), static_cast<std::size_t>(r))) return false;
  }
}

void SyncFolder(const std::string& folder) {
  UniqueFd d(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.get() >= 0) ::fsync(d.get());
}

MoveResult CopyAcross(const std::string& from, const std::string& to) {
  UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (in.get() < 0 || ::fstat(in.get(), &st) != 0) return MoveResult::kSourceUnreadable;
  std::string folder = std::filesystem::path(to).parent_path().string();
  if (folder.empty()) folder = ".";
  std::string temp = (std::filesystem::path(folder) / ("." + std::filesystem::path(to).filename().string() +
                                                        ".XXXXXX"))
                         .string();
  UniqueFd out(::mkstemp(temp.data()));
  if (out.get() < 0) return MoveResult::kCopyFailed;
  auto fail = [&](MoveResult r) {
    ::unlink(temp.c_str());
    return r;
  };
  if (!CopyData(in.get(), out.get())) return fail(MoveResult::kCopyFailed);
  ::fchmod(out.get(), st.st_mode & 07777);  // the same mode a rename would have kept
  if (::fsync(out.get()) != 0) return fail(MoveResult::kSyncFailed);
  if (::close(out.release()) != 0) return fail(MoveResult::kSyncFailed);
  if (::rename(temp.c_str(), to.c_str()) != 0) return fail(MoveResult::kReplaceFailed);
  SyncFolder(folder);
  return ::unlink(from.c_str()) == 0 ? MoveResult::kMoved : MoveResult::kSourceKept;
}

}  // namespace

MoveResult MoveJobFile(const std::string& from, const std::string& to) {
  struct stat src {};
  if (::stat(from.c_str(), &src) != 0 || !S_ISREG(src.st_mode)) return MoveResult::kSourceUnreadable;
  struct stat dst {};
  if (::stat(to.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode)) return MoveResult::kTargetIsFolder;
  if (::rename(from.c_str(), to.c_str()) == 0) return MoveResult::kMoved;
  if (errno != EXDEV) return MoveResult::kRenameFailed;
  return CopyAcross(from, to);
}

const char* MoveResultKey(MoveResult r) {
  switch (r) {
    case MoveResult::kMoved:
      return "";
    case MoveResult::kSourceKept:
      return "IDS_ERR_SAVE_KEPT";
    default:
      return "IDS_ERR_SAVE";
  }
}

}  // namespace vrn7::viewer
