// Another local user for the tests: a child process switched to the system account "nobody" does
// what such a user could do in a shared folder. Only a suite run as root can switch.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace vrn7::test {

// Empty when the tests can act as "nobody"; else why not (the caller skips with it).
inline std::string whyNoOtherUser() {
  if (::geteuid() != 0) return "acting as another user needs root (the suite runs as root in CI)";
  if (!::getpwnam("nobody")) return "no account \"nobody\" on this machine";
  return {};
}

inline uid_t nobodyUid() {
  const passwd* pw = ::getpwnam("nobody");
  return pw ? pw->pw_uid : static_cast<uid_t>(-1);
}

// Runs `act` as "nobody" in a child process; true when the child could switch and `act` returned
// true. The child only makes system calls on paths, nothing of the parent's state.
inline bool asNobody(const std::function<bool()>& act) {
  const passwd* pw = ::getpwnam("nobody");
  if (!pw) return false;
  const uid_t uid = pw->pw_uid;
  const gid_t gid = pw->pw_gid;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::umask(022);
    const bool switched = ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
    ::_exit(switched && act() ? 0 : 1);
  }
  int status = 0;
  pid_t done = -1;
  do {
    done = ::waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  return done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vrn7::test
