// The send button against a private print server: the queue of the model is found among queues
// that are never offered, the job reaches the printer's port as one raw job with the file-name
// command behind the job name (byte for byte, also when chunks cut the job-name command), under
// the file's name as title; a queue that refuses jobs gives an alert with the code.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "cups_print_system.h"
#include "cupsd.h"
#include "fake_services.h"
#include "fake_strings.h"
#include "job_send.h"
#include "port_capture.h"
#include "sample_stream.h"
#include "stream_checker.h"
#include "temp_root.h"

namespace vrn7::viewer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Cupsd;

constexpr std::size_t kBlock = 2048;

std::vector<std::uint8_t> readAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

void writeAll(const fs::path& p, const std::vector<std::uint8_t>& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
}

// The source-file-name command as the printer reads it.
std::vector<std::uint8_t> fileNameCommand(const std::string& name) {
  std::vector<std::uint8_t> c((8 + name.size() + 3) / 4 * 4, 0);
  const std::uint8_t head[8] = {'#', '#', 0x00, 0x21, 0, 0, 0, static_cast<std::uint8_t>(name.size())};
  std::copy(std::begin(head), std::end(head), c.begin());
  std::copy(name.begin(), name.end(), c.begin() + 8);
  return c;
}

// The job with the command right behind the job-name command, as long as the job, followed by the
// bytes pushed out past its end with zeros up to the next block edge and one more zero block (none
// when only zeros were pushed out of a job that ends on a block edge).
std::vector<std::uint8_t> expected(const std::vector<std::uint8_t>& job, std::size_t at,
                                   const std::vector<std::uint8_t>& command) {
  std::vector<std::uint8_t> out(job.begin(), job.begin() + static_cast<long>(at));
  out.insert(out.end(), command.begin(), command.end());
  out.insert(out.end(), job.begin() + static_cast<long>(at), job.end());
  std::vector<std::uint8_t> pushed(out.begin() + static_cast<long>(job.size()), out.end());
  out.resize(job.size());
  const std::size_t pad = (kBlock - job.size() % kBlock) % kBlock;
  const bool carried = std::any_of(pushed.begin(), pushed.end(), [](std::uint8_t b) { return b != 0; });
  if (!carried && pad == 0) return out;
  std::vector<std::uint8_t> closing(carried && pad <= pushed.size() ? pad + 2 * kBlock : pad + kBlock, 0);
  if (carried) std::copy(pushed.begin(), pushed.end(), closing.begin());
  out.insert(out.end(), closing.begin(), closing.end());
  return out;
}

class NoPanelWindow : public SendWindow {
 public:
  ButtonState button;
  int panels = 0;
  bool isOpen() const override { return true; }
  ButtonState& sendButton() override { return button; }
  void showSendButton() override {}
  void runPrinterPanel(const PrnSource&, std::function<void(PanelAnswer)>) override { ++panels; }
};

class SendThroughCupsd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Cupsd::installed()) GTEST_SKIP() << "cupsd is not installed";
    std::string why;
    cupsd_ = Cupsd::start({}, &why);
    ASSERT_TRUE(cupsd_) << why;
    ASSERT_TRUE(printer_.ok());
    // Raw queues as the driver's description makes them: the job data passes unfiltered to the
    // backend. The printer of the model is reached by the socket backend on its job port.
    for (const char* q : {"VRN7_FileOutput", "Other", "VRN7"}) {
      const std::string ppd = cupsd_->writePpd(q, "-", "", "application/octet-stream");
      std::string text = readText(ppd);
      if (std::string(q) != "Other") replace(text, std::string("\"Test ") + q + "\"", "\"Quarnel VRN-7\"");
      std::ofstream(ppd) << text;
      ASSERT_TRUE(cupsd_->addQueue(q, ppd, std::string(q) == "VRN7" ? printer_.uri() : "", &why)) << why;
    }
  }

  static std::string readText(const std::string& p) {
    const auto b = readAll(p);
    return {b.begin(), b.end()};
  }
  static void replace(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
  }

  // Title and state of the queue's jobs once there are some and all have ended (or after 20 s);
  // none: what there is now.
  std::vector<std::pair<std::string, ipp_jstate_t>> waitJobs(const char* queue, bool some = true) {
    std::vector<std::pair<std::string, ipp_jstate_t>> out;
    for (const auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
      cups_job_t* jobs = nullptr;
      const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
      out.clear();
      bool done = n > 0 || !some;
      for (int i = 0; i < n; ++i) {
        out.emplace_back(jobs[i].title, jobs[i].state);
        done = done && jobs[i].state >= IPP_JSTATE_CANCELED;
      }
      cupsFreeJobs(n, jobs);
      if (done) break;
      std::this_thread::sleep_for(100ms);
    }
    return out;
  }

  std::unique_ptr<JobSend> sender(std::size_t chunkBytes) {
    submitter_ = std::make_unique<CupsJobSubmitter>(chunkBytes);
    return std::make_unique<JobSend>(SendServices{strings_, alerts_, main_, zd_, *submitter_});
  }

  ::vrn7::test::TempRoot root_;
  testsupport::PortCapture printer_;
  std::unique_ptr<Cupsd> cupsd_;
  test::FakeStrings strings_;
  ui::testing::FakeAlerts alerts_;
  ui::testing::FakeMainQueue main_;
  ui::CupsPrintSystem ps_;
  ui::testing::FakeResources resources_;
  ui::ZdPrinter zd_{ps_, resources_};
  std::unique_ptr<CupsJobSubmitter> submitter_;
};

TEST_F(SendThroughCupsd, DeviceGetsTheJobWithTheFileNameCommandByteForByte) {
  const std::vector<std::uint8_t> job = ::vrn7::test::encodeSamplePage({});
  const auto info = ::vrn7::test::checkStream(job);
  ASSERT_TRUE(info.ok());
  const auto names = info.find(0x0022);
  ASSERT_EQ(names.size(), 1u);
  const std::size_t nameAt = names[0]->offset, at = nameAt + 8 + (names[0]->length + 3) / 4 * 4;
  const std::string fileName = "front print.svq7";
  const auto command = fileNameCommand(fileName);

  struct Case {
    const char* what;
    std::size_t jobLength;  // the sample job cut to this length
    std::size_t chunk;
  } cases[] = {
      // The sample ends on a block edge in zeros: the device gets exactly as many bytes.
      {"1 MiB chunks", job.size(), 0},
      {"a chunk ends inside the job-name command's header", job.size(), nameAt + 4},
      {"a chunk ends inside its payload", job.size(), at - 2},
      {"a chunk ends where the command goes", job.size(), at},
      {"chunks shorter than the inserted command", job.size(), 7},
      // Cut off its zero trailer: what was pushed out comes after it, then zeros to a block edge.
      {"no trailer, chunk ends inside the job name", job.size() - info.trailerSize, nameAt + 6},
  };
  ASSERT_EQ(job.size() % kBlock, 0u);
  ASSERT_GE(info.trailerSize, command.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> sent(job.begin(), job.begin() + static_cast<long>(c.jobLength));
    const fs::path file = root_.root() / fileName;
    writeAll(file, sent);
    cupsCancelJob2(CUPS_HTTP_DEFAULT, "VRN7", CUPS_JOBID_ALL, 1);  // the jobs of the case before
    auto window = std::make_shared<NoPanelWindow>();
    sender(c.chunk)->pushSend(file.string(), window);
    EXPECT_EQ(window->panels, 0) << "one printer of the model: sent at once";
    EXPECT_TRUE(alerts_.shown.empty()) << (alerts_.shown.empty() ? "" : alerts_.shown[0].alert.informative);
    const std::vector<std::uint8_t> got = printer_.next(20000);
    const auto jobs = waitJobs("VRN7");
    ASSERT_EQ(jobs.size(), 1u) << cupsd_->errorLog();
    EXPECT_EQ(jobs[0].first, fileName);
    EXPECT_EQ(jobs[0].second, IPP_JSTATE_COMPLETED) << cupsd_->errorLog();
    const auto want = expected(sent, at, command);
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
    if (c.jobLength == job.size()) {
      EXPECT_EQ(got.size(), job.size());
      // As the printer reads it: the file's name in the command right behind the job name.
      const auto read = ::vrn7::test::checkStream(got);
      const auto& cmds = read.commands;
      auto name = std::find_if(cmds.begin(), cmds.end(), [](const auto& cmd) { return cmd.code == 0x0022; });
      ASSERT_LT(name + 1, cmds.end());
      EXPECT_EQ(name[1].code, 0x0021);
      EXPECT_EQ(std::string(name[1].payload.begin(), name[1].payload.end()), fileName);
    }
    alerts_.shown.clear();
  }
  EXPECT_TRUE(waitJobs("VRN7_FileOutput", false).empty());
  EXPECT_TRUE(waitJobs("Other", false).empty());
}

TEST_F(SendThroughCupsd, JobWithoutJobNameGoesUnchanged) {
  // No job name to put the command behind: nothing is added, not even after a stream that does
  // not end on a block edge.
  std::vector<std::uint8_t> job = ::vrn7::test::encodeSamplePage({});
  const auto info = ::vrn7::test::checkStream(job);
  const auto names = info.find(0x0022);
  ASSERT_EQ(names.size(), 1u);
  job[names[0]->offset + 3] = 0xFE;  // another command
  job.resize(job.size() - info.trailerSize);
  ASSERT_NE(job.size() % kBlock, 0u);
  const fs::path file = root_.root() / "nameless.svq7";
  writeAll(file, job);
  sender(64)->pushSend(file.string(), std::make_shared<NoPanelWindow>());
  EXPECT_TRUE(alerts_.shown.empty());
  EXPECT_TRUE(printer_.next(20000) == job);
}

TEST_F(SendThroughCupsd, RefusedJobGivesAnAlertWithItsCode) {
  const fs::path file = root_.root() / "refused.svq7";
  const auto job = ::vrn7::test::encodeSamplePage({});
  writeAll(file, job);
  std::string why;
  ASSERT_TRUE(cupsd_->setAccepting("VRN7", false, &why)) << why;
  auto window = std::make_shared<NoPanelWindow>();
  sender(0)->pushSend(file.string(), window);
  ASSERT_EQ(alerts_.shown.size(), 1u);
  EXPECT_EQ(alerts_.shown[0].alert.message, "T(IDS_ERR_SEND)");
  EXPECT_EQ(alerts_.shown[0].alert.informative, "Error code : -1");
  EXPECT_TRUE(printer_.next(500).empty());
}

}  // namespace
}  // namespace vrn7::viewer
