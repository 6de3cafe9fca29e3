// An output file that appears under its name only when it is complete: it is written beside the
// target under a temporary name and renamed at the end. Until then a failure or the destructor
// take the temporary file away, and so do SIGTERM, SIGINT and SIGHUP when the program handles
// them through removePendingFilesOnSignals (the tools do; the library never changes a calling
// program's signals, but its files are removed where it runs inside a tool). The inputs
// of a tool are never opened for writing, so an output that names an input is safe: the input is
// replaced only by the complete result.
#ifndef VRN7_BASE_PENDING_FILE_H
#define VRN7_BASE_PENDING_FILE_H

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <system_error>
#include <filesystem>

#include "result.h"
#include "unique_fd.h"

namespace vrn7 {
namespace pending_detail {

// The handler may only unlink names it finds complete: a slot is filled before it is marked in
// use and cleared after it is marked free.
inline constexpr int kSlots = 8;
inline constexpr std::size_t kPathMax = 4096;
inline constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
inline char gPaths[kSlots][kPathMax];
inline std::atomic<bool> gUsed[kSlots];
inline struct sigaction gPrevious[3];

inline void removePending(int sig) {
  for (int i = 0; i < kSlots; ++i)
    if (gUsed[i].load()) ::unlink(gPaths[i]);
  // Then whatever the program had before: its own handler, or the default ending.
  for (int k = 0; k < 3; ++k) {
    if (kSignals[k] != sig) continue;
    const struct sigaction& old = gPrevious[k];
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
      old.sa_handler(sig);
      return;
    }
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Holds back the handled signals while a temporary file and its slot change together, so a
// signal never finds the file made but not yet marked (or unmarked but not yet removed).
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kSignals) sigaddset(&held, sig);
    ::pthread_sigmask(SIG_BLOCK, &held, &old_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

inline int takeSlot(const std::string& path) {
  if (path.size() >= kPathMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (gUsed[i].load()) continue;
    std::memcpy(gPaths[i], path.c_str(), path.size() + 1);
    gUsed[i].store(true);
    return i;
  }
  return -1;
}

}  // namespace pending_detail

// Makes SIGTERM, SIGINT and SIGHUP remove the pending files of this program before it ends. A
// signal the program ignores stays ignored. Once per program; later calls do nothing.
inline void removePendingFilesOnSignals() {
  static const bool installed = [] {
    using namespace pending_detail;
    for (int k = 0; k < 3; ++k) {
      struct sigaction old {};
      if (::sigaction(kSignals[k], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
      gPrevious[k] = old;
      struct sigaction sa {};
      sa.sa_handler = removePending;
      sigemptyset(&sa.sa_mask);
      ::sigaction(kSignals[k], &sa, nullptr);
    }
    return true;
  }();
  (void)installed;
}

// Whether two paths name the same file, or would once created (same folder, same name).
inline bool sameFile(const char* a, const char* b) {
  struct stat sa {
  }, sb{};
  if (::stat(a, &sa) == 0 && ::stat(b, &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  std::error_code ea, eb;
  const auto ca = std::filesystem::weakly_canonical(a, ea), cb = std::filesystem::weakly_canonical(b, eb);
  return ea || eb ? std::string(a) == b : ca == cb;
}

class PendingFile {
 public:
  // A program's own file installs the signal handler; the library's passes false.
  explicit PendingFile(bool installSignalHandler = true) : handler_(installSignalHandler) {}
  ~PendingFile() { discard(); }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Makes the empty temporary file "<target>.XXXXXX" (mode as a plain create). An error saying
  // "cannot write <target>: <reason>", with an errno value as its code, when the target is a
  // folder or the file cannot be made.
  Status create(const std::string& target) {
    using namespace pending_detail;
    discard();
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      return Error{EISDIR, "cannot write " + target + ": it is a folder"};
    if (handler_) removePendingFilesOnSignals();
    std::string temp = target + ".XXXXXX";
    UniqueFd fd;
    {
      SignalsHeld held;
      fd.reset(::mkostemp(temp.data(), O_CLOEXEC));
      if (!fd) {
        const int err = errno;
        return Error::fromErrno(err, "cannot write " + target);
      }
      target_ = target;
      temp_ = temp;
      slot_ = takeSlot(temp_);
    }
    // mkstemp makes the file private; give it the mode a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const bool moded = ::fchmod(fd.get(), 0666 & ~mask) == 0;
    const int err = errno;
    fd.reset();
    if (!moded || slot_ < 0) {
      discard();
      if (moded) return Error{ENAMETOOLONG, "cannot write " + target + ": its name is too long"};
      return Error::fromErrno(err, "cannot write " + target);
    }
    return {};
  }
  const std::string& tempPath() const { return temp_; }
  const std::string& target() const { return target_; }
  // Renames the temporary file to the target; on an error ("cannot write <target>: <reason>") the
  // temporary file is gone.
  Status commit() {
    if (temp_.empty()) return Error{ENOENT, "cannot write " + target_ + ": nothing was written"};
    pending_detail::SignalsHeld held;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
      const int err = errno;
      Error failed = Error::fromErrno(err, "cannot write " + target_);
      discard();
      return failed;
    }
    if (slot_ >= 0) pending_detail::gUsed[slot_].store(false);
    slot_ = -1;
    temp_.clear();
    return {};
  }
  // Takes the temporary file away now.
  void discard() {
    pending_detail::SignalsHeld held;
    if (slot_ >= 0) pending_detail::gUsed[slot_].store(false);
    slot_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
  }

 private:
  std::string target_, temp_;
  int slot_ = -1;  // in the signal handler's list
  bool handler_;
};

}  // namespace vrn7

#endif
