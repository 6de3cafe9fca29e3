// End to end through a private cupsd: the install script sets up the printer queue and the
// file-output queue; jobs go through the print system's own filters and VRN7Filter to a file
// device, whose bytes must be a complete job-data stream.
#include <arpa/inet.h>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "cupsd.h"
#include "sample_pdf.h"
#include "filter_fixture.h"
#include "job_stream.h"
#include "option.h"
#include "print_job.h"
#include "stream_checker.h"

namespace vrn7::filter::testing {
namespace {

using namespace std::chrono_literals;
using vrn7::testsupport::Cupsd;

const fs::path kSamplePng = fs::path(VRN7_FILTER_SOURCE_ROOT) / "tools/sample-image/vrn7_sample.png";
constexpr const char* kQueue = "VRN7";
constexpr const char* kFileQueue = "VRN7_FileOutput";

using vrn7::testsupport::RunShell;
using vrn7::testsupport::SmallPdf;

std::uint16_t Copies(const vrn7::test::StreamInfo& info) {
  auto c = info.find(img::SVCMD_PRINTNUM);
  return c.empty() || c[0]->payload.size() < 2 ? 0 : static_cast<std::uint16_t>(c[0]->payload[0] << 8 | c[0]->payload[1]);
}

bool PrintsWhite(const vrn7::test::StreamInfo& info) {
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

class FilterThroughCupsd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    // The filter runs as the print system's account: it writes job files and deletes band files.
    ::chmod(root_.cacheFolder().c_str(), 0777);
    std::string why;
    cupsd_ = Cupsd::start({}, &why);
    ASSERT_TRUE(cupsd_) << why;
    const fs::path d = cupsd_->dir();
    auto [rc, out] = RunShell("'" + std::string(VRN7_INSTALL_SCRIPT) + "' --filter-dir '" + (d / "filter").string() +
                           "' --ppd-dir '" + (d / "model").string() + "' --server " + cupsd_->server() +
                           " --device 'file://" + cupsd_->outputFile(kQueue).string() +
                           "' --option PageSize=7x8 --option SvResolution=600dpi --option SvInk=ColorOnly '" +
                           VRN7_BUILD_DIR + "'");
    ASSERT_EQ(rc, 0) << out << cupsd_->errorLog();
  }

  // Submits with lp; the job id.
  int Lp(const std::string& args) {
    auto [rc, out] = RunShell("lp -h " + cupsd_->server() + " " + args);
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
    fs::remove(cupsd_->outputFile(kQueue));
    int id = Lp(lpArgs);
    EXPECT_GT(id, 0);
    EXPECT_EQ(WaitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
    return ReadBytes(cupsd_->outputFile(kQueue));
  }

  FilterRoot root_;
  std::unique_ptr<Cupsd> cupsd_;
};

TEST_F(FilterThroughCupsd, PngAndPdfBecomeCompleteJobs) {
  struct Case {
    const char* what;
    std::string lpArgs;
    int copies;
  };
  fs::path pdf = root_.root() / "square.pdf";
  {
    std::ofstream(pdf, std::ios::binary) << SmallPdf();
  }
  ::chmod(pdf.c_str(), 0644);
  const Case cases[] = {
      {"PNG", std::string("-d ") + kQueue + " '" + kSamplePng.string() + "'", 1},
      {"PNG, three copies", std::string("-d ") + kQueue + " -n 3 '" + kSamplePng.string() + "'", 3},
      {"PDF through the system's filters", std::string("-d ") + kQueue + " '" + pdf.string() + "'", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = PrintAndCapture(c.lpArgs);
    auto info = vrn7::test::checkStream(bytes);
    EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "no bytes" : info.errors[0]) << "\n" << cupsd_->errorLog();
    EXPECT_EQ(Copies(info), c.copies);
    EXPECT_FALSE(PrintsWhite(info));  // the queue's default ink set: colour only
    EXPECT_GT(info.blockCount, 0);
  }
}

TEST_F(FilterThroughCupsd, ReadyJobDataPassesThroughUntouched) {
  // A finished job of our own making, sent raw and as the library and the viewer send job files.
  auto job = PrintAndCapture(std::string("-d ") + kQueue + " '" + kSamplePng.string() + "'");
  ASSERT_TRUE(vrn7::test::isValidStream(job));
  fs::path file = root_.root() / "ready.svq7";
  WriteFile(file, job);
  ::chmod(file.c_str(), 0644);
  // A job without filters never reaches a file device; a printer on the job port gets it.
  PortCapture printer;
  ASSERT_TRUE(printer.ok());
  std::string why;
  ASSERT_TRUE(cupsd_->addQueue("VRN7Net", (cupsd_->dir() / "model/VRN7.ppd").string(), printer.uri(), &why)) << why;

  int raw = Lp("-d VRN7Net -o raw '" + file.string() + "'");
  ASSERT_GT(raw, 0);
  EXPECT_EQ(printer.next(), job) << cupsd_->errorLog();
  EXPECT_EQ(WaitJob(raw), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();

  // As the library and the viewer send job files.
  int id = cupsCreateJob(CUPS_HTTP_DEFAULT, "VRN7Net", "ready", 0, nullptr);
  ASSERT_GT(id, 0) << cupsLastErrorString();
  ASSERT_EQ(cupsStartDocument(CUPS_HTTP_DEFAULT, "VRN7Net", id, nullptr, "application/octet-stream", 1),
            HTTP_STATUS_CONTINUE);
  ASSERT_EQ(cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(job.data()), job.size()),
            HTTP_STATUS_CONTINUE);
  ASSERT_EQ(cupsFinishDocument(CUPS_HTTP_DEFAULT, "VRN7Net"), IPP_STATUS_OK) << cupsLastErrorString();
  EXPECT_EQ(printer.next(), job) << cupsd_->errorLog();
  EXPECT_EQ(WaitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
}

TEST_F(FilterThroughCupsd, FileOutputQueueLeavesAJobFileForTheViewer) {
  int id = Lp(std::string("-d ") + kFileQueue + " '" + kSamplePng.string() + "'");
  ASSERT_GT(id, 0);
  EXPECT_EQ(WaitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
  fs::path job = root_.cacheFolder() / (std::to_string(id) + ".svq7");
  EXPECT_EQ(ModeOf(job), 0777u) << cupsd_->errorLog();
  EXPECT_TRUE(vrn7::test::isValidStream(ReadBytes(job)));
}

TEST_F(FilterThroughCupsd, JobsWithoutTheQueueDefaultGateGiveNothing) {
  // The gate stays in the filter: a queue made without the install script's default prints nothing.
  std::string why;
  ASSERT_TRUE(cupsd_->addQueue("Bare", (cupsd_->dir() / "model/VRN7.ppd").string(), "", &why)) << why;
  int id = Lp("-d Bare -o PageSize=7x8 -o SvResolution=600dpi -o SvInk=ColorOnly '" + kSamplePng.string() + "'");
  ASSERT_GT(id, 0);
  EXPECT_EQ(WaitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
  EXPECT_EQ(fs::file_size(cupsd_->outputFile("Bare")), 0u);
}

TEST_F(FilterThroughCupsd, LibraryBandRoadPrintsThroughTheFilter) {
  _VRN7_OPTION o{};
  o.copies = 2;
  o.pageSize = 4;  // 7x8
  o.inkSet = printapi::kInkWhiteColor;
  o.resolution = printapi::kResolution1200;
  o.highlight = 5;
  o.mask = 3;
  o.inkVolume = 10;
  o.minWhite = 3;
  o.choke = 5;
  printapi::SetFieldText(o.jobName, "band road");
  fs::remove(cupsd_->outputFile(kQueue));
  void* h = nullptr;
  ASSERT_EQ(ZDOpenPrinter(&h, kQueue, o), 0);
  constexpr int kWidth = 8400;
  std::vector<unsigned char> rows(static_cast<std::size_t>(kWidth) * 4 * 600);
  for (std::size_t i = 0; i < rows.size(); i += 4) {
    rows[i] = 200;
    rows[i + 1] = 40;
    rows[i + 2] = 40;
    rows[i + 3] = 255;
  }
  for (int first : {0, 600, 3000}) ASSERT_EQ(ZDProcessImage_RGBA(h, {kWidth, 600}, rows.data(), first, 1), 0);
  ASSERT_EQ(ZDClosePrinter(h), 0);

  // The settings job's own raster is not what prints: the band file is, and it is gone after.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  std::vector<unsigned char> bytes;
  while (std::chrono::steady_clock::now() < deadline) {
    bytes = ReadBytes(cupsd_->outputFile(kQueue));
    if (vrn7::test::isValidStream(bytes)) break;
    std::this_thread::sleep_for(200ms);
  }
  auto info = vrn7::test::checkStream(bytes);
  EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "no bytes" : info.errors[0]) << "\n" << cupsd_->errorLog();
  EXPECT_EQ(Copies(info), 2);
  EXPECT_TRUE(PrintsWhite(info));
  for (const auto& e : fs::directory_iterator(root_.cacheFolder()))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

}  // namespace
}  // namespace vrn7::filter::testing
