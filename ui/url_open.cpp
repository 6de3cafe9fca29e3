/*
 * Starts xdg-open on a URL without waiting for it; true means that the process was spawned, not
 * that a page opened.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "services.h"

extern char** environ;

namespace vrn7::ui {

bool XdgOpener::open(const std::string& url) {
  // xdg-open would read a leading '-' as an option.
  if (url.empty() || url[0] == '-') return false;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // The detached thread reaps the child, so no zombie stays behind and the caller is not held up.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace vrn7::ui
