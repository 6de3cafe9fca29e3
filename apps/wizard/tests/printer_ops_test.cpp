/*
 * Runs PrinterOps against a faked device library and print system and checks what reaches them:
 * library calls with their arguments as text, and the bytes of test jobs. A test sets or queues
 * replies, calls an operation on the shared fixture, then compares the result code, the recorded
 * calls and the jobs sent. The fixture and ops share one SheetState, so a test changes the
 * printer, posBack or demo mode between calls. In demo mode the answers are fixed and neither fake
 * is touched.
 */
#include "printer_ops.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fake_services.h"

namespace vrn7::wizard {
namespace {

using ui::testing::FakeServices;
using ui::testing::ZdbidiCall;
using ui::testing::ZdbidiReply;

// Filler 0xEE instead of zero makes a read from a wrong offset show up as a wrong value. Offsets
// must be below size, as they are not checked.
std::vector<uint8_t> blockWith(std::size_t size, std::initializer_list<std::pair<std::size_t, uint8_t>> bytes) {
  std::vector<uint8_t> b(size, 0xEE);
  for (auto [at, v] : bytes) b[at] = v;
  return b;
}

// Gives the state a printer whose queue and display names differ, and loads test jobs whose
// contents tell them apart, since sent jobs are recognised by their bytes.
class PrinterOpsTest : public ::testing::Test {
 protected:
  PrinterOpsTest() {
    auto p = std::make_shared<ui::Printer>();
    p->queue = "vrn7_net";
    p->name = "Press";
    state.printer = p;
    for (const FireRow& r : kFireRows)
      fakes.resources.files[std::string(r.checkJob) + ".svq7"] = {uint8_t(r.resolution), uint8_t(r.head)};
    for (const char* j : {kJobSetPosShirt, kJobSetPosPaper, kJobPlatenFeeding, kJobFeedPattern1})
      fakes.resources.files[std::string(j) + ".svq7"] = std::vector<uint8_t>(j, j + std::strlen(j));
  }
  // Maps the recorded bytes back to a job name by searching the resources; the five characters cut
  // off are ".svq7". Bytes that match no resource are left out, so an unexpected job shows up as a
  // missing name.
  std::vector<std::string> sentJobs() const {
    std::vector<std::string> out;
    for (const auto& s : fakes.printSystem.sent) {
      for (const auto& [name, bytes] : fakes.resources.files)
        if (bytes == s.bytes) out.push_back(name.substr(0, name.size() - 5));
    }
    return out;
  }
  // Called after successes and failures alike: a handle or a library result left behind by an
  // early return would show here.
  void expectClosedAndFreed() {
    EXPECT_EQ(fakes.zdbidi.openHandles(), 0u) << "printer left open";
    EXPECT_EQ(fakes.zdbidi.unfreed(), 0u) << "library result not freed";
    EXPECT_EQ(fakes.zdbidi.misuse(), 0);
  }

  FakeServices fakes;
  SheetState state;
  // Declared last, because it is built from the state and the fakes above it.
  PrinterOps ops{state, fakes.services()};
};

// Every operation: the calls it makes, in order, and the test jobs it sends.
TEST_F(PrinterOpsTest, EveryOperationTranslatesItsArguments) {
  // The calls column lists operations without the opening and closing of the printer, which are
  // checked apart. Arguments are the text the fake records: an EEPROM block appears in decimal, so
  // 32785, 32787 and 32790 are blocks 0x8011, 0x8013 and 0x8016. In the fire rows the value is
  // doubled for rows 0 and 1 (-3 becomes -6) and passed unchanged for row 2.
  struct Case {
    const char* name;
    std::function<int(PrinterOps&)> run;
    std::vector<ZdbidiCall> calls;
    std::vector<std::string> jobs = {};
  };
  // Targets for the operations that return values through references; this test looks at the
  // calls, and the decoding test checks values.
  std::uint32_t u1 = 0, u2 = 0, u3 = 0;
  std::uint8_t u8 = 0;
  std::int8_t i8 = 0;
  int code = 0, c1 = 0, c2 = 0;
  std::string text;
  std::int64_t offset = 0;
  Schedule sched;
  const Case cases[] = {
      {"isOnline", [](PrinterOps& o) { return o.isOnline(); }, {{"is_maintenance_mode_acceptable", ""}}},
      {"isMainVersion", [](PrinterOps& o) { return o.isMainVersion(0); }, {{"fetch_firmware_version", ""}}},
      {"fire reset row 0",
       [](PrinterOps& o) { return o.resetFireAndSendCheckFire(0); },
       {{"reset_color_firing_adjustment", "1"}},
       {"FireColor_1200"}},
      {"fire reset row 1",
       [](PrinterOps& o) { return o.resetFireAndSendCheckFire(1); },
       {{"reset_white_firing_adjustment", "1"}},
       {"FireWhite_1200"}},
      {"fire reset row 2",
       [](PrinterOps& o) { return o.resetFireAndSendCheckFire(2); },
       {{"reset_color_firing_adjustment", "0"}},
       {"FireColor_600"}},
      {"fire row 0 doubled, k last",
       [](PrinterOps& o) { return o.adjustFire(0, -3); },
       {{"update_color_firing_adjustment", "1, 0, 0, 0, -6"}}},
      {"fire row 1 white order k y c m",
       [](PrinterOps& o) { return o.adjustFire(1, 5); },
       {{"update_white_firing_adjustment", "1, 10, 0, 0, 0"}}},
      {"fire row 2 as given",
       [](PrinterOps& o) { return o.adjustFire(2, -3); },
       {{"update_color_firing_adjustment", "0, 0, 0, 0, -3"}}},
      {"position check with reset",
       [](PrinterOps& o) { return o.sendCheckPos(true); },
       {{"reset_white_color_alignment", "1"}, {"reset_white_color_alignment", "0"}},
       {"SetPos"}},
      {"position check on paper",
       [](PrinterOps& o) {
         o.state().posBack = 1;
         return o.sendCheckPos(false);
       },
       {},
       {"SetPos2"}},
      {"position 1200 doubled then 600",
       [](PrinterOps& o) { return o.adjustPos(2, -1); },
       {{"update_white_color_alignment", "1, 4, -2"}, {"update_white_color_alignment", "0, 2, -1"}}},
      {"position x", [&](PrinterOps& o) { return o.getPositionX(i8); }, {{"load_eeprom_block_data", "32787"}}},
      {"get assign", [&](PrinterOps& o) { return o.getAssign(u8); }, {{"fetch_ip_address_configuration", ""}}},
      {"set assign", [](PrinterOps& o) { return o.setAssign(1); }, {{"update_ip_address_configuration", "1"}}},
      {"get hostname",
       [&](PrinterOps& o) {
         // The operation returns an optional text, so the row returns the code from the out
         // parameter instead.
         o.getHostname(code);
         return code;
       },
       {{"fetch_hostname", ""}}},
      {"set hostname", [](PrinterOps& o) { return o.setHostname("press-1"); }, {{"update_hostname", "\"press-1\""}}},
      {"get address", [&](PrinterOps& o) { return o.getAddress(u1, u2, u3); }, {{"load_eeprom_block_data", "32785"}}},
      {"set address, first octet first",
       [](PrinterOps& o) { return o.setAddress(0xC0A80A05, 0xFFFFFF00, 0xC0A80A01); },
       {{"update_ipv4_address", "192.168.10.5/255.255.255.0/192.168.10.1"}}},
      {"head serial",
       [](PrinterOps& o) { return o.setHeadNo("AB123456", 1); },
       {{"update_print_head_serial_number", "1, \"AB123456\""}}},
      {"get v-rating", [&](PrinterOps& o) { return o.getVRate(c1, c2); }, {{"load_eeprom_block_data", "32790"}}},
      {"set v-rating, head first", [](PrinterOps& o) { return o.setVRate(9, 1); }, {{"update_v_rating", "1, 9"}}},
      {"feed reset and check",
       [](PrinterOps& o) { return o.resetFeedAndSendCheckFeed(); },
       {{"reset_carriage_round_trip_misalignment_correction", ""}},
       {"PlatenFeeding"}},
      {"feed pattern 1",
       [](PrinterOps& o) { return o.sendCheckFeedPattern1(); },
       {},
       {"Platen Feed Adjusting Pattern1"}},
      {"feed, reverse first",
       [](PrinterOps& o) { return o.adjustFeed(3, -2); },
       {{"update_carriage_round_trip_misalignment_correction", "-2, 3"}}},
      {"belt and head",
       [](PrinterOps& o) { return o.setBeltAndHead2(1, -2, 3, -4); },
       {{"update_belt_pitch_print_head_length_correction", "1, -2, 3, -4"}}},
      {"set clock", [](PrinterOps& o) { return o.setLocalTime(1767225600u); }, {{"update_local_time", "1767225600"}}},
      {"get clock", [&](PrinterOps& o) { return o.getLocalTime(text, offset); }, {{"fetch_local_time", ""}}},
      {"get schedule",
       [&](PrinterOps& o) { return o.getCirculationSchedule(sched); },
       {{"fetch_circulation_schedule", ""}}},
      {"set schedule",
       [](PrinterOps& o) {
         Schedule s;
         s.count = 2;
         // 630 is 6:30 and 1805 is 18:05; the long flag becomes mode 2, the normal one mode 1.
         s.times = {630, 1805};
         s.isLong = {true, false};
         return o.setCirculationSchedule(s);
       },
       {{"update_circulation_schedule", "[6:30=2 18:5=1]"}}},
      {"reset schedule",
       [](PrinterOps& o) { return o.resetCirculationSchedule(); },
       {{"update_circulation_schedule", "[]"}}},
      {"carriage speed",
       [](PrinterOps& o) { return o.adjustCRSpeed(); },
       {{"execute_carriage_speed_adjustment", "true"}}},
      {"serial code",
       [&](PrinterOps& o) {
         o.getSerialCode(code);
         return code;
       },
       {{"fetch_identifiers", ""}}},
  };
  // setReply answers repeated calls, unlike queueReply, which serves one call: three rows read an
  // EEPROM block from the single reply below.
  fakes.zdbidi.setReply("fetch_firmware_version", ZdbidiReply::ofText(R"({"main_pcb_firmware":"02.50.0000"})"));
  fakes.zdbidi.setReply("fetch_identifiers", ZdbidiReply::ofText(R"({"serial_number":"S1"})"));
  fakes.zdbidi.setReply("fetch_circulation_schedule", ZdbidiReply::ofText("{}"));
  fakes.zdbidi.setReply("fetch_local_time", ZdbidiReply::ofText(R"({"utc_time":"t","utc_offset":3600})"));
  fakes.zdbidi.setReply("load_eeprom_block_data", ZdbidiReply::ofBytes(std::vector<uint8_t>(512, 0)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes.zdbidi.clearCalls();
    fakes.printSystem.sent.clear();
    // The state outlives a row, and the paper row leaves posBack at 1, which would make a later
    // position check send "SetPos2".
    state.posBack = 0;
    EXPECT_EQ(c.run(ops), 0);
    EXPECT_EQ(fakes.zdbidi.operations(), c.calls);
    EXPECT_EQ(sentJobs(), c.jobs);
    const auto& all = fakes.zdbidi.calls();
    if (!c.calls.empty()) {
      ASSERT_GE(all.size(), 2u);
      EXPECT_EQ(all.front(), (ZdbidiCall{"open_printer", "\"Press\""})) << "opened by its print-system name";
      auto close = std::find(all.begin(), all.end(), ZdbidiCall{"close_printer", ""});
      EXPECT_NE(close, all.end());
    }
    expectClosedAndFreed();
  }
}

TEST_F(PrinterOpsTest, ReadsDecodeTheirBytesAndTexts) {
  // Bytes 392 and 393 hold 1 and 2 as decoys: a read at those offsets would succeed but give the
  // wrong values.
  fakes.zdbidi.queueReply("load_eeprom_block_data",
                          ZdbidiReply::ofBytes(blockWith(440, {{392, 1}, {393, 2}, {432, 9}, {433, 4}})));
  int colour = -1, white = -1;
  EXPECT_EQ(ops.getVRate(colour, white), 0);
  EXPECT_EQ(colour, 9) << "byte 432, not 392";
  EXPECT_EQ(white, 4);

  // Address, mask and gateway lie in a row from byte 84, four bytes each with the first octet on
  // top: 192, 168, 1, 20 gives 0xC0A80114.
  fakes.zdbidi.queueReply("load_eeprom_block_data", ZdbidiReply::ofBytes(blockWith(96, {{84, 192},
                                                                                        {85, 168},
                                                                                        {86, 1},
                                                                                        {87, 20},
                                                                                        {88, 255},
                                                                                        {89, 255},
                                                                                        {90, 255},
                                                                                        {91, 0},
                                                                                        {92, 10},
                                                                                        {93, 0},
                                                                                        {94, 0},
                                                                                        {95, 1}})));
  std::uint32_t a = 0, m = 0, g = 0;
  EXPECT_EQ(ops.getAddress(a, m, g), 0);
  EXPECT_EQ(a, 0xC0A80114u);
  EXPECT_EQ(m, 0xFFFFFF00u);
  EXPECT_EQ(g, 0x0A000001u);

  // The byte is signed: 0xFD reads as -3, and the 7 beside it must not be taken.
  fakes.zdbidi.queueReply("load_eeprom_block_data", ZdbidiReply::ofBytes(blockWith(64, {{40, 0xFD}, {41, 7}})));
  std::int8_t x = 0;
  EXPECT_EQ(ops.getPositionX(x), 0);
  EXPECT_EQ(x, -3);

  // A block too short for the offset is a reply the layer cannot use, not a read past its end.
  fakes.zdbidi.queueReply("load_eeprom_block_data", ZdbidiReply::ofBytes(std::vector<uint8_t>(433, 1)));
  // 433 bytes end at offset 432, so the colour value is there but the white one at 433 is not, and
  // the read as a whole fails.
  EXPECT_EQ(ops.getVRate(colour, white), 1006);

  // The limit lies between 02.4f.ffff, one below it, and 02.50.0000, which passes. The higher
  // lcd_firmware in the reply must not count.
  struct VersionCase {
    const char* main;
    int result;
  } versions[] = {{"02.50.0000", 0}, {"02.4f.ffff", -210}, {"03.00.0001", 0}, {"00.00.0000", -210}};
  for (const VersionCase& v : versions) {
    fakes.zdbidi.queueReply(
        "fetch_firmware_version",
        ZdbidiReply::ofText(std::string(R"({"lcd_firmware":"09.99.9999","main_pcb_firmware":")") + v.main + "\"}"));
    EXPECT_EQ(ops.isMainVersion(kMinimumMainFirmware), v.result) << v.main;
  }

  // The reply is out of order; the times come back ascending, each with its own flag.
  fakes.zdbidi.queueReply("fetch_circulation_schedule",
                          ZdbidiReply::ofText(R"({"18:05":"normal","06:30":"long","00:00":"normal"})"));
  Schedule s;
  // Starts with the flags set, so the two normal entries pass only if the read writes false over
  // them.
  s.isLong.fill(true);
  EXPECT_EQ(ops.getCirculationSchedule(s), 0);
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ((std::vector<int>(s.times.begin(), s.times.begin() + 3)), (std::vector<int>{0, 630, 1805}));
  EXPECT_EQ((std::vector<bool>(s.isLong.begin(), s.isLong.begin() + 3)), (std::vector<bool>{false, true, false}));

  fakes.zdbidi.queueReply("fetch_hostname", ZdbidiReply::ofText("press-7"));
  int code = -1;
  EXPECT_EQ(ops.getHostname(code), std::optional<std::string>("press-7"));
  fakes.zdbidi.queueReply("fetch_identifiers",
                          ZdbidiReply::ofText(R"({"serial_number":"A1234567","mac_address":"x"})"));
  EXPECT_EQ(ops.getSerialCode(code), std::optional<std::string>("A1234567"));
  // On failure the text is absent and the code carries the library's result.
  fakes.zdbidi.queueReply("fetch_hostname", ZdbidiReply::failing(1005));
  EXPECT_EQ(ops.getHostname(code), std::nullopt);
  EXPECT_EQ(code, 1005);
  expectClosedAndFreed();
}

// The write turns hour * 100 + minute into one byte each, in the caller's own object: 630 becomes
// 0x061E (6 and 30) and 1805 becomes 0x1205 (18 and 5). A caller that needs the times afterwards
// has to keep a copy. Demo mode does the same.
TEST_F(PrinterOpsTest, ScheduleWriteRewritesTheCallersTimes) {
  for (bool demo : {false, true}) {
    SCOPED_TRACE(demo);
    state.demoMode = demo;
    Schedule s;
    s.count = 2;
    s.times = {630, 1805, 999};
    EXPECT_EQ(ops.setCirculationSchedule(s), 0);
    EXPECT_EQ(s.times[0], 0x061E);
    EXPECT_EQ(s.times[1], 0x1205);
    EXPECT_EQ(s.times[2], 999) << "only the count given";
  }
}

// In each row one library function fails once and its code must come back unchanged. A failing
// 1200 dpi step keeps the 600 dpi step from being sent, and a failing reset keeps the check job
// from being printed. A failing open stops setVRate and the schedule reset before their operation,
// while adjustCRSpeed still makes its call and returns the open's code.
TEST_F(PrinterOpsTest, FailuresStopAtTheFirstAndKeepWhatWasAccepted) {
  struct Case {
    const char* name;
    const char* failing;  // function whose next call fails
    int code;
    std::function<int(PrinterOps&)> run;
    std::vector<std::string> functions;  // operations made
    std::vector<std::string> jobs;
  };
  const Case cases[] = {
      {"position 1200 fails",
       "update_white_color_alignment",
       1005,
       [](PrinterOps& o) { return o.adjustPos(2, -1); },
       {"update_white_color_alignment"},
       {}},
      {"position reset 1200 fails",
       "reset_white_color_alignment",
       7,
       [](PrinterOps& o) { return o.sendCheckPos(true); },
       {"reset_white_color_alignment"},
       {}},
      {"fire reset fails: no check job",
       "reset_color_firing_adjustment",
       1,
       [](PrinterOps& o) { return o.resetFireAndSendCheckFire(0); },
       {"reset_color_firing_adjustment"},
       {}},
      {"feed reset fails: no check job",
       "reset_carriage_round_trip_misalignment_correction",
       6,
       [](PrinterOps& o) { return o.resetFeedAndSendCheckFeed(); },
       {"reset_carriage_round_trip_misalignment_correction"},
       {}},
      {"open fails: nothing else", "open_printer", 1001, [](PrinterOps& o) { return o.setVRate(3, 0); }, {}, {}},
      {"open fails: schedule reset reports it",
       "open_printer",
       1003,
       [](PrinterOps& o) { return o.resetCirculationSchedule(); },
       {},
       {}},
      {"open fails: carriage speed still asks",
       "open_printer",
       1001,
       [](PrinterOps& o) { return o.adjustCRSpeed(); },
       {"execute_carriage_speed_adjustment"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes.zdbidi.clearCalls();
    fakes.printSystem.sent.clear();
    // Used up by the next call of that function, so the failure does not carry over to the
    // following row.
    fakes.zdbidi.queueReply(c.failing, ZdbidiReply::failing(c.code));
    EXPECT_EQ(c.run(ops), c.code);
    std::vector<std::string> made;
    for (const auto& call : fakes.zdbidi.operations()) made.push_back(call.function);
    EXPECT_EQ(made, c.functions);
    EXPECT_EQ(sentJobs(), c.jobs);
    expectClosedAndFreed();
  }
  // The check job's own failure after an accepted reset: the reset stays.
  fakes.zdbidi.clearCalls();
  // Now the print system refuses: the operation returns its code, and the single recorded call is
  // the reset, with no second one to undo it.
  fakes.printSystem.sendResult = -202;
  EXPECT_EQ(ops.resetFireAndSendCheckFire(2), -202);
  EXPECT_EQ(fakes.zdbidi.operations().size(), 1u);
}

// The limit applies to the value sent, a signed byte. Rows 0 and 1 double it: 63 gives 126 and -64
// gives -128, which fit, while 64 gives 128 and -65 gives -130, which do not. Row 2 is sent as
// given, so there 127 passes and 128 fails. adjustPos is bound by its doubled 1200 dpi pair,
// although the 600 dpi value alone would fit.
TEST_F(PrinterOpsTest, DoubledValuesThatDoNotFitAByteAreRefused) {
  struct Case {
    std::function<int(PrinterOps&)> run;
    int result;
  } cases[] = {
      {[](PrinterOps& o) { return o.adjustFire(0, 63); }, 0},
      {[](PrinterOps& o) { return o.adjustFire(0, 64); }, kErrPositionRange},
      {[](PrinterOps& o) { return o.adjustFire(1, -65); }, kErrPositionRange},
      {[](PrinterOps& o) { return o.adjustFire(0, -64); }, 0},
      {[](PrinterOps& o) { return o.adjustFire(2, 127); }, 0},
      {[](PrinterOps& o) { return o.adjustFire(2, 128); }, kErrPositionRange},
      {[](PrinterOps& o) { return o.adjustPos(64, 0); }, kErrPositionRange},
      {[](PrinterOps& o) { return o.adjustPos(0, -65); }, kErrPositionRange},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    fakes.zdbidi.clearCalls();
    EXPECT_EQ(cases[i].run(ops), cases[i].result);
    // The range is checked before the first call, so a refusal leaves the printer's settings as
    // they were.
    if (cases[i].result != 0) {
      EXPECT_TRUE(fakes.zdbidi.operations().empty()) << "nothing sent";
    }
    expectClosedAndFreed();
  }
}

TEST_F(PrinterOpsTest, MissingTestJobGivesItsCodeAndNoJob) {
  fakes.resources.files.clear();
  EXPECT_EQ(ops.sendCheckFeedPattern1(), ui::kErrTestJobMissing);
  EXPECT_EQ(ops.resetFireAndSendCheckFire(1), ui::kErrTestJobMissing);
  EXPECT_TRUE(fakes.printSystem.sent.empty());
}

TEST_F(PrinterOpsTest, DemoModeAnswersWithoutTheLibraryOrThePrintSystem) {
  state.demoMode = true;
  // With no printer set, the answers below have to come from the operations themselves.
  state.printer = nullptr;
  std::uint32_t a, m, g;
  EXPECT_EQ(ops.getAddress(a, m, g), 0);
  EXPECT_EQ(a, 0xC0A80000u);
  EXPECT_EQ(m, 0xFFFFFF00u);
  EXPECT_EQ(g, 0xCAA800FEu);
  int colour, white, code = -1;
  EXPECT_EQ(ops.getVRate(colour, white), 0);
  EXPECT_EQ(colour, 7);
  EXPECT_EQ(white, 3);
  EXPECT_EQ(ops.getHostname(code), std::optional<std::string>("VRN-7"));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ops.getSerialCode(code), std::optional<std::string>("A0000000"));
  // Starts at 5, so the expected 0 proves that demo mode writes the value.
  std::int8_t x = 5;
  std::uint8_t assign = 5;
  EXPECT_EQ(ops.getPositionX(x), 0);
  EXPECT_EQ(ops.getAssign(assign), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(assign, 0);
  Schedule s;
  // Flag 0 starts false and must become true; flag 2 starts true and must stay.
  s.isLong = {false, false, true};
  EXPECT_EQ(ops.getCirculationSchedule(s), 0);
  EXPECT_EQ(s.count, 4);
  EXPECT_EQ((std::vector<int>(s.times.begin(), s.times.begin() + 4)), (std::vector<int>{0, 600, 1200, 1800}));
  EXPECT_TRUE(s.isLong[0]);
  EXPECT_TRUE(s.isLong[2]) << "the other flags untouched";
  // Demo mode skips the range check too: adjustFire(0, 100) and adjustPos(100, 100) would double
  // to 200, beyond a signed byte, yet return 0. So does the version check against the highest
  // 32-bit value.
  for (int rc :
       {ops.isOnline(), ops.isMainVersion(0xFFFFFFFF), ops.resetFireAndSendCheckFire(0), ops.adjustFire(0, 100),
        ops.sendCheckPos(true), ops.adjustPos(100, 100), ops.setAssign(1), ops.setHostname("x"),
        ops.setAddress(1, 2, 3), ops.setHeadNo("x", 0), ops.setVRate(1, 0), ops.resetFeedAndSendCheckFeed(),
        ops.sendCheckFeedPattern1(), ops.adjustFeed(1, 1), ops.setBeltAndHead2(1, 1, 1, 1), ops.setLocalTime(1),
        ops.resetCirculationSchedule(), ops.adjustCRSpeed()})
    EXPECT_EQ(rc, 0);
  int progress = 0;
  const std::string path = ::testing::TempDir() + "demo_log.log";
  // A file left by an earlier run would make the check for no file fail.
  std::filesystem::remove(path);
  EXPECT_EQ(ops.getLog(path,
                       [&](int arg) {
                         EXPECT_EQ(arg, 0);
                         ++progress;
                         return true;
                       }),
            0);
  // The callback returns true each time, so the demo download goes through its full length.
  EXPECT_EQ(progress, 10502);
  EXPECT_FALSE(std::filesystem::exists(path)) << "no file in demo mode";

  EXPECT_TRUE(fakes.zdbidi.calls().empty()) << "no library call at all";
  EXPECT_TRUE(fakes.printSystem.sent.empty());
  const auto list = ops.getPrinterList();
  ASSERT_EQ(list.size(), 1u);
  // The virtual printer is a null reference, so the name and address lookups have to accept null.
  EXPECT_EQ(list[0], nullptr);
  EXPECT_EQ(ops.getPrinterName(list[0]), "Virtual Printer");
  EXPECT_EQ(ops.getPrinterAddress(list[0]), "");
  EXPECT_TRUE(fakes.printSystem.checked.empty());
}

TEST_F(PrinterOpsTest, RefreshWithShiftAndControlSwitchesDemoModeOnForGood) {
  auto press = std::make_shared<ui::Printer>();
  press->queue = "vrn7_usb";
  press->name = "Bench";
  press->makeAndModel = kModelName;
  press->deviceUri = "usb://Quarnel/VRN-735";
  fakes.printSystem.queues = {press};
  // Needed for the first refresh: the queue has the model name and a USB address, and the fake
  // reports it as online.
  fakes.printSystem.usbOnline["vrn7_usb"] = true;
  EXPECT_EQ(ops.refreshPrinterList(), std::vector<ui::PrinterRef>{press});
  EXPECT_FALSE(state.demoMode);
  // The keys count at the moment of the refresh. Demo mode then replaces the real list by a single
  // null entry, and releasing the keys does not bring the press back.
  fakes.app.shiftAndControl = true;
  EXPECT_EQ(ops.refreshPrinterList(), std::vector<ui::PrinterRef>{nullptr});
  fakes.app.shiftAndControl = false;
  EXPECT_EQ(ops.refreshPrinterList(), std::vector<ui::PrinterRef>{nullptr}) << "demo mode stays on";
  EXPECT_TRUE(state.demoMode);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PrinterOpsTest, LogDownloadWritesChunksAndLeavesNoFileOnFailure) {
  const std::string dir = ::testing::TempDir() + "ops_log_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/VRN7_log.log";
  auto chunk = [](const char* s) -> std::vector<uint8_t> { return std::vector<uint8_t>(s, s + std::strlen(s)); };
  using Chunks = std::vector<std::vector<uint8_t>>;

  fakes.zdbidi.queueReply("fetch_log",
                          ZdbidiReply::ofChunks(Chunks{chunk("line 1\n"), chunk("line 2\n"), chunk("line 3\n")}));
  int calls = 0;
  // Returns true after chunk one and false after chunk two. The second chunk is in the file and
  // stays, the third is not written, and stopping this way counts as success (0).
  EXPECT_EQ(ops.getLog(path, [&](int) { return ++calls < 2; }), 0);
  EXPECT_EQ(calls, 2) << "a NO asks for no further chunks";
  EXPECT_EQ(slurp(path), "line 1\nline 2\n");

  ZdbidiReply failing = ZdbidiReply::ofChunks(Chunks{chunk("part")});
  // The chunk arrives first and the error after it, so a partly written file has to be removed.
  failing.code = 1005;
  fakes.zdbidi.queueReply("fetch_log", failing);
  EXPECT_EQ(ops.getLog(path, {}), 1005);
  EXPECT_FALSE(std::filesystem::exists(path)) << "a failed download leaves no file";

  fakes.zdbidi.clearCalls();
  // The file is opened before the printer: a path that cannot be written fails with no library
  // call.
  EXPECT_EQ(ops.getLog(dir + "/missing/folder.log", {}), kErrLogFile);
  EXPECT_TRUE(fakes.zdbidi.calls().empty()) << "the printer is not asked";

  // Here the file can be created but the printer cannot be opened, and no file may remain
  // afterwards.
  fakes.zdbidi.queueReply("open_printer", ZdbidiReply::failing(1001));
  EXPECT_EQ(ops.getLog(path, {}), 1001);
  EXPECT_FALSE(std::filesystem::exists(path));
  expectClosedAndFreed();
  std::filesystem::remove_all(dir);
}

// The table probes the edges of code ranges: -201 and -204 give the queue text, their neighbours
// -200 and -205 the general one. Codes without a text of their own, such as 2 or 1008, also end at
// IDS_ERR_BUG, and the number itself stays visible in the informative text.
TEST_F(PrinterOpsTest, AlertsShowTheKeyOfTheCode) {
  struct Case {
    int code;
    const char* key;
  } cases[] = {
      {1, "IDS_ERR_MAINTE"},
      {18, "IDS_ERR_MAINTE"},
      {6, "IDS_ERR_DEVICE"},
      {7, "IDS_ERR_EEPROM_WRITE"},
      {12, "IDS_IP1_FAILED1"},
      {13, "IDS_IP1_FAILED2"},
      {19, "IDS_ERR_TIME"},
      {1001, "IDS_ERR_UNEXPECTED_ERROR"},
      {1010, "IDS_ERR_UNEXPECTED_ERROR"},
      {1005, "IDS_EER_COMMUNICATION"},
      {1011, "IDS_EER_COMMUNICATION"},
      {1009, "IDS_ERR_USB_BUSY"},
      {-210, "IDS_IP_CHKVER"},
      {-211, "IDS_IP1_2"},
      {-220, "IDS_POS_ERR_1"},
      {-221, "IDS_CIRCULATION_SCHEDULE2_MESSAGEBOX1"},
      {-222, "IDS_CIRCULATION_SCHEDULE2_MESSAGEBOX3"},
      {-223, "IDS_ERR_HEADNO"},
      {-224, "IDS_CIRCULATION_SCHEDULE2_MESSAGEBOX4"},
      {-226, "IDS_CIRCULATION_SCHEDULE2_MESSAGEBOX6"},
      {2, "IDS_ERR_BUG"},
      {1008, "IDS_ERR_BUG"},
      {1012, "IDS_ERR_BUG"},
      {-1, "IDS_ERR_BUG"},
      {-200, "IDS_ERR_BUG"},
      {-201, "IDS_ERR_QUEUE"},
      {-204, "IDS_ERR_QUEUE"},
      {-205, "IDS_ERR_BUG"},
      {-1001, "IDS_ERR_TESTJOB"},
      {-1002, "IDS_ERR_BUG"},
  };
  // Just this key gets a text; the others have none, so the alert shows the key itself and the
  // table can compare it directly.
  fakes.strings.parse("\"IDS_ERR_BUG\" = \"Something went wrong.\";\n");
  for (const Case& c : cases) {
    fakes.alerts.shown.clear();
    ops.showAlert(c.code);
    ASSERT_EQ(fakes.alerts.shown.size(), 1u);
    const ui::Alert& a = fakes.alerts.shown[0].alert;
    EXPECT_EQ(a.style, ui::AlertStyle::Critical);
    EXPECT_EQ(a.message, std::string(c.key) == "IDS_ERR_BUG" ? "Something went wrong." : c.key) << c.code;
    EXPECT_EQ(a.informative, "Error code : " + std::to_string(c.code));
  }
  fakes.alerts.shown.clear();
  // The conditional form stays silent for 0 and shows one alert for a failure code.
  ops.showAlertIf(0);
  EXPECT_TRUE(fakes.alerts.shown.empty());
  ops.showAlertIf(-1001);
  EXPECT_EQ(fakes.alerts.shown.size(), 1u);
}

}  // namespace
}  // namespace vrn7::wizard
