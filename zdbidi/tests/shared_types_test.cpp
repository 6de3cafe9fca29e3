// Printer clock, DateTime, FirmwareVersion, Ipv4Address and ink cartridge records, with their
// JSON forms.
#include "commands/shared_types.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "commands/ink_cartridge.h"
#include "commands/value_json.h"

namespace ZdBidi::commands {
namespace {

using std::chrono::microseconds;

// The offset is divided down to whole seconds and then narrowed to 32 bits: -1000000 gives -1,
// which becomes 0xFFFFFFFF, while -500000 gives 0. Rounding down instead would turn the second one
// into 0xFFFFFFFF as well.
TEST(PrinterClock, FromSystemClock) {
  struct Case {
    int64_t micros_from_base;
    uint32_t expected;
  };
  // The last entry multiplies in int64_t because 631152000 * 1000000 is about 6.3e14, far past a
  // 32-bit int.
  const Case cases[] = {
      {0, 0},       {-1000000, 0xFFFFFFFF},  // one second before wraps
      {500000, 0},                           // truncation, not rounding
      {-500000, 0},                          // toward zero
      {1999999, 1}, {int64_t{631152000} * 1000000, 631152000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(convert_to_printer_clock_from_system_clock(printer_base_time() + microseconds(c.micros_from_base)),
              c.expected)
        << c.micros_from_base;
}

TEST(PrinterClock, ToSystemClockDoesNotOverflow) {
  // Pins both the epoch and the tick: 946684800 is the Unix time of 2000-01-01 UTC, and the extra
  // six zeros show that the time point counts microseconds.
  EXPECT_EQ(printer_base_time().time_since_epoch().count(), 946684800000000);
  // The largest clock value is 4294967295 seconds, about 4.3e15 microseconds, so the scaling has
  // to be done in 64 bits.
  EXPECT_EQ(to_iso_string(convert_to_system_clock_from_printer_clock(0xFFFFFFFF)), "2136-02-07T06:28:15Z");
  EXPECT_EQ(convert_to_system_clock_from_printer_clock(0), printer_base_time());
}

TEST(PrinterClock, DateTimeFromCalendar) {
  EXPECT_EQ(DateTime::From(2000, 1, 1, 0, 0, 0).value, 0u);
  // Twenty years with five leap days are 7305 days, and 7305 * 86400 = 631152000.
  EXPECT_EQ(DateTime::From(2020, 1, 1, 0, 0, 0).value, 631152000u);
  EXPECT_EQ(DateTime::From(2021, 3, 4, 5, 6, 7).value, 1614834367u - 946684800u);
  EXPECT_EQ(DateTime::From(printer_base_time() + microseconds(2500000)).value, 2u);
}

TEST(FirmwareVersionWire, FromBytes) {
  const std::vector<uint8_t> four = {1, 2, 3, 4};
  // The first two bytes stand alone and the last two join with the high byte first, so 3, 4
  // becomes 0x0304.
  EXPECT_EQ(FirmwareVersion::From(four), (FirmwareVersion{1, 2, 0x0304}));
  const std::vector<uint8_t> two = {1, 2};
  EXPECT_EQ(FirmwareVersion::From(two), (FirmwareVersion{1, 2, 0}));
  const std::vector<uint8_t> one = {1};
  // The first two bytes are required and only the 16-bit part may be missing, so a single byte
  // throws instead of being padded.
  EXPECT_THROW(FirmwareVersion::From(one), std::out_of_range);
}

// get throws when the value is not a JSON string, so a form that became null or a number fails the
// test.
std::string Text(const json& j) { return j.get<std::string>(); }

TEST(ValueJson, Forms) {
  struct Case {
    json value;
    const char* expected;
  };
  // Version parts are hexadecimal, padded to two and four digits after an unpadded first part, so
  // 10 shows as 000a. Pouch values without a name give an empty string, unlike the status record
  // enumerations, which give null.
  const Case cases[] = {
      {DateTime{0}, "2000-01-01T00:00:00Z"},
      {DateTime{0xFFFFFFFF}, "2136-02-07T06:28:15Z"},
      {DateTime{1614834367u - 946684800u}, "2021-03-04T05:06:07Z"},
      {FirmwareVersion{0x12, 0xab, 0x1234}, "12.ab.1234"},
      {FirmwareVersion{1, 2, 3}, "1.02.0003"},
      {FirmwareVersion{1, 2, 10}, "1.02.000a"},
      {FirmwareVersion{0, 0, 0}, "0.00.0000"},
      {Ipv4Address(192, 168, 0, 10), "192.168.0.10"},
      {Ipv4Address(255, 255, 255, 0), "255.255.255.0"},
      {InkPouchStatus(4), "bulk_pouch_life_is_over"},
      {InkPouchStatus(7), ""},
      {InkPouchCapacity(0), ""},
      {InkPouchCapacity(8), "pouch_350cc"},
      {InkPouchCapacity(9), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.value), c.expected);
}

TEST(ValueJson, TimePointDropsTheFraction) {
  EXPECT_EQ(to_iso_string(printer_base_time() + microseconds(999999)), "2000-01-01T00:00:00Z");
}

TEST(ValueJson, CartridgeObjects) {
  // The remain value is above 2^32, so a 32-bit step on the way to the JSON would change it.
  const InkCartridgeStatus c{true, InkPouchStatus(7), InkPouchCapacity(0), 123456789012ULL};
  // A json object keeps its keys sorted, so the text is alphabetical and not in member order.
  EXPECT_EQ(json(c).dump(), R"({"capacity":"","exists":true,"remain":123456789012,"status":""})");
  CmykWhiteInkCartridgeStatus all;
  all.white34.remain = 9;
  const json j = all;
  EXPECT_EQ(j.size(), 6u);
  EXPECT_EQ(j["white34"]["remain"], 9);
  EXPECT_EQ(j.begin().key(), "black");
}

TEST(InkCartridge, RecordsInWireOrderAndCutShort) {
  // Six records of 20 bytes: three 4-byte words (exists, status, capacity) and an 8-byte remain.
  // Small values go in the last byte of a word, hence the + 3, + 7 and + 11 below.
  std::vector<uint8_t> records(120, 0);
  records[40 + 3] = 1;                                 // third record: cyan exists
  records[0 + 7] = 3;                                  // black status error
  records[20 + 11] = 2;                                // yellow 500 cc
  records[100 + 12] = 0x01, records[100 + 19] = 0x02;  // white34 remain
  const auto s = ParseInkCartridgeRecords(records);
  EXPECT_TRUE(s.cyan.exists);
  EXPECT_FALSE(s.black.exists);
  EXPECT_EQ(s.black.status, InkPouchStatus::Error);
  EXPECT_EQ(s.yellow.capacity, InkPouchCapacity::Pouch500cc);
  // Setting only the first and last of the eight bytes shows both the width and the byte order.
  EXPECT_EQ(s.white34.remain, 0x0100000000000002ULL);

  // A record cut short keeps 0 in the fields it lacks.
  std::vector<uint8_t> cut = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF};
  // The 15 bytes hold the three words and 3 of the 8 remain bytes. Those 0xFF bytes are dropped,
  // not read as a partial number.
  const auto one = ParseInkCartridgeStatus(cut.data(), cut.data() + cut.size());
  EXPECT_EQ(one, (InkCartridgeStatus{true, InkPouchStatus(2), InkPouchCapacity(3), 0}));
  const auto none = ParseInkCartridgeStatus(cut.data(), cut.data() + 3);
  EXPECT_EQ(none, InkCartridgeStatus{});
}

}  // namespace
}  // namespace ZdBidi::commands
