// Shared by the tests that print through a private cupsd: a shell run, a small PDF, what a
// captured job carries, a printer on the job port, and lp submissions waited on to their end.
#pragma once

#include <arpa/inet.h>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cupsd.h"
#include "sample_pdf.h"
#include "filter_fixture.h"
#include "imglib_stream.h"
#include "stream_checker.h"

namespace vrn7::filter::testing {

using namespace std::chrono_literals;

// A shell run and a small PDF, as every print-server test has them.
inline std::pair<int, std::string> Shell(const std::string& cmd) { return vrn7::testsupport::RunShell(cmd); }
using vrn7::testsupport::SmallPdf;

inline std::uint16_t Copies(const vrn7::test::StreamInfo& info) {
  auto c = info.find(img::SVCMD_PRINTNUM);
  return c.empty() || c[0]->payload.size() < 2 ? 0 : static_cast<std::uint16_t>(c[0]->payload[0] << 8 | c[0]->payload[1]);
}

inline bool PrintsWhite(const vrn7::test::StreamInfo& info) {
  for (auto code : {img::SVCMD_W1, img::SVCMD_W2, img::SVCMD_W3, img::SVCMD_W4, img::SVCMD_W4CH_A, img::SVCMD_W4CH_B})
    if (!info.find(code).empty()) return true;
  return false;
}

// A printer on the job port, as the print system's socket backend reaches it: takes one
// connection at a time and keeps what arrives until the backend closes it.
class PortCapture {
 public:
  PortCapture() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    const unsigned pid = static_cast<unsigned>(::getpid());
    address_ = "127." + std::to_string(1 + pid % 254) + "." + std::to_string(1 + (pid / 254) % 254) + "." +
               std::to_string(1 + std::random_device{}() % 254);
    ::inet_pton(AF_INET, address_.c_str(), &sa.sin_addr);
    socklen_t len = sizeof sa;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
      return;
    port_ = ntohs(sa.sin_port);
  }
  ~PortCapture() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return port_ > 0; }
  // No status queries: the capture speaks only the job port.
  std::string uri() const { return "socket://" + address_ + ":" + std::to_string(port_) + "/?snmp=false"; }

  // The bytes of the next connection; empty when none came in time.
  std::vector<unsigned char> next(int timeoutMs = 60000) {
    std::vector<unsigned char> out;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return out;
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return out;
    unsigned char buf[65536];
    for (ssize_t n; (n = ::read(c, buf, sizeof buf)) > 0;) out.insert(out.end(), buf, buf + n);
    ::close(c);
    return out;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::string address_;
};

// A test with a private print server (started by the test's SetUp) and lp submissions to it.
class CupsdJobsTest : public ::testing::Test {
 protected:
  // The server stops before anything the test made is removed.
  void TearDown() override { cupsd_.reset(); }

  // Submits with lp; the job id.
  int Lp(const std::string& args) {
    auto [rc, out] = Shell("lp -h " + cupsd_->server() + " " + args);
    std::smatch m;
    std::regex id("request id is [^ ]+-([0-9]+)");
    EXPECT_EQ(rc, 0) << out;
    return std::regex_search(out, m, id) ? std::stoi(m[1]) : -1;
  }

  // Waits until the job has ended; its final state.
  ipp_jstate_t WaitJob(int id, std::chrono::seconds timeout = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      cups_job_t* jobs = nullptr;
      int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
      ipp_jstate_t state = IPP_JSTATE_PENDING;
      for (int i = 0; i < n; ++i)
        if (jobs[i].id == id) state = jobs[i].state;
      cupsFreeJobs(n, jobs);
      if (state >= IPP_JSTATE_STOPPED) return state;
      std::this_thread::sleep_for(100ms);
    }
    return IPP_JSTATE_PENDING;
  }

  std::vector<unsigned char> PrintAndCapture(const std::string& lpArgs) {
    fs::remove(cupsd_->outputFile(queue_));
    int id = Lp(lpArgs);
    EXPECT_GT(id, 0);
    EXPECT_EQ(WaitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
    return ReadBytes(cupsd_->outputFile(queue_));
  }

  // A complete job-data stream with its copies, of the queues' default ink set: colour only.
  void ExpectColourOnlyJob(const std::vector<unsigned char>& bytes, int copies) const {
    auto info = vrn7::test::checkStream(bytes);
    EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "no bytes" : info.errors[0]) << "\n" << cupsd_->errorLog();
    EXPECT_EQ(Copies(info), copies);
    EXPECT_FALSE(PrintsWhite(info));
    EXPECT_GT(info.blockCount, 0);
  }

  // Adds the queue kNetQueue (the installed printer description) on `printer`, writes the job into
  // folder and sends it there raw with lp: the printer must receive it byte for byte. A job
  // without filters never reaches a file device, so the printer listens on the job port.
  void ExpectRawJobPassesThrough(PortCapture& printer, const std::vector<unsigned char>& job, const fs::path& folder) {
    ASSERT_TRUE(printer.ok());
    std::string why;
    ASSERT_TRUE(cupsd_->addQueue(kNetQueue, (cupsd_->dir() / "model/VRN7.ppd").string(), printer.uri(), &why)) << why;
    const fs::path file = folder / "ready.svq7";
    WriteFile(file, job);
    ::chmod(file.c_str(), 0644);
    int id = Lp(std::string("-d ") + kNetQueue + " -o raw '" + file.string() + "'");
    ASSERT_GT(id, 0);
    EXPECT_EQ(printer.next(), job) << cupsd_->errorLog();
    EXPECT_EQ(WaitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
  }

  static constexpr const char* kNetQueue = "VRN7Net";
  std::unique_ptr<vrn7::testsupport::Cupsd> cupsd_;
  std::string queue_ = "VRN7";  // whose file device PrintAndCapture reads
};

}  // namespace vrn7::filter::testing
