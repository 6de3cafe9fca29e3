// Shared by the tests that print through a private cupsd: a shell run, a small PDF, what a
// captured job carries, a printer on the job port, and lp submissions waited on to their end.
#pragma once

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cupsd.h"
#include "sample_pdf.h"
#include "filter_fixture.h"
#include "imglib_stream.h"
#include "port_capture.h"
#include "stream_checker.h"

namespace vrn7::filter::testing {

using namespace std::chrono_literals;

// A shell run and a small PDF, as every print-server test has them.
inline std::pair<int, std::string> shell(const std::string& cmd) { return vrn7::testsupport::runShell(cmd); }
using vrn7::testsupport::smallPdf;

inline std::uint16_t copiesOf(const vrn7::test::StreamInfo& info) {
  auto c = info.find(img::SVCMD_PRINTNUM);
  return c.empty() || c[0]->payload.size() < 2 ? 0
                                               : static_cast<std::uint16_t>(c[0]->payload[0] << 8 | c[0]->payload[1]);
}

inline bool printsWhite(const vrn7::test::StreamInfo& info) {
  for (auto code : {img::SVCMD_W1, img::SVCMD_W2, img::SVCMD_W3, img::SVCMD_W4, img::SVCMD_W4CH_A, img::SVCMD_W4CH_B})
    if (!info.find(code).empty()) return true;
  return false;
}

using vrn7::testsupport::PortCapture;

// A test with a private print server (started by the test's SetUp) and lp submissions to it.
class CupsdJobsTest : public ::testing::Test {
 protected:
  // The server stops before anything the test made is removed.
  void TearDown() override { cupsd_.reset(); }

  // Starts the server with the printer queue kQueue and the file-output queue kFileQueue set up by
  // the install script: the filter and the queue descriptions from a staging install, the driver
  // data from root (VRN7_ROOT), 7x8 colour-only jobs at 600 dpi by default. Skips when cupsd is
  // not installed.
  void startInstalled(const FilterRoot& root) {
    if (!vrn7::testsupport::Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    // The filter runs as the print system's account: it writes job files and deletes band files.
    ::chmod(root.cacheFolder().c_str(), 0777);
    std::string why;
    cupsd_ = vrn7::testsupport::Cupsd::start({}, &why);
    ASSERT_TRUE(cupsd_) << why;
    const fs::path d = cupsd_->dir();
    auto [rc, out] =
        shell("'" + std::string(VRN7_INSTALL_SCRIPT) + "' --root '" + (d / "stage").string() + "' --filter-dir '" +
              (d / "filter").string() + "' --ppd-dir '" + (d / "model").string() + "' --server " + cupsd_->server() +
              " --device 'file://" + cupsd_->outputFile(kQueue).string() +
              "' --option PageSize=7x8 --option SvResolution=600dpi --option SvInk=ColorOnly '" + VRN7_BUILD_DIR + "'");
    ASSERT_EQ(rc, 0) << out << cupsd_->errorLog();
  }

  // Submits with lp; the job id.
  int lp(const std::string& args) {
    auto [rc, out] = shell("lp -h " + cupsd_->server() + " " + args);
    std::smatch m;
    std::regex id("request id is [^ ]+-([0-9]+)");
    EXPECT_EQ(rc, 0) << out;
    return std::regex_search(out, m, id) ? std::stoi(m[1]) : -1;
  }

  // Waits until the job has ended; its final state.
  ipp_jstate_t waitJob(int id, std::chrono::seconds timeout = 60s) {
    return static_cast<ipp_jstate_t>(vrn7::testsupport::Cupsd::waitJobEnd(id, timeout));
  }

  std::vector<unsigned char> printAndCapture(const std::string& lpArgs) {
    fs::remove(cupsd_->outputFile(queue_));
    int id = lp(lpArgs);
    EXPECT_GT(id, 0);
    EXPECT_EQ(waitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
    return readBytes(cupsd_->outputFile(queue_));
  }

  // A complete job-data stream with its copies, of the queues' default ink set: colour only.
  void expectColourOnlyJob(const std::vector<unsigned char>& bytes, int copies) const {
    auto info = vrn7::test::checkStream(bytes);
    EXPECT_TRUE(info.ok()) << (info.errors.empty() ? "no bytes" : info.errors[0]) << "\n" << cupsd_->errorLog();
    EXPECT_EQ(copiesOf(info), copies);
    EXPECT_FALSE(printsWhite(info));
    EXPECT_GT(info.blockCount, 0);
  }

  // Adds the queue kNetQueue (the installed printer description) on `printer`, writes the job into
  // folder and sends it there raw with lp: the printer must receive it byte for byte. A job
  // without filters never reaches a file device, so the printer listens on the job port.
  void expectRawJobPassesThrough(PortCapture& printer, const std::vector<unsigned char>& job, const fs::path& folder) {
    ASSERT_TRUE(printer.ok());
    std::string why;
    ASSERT_TRUE(cupsd_->addQueue(kNetQueue, (cupsd_->dir() / "model/VRN7.ppd").string(), printer.uri(), &why)) << why;
    const fs::path file = folder / "ready.svq7";
    writeFile(file, job);
    ::chmod(file.c_str(), 0644);
    int id = lp(std::string("-d ") + kNetQueue + " -o raw '" + file.string() + "'");
    ASSERT_GT(id, 0);
    EXPECT_EQ(printer.next(), job) << cupsd_->errorLog();
    EXPECT_EQ(waitJob(id), IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
  }

  static constexpr const char* kQueue = "VRN7";
  static constexpr const char* kFileQueue = "VRN7_FileOutput";
  static constexpr const char* kNetQueue = "VRN7Net";
  std::unique_ptr<vrn7::testsupport::Cupsd> cupsd_;
  std::string queue_ = "VRN7";  // whose file device PrintAndCapture reads
};

}  // namespace vrn7::filter::testing
