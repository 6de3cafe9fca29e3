// The job-protocol facade against the simulated printer: what each method sends, what it gives
// back, and the order in which its failures are reported.
#include "bidi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command_sim.h"
#include "command_test_util.h"
#include "connector_lookup.h"
#include "error.h"
#include "printer_state.h"

namespace ZdBidi {
namespace {

using commands::PrintHead;
using commands::PrintHeadIndex;
using commands::Resolution;
using testing::ErrorCodeOf;
using testing::HexOf;

class BidiSim : public testing::CommandSim {
 protected:
  SystemPrinter Printer() {
    return SystemPrinter([this] { return Connector(); });
  }
  // Codes of every command of the one request the simulator saw.
  std::vector<uint16_t> SeenCodes() {
    const auto log = sim_->requests();
    std::vector<uint16_t> codes;
    if (log.size() != 1) return {0xFFFF};
    for (const auto& c : log[0].commands) codes.push_back(c.code);
    return codes;
  }
  std::string LastPayload() {
    const auto log = sim_->requests();
    if (log.empty() || log.back().commands.empty()) return "";
    return HexOf(log.back().commands.back().payload);
  }
};

std::string Done() { return "done"; }

constexpr uint16_t M = 0x16;

struct Case {
  const char* name;
  std::function<std::string(const Bidi&)> call;
  std::vector<uint16_t> codes;  // every command of the request
  std::string payload;          // of the last command; empty: not checked
  std::string result;           // empty: not checked
};

// Updates come before the matching fetch, so the fetch shows that the printer took them.
TEST_F(BidiSim, EveryMethodSendsItsCommandAndReturnsItsForm) {
  const Resolution r1{1}, r0{0};
  const PrintHeadIndex i1{1};
  static const uint8_t kPrintData[3] = {0xAA, 0xBB, 0xCC};
  zdbidi_circulation_schedule_tag circulation{1, {{7, 45, 2}}};
  zdbidi_humidify_schedule_tag humidify{1, {{3, 8, 0, 9, 30}}};
  zdbidi_humidify_extension_t extension = 2;
  const Case cases[] = {
      {"maintenance",
       [](const Bidi& b) { return b.ExecuteMaintenanceMode(), Done(); },
       {M},
       "00 00 00 00 00 00 00 00",
       "done"},
      {"firmware", [](const Bidi& b) { return b.FetchFirmwareVersion(); }, {M, 0x1b}, "", ""},
      {"firmware vrn9", [](const Bidi& b) { return b.FetchFirmwareVersionForVrn9(); }, {M, 0x1b}, "", ""},
      {"status", [](const Bidi& b) { return b.FetchStatus(); }, {M, 0x6c, 0x87}, "", ""},
      {"serial", [](const Bidi& b) { return b.FetchSerialNumber(); }, {M, 0x6c}, "", "VRN7S0000001"},
      {"identifiers",
       [](const Bidi& b) { return b.FetchIdentifiers(); },
       {M, 0x6c},
       "",
       R"({"digits_18_code":"123456789012345678","mac_address":"02:00:00:12:34:56","serial_number":"VRN7S0000001"})"},
      {"ink", [](const Bidi& b) { return b.FetchInkCartridgeStatus(); }, {0x8e}, "", ""},
      {"push button", [](const Bidi& b) { return b.EmulatePressingPushButton(0x21), Done(); }, {M, 0xa2}, "", "done"},
      {"start print",
       [](const Bidi& b) { return std::to_string(b.StartPrint(kPrintData, 3)); },
       {M, 0x89},
       "aa bb cc 00 00 00 00 00",
       "1"},
      {"platen height", [](const Bidi& b) { return b.AdjustPlatenHeight(3, 1), Done(); }, {M, 0xa0}, "", "done"},
      {"platen unit", [](const Bidi& b) { return b.DrivePlatenUnit(2), Done(); }, {M, 0xa1}, "", "done"},
      {"carriage speed",
       [](const Bidi& b) { return b.ExecuteCarriageSpeedAdjustment(true), Done(); },
       {M, 0x35},
       "",
       "done"},
      {"set clock", [](const Bidi& b) { return b.UpdateLocalTime(1700000000), Done(); }, {M, 0x80}, "", "done"},
      {"clock", [](const Bidi& b) { return b.FetchLocalTime(); }, {M, 0x81}, "", ""},
      {"set circulation",
       [&](const Bidi& b) { return b.UpdateCirculationSchedule(circulation), Done(); },
       {M, 0x82},
       "",
       "done"},
      {"circulation", [](const Bidi& b) { return b.FetchCirculationSchedule(); }, {M, 0x83}, "", R"({"07:45":"long"})"},
      {"set humidify",
       [&](const Bidi& b) { return b.UpdateHumidifySchedule(humidify), Done(); },
       {M, 0x99},
       "",
       "done"},
      {"humidify", [](const Bidi& b) { return b.FetchHumidifySchedule(); }, {M, 0x9a}, "", ""},
      {"set extension",
       [&](const Bidi& b) { return b.UpdateHumidifyExtension(extension), Done(); },
       {M, 0x9b},
       "",
       "done"},
      {"extension", [](const Bidi& b) { return std::to_string(b.FetchHumidifyExtension()); }, {M, 0x9c}, "", "2"},
      {"set address mode",
       [](const Bidi& b) { return b.UpdateIpAddressConfiguration(1), Done(); },
       {M, 0x4c},
       "",
       "done"},
      {"address mode",
       [](const Bidi& b) { return std::to_string(b.FetchIpAddressConfiguration()); },
       {M, 0x4d},
       "",
       "1"},
      {"set address",
       [](const Bidi& b) {
         return b.UpdateIpv4Address({0x0a0b0c0d, 0, 0}), Done();
       },
       {M, 0x41},
       "",
       "done"},
      {"set host", [](const Bidi& b) { return b.UpdateHostName("press-1"), Done(); }, {M, 0x4a}, "", "done"},
      {"host",
       [](const Bidi& b) { return b.FetchHostName(); },
       {M, 0x4b},
       "",
       std::string("press-1") + std::string(25, '\0')},
      {"set polyester",
       [](const Bidi& b) {
         const auto t = commands::printer_base_time();
         return b.UpdatePolyesterPrintingExpirationTime(t, t), Done();
       },
       {M, 0x91},
       "",
       "done"},
      {"polyester", [](const Bidi& b) { return b.FetchPolyesterPrintingExpirationTime(); }, {M, 0x92}, "", ""},
      {"head serial",
       [](const Bidi& b) { return b.UpdatePrintHeadSeialNumber(1, "AB12"), Done(); },
       {M, 0x88},
       "",
       "done"},
      {"head serial index",
       [=](const Bidi& b) { return b.UpdatePrintHeadSeialNumberWithIndex(PrintHead{2}, i1, "AB12"), Done(); },
       {M, 0x32},
       "",
       "done"},
      {"v-rating",
       [](const Bidi& b) { return b.UpdateVRating(0, 17), Done(); },
       {M, 0x48},
       "00 00 00 00 00 00 00 11",
       "done"},
      {"v-rating index",
       [=](const Bidi& b) { return b.UpdateVRatingWithIndex(PrintHead{1}, i1, 5), Done(); },
       {M, 0x31},
       "",
       "done"},
      {"v-rating adjustment",
       [](const Bidi& b) { return b.UpdateVRatingAdjustment(PrintHead{1}, -1, 2), Done(); },
       {M, 0x74},
       "",
       "done"},
      {"v-rating reset",
       [](const Bidi& b) { return b.ResetVRatingAdjustment(PrintHead{1}), Done(); },
       {M, 0x74},
       "",
       "done"},
      // The colour head takes its values as fourth, second, first, third; white as first, fourth, third, second.
      {"colour firing",
       [=](const Bidi& b) { return b.UpdateColorFiringAdjustment(r1, 1, 2, 3, 4), Done(); },
       {M, 0x2e},
       "01 00 00 04 02 01 03 00",
       "done"},
      {"white firing",
       [=](const Bidi& b) { return b.UpdateWhiteFiringAdjustment(r1, 1, 2, 3, 4), Done(); },
       {M, 0x2e},
       "01 01 00 01 04 03 02 00",
       "done"},
      {"colour firing reset",
       [=](const Bidi& b) { return b.ResetColorFiringAdjustment(r0), Done(); },
       {M, 0x2e},
       "00 00 01 00 00 00 00 00",
       "done"},
      {"white firing reset",
       [=](const Bidi& b) { return b.ResetWhiteFiringAdjustment(r1), Done(); },
       {M, 0x2e},
       "01 01 01 00 00 00 00 00",
       "done"},
      {"colour firing index",
       [=](const Bidi& b) { return b.UpdateColorFiringAdjustmentWithIndex(r0, i1, 1, 2, 3, 4), Done(); },
       {M, 0x30},
       "00 00 01 00 04 02 01 03",
       "done"},
      {"white firing index",
       [=](const Bidi& b) { return b.UpdateWhiteFiringAdjustmentWithIndex(r0, i1, 1, 2, 3, 4), Done(); },
       {M, 0x30},
       "00 01 01 00 01 04 03 02",
       "done"},
      {"special firing index",
       [=](const Bidi& b) { return b.UpdateSpecialFiringAdjustmentWithIndex(r1, i1, -1, 2, 3, 4), Done(); },
       {M, 0x30},
       "01 02 01 00 ff 04 03 02",
       "done"},
      {"colour firing index reset",
       [=](const Bidi& b) { return b.ResetColorFiringAdjustmentWithIndex(r1, i1), Done(); },
       {M, 0x30},
       "01 00 01 01 00 00 00 00",
       "done"},
      {"white firing index reset",
       [=](const Bidi& b) { return b.ResetWhiteFiringAdjustmentWithIndex(r1, i1), Done(); },
       {M, 0x30},
       "01 01 01 01 00 00 00 00",
       "done"},
      {"special firing index reset",
       [=](const Bidi& b) { return b.ResetSpecialFiringAdjustmentWithIndex(r1, i1), Done(); },
       {M, 0x30},
       "01 02 01 01 00 00 00 00",
       "done"},
      {"white colour alignment",
       [=](const Bidi& b) { return b.UpdateWhiteColorAlignment(r1, -2, 3), Done(); },
       {M, 0x3f},
       "01 00 fe 03 00 00 00 00",
       "done"},
      {"white colour alignment reset",
       [=](const Bidi& b) { return b.ResetWhiteColorAlignment(r1), Done(); },
       {M, 0x3f},
       "",
       "done"},
      {"colour heads",
       [=](const Bidi& b) { return b.UpdateColorHeadsAlignment(r1, 5), Done(); },
       {M, 0x9d},
       "01 00 00 05 00 00 00 00",
       "done"},
      {"white heads",
       [=](const Bidi& b) { return b.UpdateWhiteHeadsAlignment(r1, 5), Done(); },
       {M, 0x9d},
       "01 01 00 05 00 00 00 00",
       "done"},
      {"special heads",
       [=](const Bidi& b) { return b.UpdateSpecialHeadsAlignment(r1, 5), Done(); },
       {M, 0x9d},
       "01 02 00 05 00 00 00 00",
       "done"},
      {"colour heads reset",
       [=](const Bidi& b) { return b.ResetColorHeadsAlignment(r0), Done(); },
       {M, 0x9d},
       "00 00 01 00 00 00 00 00",
       "done"},
      {"white heads reset",
       [=](const Bidi& b) { return b.ResetWhiteHeadsAlignment(r0), Done(); },
       {M, 0x9d},
       "00 01 01 00 00 00 00 00",
       "done"},
      {"special heads reset",
       [=](const Bidi& b) { return b.ResetSpecialHeadsAlignment(r0), Done(); },
       {M, 0x9d},
       "00 02 01 00 00 00 00 00",
       "done"},
      {"round trip",
       [](const Bidi& b) { return b.UpdateCarriageRoundTripMisalignmentCorrection(1, -1), Done(); },
       {M, 0x6d},
       "",
       "done"},
      {"round trip reset",
       [](const Bidi& b) { return b.ResetCarriageRoundTripMisalignmentCorrection(), Done(); },
       {M, 0x6d},
       "",
       "done"},
      {"belt pitch",
       [](const Bidi& b) { return b.UpdateBeltPitchPrintHeadLengthCorrection(1, 2, 3, 4), Done(); },
       {M, 0x72},
       "",
       "done"},
      {"realtime", [](const Bidi& b) { return b.FetchRealtimeStatus(); }, {0x87}, "", ""},
      {"realtime ex", [](const Bidi& b) { return b.FetchRealtimeStatusEx(); }, {0x8f}, "", ""},
      {"realtime vrn9", [](const Bidi& b) { return b.FetchRealtimeStatusVrn9(); }, {0xa4}, "", ""},
      {"live", [](const Bidi& b) { return b.FetchLiveStatus(); }, {0x98}, "", ""},
      {"live vrn9", [](const Bidi& b) { return b.FetchLiveStatusVrn9(); }, {0xa5}, "", ""},
      {"realtime raw",
       [](const Bidi& b) { return std::to_string(b.FetchRealtimeStatusRaw().size()); },
       {0x87},
       "",
       "428"},
      {"realtime ex raw",
       [](const Bidi& b) { return std::to_string(b.FetchRealtimeStatusExRaw().size()); },
       {0x8f},
       "",
       "696"},
      {"realtime vrn9 raw",
       [](const Bidi& b) { return std::to_string(b.FetchRealtimeStatusVrn9Raw().size()); },
       {0xa4},
       "",
       "708"},
      {"log",
       [](const Bidi& b) { return b.FetchLog([](const uint8_t*, size_t) { return true; }), Done(); },
       {0x23},
       "",
       "done"},
      {"parts log",
       [](const Bidi& b) {
         return b.FetchPartsLog(commands::convert_to_system_clock_from_printer_clock(1), 5,
                                [](const uint8_t*, size_t) { return true; });
       },
       {0x97},
       "00 00 00 01 00 00 00 05",
       ""},
      {"blocks", [](const Bidi& b) { return std::to_string(b.ListEepromBlocks().size()); }, {0x55}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_->clearRequests();
    std::string result;
    const int code = ErrorCodeOf([&] { result = c.call(Bidi(Printer())); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(SeenCodes(), c.codes);
    if (!c.payload.empty()) {
      EXPECT_EQ(LastPayload(), c.payload);
    }
    if (!c.result.empty()) {
      EXPECT_EQ(result, c.result);
    }
    // Every JSON text is compact: no space outside text values of the default state.
    if (!result.empty() && result[0] == '{') {
      EXPECT_EQ(nlohmann::json::parse(result).dump(), result);
    }
  }
}

TEST_F(BidiSim, JsonOfStatusRecordsMatchesTheirRenderers) {
  const SystemPrinter p = Printer();
  const Bidi bidi(p);
  nlohmann::json ink = nlohmann::json::parse(bidi.FetchInkCartridgeStatus());
  EXPECT_EQ(ink["white34"]["remain"], 500);
  const auto live = nlohmann::json::parse(bidi.FetchLiveStatus());
  EXPECT_EQ(live["serial_number"], "VRN7S0000001");
  EXPECT_EQ(live["hostname"], "VRN7-SIM");
  const auto status = nlohmann::json::parse(bidi.FetchStatus());
  EXPECT_EQ(status["serial_number"], "VRN7S0000001");
}

// A printer whose queue vanished: connector creation raises what the lookup raises.
SystemPrinter VanishedQueue(int* made) {
  return SystemPrinter("gone", [made]() -> std::unique_ptr<communications::Connector> {
    ++*made;
    throw Error::PrinterNotFound();
  });
}

TEST_F(BidiSim, ConnectorFailureComesBeforeArgumentCheck) {
  int made = 0;
  const SystemPrinter gone = VanishedQueue(&made);
  EXPECT_EQ(ErrorCodeOf([&] { Bidi(gone).UpdateVRating(0, 18); }), 1001);
  EXPECT_EQ(made, 1);
  // Reachable: the bad value is refused and nothing is sent.
  const SystemPrinter p = Printer();
  struct Bad {
    const char* name;
    std::function<void(const Bidi&)> call;
    int code;
  };
  zdbidi_circulation_schedule_tag bad_circulation{1, {{24, 0, 1}}};
  zdbidi_humidify_schedule_tag bad_humidify{1, {{1, 25, 0, 1, 0}}};
  zdbidi_humidify_extension_t bad_extension = 4;
  const Bad bad[] = {
      {"v-rating 18", [](const Bidi& b) { b.UpdateVRating(0, 18); }, 1000},
      {"v-rating special head", [](const Bidi& b) { b.UpdateVRating(2, 1); }, 1000},
      {"serial of 9", [](const Bidi& b) { b.UpdatePrintHeadSeialNumber(0, "123456789"); }, 1000},
      {"index 2", [](const Bidi& b) { b.UpdateVRatingWithIndex(PrintHead{0}, PrintHeadIndex{2}, 1); }, 1000},
      {"resolution 2", [](const Bidi& b) { b.ResetWhiteColorAlignment(Resolution{2}); }, 1000},
      {"circulation hour 24", [&](const Bidi& b) { b.UpdateCirculationSchedule(bad_circulation); }, 1000},
      {"humidify hour 25", [&](const Bidi& b) { b.UpdateHumidifySchedule(bad_humidify); }, 1006},
      {"extension 4", [&](const Bidi& b) { b.UpdateHumidifyExtension(bad_extension); }, 1000},
      {"address mode 2", [](const Bidi& b) { b.UpdateIpAddressConfiguration(2); }, 1000},
      {"polyester before epoch",
       [](const Bidi& b) {
         const auto t = commands::printer_base_time() - std::chrono::microseconds(1);
         b.UpdatePolyesterPrintingExpirationTime(t, commands::printer_base_time());
       },
       1000},
  };
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.name);
    sim_->clearRequests();
    EXPECT_EQ(ErrorCodeOf([&] { c.call(Bidi(p)); }), c.code);
    EXPECT_TRUE(sim_->requests().empty());
  }
}

TEST_F(BidiSim, DeviceInfoNeedsNoPrinter) {
  int made = 0;
  const SystemPrinter gone = VanishedQueue(&made);
  EXPECT_EQ(Bidi(gone).GetDeviceInfo(), R"({"device":"unknown","driver":"vrn7"})");
  const auto by_address = SystemPrinter::FromNetworkAddress("127.0.0.1");
  EXPECT_EQ(Bidi(*by_address).GetDeviceInfo(), R"({"device":"unknown","driver":"unknown"})");
  EXPECT_EQ(made, 0);
}

TEST_F(BidiSim, PrinterResultsAndShortRepliesAreErrors) {
  const SystemPrinter p = Printer();
  const Bidi bidi(p);
  // The status result is the first byte alone: 00 xx xx xx is success.
  Edit([](nlohmann::json& s) { s["status_result"] = 0; });
  sim_->setHandler(0x87, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext& ctx) {
    auto payload = vrn7sim::buildStatusPayload(ctx.state, vrn7sim::StatusKind::Realtime);
    payload[1] = 0x7F;
    payload[3] = 0x01;
    return vrn7sim::replies(0x57, payload);
  });
  EXPECT_EQ(ErrorCodeOf([&] { bidi.FetchRealtimeStatus(); }), 0);
  Edit([](nlohmann::json& s) { s["status_result"] = 5; });
  EXPECT_EQ(ErrorCodeOf([&] { bidi.FetchRealtimeStatus(); }), 5);
  EXPECT_EQ(ErrorCodeOf([&] { bidi.FetchRealtimeStatusRaw(); }), 5);
  // A 100-byte payload: the raw form returns it, the record form cannot decode it.
  Edit([](nlohmann::json& s) { s["status_result"] = 0; });
  std::vector<uint8_t> hundred = testing::DistinctBytes(100);
  hundred[0] = 0;
  sim_->setHandler(0x87, [hundred](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
    return vrn7sim::replies(0x57, hundred);
  });
  EXPECT_EQ(bidi.FetchRealtimeStatusRaw(), hundred);
  EXPECT_EQ(ErrorCodeOf([&] { bidi.FetchRealtimeStatus(); }), 1006);
  // An update the printer refuses passes its code through.
  sim_->setHandler(0x48, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
    return vrn7sim::replies(0x34, vrn7sim::resultPayload(0x13));
  });
  EXPECT_EQ(ErrorCodeOf([&] { bidi.UpdateVRating(0, 3); }), 0x13);
  // A reply under another code than the method reads.
  sim_->setHandler(0x4b, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
    return vrn7sim::replies(0x41, vrn7sim::resultPayload(0, 64));
  });
  EXPECT_EQ(ErrorCodeOf([&] { bidi.FetchHostName(); }), 1006);
  // A printer reporting an address mode other than 0 or 1.
  sim_->setHandler(0x4d, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
    auto reply = vrn7sim::resultPayload(0, 16);
    vrn7sim::putBE32(reply, 4, 2);
    return vrn7sim::replies(0x42, reply);
  });
  EXPECT_EQ(ErrorCodeOf([&] { bidi.FetchIpAddressConfiguration(); }), 1000);
}

TEST_F(BidiSim, ConnectionClosedMidReplyIsIncorrectResponse) {
  vrn7sim::Faults f;
  f.close_after_bytes = 40;
  sim_->setFaults(f);
  const SystemPrinter p = Printer();
  EXPECT_EQ(ErrorCodeOf([&] { Bidi(p).FetchLiveStatus(); }), 1006);
  EXPECT_EQ(ErrorCodeOf([&] { Bidi(p).FetchIdentifiers(); }), 1006);
}

TEST_F(BidiSim, HostNameBytesAsTheyAreAndJsonReplacesWhatIsNotUtf8) {
  Edit([](nlohmann::json& s) {
    s["status"]["hostname"] = std::string("h\xFFst");
    s["identity"]["serial_number"] = std::string("S\xFF");
  });
  const SystemPrinter p = Printer();
  EXPECT_EQ(Bidi(p).FetchHostName().substr(0, 5), std::string("h\xFFst\0", 5));
  const std::string ids = Bidi(p).FetchIdentifiers();
  EXPECT_NE(ids.find("\"serial_number\":\"S\xEF\xBF\xBD\""), std::string::npos) << ids;
}

TEST_F(BidiSim, LogCallbackStopsButTheReplyIsReadToItsEnd) {
  Edit([](nlohmann::json& s) { s["log"] = {{"data", std::string(2000, 'L')}, {"chunk_size", 500}}; });
  const SystemPrinter p = Printer();
  int calls = 0;
  EXPECT_EQ(ErrorCodeOf([&] {
              Bidi(p).FetchLog([&](const uint8_t*, size_t n) {
                ++calls;
                EXPECT_EQ(n, 500u);
                return false;
              });
            }),
            0);
  EXPECT_EQ(calls, 1);
  // Without its last chunk the log is incomplete.
  Edit([](nlohmann::json& s) { s["log"]["order"] = {0, 1, 2}; });
  EXPECT_EQ(ErrorCodeOf([&] { Bidi(p).FetchLog([](const uint8_t*, size_t) { return true; }); }), 1006);
}

TEST_F(BidiSim, PartsLogStreamsEveryByteThenAnEndMark) {
  Edit([](nlohmann::json& s) { s["parts_log"]["data"] = std::string(1000, 'p'); });
  const SystemPrinter p = Printer();
  size_t bytes = 0;
  int end_marks = 0;
  const std::string json = Bidi(p).FetchPartsLog(commands::printer_base_time(), 0, [&](const uint8_t* d, size_t n) {
    if (d == nullptr && n == 0) {
      ++end_marks;
    } else {
      EXPECT_EQ(end_marks, 0);
      bytes += n;
    }
    return false;  // not used
  });
  EXPECT_EQ(bytes, 1000u);
  EXPECT_EQ(end_marks, 1);
  EXPECT_EQ(json, R"({"digits_18_code":"123456789012345678","log_size":1000,"serial_number":"VRN7S0000001"})");
  // The Vrn9 form reads reply 0x70 only.
  Edit([](nlohmann::json& s) { s["parts_log"]["reply_code"] = 0x70; });
  EXPECT_EQ(ErrorCodeOf([&] {
              Bidi(p).FetchPartsLogVrn9(commands::printer_base_time(), 0, [](const uint8_t*, size_t) { return true; });
            }),
            0);
  // A refused parts log hands nothing over.
  Edit([](nlohmann::json& s) { s["parts_log"]["result"] = 5; });
  int calls = 0;
  EXPECT_EQ(ErrorCodeOf([&] {
              Bidi(p).FetchPartsLogVrn9(commands::printer_base_time(), 0,
                                        [&](const uint8_t*, size_t) { return ++calls, true; });
            }),
            5);
  EXPECT_EQ(calls, 0);
}

TEST_F(BidiSim, EepromBlocksRoundTrip) {
  const SystemPrinter p = Printer();
  const Bidi bidi(p);
  const auto blocks = bidi.ListEepromBlocks();
  ASSERT_FALSE(blocks.empty());
  const auto loaded = bidi.LoadEepromBlockData(blocks[0].word0);
  std::vector<uint8_t> data = loaded.data;
  ASSERT_FALSE(data.empty());
  data[0] ^= 0x5A;
  bidi.StoreEepromBlockData(EepromBlockData{loaded.word0, loaded.word1, data.data(), data.size()});
  EXPECT_EQ(bidi.LoadEepromBlockData(blocks[0].word0).data, data);
}

TEST_F(BidiSim, FirmwarePartsGoInOneJobAndBadPartsSendNothing) {
  const SystemPrinter p = Printer();
  static const uint8_t kData[5] = {1, 2, 3, 4, 5};
  const zdbidi_firmware_tag parts[2] = {{1, 0, 0x02500000, 5, kData}, {6, 0, 0x01000000, 5, kData}};
  sim_->clearRequests();
  Bidi(p).UpdateFirmware(parts, 2);
  EXPECT_EQ(SeenCodes(), (std::vector<uint16_t>{M, 0x1a, 0x1a}));
  const zdbidi_firmware_tag bad[1] = {{1, 1, 0, 5, kData}};
  sim_->clearRequests();
  EXPECT_EQ(ErrorCodeOf([&] { Bidi(p).UpdateFirmware(bad, 1); }), 1000);
  EXPECT_TRUE(sim_->requests().empty());
}

}  // namespace
}  // namespace ZdBidi
