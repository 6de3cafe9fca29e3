// The operations layer and the print-system access against a private print server whose queue
// prints to a simulated printer, through the real zdbidi_ functions.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "../../../printapi/tests/printer_sim_fixture.h"
#include "cups_print_system.h"
#include "fake_services.h"
#include "printer_ops.h"

namespace vrn7::wizard {
namespace {

using vrn7sim::WireCommand;

// Gives an empty vector when the file cannot be opened, so a missing job file shows up as empty
// bytes, which the byte-for-byte test rules out first.
std::vector<uint8_t> slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int jobCount(const char* queue) {
  cups_job_t* jobs = nullptr;
  // CUPS_WHICHJOBS_ALL includes finished jobs, so the count does not drop when a job completes,
  // and the 0 asks for the jobs of all users.
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(n, jobs);
  return n;
}

// Joins the real CUPS access and the real library to the simulated printer; strings, alerts, clock
// and the rest of the services remain fakes.
class PrinterOpsSimTest : public printapi::test::PrinterSimTest {
 protected:
  // One block of 440 bytes, zero except for 9 and 4 at offsets 432 and 433, so a V-rating read
  // from another offset gives 0.
  nlohmann::json simState() const override {
    std::vector<uint8_t> heads(440, 0);
    heads[432] = 9;
    heads[433] = 4;
    return {{"eeprom",
             {{"blocks", nlohmann::json::array(
                             {{{"word0", kBlockHeads}, {"word1", 0}, {"word2", heads.size()}, {"data", heads}}})},
              {"corrupt_checksum", false}}}};
  }
  void SetUp() override {
    PrinterSimTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    // Just two jobs are loaded; the missing-job step below depends on "SetPos2" not being among
    // them.
    for (const char* job : {kJobSetPosShirt, "FireColor_1200"})
      resources.files[std::string(job) + ".svq7"] =
          slurp(std::filesystem::path(VRN7_TEST_JOBS_DIR) / (std::string(job) + ".svq7"));
  }
  ui::Services services() {
    return ui::Services{fakes.strings, resources, fakes.alerts, fakes.mainQueue, fakes.timers, fakes.clock, fakes.files,
                        fakes.urls,    fakes.app, cups,         ui::realZdbidi()};
  }
  // Commands of the job protocol with this request code, in the order the simulator got them.
  std::vector<WireCommand> sent(uint16_t code) const {
    std::vector<WireCommand> out;
    for (const auto& r : sim_->requests())
      for (const auto& c : r.commands)
        if (c.code == code) out.push_back(c);
    return out;
  }
  // Null when the queue is not listed, so the tests assert on the result before using it.
  ui::PrinterRef pressPrinter() {
    for (const ui::PrinterRef& p : cups.printers())
      if (p->queue == "vrn7_net") return p;
    return nullptr;
  }

  ui::testing::FakeServices fakes;
  ui::testing::FakeResources resources;
  ui::CupsPrintSystem cups;
};

TEST_F(PrinterOpsSimTest, ListShowsAnsweringQueuesOfTheModelOnly) {
  // Points at the same simulator that answers for the press, so the model alone can keep it off
  // the list.
  add("other_model", cupsd_->writePpd("Other", cupsd_->recordingFilter()), "socket://" + sim_->address() + ":9100");
  const std::string ppd = printapi::test::modelPpd(*cupsd_, "VRN7b");
  add("vrn7_off", ppd, "usb://Quarnel/VRN-746?serial=Q9");
  // Right model, but the queue is stopped.
  admin("cupsdisable vrn7_off");
  add("vrn7_FileOutput", ppd, "");
  SheetState state;
  PrinterOps ops(state, services());
  std::vector<std::string> names;
  for (const ui::PrinterRef& p : ops.getPrinterList()) names.push_back(ops.getPrinterName(p));
  EXPECT_EQ(names, (std::vector<std::string>{"Press", "Bench"}));
  const ui::PrinterRef press = pressPrinter();
  ASSERT_TRUE(press);
  EXPECT_EQ(ops.getPrinterAddress(press), sim_->address());
}

TEST_F(PrinterOpsSimTest, TestJobArrivesAtThePrinterByteForByte) {
  SheetState state;
  state.printer = pressPrinter();
  ASSERT_TRUE(state.printer);
  PrinterOps ops(state, services());
  ASSERT_FALSE(resources.files["SetPos.svq7"].empty());
  EXPECT_EQ(ops.sendCheckPos(false), 0);
  std::vector<uint8_t> got;
  // sendCheckPos can return 0 before the job has reached the printer, so the simulator is polled
  // every 50 ms for up to 30 seconds.
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       got.empty() && std::chrono::steady_clock::now() < end;) {
    const nlohmann::json s = sim_->state();
    if (s.contains("print_jobs") && !s["print_jobs"].empty())
      got = s["print_jobs"][0].get_binary();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(got.size(), resources.files["SetPos.svq7"].size()) << cupsd_->errorLog();
  // Compared as a bool, so a mismatch does not print the whole job.
  EXPECT_TRUE(got == resources.files["SetPos.svq7"]);

  const int before = jobCount("vrn7_net");
  state.posBack = 1;  // paper: "SetPos2", not among the resources here
  EXPECT_EQ(ops.sendCheckPos(false), ui::kErrTestJobMissing);
  EXPECT_EQ(jobCount("vrn7_net"), before) << "no print job for a missing test job";
}

TEST_F(PrinterOpsSimTest, OneOperationPerFamilyReachesThePrinter) {
  SheetState state;
  state.printer = pressPrinter();
  ASSERT_TRUE(state.printer);
  PrinterOps ops(state, services());

  // Adjustment: doubled at 1200 dpi, then as given at 600 dpi.
  EXPECT_EQ(ops.adjustPos(2, -1), 0);
  const auto align = sent(0x3f);
  ASSERT_EQ(align.size(), 2u);
  // Key "1" holds the 1200 dpi pair, doubled from (2, -1) to (4, -2), and "0" the 600 dpi pair as
  // given.
  const nlohmann::json stored = sim_->state()["head"]["white_color_alignment"];
  EXPECT_EQ(stored["1"]["x"], 4);
  EXPECT_EQ(stored["1"]["y"], -2);
  EXPECT_EQ(stored["0"]["x"], 2);
  EXPECT_EQ(stored["0"]["y"], -1);

  // Read: the V-ratings at bytes 432 and 433 of block 0x8016.
  int colour = 0, white = 0;
  EXPECT_EQ(ops.getVRate(colour, white), 0);
  EXPECT_EQ(colour, 9);
  EXPECT_EQ(white, 4);
  const auto load = sent(0x1c);
  ASSERT_EQ(load.size(), 1u);
  ASSERT_GE(load[0].payload.size(), 4u);
  EXPECT_EQ(load[0].payload[2], 0x80);
  EXPECT_EQ(load[0].payload[3], 0x16);

  // Clock: the local wall-clock time of the moment, counted from 2000-01-01.
  const std::uint32_t t = 1767225600;
  const time_t asTime = t;
  tm local{};
  localtime_r(&asTime, &local);
  // tm_gmtoff moves UTC to wall-clock time, and 946684800 is 2000-01-01 in Unix seconds. In a UTC
  // zone the result is 1767225600 - 946684800 = 820540800.
  const std::uint32_t printerSeconds = static_cast<std::uint32_t>(t + local.tm_gmtoff - 946684800);
  EXPECT_EQ(ops.setLocalTime(t), 0);
  const auto clock = sent(0x80);
  ASSERT_EQ(clock.size(), 1u);
  ASSERT_GE(clock[0].payload.size(), 4u);
  // The seconds travel with the high byte first; the first byte is widened to 32 bits so that
  // shifting it by 24 cannot overflow an int.
  EXPECT_EQ((std::uint32_t{clock[0].payload[0]} << 24) | (clock[0].payload[1] << 16) | (clock[0].payload[2] << 8) |
                clock[0].payload[3],
            printerSeconds);

  // Circulation: written, read back in the page's hour * 100 + minute.
  Schedule s;
  s.count = 2;
  // Entries go out in the caller's order but come back sorted by time: 1805 is first in the
  // simulator and second in the schedule read back.
  s.times = {1805, 630};
  s.isLong = {false, true};
  EXPECT_EQ(ops.setCirculationSchedule(s), 0);
  EXPECT_EQ(sent(0x82).size(), 1u);
  EXPECT_EQ(sim_->state()["circulation_schedule"],
            nlohmann::json::parse(R"([{"mode":1,"hour":18,"minute":5},{"mode":2,"hour":6,"minute":30}])"));
  Schedule back;
  EXPECT_EQ(ops.getCirculationSchedule(back), 0);
  EXPECT_EQ(back.count, 2);
  EXPECT_EQ(back.times[0], 630);
  EXPECT_TRUE(back.isLong[0]);
  EXPECT_EQ(back.times[1], 1805);
  EXPECT_FALSE(back.isLong[1]);

  // Log: every chunk in the file.
  const std::string path = ::testing::TempDir() + "sim_" + std::to_string(::getpid()) + ".log";
  int progress = 0;
  // The callback returns true on each call, so the download runs to its end.
  EXPECT_EQ(ops.getLog(path, [&](int) { return ++progress > 0; }), 0);
  EXPECT_EQ(sent(0x23).size(), 1u);
  const std::string log = sim_->state()["log"]["data"];
  const auto file = slurp(path);
  EXPECT_EQ(std::string(file.begin(), file.end()), log);
  EXPECT_GT(progress, 1) << "called once per chunk";
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vrn7::wizard
