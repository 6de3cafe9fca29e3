// Watch of the cache folder over inotify: reports the paths of entries whose attributes changed
// (a writer marks a job complete by its mode) or that were created or moved into the folder.
// Folders are never reported; the caller still checks each path with lstat. The descriptor is
// non-blocking, for the program's event loop.
#ifndef VRN7_VIEWER_CACHE_WATCH_H
#define VRN7_VIEWER_CACHE_WATCH_H

#include <functional>
#include <string>

#include "unique_fd.h"

namespace vrn7::viewer {

class CacheWatch {
 public:
  CacheWatch() = default;
  ~CacheWatch();
  CacheWatch(const CacheWatch&) = delete;
  CacheWatch& operator=(const CacheWatch&) = delete;

  // Starts watching folder; does nothing when already watching. False when the folder cannot be
  // watched (missing, unreadable): the watch stays off.
  bool start(const std::string& folder);
  void stop();
  bool watching() const { return static_cast<bool>(fd_); }
  // For the event loop; -1 while not watching.
  int fd() const { return fd_.get(); }

  // Waits up to timeoutMs for events; true when some are pending.
  bool wait(int timeoutMs) const;
  // Reads every pending event without blocking and hands each reported path to report, once per
  // call, in the order of its first event.
  void readEvents(const std::function<void(const std::string& path)>& report);

 private:
  UniqueFd fd_;
  std::string folder_;  // ends in '/'
};

}  // namespace vrn7::viewer

#endif
