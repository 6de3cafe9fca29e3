// Status payload readers: every field at its offset and byte order, the size thresholds, the
// status-word decoders and the job-protocol reply check.
#include "status_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "command_test_util.h"
#include "status_json.h"

namespace ZdBidi {
namespace {

using testing::BeAt;
using testing::DistinctBytes;
using testing::ErrorCodeOf;

// A numeric field of the realtime block: where it lies, how wide it is and how to get it back.
template <typename R>
struct NumField {
  // Printed when a comparison fails, since the loop over the table would not show which field was
  // wrong.
  const char* name;
  size_t offset;
  size_t width;
  // Tells Expected to extend the sign; without it a level of 0xFFFF would be expected as 65535 and
  // not as -1.
  bool is_signed;
  // Widened to int64_t, which holds the full range of the signed and unsigned fields listed here,
  // so one comparison serves them all.
  std::function<int64_t(const R&)> get;
};

// A template because the getters are written against member names that the four tested layouts
// share. Fields whose name depends on the model, at 316, 348 and 350, are left out and checked in
// the tests of each record.
template <typename R>
std::vector<NumField<R>> RealtimeNumFields() {
  // Enumerations are cast to uint8_t so that a byte without a name still compares as the raw
  // value. The order of date and count varies: auto_cleaning has the count first (352, then 356),
  // cap_wiper the date first (368, then 372). A swapped pair therefore shows up as two failures.
  return {
      {"print_direction", 248, 1, false, [](const R& r) { return int64_t(uint8_t(r.print_direction)); }},
      {"backlight", 249, 1, false, [](const R& r) { return int64_t(r.backlight); }},
      {"screen_timeout", 250, 1, false, [](const R& r) { return int64_t(uint8_t(r.screen_timeout)); }},
      {"menu_timeout", 251, 1, false, [](const R& r) { return int64_t(uint8_t(r.menu_timeout)); }},
      {"speaker_volume", 252, 1, false, [](const R& r) { return int64_t(r.speaker_volume); }},
      {"temperature_in", 253, 1, false, [](const R& r) { return int64_t(uint8_t(r.temperature_in)); }},
      {"auto_cleaning_setting", 255, 1, false, [](const R& r) { return int64_t(r.auto_cleaning_setting); }},
      {"auto_cleaning_start_timing", 256, 1, false,
       [](const R& r) { return int64_t(uint8_t(r.auto_cleaning_start_timing)); }},
      {"flushing_interval", 257, 1, false, [](const R& r) { return int64_t(r.flushing_interval); }},
      {"flushing_volume", 258, 1, false, [](const R& r) { return int64_t(r.flushing_volume); }},
      {"total_prints", 308, 4, false, [](const R& r) { return int64_t(r.total_prints); }},
      {"ink_level_black", 340, 2, true, [](const R& r) { return int64_t(r.ink_level_black); }},
      {"ink_level_yellow", 342, 2, true, [](const R& r) { return int64_t(r.ink_level_yellow); }},
      {"ink_level_cyan", 344, 2, true, [](const R& r) { return int64_t(r.ink_level_cyan); }},
      {"ink_level_magenta", 346, 2, true, [](const R& r) { return int64_t(r.ink_level_magenta); }},
      {"auto_cleaning.prints", 352, 4, false,
       [](const R& r) { return int64_t(r.auto_cleaning.prints_since_last_maintained); }},
      {"auto_cleaning.date", 356, 4, false,
       [](const R& r) { return int64_t(r.auto_cleaning.last_maintained_at.value); }},
      {"white_ink_circulation", 360, 4, false,
       [](const R& r) { return int64_t(r.white_ink_circulation.last_maintained_at.value); }},
      {"white_ink_refill", 364, 4, false,
       [](const R& r) { return int64_t(r.white_ink_refill.last_maintained_at.value); }},
      {"cap_wiper.date", 368, 4, false, [](const R& r) { return int64_t(r.cap_wiper.last_cleaned_at.value); }},
      {"cap_wiper.prints", 372, 4, false, [](const R& r) { return int64_t(r.cap_wiper.prints_since_last_cleaned); }},
      {"nozzle_guards.date", 376, 4, false, [](const R& r) { return int64_t(r.nozzle_guards.last_cleaned_at.value); }},
      {"nozzle_guards.prints", 380, 4, false,
       [](const R& r) { return int64_t(r.nozzle_guards.prints_since_last_cleaned); }},
      {"wiper_color.date", 384, 4, false,
       [](const R& r) { return int64_t(r.wiper_cleaner_for_color.last_replaced_at.value); }},
      {"wiper_color.usages", 388, 4, false,
       [](const R& r) { return int64_t(r.wiper_cleaner_for_color.usages_since_last_replaced); }},
      {"wiper_white.date", 392, 4, false,
       [](const R& r) { return int64_t(r.wiper_cleaner_for_white.last_replaced_at.value); }},
      {"wiper_white.usages", 396, 4, false,
       [](const R& r) { return int64_t(r.wiper_cleaner_for_white.usages_since_last_replaced); }},
      {"foam_color", 400, 4, false,
       [](const R& r) { return int64_t(r.flushing_foam_for_color.usages_since_last_replaced); }},
      {"foam_white", 404, 4, false,
       [](const R& r) { return int64_t(r.flushing_foam_for_white.usages_since_last_replaced); }},
      {"carriage_speed", 408, 4, false,
       [](const R& r) { return int64_t(r.carriage_speed_adjustment.last_updated_at.value); }},
      {"v_rating", 412, 4, false, [](const R& r) { return int64_t(r.v_rating_setting.last_updated_at.value); }},
      {"firing", 416, 4, false, [](const R& r) { return int64_t(r.firing_adjustment.last_updated_at.value); }},
      {"platen_rolling", 420, 4, false,
       [](const R& r) { return int64_t(r.platen_rolling_adjustment.last_updated_at.value); }},
      {"white_color_alignment", 424, 4, false,
       [](const R& r) { return int64_t(r.white_color_alignment.last_updated_at.value); }},
      {"current_job.job_id", 560, 4, false, [](const R& r) { return int64_t(r.current_job.job_id); }},
      {"reserved_job.job_id", 692, 4, false, [](const R& r) { return int64_t(r.reserved_job.job_id); }},
  };
}

// Works out what a field should hold straight from the payload, without using the readers under
// test.
int64_t Expected(const std::vector<uint8_t>& p, size_t off, size_t width, bool is_signed) {
  const uint64_t u = BeAt(p, off, width);
  if (!is_signed) return int64_t(u);
  // Flipping the sign bit and subtracting it again extends the sign. For a width of 2, 0xFFF6 ^
  // 0x8000 = 0x7FF6 = 32758, and 32758 - 32768 = -10. A positive 5 becomes 32773 and comes back as
  // 5.
  const uint64_t sign = uint64_t{1} << (8 * width - 1);
  return int64_t(u ^ sign) - int64_t(sign);
}

// Takes all n bytes and does not stop at a zero, unlike to_str. The two agree here because the
// pattern holds no zero byte. The range off to off + n must lie within p.
std::string TextOf(const std::vector<uint8_t>& p, size_t off, size_t n) {
  return std::string(p.begin() + off, p.begin() + off + n);
}

// A version takes four bytes: two single ones and a 16-bit number.
commands::FirmwareVersion VersionOf(const std::vector<uint8_t>& p, size_t off) {
  return {p[off], p[off + 1], uint16_t(BeAt(p, off + 2, 2))};
}

// Checks shared by every layout: head, realtime block and extended block.
template <typename R>
void ExpectCommonFields(const R& r, const std::vector<uint8_t>& p) {
  // Runs the whole table even after a mismatch, so one run lists each wrong field.
  for (const auto& f : RealtimeNumFields<R>())
    EXPECT_EQ(f.get(r), Expected(p, f.offset, f.width, f.is_signed)) << f.name;
  // Uses the real decoder for the expected value, so this proves only the offset; what the bits
  // mean is checked in the StatusWords tests.
  EXPECT_EQ(r.printer_status, ParsePrinterStatus(uint32_t(BeAt(p, 4, 4))));
  // Six lists of 20 two-byte codes, 40 bytes each, follow one another from 8 up to 248, where the
  // single-byte settings begin.
  const std::pair<const CodeList*, size_t> lists[] = {{&r.errors_fatal, 8},       {&r.errors_fatal_2, 48},
                                                      {&r.errors_usual, 88},      {&r.errors_wait_ok, 128},
                                                      {&r.errors_wait_ok_2, 168}, {&r.warnings, 208}};
  for (const auto& [list, off] : lists)
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ((*list)[i], BeAt(p, off + 2 * i, 2)) << off << " entry " << i;
  // Every pattern byte is non-zero, so each flag byte reads true.
  for (bool flag : {r.low_temperature_mode_enabled, r.auto_job_delete_enabled, r.receiving_print_enabled,
                    r.print_button_enabled, r.menu_operation_locked, r.dhcp_enabled})
    EXPECT_TRUE(flag);
  // The 32 bytes of the host name end at 296, where the first address starts.
  EXPECT_EQ(r.hostname, TextOf(p, 264, 32));
  EXPECT_EQ(r.ip_address, commands::Ipv4Address(p[296], p[297], p[298], p[299]));
  EXPECT_EQ(r.subnet_mask, commands::Ipv4Address(p[300], p[301], p[302], p[303]));
  EXPECT_EQ(r.default_gateway, commands::Ipv4Address(p[304], p[305], p[306], p[307]));
  // The version at 316 is missing from this group because its member is called maintenance or
  // actuator depending on the model.
  EXPECT_EQ(r.main_firmware_version, VersionOf(p, 312));
  EXPECT_EQ(r.lcd_firmware_version, VersionOf(p, 320));
  EXPECT_EQ(r.head_firmware_version, VersionOf(p, 324));
  EXPECT_EQ(r.message_data_version, VersionOf(p, 328));
  EXPECT_EQ(r.font_data_version, VersionOf(p, 332));
  EXPECT_EQ(r.test_print_data_version, VersionOf(p, 336));
  // Offset 428 is the first byte past the plain realtime record, so from here on only the extended
  // layouts have data.
  EXPECT_EQ(r.platen_status, ParsePlatenStatus(uint32_t(BeAt(p, 428, 4))));
  // A job is a name of 128 bytes followed by its 4-byte id: 432 and 560 for the current one, 564
  // and 692 for the reserved one.
  EXPECT_EQ(r.current_job.name, TextOf(p, 432, 128));
  EXPECT_EQ(r.reserved_job.name, TextOf(p, 564, 128));
}

// Rebuilds one 20-byte record. The exists word counts as true for any non-zero value, not just for
// 1.
commands::InkCartridgeStatus CartridgeOf(const std::vector<uint8_t>& p, size_t off) {
  return {BeAt(p, off, 4) != 0, commands::InkPouchStatus(BeAt(p, off + 4, 4)),
          commands::InkPouchCapacity(BeAt(p, off + 8, 4)), BeAt(p, off + 12, 8)};
}

TEST(StatusRecords, LiveStatusReadsEveryFieldFromItsOffset) {
  // Bytes that differ from their neighbours make a field read from the wrong place, or with its
  // bytes swapped, give a wrong value.
  const auto p = DistinctBytes(kLiveStatusSize);
  bool ok = false;
  const LiveStatus r = LiveStatus::From(p, ok);
  ASSERT_TRUE(ok);
  ExpectCommonFields(r, p);
  EXPECT_EQ(r.maintenance_firmware_version, VersionOf(p, 316));
  EXPECT_EQ(r.ink_level_white12, Expected(p, 348, 2, true));
  EXPECT_EQ(r.ink_level_white34, Expected(p, 350, 2, true));
  // An 8-byte word at 696 to 703, directly after the reserved job's id.
  EXPECT_EQ(r.maintaining_status, ParseMaintainingStatus(BeAt(p, 696, 8)));
  // Wire order black, yellow, cyan, magenta, white12, white34.
  EXPECT_EQ(r.ink_cartridge_status.black, CartridgeOf(p, 704));
  // Records are 20 bytes apart from 704 on, so the sixth ends at 824, where the code text starts.
  EXPECT_EQ(r.ink_cartridge_status.yellow, CartridgeOf(p, 724));
  EXPECT_EQ(r.ink_cartridge_status.cyan, CartridgeOf(p, 744));
  EXPECT_EQ(r.ink_cartridge_status.magenta, CartridgeOf(p, 764));
  EXPECT_EQ(r.ink_cartridge_status.white12, CartridgeOf(p, 784));
  EXPECT_EQ(r.ink_cartridge_status.white34, CartridgeOf(p, 804));
  // The two texts take 20 and 12 bytes and end at 856, followed by two signed 4-byte numbers up to
  // 864.
  EXPECT_EQ(r.digits_18_code, TextOf(p, 824, 20));
  EXPECT_EQ(r.serial_number, TextOf(p, 844, 12));
  EXPECT_EQ(r.temperature, Expected(p, 856, 4, true));
  EXPECT_EQ(r.humidity, Expected(p, 860, 4, true));
}

TEST(StatusRecords, Vrn9RecordsReadTheirOwnTails) {
  // One payload serves both Vrn9 records, whose layouts part at 696: the realtime one reads three
  // 4-byte times there, the live one an 8-byte maintenance word and then text.
  const auto p = DistinctBytes(kLiveStatusVrn9Size);
  bool ok = false;
  const RealtimeStatusVrn9 rt = RealtimeStatusVrn9::From(p, ok);
  ASSERT_TRUE(ok);
  ExpectCommonFields(rt, p);
  // Same bytes as maintenance_firmware_version, ink_level_white12 and ink_level_white34 of
  // LiveStatus, only under other names.
  EXPECT_EQ(rt.actuator_firmware_version, VersionOf(p, 316));
  EXPECT_EQ(rt.ink_level_white, Expected(p, 348, 2, true));
  EXPECT_EQ(rt.cleaning_solution_level, Expected(p, 350, 2, true));
  EXPECT_EQ(rt.white_ink_circulation_time_until_next_run, Expected(p, 696, 4, true));
  EXPECT_EQ(rt.long_time_maintenance_time_remaining, Expected(p, 700, 4, true));
  EXPECT_EQ(rt.printing_time_remaining, Expected(p, 704, 4, true));

  const LiveStatusVrn9 live = LiveStatusVrn9::From(p, ok);
  ASSERT_TRUE(ok);
  ExpectCommonFields(live, p);
  EXPECT_EQ(live.maintaining_status, ParseMaintainingStatus(BeAt(p, 696, 8)));
  EXPECT_EQ(live.digits_18_code, TextOf(p, 704, 20));
  EXPECT_EQ(live.serial_number, TextOf(p, 724, 12));
  // Three pairs of 8 bytes, temperature first. The order is outside, right, left, so a reader that
  // mixes up the sides fails here.
  const std::pair<const EnvironmentStatus*, size_t> sides[] = {{&live.outside, 736},
                                                               {&live.right_side, 744},
                                                               {&live.left_side, 752}};
  for (const auto& [env, off] : sides) {
    EXPECT_EQ(env->temperature, Expected(p, off, 4, true)) << off;
    EXPECT_EQ(env->humidity, Expected(p, off + 4, 4, true)) << off;
  }
}

TEST(StatusRecords, ExtendedRecordReadsTheSameRealtimeBlock) {
  const auto p = DistinctBytes(kRealtimeStatusExSize);
  bool ok = false;
  const RealtimeStatusEx r = RealtimeStatusEx::From(p, ok);
  ASSERT_TRUE(ok);
  // The common check is enough: this layout ends with the reserved job's id at 692 to 695, which
  // the table includes.
  ExpectCommonFields(r, p);
}

// Lets the table of sizes below name a record type as a plain value.
enum class Reader { Realtime, RealtimeEx, Live, RealtimeVrn9, LiveVrn9 };

bool ReadOk(Reader reader, const std::vector<uint8_t>& p) {
  // Starts as true, so a reader that rejects a payload has to clear it itself; one that left it
  // untouched would look like a success.
  bool ok = true;
  switch (reader) {
    case Reader::Realtime: RealtimeStatus::From(p, ok); break;
    case Reader::RealtimeEx: RealtimeStatusEx::From(p, ok); break;
    case Reader::Live: LiveStatus::From(p, ok); break;
    case Reader::RealtimeVrn9: RealtimeStatusVrn9::From(p, ok); break;
    case Reader::LiveVrn9: LiveStatusVrn9::From(p, ok); break;
  }
  return ok;
}

TEST(StatusRecords, SizeThresholds) {
  struct Case {
    Reader reader;
    size_t size;
    bool ok;
  };
  // The minimum often ends before the last 4-byte field. RealtimeStatusEx needs 692 bytes but its
  // last job id lies at 692 to 695, and LiveStatus needs 860 although humidity follows. The Vrn9
  // records accept 704 and 756 in the same way. Only the plain realtime record needs its full 428
  // bytes.
  const Case cases[] = {
      {Reader::Realtime, 0, false},       {Reader::Realtime, 427, false},     {Reader::Realtime, 428, true},
      {Reader::Realtime, 1000, true},     {Reader::RealtimeEx, 428, false},   {Reader::RealtimeEx, 691, false},
      {Reader::RealtimeEx, 692, true},    {Reader::RealtimeEx, 696, true},    {Reader::Live, 695, false},
      {Reader::Live, 855, false},         {Reader::Live, 856, false},         {Reader::Live, 859, false},
      {Reader::Live, 860, true},          {Reader::Live, 864, true},          {Reader::RealtimeVrn9, 695, false},
      {Reader::RealtimeVrn9, 696, false}, {Reader::RealtimeVrn9, 703, false}, {Reader::RealtimeVrn9, 704, true},
      {Reader::LiveVrn9, 695, false},     {Reader::LiveVrn9, 735, false},     {Reader::LiveVrn9, 736, false},
      {Reader::LiveVrn9, 739, false},     {Reader::LiveVrn9, 740, false},     {Reader::LiveVrn9, 742, false},
      {Reader::LiveVrn9, 744, false},     {Reader::LiveVrn9, 747, false},     {Reader::LiveVrn9, 751, false},
      {Reader::LiveVrn9, 752, false},     {Reader::LiveVrn9, 755, false},     {Reader::LiveVrn9, 756, true},
      {Reader::LiveVrn9, 760, true},
  };
  for (const Case& c : cases) {
    // A payload ending inside a temperature is short like any other: no exception leaves.
    bool ok = !c.ok;
    // If the reader throws, ok keeps the wrong value set above and the next check fails too.
    EXPECT_NO_THROW(ok = ReadOk(c.reader, DistinctBytes(c.size))) << int(c.reader) << " size " << c.size;
    EXPECT_EQ(ok, c.ok) << int(c.reader) << " size " << c.size;
  }
}

TEST(StatusRecords, FieldsCutByTheEndOfThePayload) {
  bool ok = false;
  // 692 bytes end right before the reserved job's id, which then reads as 0 while the record still
  // counts as complete.
  const auto ex = RealtimeStatusEx::From(DistinctBytes(692), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ex.reserved_job.job_id, 0u);

  // 860 bytes end between temperature and humidity.
  const auto live = LiveStatus::From(DistinctBytes(860), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(live.humidity, 0);
  // No byte of the pattern is zero, so a temperature that was really read cannot be 0.
  EXPECT_NE(live.temperature, 0);

  // A short payload keeps what was read before the checkpoint it failed.
  const auto p = DistinctBytes(830);
  const auto cut = LiveStatus::From(p, ok);
  EXPECT_FALSE(ok);
  // The text starts at 824 and the payload ends at 830, so 6 of its 20 bytes are there and are
  // kept.
  EXPECT_EQ(cut.digits_18_code, TextOf(p, 824, 6));
  EXPECT_EQ(cut.serial_number, "");
}

TEST(StatusRecords, ShortRealtimePayloadGivesAZeroRecord) {
  bool ok = true;
  // One byte short of the minimum. Unlike the longer records, which keep what was read before the
  // failed check, the realtime block is then left entirely at its defaults.
  const auto r = RealtimeStatus::From(DistinctBytes(427), ok);
  EXPECT_FALSE(ok);
  // Comparing the rendered texts covers every member that reaches the JSON in one step.
  EXPECT_EQ(RenderJson(json(r)), RenderJson(json(RealtimeStatus{})));
}

TEST(StatusRecords, BytesAfterTheLayoutAreIgnored) {
  auto p = DistinctBytes(1000);
  bool ok = false;
  const auto whole = RealtimeStatus::From(p, ok);
  ASSERT_TRUE(ok);
  // Keeps the leading bytes and cuts the rest, so both reads see the same layout and differ only
  // in what follows it.
  p.resize(kRealtimeStatusSize);
  const auto first = RealtimeStatus::From(p, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(RenderJson(json(whole)), RenderJson(json(first)));
}

TEST(StatusRecords, SingleFieldFixtures) {
  std::vector<uint8_t> p(kLiveStatusSize, 0);
  const char host[] = "vrn7-a";
  // Copies six characters without the terminator. The payload's own zeros end the name, which must
  // come out as 6 characters and not as 32.
  std::copy(host, host + 6, p.begin() + 264);
  p[340] = 0xFF, p[341] = 0xFF;                                // black level -1
  p[856] = 0xFF, p[857] = 0xFF, p[858] = 0xFF, p[859] = 0xF6;  // -10 degrees
  // 371 and 375 are the last bytes of the words at 368 and 372, so the values are simply 5 and 7.
  p[371] = 5, p[375] = 7;                                      // cap/wiper: date first, count second
  p[248] = 1;                                                  // an unnamed print direction
  // The cyan record starts at 744, and 747 is the last byte of its exists word.
  p[747] = 1;                                                  // cyan cartridge exists
  bool ok = false;
  const auto r = LiveStatus::From(p, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(r.hostname, "vrn7-a");
  EXPECT_EQ(r.ink_level_black, -1);
  EXPECT_EQ(r.temperature, -10);
  EXPECT_EQ(r.cap_wiper.last_cleaned_at.value, 5u);
  EXPECT_EQ(r.cap_wiper.prints_since_last_cleaned, 7u);
  // The record keeps the raw byte; it turns into null only when the JSON is written.
  EXPECT_EQ(uint8_t(r.print_direction), 1);
  EXPECT_TRUE(r.ink_cartridge_status.cyan.exists);
  EXPECT_FALSE(r.ink_cartridge_status.black.exists);
  EXPECT_TRUE(r.platen_status.stopping);
  EXPECT_FALSE(r.maintaining_status.under_maintenance);
}

TEST(StatusWords, PrinterStatus) {
  struct Case {
    uint32_t word;
    PrinterStatus expected;
  };
  // Bit k sets the member at position k, counted from 0: 0x45 has bits 0, 2 and 6 and sets the
  // first, third and seventh. Bit 7 and those above it are ignored, so 0xFFFFFF80 gives no flag at
  // all.
  const Case cases[] = {
      {0x00000045, {true, false, true, false, false, false, true}},
      {0x00000080, {}},
      {0xFFFFFF80, {}},
      {0x0000007F, {true, true, true, true, true, true, true}},
      {0x00000020, {false, false, false, false, false, true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePrinterStatus(c.word), c.expected) << std::hex << c.word;
}

TEST(StatusWords, PlatenStatus) {
  struct Case {
    uint32_t word;
    PlatenStatus expected;
  };
  // The first member is true only for a word of 0, and bits 0 to 4 set the other five: 0x12 has
  // bits 1 and 4 and sets the third and sixth. 0x20 has no flag of its own, yet the word is not 0,
  // so everything is false.
  const Case cases[] = {
      {0x00000000, {true, false, false, false, false, false}}, {0x00000020, {}},
      {0x00000001, {false, true, false, false, false, false}}, {0x00000012, {false, false, true, false, false, true}},
      {0x0000000C, {false, false, false, true, true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePlatenStatus(c.word), c.expected) << std::hex << c.word;
}

TEST(StatusWords, MaintainingStatus) {
  struct Case {
    uint64_t word;
    MaintainingStatus expected;
  };
  // The first member is true for any non-zero word, even when the bit has no flag of its own, as
  // with 0x40. Bits 0 to 5 set the other six: 0x22 has bits 1 and 5 and sets the third and
  // seventh. The second row has only bit 32 set, so a decoder that cut the word to 32 bits would
  // miss it.
  const Case cases[] = {
      {0, {}},
      {0x0000000100000000ULL, {true, false, false, false, false, false, false}},
      {0x40, {true, false, false, false, false, false, false}},
      {0x3F, {true, true, true, true, true, true, true}},
      {0x22, {true, false, true, false, false, false, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMaintainingStatus(c.word), c.expected) << std::hex << c.word;
}

TEST(StatusBytesHelpers, ToArrayAndToStr) {
  const std::vector<uint8_t> three = {1, 2, 3};
  // Input shorter than the array leaves the remaining entries at 0.
  EXPECT_EQ((to_array<uint8_t, 4>(three)), (std::array<uint8_t, 4>{1, 2, 3, 0}));
  const std::vector<uint8_t> five = {0x12, 0x34, 0x56, 0x78, 0x9A};
  const auto codes = to_array<uint16_t, 20>(five);
  // Codes are read in pairs with the high byte first, so 0x12, 0x34 becomes 0x1234.
  EXPECT_EQ(codes[0], 0x1234);
  EXPECT_EQ(codes[1], 0x5678);
  EXPECT_EQ(codes[2], 0);  // a lone byte is not half a code
  // Text ends at the first zero byte, and what follows it is dropped. A field filled to its end
  // needs no terminator.
  EXPECT_EQ(to_str(std::vector<uint8_t>{'a', 'b', 0, 'c'}), "ab");
  EXPECT_EQ(to_str(std::vector<uint8_t>{'a', 'b', 'c'}), "abc");
  EXPECT_EQ(to_str(std::vector<uint8_t>{}), "");
}

TEST(StatusReply, ResultByteAndMinimumLength) {
  // Three bytes are one short of the 4-byte head, which is reported as error 1006.
  EXPECT_EQ(ErrorCodeOf([] { commands::ParseRealtimeStatusResponse(std::vector<uint8_t>(3, 0)); }), 1006);
  std::vector<uint8_t> p = {0x12, 0xFF, 0xFF, 0xFF, 9};
  const auto raw = commands::ParseRealtimeStatusResponse(p);
  // Only the first byte is the result code; reading the head as one word would give 0x12FFFFFF.
  EXPECT_EQ(raw.result_code, 0x12u);  // bytes 1..3 take no part
  // The head stays in the payload because the offsets of the record readers count from it, such as
  // the printer status word at 4.
  EXPECT_EQ(raw.payload, p);          // head included
  const auto four = commands::ParseRealtimeStatusResponse(std::vector<uint8_t>(4, 0));
  EXPECT_EQ(four.result_code, 0u);
  bool ok = true;
  // A bare head passes the reply check, but the record reader wants 428 bytes and refuses it, so
  // callers have to look at ok as well.
  RealtimeStatus::From(four.payload, ok);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace ZdBidi
