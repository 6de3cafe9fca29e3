// Finding a running process by name: executable name, argv[0], names past the kernel's 15 characters.
// The names are this test's own: the viewer's name is left to the print-job tests, which must be
// able to see it absent.
#include "process_list.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vrn7::printapi {
namespace {

namespace fs = std::filesystem;

// A sleeping child started from `program` with `argv0`; killed and reaped on destruction.
class Child {
 public:
  Child(const std::string& program, const std::string& argv0) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(program.c_str(), argv0.c_str(), "30", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Wait until the exec has replaced the forked image.
    for (int i = 0; i < 200; ++i) {
      std::error_code ec;
      if (fs::read_symlink("/proc/" + std::to_string(pid_) + "/exe", ec) == fs::path(program)) break;
      ::usleep(5000);
    }
  }
  ~Child() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

TEST(ProcessList, FindsByExecutableOrArgv0) {
  fs::path dir = fs::temp_directory_path() / ("vrn7-proc-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string sleepBin = fs::exists("/usr/bin/sleep") ? "/usr/bin/sleep" : "/bin/sleep";
  struct Case {
    const char* what;
    const char* exeName;  // copy of sleep under this name, or null to run sleep itself
    const char* argv0;
    const char* lookFor;
    bool found;
  };
  const Case cases[] = {
      {"argv[0] only", nullptr, "VRN7ProcA", "VRN7ProcA", true},
      {"executable name only", "VRN7ProcB", "sleep", "VRN7ProcB", true},
      {"name longer than the kernel's 15", "VRN7ProcLongerThanFifteen", "x", "VRN7ProcLongerThanFifteen", true},
      {"argv[0] with a folder", nullptr, "/opt/x/VRN7ProcC", "VRN7ProcC", true},
      {"prefix is not a match", nullptr, "VRN7ProcDX", "VRN7ProcD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string program = sleepBin;
    if (c.exeName) {
      program = (dir / c.exeName).string();
      fs::copy_file(sleepBin, program, fs::copy_options::overwrite_existing);
      ::chmod(program.c_str(), 0755);
    }
    Child child(program, c.argv0);
    int pid = GetProcessID(c.lookFor);
    if (c.found) {
      EXPECT_EQ(pid, child.pid());
    } else {
      EXPECT_EQ(pid, -1);
    }
  }
  fs::remove_all(dir);
}

TEST(ProcessList, EmptyNameIsNeverFound) { EXPECT_EQ(GetProcessID(""), -1); }

}  // namespace
}  // namespace vrn7::printapi
