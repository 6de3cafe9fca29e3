// End to end on the file-output road: a PDF printed with lp to the file-output queue of a private
// cupsd (set up by the install script, the real filter) appears in a running viewer (offscreen),
// whose window lists the job's layers. The viewer writes each window that arrives as a screenshot
// under the build folder and prints its path and layers.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "cupsd_jobs.h"

extern char** environ;

namespace vrn7::filter::testing {
namespace {

// The viewer program, offscreen, watching the cache folder of VRN7_ROOT; its standard output
// read line by line.
class RunningViewer {
 public:
  explicit RunningViewer(const fs::path& shots) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "LANG=C.UTF-8", "LANGUAGE="};
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("LANG=", 0) != 0 && v.rfind("LANGUAGE=", 0) != 0)
        env.push_back(v);
    }
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = VRN7_VIEWER_PROGRAM, flag = "--screenshots", dir = shots.string();
    char* argv[] = {program.data(), flag.data(), dir.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }
  ~RunningViewer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

  // The next line it prints; empty when none comes in time or it ended.
  std::string nextLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (const std::size_t nl = pending_.find('\n'); nl != std::string::npos) {
        std::string line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{out_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) return {};
      char buf[4096];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return {};
      pending_.append(buf, static_cast<std::size_t>(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

class FileOutputToViewer : public CupsdJobsTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(startInstalled(root_)); }
  FilterRoot root_;
};

TEST_F(FileOutputToViewer, PrintedPdfOpensInTheRunningViewerWithItsLayers) {
  const fs::path shots = fs::path(VRN7_BUILD_DIR) / "screenshots" / "viewer_cupsd_test";
  fs::remove_all(shots);
  RunningViewer viewer(shots);
  ASSERT_TRUE(viewer.running());
  const fs::path pdf = root_.root() / "square.pdf";
  std::ofstream(pdf, std::ios::binary) << smallPdf();
  ::chmod(pdf.c_str(), 0644);

  struct Case {
    const char* what;
    const char* options;
    const char* layers;
  } cases[] = {
      {"the queue's defaults: colour only", "", "1 CMYK"},
      {"white and colour at 1200 dpi", "-o SvInk=WhiteColor -o SvResolution=1200dpi", "1 W+CMYK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = lp(std::string("-d ") + kFileQueue + " " + c.options + " '" + pdf.string() + "'");
    ASSERT_GT(id, 0);
    // "<screenshot>\tlayers: ..." once the job's window is open.
    const std::string line = viewer.nextLine(60s);
    ASSERT_FALSE(line.empty()) << cupsd_->errorLog();
    const std::string shot = (shots / (std::to_string(id) + ".png")).string();
    EXPECT_EQ(line, shot + "\tlayers: " + c.layers);
    EXPECT_GT(fs::file_size(shot), 1000u);
    EXPECT_EQ(waitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
    // The job stays in the cache folder while its window is open.
    EXPECT_EQ(modeOf(root_.cacheFolder() / (std::to_string(id) + ".svq7")), 0777u);
  }
  EXPECT_TRUE(viewer.running());
}

}  // namespace
}  // namespace vrn7::filter::testing
