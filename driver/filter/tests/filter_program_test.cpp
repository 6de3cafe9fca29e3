// The VRN7Filter program as the print system runs it: exit status and SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "filter_fixture.h"
#include "stream_checker.h"

namespace vrn7::filter::testing {
namespace {

using namespace std::chrono_literals;

const std::string kPpd = std::string(VRN7_PPD_DIR) + "/VRN7.ppd";
// filter_run_test.cpp shows that a job without the total sides setting is skipped with status 0
// and no output, so the jobs started here carry it.
const std::string kGate = "com.apple.print.PrintSettings.PMTotalSidesImaged..n.=1";

// pid stays -1 when the pipe or the fork fails, which is why the tests assert that it is above 0
// before they use the rest.
struct Program {
  pid_t pid = -1;
  int in = -1;        // the filter's standard input
  fs::path out, err;  // its standard output and error
};

// Output and error go to files in dir rather than to pipes, so the program cannot block on a full
// pipe while the test is still writing its input.
Program start(const std::vector<std::string>& args, const fs::path& dir) {
  Program p;
  p.out = dir / "stdout";
  p.err = dir / "stderr";
  int fds[2];
  if (::pipe(fds) != 0) return p;
  p.pid = ::fork();
  if (p.pid == 0) {
    ::dup2(fds[0], 0);
    ::close(fds[0]);
    ::close(fds[1]);
    // The cases of one test share the folder, so O_TRUNC is needed to keep an earlier case's
    // output out of the next check.
    int o = ::open(p.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(p.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::setenv("PPD", kPpd.c_str(), 1);
    // execv needs a null pointer after the last argument. If it fails, the child leaves with 127,
    // a status that no case expects.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(VRN7_FILTER_PROGRAM, argv.data());
    ::_exit(127);
  }
  ::close(fds[0]);
  p.in = fds[1];
  return p;
}

// Exit status, or -1 when the program did not end in time (it is killed then).
int wait(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  // With WNOHANG, waitpid gives 0 as long as the child runs, so this polls every 10 ms until the
  // child ends or the deadline passes.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  // A child ended by a signal gives -1 as well, so a crash cannot pass for one of the expected
  // statuses.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string text(const fs::path& p) {
  auto b = readBytes(p);
  return std::string(b.begin(), b.end());
}

TEST(FilterProgram, ExitStatusIsZeroOnlyForAFinishedJob) {
  FilterRoot root;
  const std::string job = "PageSize=7x8 SvResolution=600dpi SvInk=ColorOnly " + kGate;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<unsigned char> input;
    int status;
    bool complete;
  };
  // The platen is 7 inches wide, 4200 pixels at 600 dpi: 4192 fits and is placed, 4208 is 8 too
  // many and is refused.
  const Case cases[] = {
      {"a page", {"VRN7", "5", "u", "t", "1", job}, MakeRaster(rgbHeader(4200, 40, 600)), 0, true},
      {"a narrower raster, placed on the page",
       {"VRN7", "5", "u", "t", "1", job},
       MakeRaster(rgbHeader(4192, 40, 600)),
       0,
       true},
      {"a wider raster (code -1603)",
       {"VRN7", "5", "u", "t", "1", job},
       MakeRaster(rgbHeader(4208, 40, 600)),
       1,
       false},
      {"copies 0 (code -1102)", {"VRN7", "5", "u", "t", "0", job}, {}, 1, false},
      {"wrong argument count", {"VRN7", "5", "u"}, {}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Program p = start(c.args, root.root());
    ASSERT_GT(p.pid, 0);
    // The filter may stop reading early; a broken pipe here is fine.
    signal(SIGPIPE, SIG_IGN);
    (void)!::write(p.in, c.input.data(), c.input.size());
    ::close(p.in);
    EXPECT_EQ(wait(p.pid, 30s), c.status) << text(p.err);
    EXPECT_EQ(vrn7::test::checkStream(readBytes(p.out)).ok(), c.complete);
    if (c.status != 0) {
      EXPECT_NE(text(p.err).find("ERROR: "), std::string::npos) << text(p.err);
    }
  }
}

TEST(FilterProgram, SigtermEndsTheJobCleanly) {
  FilterRoot root;
  ::chmod(root.cacheFolder().c_str(), 0777);
  // A band-file job whose bands never come: the filter waits, then is cancelled.
  Program p = start(
      {"VRN7_FileOutput", "9", "u", "t", "1", "PageSize=7x8 SvResolution=600api SvInk=ColorOnly SvJobID=1234 " + kGate},
      root.root());
  ASSERT_GT(p.pid, 0);
  ::close(p.in);
  // The pause lets the program reach its wait for bands; a SIGTERM that came before it was handled
  // would kill it, and wait would give -1.
  std::this_thread::sleep_for(500ms);
  ASSERT_EQ(::kill(p.pid, SIGTERM), 0);
  EXPECT_EQ(wait(p.pid, 3s), 0) << text(p.err);
  EXPECT_NE(text(p.err).find("DEBUG: job cancelled"), std::string::npos) << text(p.err);
  EXPECT_FALSE(fs::exists(root.cacheFolder() / "9.svq7"));
}

}  // namespace
}  // namespace vrn7::filter::testing
