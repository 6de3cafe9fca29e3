#include "printer_query.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "printer_api.h"
#include "printer_sim_fixture.h"
#include "status_csv.h"

namespace vrn7::printapi {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string repeat(const char* field, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += field;
  return s;
}

// The simulator's default printer with a few values that show each format's traps.
class PrinterQueryTest : public test::PrinterSimTest {
 protected:
  nlohmann::json simState() const override {
    return {{"status",
             {{"printer_status", 0xA004},
              {"errors_fatal", {0x1234, 0x00AB}},
              {"warnings", {0xFFFF}},
              {"platen_status", 2},
              {"current_job", {{"name", "say \"hi\", ok"}, {"job_id", 42}}},
              {"hostname", "Line \"3\""},
              {"main_firmware_version", {1, 2, 0, 42}},
              {"ink_level_black", 0x32},
              {"firing_adjustment", {{"last_updated_at", 0x12345678}}}}},
            {"log", {{"data", logText()}, {"chunk_size", 7}, {"order", {2, 0, 1, 3, 4, 5, 6, 7, 8}}}}};
  }
  static std::string logText() { return "2026-12-31 power on\n2026-12-31 ready\n2026-12-31 print 1\n"; }

  void SetUp() override {
    test::PrinterSimTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (const char* old = std::getenv("TZ")) oldTz_ = old;
    setenv("TZ", "UTC", 1);
    tzset();
    dir_ = fs::temp_directory_path() / ("vrn7_query_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    fs::remove_all(dir_);
    if (oldTz_.empty())
      unsetenv("TZ");
    else
      setenv("TZ", oldTz_.c_str(), 1);
    tzset();
  }
  std::string p(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
  std::string oldTz_;
};

const std::string kStatusCsv =
    "\"Printer Status\",0000A004\n"
    "\"Platen Status\",00000002\n"
    "\"Fatal Error\",1234,00AB" +
    repeat(",0000", 18) +
    "\n"
    "\"Fatal Error2\"" +
    repeat(",0000", 20) +
    "\n"
    "\"Usal Error\"" +
    repeat(",0000", 20) +
    "\n"
    "\"Wait OK\"" +
    repeat(",0000", 20) +
    "\n"
    "\"Wait OK2\"" +
    repeat(",0000", 20) +
    "\n"
    "\"Warning\",FFFF" +
    repeat(",0000", 19) +
    "\n"
    "\"Current File\",\"say \"\"hi\"\", ok\"\n"
    "\"Current JobID\",0000002A\n";

const char* const kOptionCsv = R"csv("Print Direction",0
"Back Light",5
"Auto Screen Erase Time",2
"Menu TimeOut Setting",1
"Speaker Volume",3
"Temperature",1
"Low Temperature Mode",0
"Auto Cleaning Setting",1
"Auto Cleaning Start Timing",0
"Flushing Interval Setting",10
"Flushing Volume Setting",2
"Auto Job Delete",0
"Rcvng Prnt Setting",1
"Print Button Disable",1
"Menu Lock",0
"DHCP",0
"Host Name","Line ""3"""
"IP Address",192.168.0.10
"Subnet Mask",255.255.255.0
"Default Gateway",192.168.0.1
)csv";

const char* const kMaintCsv = R"csv("Total Print",1234
"Firm Version (Main PCB)",1.02.002A
"Firm Version (Maintenance PCB)",1.02.0003
"Firm Version (LCD)",1.02.0003
"Firm Version (Head)",1.02.0003
"Firm Version (Message data)",1.02.0003
"Firm Version (Font data)",1.02.0003
"Firm Version (Test print data)",1.02.0003
"Remaining Ink (K)",50
"Remaining Ink (Y)",70
"Remaining Ink (C)",60
"Remaining Ink (M)",50
"Remaining Ink (W12)",40
"Remaining Ink (W34)",-
"Auto Cleaning (Start Timing)",7
"Auto Cleaning (Last Date)",01/01/2020 00:00:00
"White Ink Circulation",01/01/2020 00:00:00
"White Ink Refilling",01/01/2020 00:00:00
"Cap/Wiper Cleaning (Last Date)",01/01/2020 00:00:00
"Cap/Wiper Cleaning (Start Timing)",8
"Nozzle Guards Cleaning (Last Date)",01/01/2020 00:00:00
"Nozzle Guards Cleaning (Start Timing)",9
"Replace Wiper Cleaner for Color (Last Date)",01/01/2020 00:00:00
"Replace Wiper Cleaner for Color (Start Timing)",10
"Replace Wiper Cleaner for White (Last Date)",01/01/2020 00:00:00
"Replace Wiper Cleaner for White (Start Timing)",11
"Replace Flushing Foam for Color",12
"Replace Flushing Foam for White",13
"CR Speed Adjustment (Last Date)",01/01/2000 00:00:00
"V-rating's settings (Last Date)",01/01/2000 00:00:00
"Firing Adjustment (Last Date)",04/09/2009 22:51:36
"Platen-rolling adjustment (Last Date)",01/01/2000 00:00:00
"White/Color Alignment (Last Date)",01/01/2000 00:00:00
)csv";

TEST_F(PrinterQueryTest, GoldenCsvsOnBothRoads) {
  sim_->clearRequests();
  ASSERT_EQ(ZDGetStatus("Press", p("s.csv").c_str(), p("o.csv").c_str(), p("m.csv").c_str()), 0);
  EXPECT_EQ(slurp(p("s.csv")), kStatusCsv);
  EXPECT_EQ(slurp(p("o.csv")), kOptionCsv);
  EXPECT_EQ(slurp(p("m.csv")), kMaintCsv);
  EXPECT_EQ(requestsOf("control"), 1u) << "a network queue is asked on the control port";

  // The library's road gives the same record.
  uint8_t lan[kStatusRecordBytes] = {}, usb[kStatusRecordBytes] = {};
  ASSERT_EQ(ZDGetStatusLAN(sim_->address().c_str(), lan, sizeof(lan)), 0);
  ASSERT_EQ(ZDGetStatusUSB("Press", usb, sizeof(usb)), 0);
  EXPECT_EQ(std::vector<uint8_t>(lan, lan + sizeof(lan)), std::vector<uint8_t>(usb, usb + sizeof(usb)));
  ASSERT_EQ(WriteStatFile(p("s2.csv").c_str(), usb, sizeof(usb)), 0);
  ASSERT_EQ(WriteMaintFile(p("m2.csv").c_str(), usb, sizeof(usb)), 0);
  EXPECT_EQ(slurp(p("s2.csv")), kStatusCsv);
  EXPECT_EQ(slurp(p("m2.csv")), kMaintCsv);

  // No paths: the status is read, nothing is written.
  sim_->clearRequests();
  EXPECT_EQ(ZDGetStatus("Press", nullptr, "", nullptr), 0);
  EXPECT_EQ(requestsOf("control"), 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 5);
}

TEST_F(PrinterQueryTest, StatusFailuresByRoad) {
  EXPECT_EQ(ZDGetStatus("Bench", p("s.csv").c_str(), nullptr, nullptr), kStatusNotRead) << "no USB device";
  EXPECT_EQ(ZDGetStatus(nullptr, p("s.csv").c_str(), nullptr, nullptr), kStatusNotOpened);
  EXPECT_EQ(ZDGetStatus("Press", (dir_ / "none/s.csv").c_str(), nullptr, nullptr), kStatusCsvFailed);
  EXPECT_EQ(ZDGetStatus("Press", nullptr, (dir_ / "none/o.csv").c_str(), nullptr), kOptionCsvFailed);
  EXPECT_EQ(ZDGetStatus("Press", nullptr, nullptr, (dir_ / "none/m.csv").c_str()), kMaintCsvFailed);
  EXPECT_FALSE(fs::exists(p("s.csv")));

  struct Case {
    const char* what;
    vrn7sim::Faults faults;
    nlohmann::json sizes;
    int expected;
  };
  vrn7sim::Faults result;
  result.result_code = 3;
  vrn7sim::Faults silent;
  silent.silent = true;
  vrn7sim::Faults split;
  split.segment_bytes = 100;
  split.segment_gap_ms = 50;
  const std::vector<Case> cases = {
      {"in pieces", split, nlohmann::json::object(), 0},
      {"printer's error", result, nlohmann::json::object(), kStatusBadReply},
      {"short record", {}, {{"realtime_ex", 500}}, kStatusBadReply},
      {"no reply", silent, nlohmann::json::object(), kStatusBadReply},
  };
  uint8_t record[kStatusRecordBytes];
  const ControlTimings quick{std::chrono::milliseconds(1000), std::chrono::milliseconds(100), 6};
  for (const Case& c : cases) {
    sim_->setFaults(c.faults);
    sim_->withState([&](nlohmann::json& s) { s["status_sizes"] = c.sizes; });
    EXPECT_EQ(ZDGetStatusLAN(sim_->address().c_str(), record, sizeof(record), quick), c.expected) << c.what;
  }
  sim_->setFaults({});
  std::string why;
  auto gone = vrn7sim::startOnLoopback({}, &why);
  ASSERT_TRUE(gone) << why;
  const std::string address = gone->address();
  gone.reset();
  EXPECT_EQ(ZDGetStatusLAN(address.c_str(), record, sizeof(record), quick), kStatusNoConnection);
}

TEST_F(PrinterQueryTest, IdentifierFiles) {
  ASSERT_EQ(ZDGetNumber("Press", p("code").c_str(), p("serial").c_str(), p("mac").c_str()), 0);
  EXPECT_EQ(slurp(p("code")), "123456789012345678");
  EXPECT_EQ(slurp(p("serial")), "VRN7S0000001");
  EXPECT_EQ(slurp(p("mac")), "02:00:00:12:34:56");
  EXPECT_EQ(ZDGetNumber("Press", nullptr, p("serial2").c_str(), ""), 0);
  EXPECT_EQ(slurp(p("serial2")), "VRN7S0000001");
  EXPECT_EQ(ZDGetNumber(nullptr, p("c").c_str(), nullptr, nullptr), kNumberNotOpened);
  EXPECT_EQ(ZDGetNumber("Bench", p("c").c_str(), nullptr, nullptr), kNumberNotRead);
  EXPECT_EQ(ZDGetNumber("Press", (dir_ / "x/c").c_str(), nullptr, nullptr), kCodeFileFailed);
  EXPECT_EQ(ZDGetNumber("Press", nullptr, (dir_ / "x/s").c_str(), nullptr), kSerialFileFailed);
  EXPECT_EQ(ZDGetNumber("Press", nullptr, nullptr, (dir_ / "x/m").c_str()), kMacFileFailed);
  EXPECT_FALSE(fs::exists(p("c")));
}

TEST_F(PrinterQueryTest, LogChunksAreAppendedInOrder) {
  ASSERT_EQ(ZDGetLog("Press", p("printer.log").c_str()), 0);
  EXPECT_EQ(slurp(p("printer.log")), logText()) << "chunks sent out of order";
  EXPECT_EQ(ZDGetLog(nullptr, p("x.log").c_str()), kLogNotOpened);
  EXPECT_EQ(ZDGetLog("Press", (dir_ / "none/x.log").c_str()), kLogOutputFailed);
  EXPECT_EQ(ZDGetLog("Press", "/dev/full"), kLogOutputFailed);
  EXPECT_EQ(ZDGetLog("Bench", p("usb.log").c_str()), kLogFetchFailed);

  // A binary dump served from a file, in many chunks.
  std::string dump;
  for (int i = 0; i < 5000; ++i) dump += static_cast<char>(i * 7);
  std::ofstream(p("dump.bin"), std::ios::binary) << dump;
  sim_->withState([&](nlohmann::json& s) { s["log"] = {{"file", p("dump.bin")}, {"chunk_size", 512}}; });
  ASSERT_EQ(ZDGetLog("Press", p("dump.log").c_str()), 0);
  EXPECT_EQ(slurp(p("dump.log")), dump);
}

}  // namespace
}  // namespace vrn7::printapi
