#include "cache_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace vrn7::viewer {

namespace {
constexpr std::uint32_t kMask = IN_ATTRIB | IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;
}

CacheWatch::~CacheWatch() { stop(); }

bool CacheWatch::start(const std::string& folder) {
  if (fd_) return true;
  UniqueFd fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!fd || inotify_add_watch(fd.get(), folder.c_str(), kMask) < 0) return false;
  fd_ = std::move(fd);
  folder_ = folder;
  if (folder_.empty() || folder_.back() != '/') folder_ += '/';
  return true;
}

void CacheWatch::stop() { fd_.reset(); }

bool CacheWatch::wait(int timeoutMs) const {
  if (!fd_) return false;
  pollfd p{fd_.get(), POLLIN, 0};
  int r;
  do {
    r = poll(&p, 1, timeoutMs);
  } while (r < 0 && errno == EINTR);
  return r > 0 && (p.revents & POLLIN) != 0;
}

void CacheWatch::readEvents(const std::function<void(const std::string& path)>& report) {
  if (!fd_) return;
  // Several events of one file (create, write, mode) come together; its state is read once it
  // is handled, so each path is reported once per call.
  std::vector<std::string> paths;
  alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
  for (;;) {
    const ssize_t n = read(fd_.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EAGAIN: nothing more pending
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event e;
      std::memcpy(&e, buffer + at, sizeof e);
      const ssize_t next = at + static_cast<ssize_t>(sizeof e + e.len);
      if (next > n) break;  // the kernel writes whole events; never read past what came
      if ((e.mask & IN_ISDIR) == 0 && (e.mask & (IN_ATTRIB | IN_CREATE | IN_MOVED_TO)) != 0 && e.len > 0) {
        const char* name = buffer + at + sizeof e;
        std::string path = folder_ + std::string(name, strnlen(name, e.len));
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
      }
      at = next;
    }
  }
  for (const std::string& p : paths) report(p);
}

}  // namespace vrn7::viewer
