// A second local user for the viewer's tests: a child process that switches to the system account
// "nobody" and runs a few system calls there. Only root can switch; tests skip otherwise.
#ifndef VRN7_VIEWER_TESTS_SECOND_USER_H
#define VRN7_VIEWER_TESTS_SECOND_USER_H

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace vrn7::viewer::test {

inline bool CanActAsNobody() { return ::getuid() == 0 && ::getpwnam("nobody") != nullptr; }

// Runs work as "nobody" in a child; true when the child switched and work returned true.
inline bool AsNobody(const std::function<bool()>& work) {
  const passwd* pw = ::getpwnam("nobody");
  if (pw == nullptr) return false;
  const uid_t uid = pw->pw_uid;
  const gid_t gid = pw->pw_gid;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(2);
    ::umask(0);
    ::_exit(work() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline uid_t NobodyUid() {
  const passwd* pw = ::getpwnam("nobody");
  return pw ? pw->pw_uid : 0;
}

}  // namespace vrn7::viewer::test

#endif
