#include "pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace vrn7::cli {
namespace {

// The handler may only unlink names it finds complete: a slot is filled before it is marked in
// use and cleared after it is marked free.
constexpr int kSlots = 4;
constexpr std::size_t kPathMax = 4096;
char gPaths[kSlots][kPathMax];
std::atomic<bool> gUsed[kSlots];

extern "C" void removePending(int sig) {
  for (int i = 0; i < kSlots; ++i)
    if (gUsed[i].load()) ::unlink(gPaths[i]);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void installHandlers() {
  static const bool installed = [] {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
      struct sigaction sa {};
      sa.sa_handler = removePending;
      sigemptyset(&sa.sa_mask);
      struct sigaction old {};
      // A signal the caller ignores stays ignored.
      if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      ::sigaction(sig, &sa, nullptr);
    }
    return true;
  }();
  (void)installed;
}

// Holds back the handled signals while a temporary file and its slot change together, so a
// signal never finds the file made but not yet marked (or unmarked but not yet removed).
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&held, sig);
    ::pthread_sigmask(SIG_BLOCK, &held, &old_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

int takeSlot(const std::string& path) {
  if (path.size() >= kPathMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (gUsed[i].load()) continue;
    std::memcpy(gPaths[i], path.c_str(), path.size() + 1);
    gUsed[i].store(true);
    return i;
  }
  return -1;
}

}  // namespace

PendingFile::~PendingFile() { discard(); }

bool PendingFile::create(const std::string& target, std::string& why) {
  discard();
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    why = "cannot write " + target + ": it is a folder";
    return false;
  }
  std::string temp = target + ".XXXXXX";
  installHandlers();
  int fd = -1;
  {
    SignalsHeld held;
    fd = ::mkstemp(temp.data());
    if (fd < 0) {
      why = "cannot write " + target + ": " + std::strerror(errno);
      return false;
    }
    target_ = target;
    temp_ = temp;
    slot_ = takeSlot(temp_);
  }
  // mkstemp makes the file private; give it the mode a plain create would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const bool moded = ::fchmod(fd, 0666 & ~mask) == 0;
  const int err = errno;
  ::close(fd);
  if (!moded || slot_ < 0) {
    why = "cannot write " + target + ": " + (moded ? "its name is too long" : std::strerror(err));
    discard();
    return false;
  }
  return true;
}

bool PendingFile::commit(std::string& why) {
  if (temp_.empty()) {
    why = "cannot write " + target_ + ": nothing was written";
    return false;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    why = "cannot write " + target_ + ": " + std::strerror(errno);
    discard();
    return false;
  }
  if (slot_ >= 0) gUsed[slot_].store(false);
  slot_ = -1;
  temp_.clear();
  return true;
}

void PendingFile::discard() {
  SignalsHeld held;
  if (slot_ >= 0) gUsed[slot_].store(false);
  slot_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace vrn7::cli
