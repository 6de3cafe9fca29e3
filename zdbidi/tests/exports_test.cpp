// The exported functions' shared rules: null handles, the error record, exceptions turned into
// codes, ownership of what they return; and a round trip through them to the simulator.
#include "exports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "command_sim.h"
#include "error.h"
#include "fake_transport.h"

namespace ZdBidi {
namespace {

bool Keep(void*, const uint8_t*, size_t) { return true; }

// A handle around a printer whose connectors come from `factory`.
zdbidi_printer_tag* HandleOf(SystemPrinter::ConnectorFactory factory) {
  return new zdbidi_printer_tag(std::make_unique<SystemPrinter>(std::move(factory)));
}

struct Row {
  const char* name;
  // Calls the function with the handle and error record given; true when it returned its
  // failure value.
  std::function<bool(zdbidi_printer_tag*, zdbidi_error_tag*)> call;
};

bool NullBytes(zdbidi_bytes_tag b) { return b.length == 0 && b.bytes == nullptr; }
bool NullText(char* t) { return t == nullptr; }

// Every function that takes a handle (all but the opens, the frees and the unimplemented fetch).
std::vector<Row> EveryHandleFunction() {
  static const uint8_t kByte = 0;
  static const zdbidi_firmware_tag kPart{1, 0, 1, 1, &kByte};
  static const zdbidi_eeprom_block_data_tag kBlock{1, 2, 1, const_cast<uint8_t*>(&kByte)};
  using P = zdbidi_printer_tag*;
  using E = zdbidi_error_tag*;
  return {
      {"get_ieee1284_device_id", [](P p, E e) { return NullText(zdbidi_get_ieee1284_device_id(p, e)); }},
      {"get_connection_interface", [](P p, E e) { return zdbidi_get_connection_interface(p, e) == 0; }},
      {"is_maintenance_mode_acceptable", [](P p, E e) { return !zdbidi_is_maintenance_mode_acceptable(p, e); }},
      {"get_device_info", [](P p, E e) { return NullText(zdbidi_get_device_info(p, e)); }},
      {"fetch_firmware_version", [](P p, E e) { return NullText(zdbidi_fetch_firmware_version(p, e)); }},
      {"fetch_firmware_version_for_vrn9",
       [](P p, E e) { return NullText(zdbidi_fetch_firmware_version_for_vrn9(p, e)); }},
      {"update_firmware", [](P p, E e) { return zdbidi_update_firmware(p, &kPart, 1, e), true; }},
      {"fetch_status", [](P p, E e) { return NullText(zdbidi_fetch_status(p, e)); }},
      {"fetch_serial_number", [](P p, E e) { return NullText(zdbidi_fetch_serial_number(p, e)); }},
      {"fetch_identifiers", [](P p, E e) { return NullText(zdbidi_fetch_identifiers(p, e)); }},
      {"fetch_ip_address_configuration", [](P p, E e) { return zdbidi_fetch_ip_address_configuration(p, e) == 0; }},
      {"update_ip_address_configuration",
       [](P p, E e) { return zdbidi_update_ip_address_configuration(p, 0, e), true; }},
      {"update_ipv4_address",
       [](P p, E e) {
         return zdbidi_update_ipv4_address(p, {1, 2, 3}, e), true;
       }},
      {"fetch_hostname", [](P p, E e) { return NullText(zdbidi_fetch_hostname(p, e)); }},
      {"update_hostname", [](P p, E e) { return zdbidi_update_hostname(p, "h", e), true; }},
      {"update_print_head_serial_number",
       [](P p, E e) { return zdbidi_update_print_head_serial_number(p, 0, "s", e), true; }},
      {"update_print_head_serial_number_with_index",
       [](P p, E e) { return zdbidi_update_print_head_serial_number_with_index(p, 0, 0, "s", e), true; }},
      {"update_v_rating", [](P p, E e) { return zdbidi_update_v_rating(p, 0, 1, e), true; }},
      {"update_v_rating_with_index", [](P p, E e) { return zdbidi_update_v_rating_with_index(p, 0, 0, 1, e), true; }},
      {"update_v_rating_adjustment", [](P p, E e) { return zdbidi_update_v_rating_adjustment(p, 0, 1, 2, e), true; }},
      {"reset_v_rating_adjustment", [](P p, E e) { return zdbidi_reset_v_rating_adjustment(p, 0, e), true; }},
      {"update_color_firing_adjustment",
       [](P p, E e) { return zdbidi_update_color_firing_adjustment(p, 0, 1, 2, 3, 4, e), true; }},
      {"reset_color_firing_adjustment", [](P p, E e) { return zdbidi_reset_color_firing_adjustment(p, 0, e), true; }},
      {"update_white_firing_adjustment",
       [](P p, E e) { return zdbidi_update_white_firing_adjustment(p, 0, 1, 2, 3, 4, e), true; }},
      {"reset_white_firing_adjustment", [](P p, E e) { return zdbidi_reset_white_firing_adjustment(p, 0, e), true; }},
      {"update_color_firing_adjustment_with_index",
       [](P p, E e) { return zdbidi_update_color_firing_adjustment_with_index(p, 0, 0, 1, 2, 3, 4, e), true; }},
      {"reset_color_firing_adjustment_with_index",
       [](P p, E e) { return zdbidi_reset_color_firing_adjustment_with_index(p, 0, 0, e), true; }},
      {"update_white_firing_adjustment_with_index",
       [](P p, E e) { return zdbidi_update_white_firing_adjustment_with_index(p, 0, 0, 1, 2, 3, 4, e), true; }},
      {"reset_white_firing_adjustment_with_index",
       [](P p, E e) { return zdbidi_reset_white_firing_adjustment_with_index(p, 0, 0, e), true; }},
      {"update_special_firing_adjustment_with_index",
       [](P p, E e) { return zdbidi_update_special_firing_adjustment_with_index(p, 0, 0, 1, 2, 3, 4, e), true; }},
      {"reset_special_firing_adjustment_with_index",
       [](P p, E e) { return zdbidi_reset_special_firing_adjustment_with_index(p, 0, 0, e), true; }},
      {"update_white_color_alignment",
       [](P p, E e) { return zdbidi_update_white_color_alignment(p, 0, 1, 2, e), true; }},
      {"reset_white_color_alignment", [](P p, E e) { return zdbidi_reset_white_color_alignment(p, 0, e), true; }},
      {"update_color_heads_alignment", [](P p, E e) { return zdbidi_update_color_heads_alignment(p, 0, 1, e), true; }},
      {"update_white_heads_alignment", [](P p, E e) { return zdbidi_update_white_heads_alignment(p, 0, 1, e), true; }},
      {"update_special_heads_alignment",
       [](P p, E e) { return zdbidi_update_special_heads_alignment(p, 0, 1, e), true; }},
      {"reset_color_heads_alignment", [](P p, E e) { return zdbidi_reset_color_heads_alignment(p, 0, e), true; }},
      {"reset_white_heads_alignment", [](P p, E e) { return zdbidi_reset_white_heads_alignment(p, 0, e), true; }},
      {"reset_special_heads_alignment", [](P p, E e) { return zdbidi_reset_special_heads_alignment(p, 0, e), true; }},
      {"execute_carriage_speed_adjustment",
       [](P p, E e) { return zdbidi_execute_carriage_speed_adjustment(p, true, e), true; }},
      {"update_carriage_round_trip_misalignment_correction",
       [](P p, E e) { return zdbidi_update_carriage_round_trip_misalignment_correction(p, 1, 2, e), true; }},
      {"reset_carriage_round_trip_misalignment_correction",
       [](P p, E e) { return zdbidi_reset_carriage_round_trip_misalignment_correction(p, e), true; }},
      {"update_belt_pitch_print_head_length_correction",
       [](P p, E e) { return zdbidi_update_belt_pitch_print_head_length_correction(p, 1, 2, 3, 4, e), true; }},
      {"emulate_pressing_push_button", [](P p, E e) { return zdbidi_emulate_pressing_push_button(p, 1, e), true; }},
      {"start_print", [](P p, E e) { return zdbidi_start_print(p, &kByte, 1, e) == 0; }},
      {"adjust_platen_height", [](P p, E e) { return zdbidi_adjust_platen_height(p, 1, 1, e), true; }},
      {"drive_platen_unit", [](P p, E e) { return zdbidi_drive_platen_unit(p, 1, e), true; }},
      {"update_local_time", [](P p, E e) { return zdbidi_update_local_time(p, 1700000000, e), true; }},
      {"fetch_local_time", [](P p, E e) { return NullText(zdbidi_fetch_local_time(p, e)); }},
      {"update_circulation_schedule", [](P p, E e) { return zdbidi_update_circulation_schedule(p, {}, e), true; }},
      {"fetch_circulation_schedule", [](P p, E e) { return NullText(zdbidi_fetch_circulation_schedule(p, e)); }},
      {"update_humidify_schedule", [](P p, E e) { return zdbidi_update_humidify_schedule(p, {}, e), true; }},
      {"fetch_humidify_schedule", [](P p, E e) { return NullText(zdbidi_fetch_humidify_schedule(p, e)); }},
      {"update_humidify_extension", [](P p, E e) { return zdbidi_update_humidify_extension(p, 1, e), true; }},
      {"fetch_humidify_extension", [](P p, E e) { return zdbidi_fetch_humidify_extension(p, e) == 0; }},
      {"update_polyester_printing_expiration_time",
       [](P p, E e) { return zdbidi_update_polyester_printing_expiration_time(p, 1700000000, 1700000000, e), true; }},
      {"fetch_polyester_printing_expiration_time",
       [](P p, E e) { return NullText(zdbidi_fetch_polyester_printing_expiration_time(p, e)); }},
      {"fetch_realtime_status", [](P p, E e) { return NullText(zdbidi_fetch_realtime_status(p, e)); }},
      {"fetch_realtime_status_ex", [](P p, E e) { return NullText(zdbidi_fetch_realtime_status_ex(p, e)); }},
      {"fetch_realtime_status_vrn9", [](P p, E e) { return NullText(zdbidi_fetch_realtime_status_vrn9(p, e)); }},
      {"fetch_live_status", [](P p, E e) { return NullText(zdbidi_fetch_live_status(p, e)); }},
      {"fetch_live_status_vrn9", [](P p, E e) { return NullText(zdbidi_fetch_live_status_vrn9(p, e)); }},
      {"fetch_realtime_status_raw", [](P p, E e) { return NullBytes(zdbidi_fetch_realtime_status_raw(p, e)); }},
      {"fetch_realtime_status_ex_raw", [](P p, E e) { return NullBytes(zdbidi_fetch_realtime_status_ex_raw(p, e)); }},
      {"fetch_realtime_status_vrn9_raw",
       [](P p, E e) { return NullBytes(zdbidi_fetch_realtime_status_vrn9_raw(p, e)); }},
      {"fetch_ink_cartridge_status", [](P p, E e) { return NullText(zdbidi_fetch_ink_cartridge_status(p, e)); }},
      {"ctrl fetch_realtime_status", [](P p, E e) { return NullText(zdbidictrl_fetch_realtime_status(p, e)); }},
      {"ctrl fetch_realtime_status_ex", [](P p, E e) { return NullText(zdbidictrl_fetch_realtime_status_ex(p, e)); }},
      {"ctrl fetch_realtime_status_vrn9",
       [](P p, E e) { return NullText(zdbidictrl_fetch_realtime_status_vrn9(p, e)); }},
      {"ctrl fetch_live_status", [](P p, E e) { return NullText(zdbidictrl_fetch_live_status(p, e)); }},
      {"ctrl fetch_live_status_vrn9", [](P p, E e) { return NullText(zdbidictrl_fetch_live_status_vrn9(p, e)); }},
      {"ctrl fetch_realtime_status_raw",
       [](P p, E e) { return NullBytes(zdbidictrl_fetch_realtime_status_raw(p, e)); }},
      {"ctrl fetch_realtime_status_ex_raw",
       [](P p, E e) { return NullBytes(zdbidictrl_fetch_realtime_status_ex_raw(p, e)); }},
      {"ctrl fetch_realtime_status_vrn9_raw",
       [](P p, E e) { return NullBytes(zdbidictrl_fetch_realtime_status_vrn9_raw(p, e)); }},
      {"ctrl fetch_ink_cartridge_status",
       [](P p, E e) { return NullText(zdbidictrl_fetch_ink_cartridge_status(p, e)); }},
      {"fetch_log", [](P p, E e) { return zdbidi_fetch_log(p, Keep, nullptr, e), true; }},
      {"fetch_parts_log",
       [](P p, E e) { return NullText(zdbidi_fetch_parts_log(p, 1700000000, 0, Keep, nullptr, e)); }},
      {"fetch_parts_log_vrn9",
       [](P p, E e) { return NullText(zdbidi_fetch_parts_log_vrn9(p, 1700000000, 0, Keep, nullptr, e)); }},
      {"ctrl fetch_parts_log",
       [](P p, E e) { return NullText(zdbidictrl_fetch_parts_log(p, 1700000000, 0, Keep, nullptr, e)); }},
      {"list_eeprom_blocks",
       [](P p, E e) {
         const auto l = zdbidi_list_eeprom_blocks(p, e);
         return l.count == 0 && l.blocks == nullptr;
       }},
      {"load_eeprom_block_data", [](P p, E e) { return zdbidi_load_eeprom_block_data(p, 1, e) == nullptr; }},
      {"store_eeprom_block_data", [](P p, E e) { return zdbidi_store_eeprom_block_data(p, &kBlock, e), true; }},
  };
}

TEST(Exports, NullHandleIsRefusedByEveryFunction) {
  const auto rows = EveryHandleFunction();
  // The catalogue of 90 less the two opens, the close, the four frees and the unimplemented fetch.
  EXPECT_EQ(rows.size(), 82u);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    zdbidi_error_tag e{77, "left over"};
    EXPECT_TRUE(r.call(nullptr, &e));
    EXPECT_EQ(e.code, 1000);
    EXPECT_STREQ(e.what, "printer");
    EXPECT_TRUE(r.call(nullptr, nullptr));
  }
}

// Every function reaches the printer through a connector; one that throws shows the mapping.
TEST(Exports, ExceptionsBecomeCodes) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    int32_t code;
    const char* what;
  };
  const Case cases[] = {
      {"bad_alloc", [] { throw std::bad_alloc(); }, 1007, nullptr},
      {"library error", [] { throw Error::PrinterNotFound(); }, 1001, nullptr},
      {"printer result", [] { throw Error::FromResponseCode(0x13); }, 0x13, nullptr},
      {"system_error", [] { throw std::system_error(std::make_error_code(std::errc::io_error)); }, 1010, nullptr},
      {"time-out", [] { throw communications::TimeoutException(communications::kNoDataToRead); }, -1,
       "Unexpected exception was thrown"},
      {"busy port", [] { throw communications::UsbPortBusyException(); }, -1, "Unexpected exception was thrown"},
      {"anything", [] { throw 42; }, -1, "Unexpected exception was thrown"},
  };
  const auto rows = EveryHandleFunction();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zdbidi_printer_tag* h = HandleOf([&]() -> std::unique_ptr<communications::Connector> {
      c.raise();
      return nullptr;
    });
    for (const Row& r : rows) {
      // The device information needs no connector.
      if (std::string(r.name) == "get_device_info") continue;
      SCOPED_TRACE(r.name);
      zdbidi_error_tag e{0, nullptr};
      EXPECT_TRUE(r.call(h, &e));
      EXPECT_EQ(e.code, c.code);
      if (c.what) {
        EXPECT_STREQ(e.what, c.what);
      } else {
        EXPECT_EQ(e.what, nullptr);
      }
    }
    zdbidi_close_printer(h);
  }
}

TEST(Exports, NullArgumentsAreRefusedBeforeAnyConnector) {
  int made = 0;
  zdbidi_printer_tag* h = HandleOf([&]() -> std::unique_ptr<communications::Connector> {
    ++made;
    throw Error::PrinterNotFound();
  });
  using E = zdbidi_error_tag*;
  const std::pair<const char*, std::function<void(E)>> calls[] = {
      {"firmware parts", [&](E e) { zdbidi_update_firmware(h, nullptr, 1, e); }},
      {"host name", [&](E e) { zdbidi_update_hostname(h, nullptr, e); }},
      {"head serial", [&](E e) { zdbidi_update_print_head_serial_number(h, 0, nullptr, e); }},
      {"head serial index", [&](E e) { zdbidi_update_print_head_serial_number_with_index(h, 0, 0, nullptr, e); }},
      {"print data", [&](E e) { zdbidi_start_print(h, nullptr, 0, e); }},
      {"log callback", [&](E e) { zdbidi_fetch_log(h, nullptr, nullptr, e); }},
      {"parts log callback", [&](E e) { zdbidi_fetch_parts_log(h, 0, 0, nullptr, nullptr, e); }},
      {"vrn9 parts log callback", [&](E e) { zdbidi_fetch_parts_log_vrn9(h, 0, 0, nullptr, nullptr, e); }},
      {"control parts log callback", [&](E e) { zdbidictrl_fetch_parts_log(h, 0, 0, nullptr, nullptr, e); }},
      {"block", [&](E e) { zdbidi_store_eeprom_block_data(h, nullptr, e); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    zdbidi_error_tag e{0, nullptr};
    call(&e);
    EXPECT_EQ(e.code, 1000);
    EXPECT_EQ(e.what, nullptr);
  }
  EXPECT_EQ(made, 0);
  zdbidi_close_printer(h);
}

TEST(Exports, OpensFreesAndTheUnimplementedFetch) {
  zdbidi_error_tag e{5, "x"};
  EXPECT_EQ(zdbidi_open_printer(nullptr, &e), nullptr);
  EXPECT_EQ(e.code, 1000);
  EXPECT_STREQ(e.what, "printer_name");
  EXPECT_EQ(zdbidi_open_network_printer(nullptr, &e), nullptr);
  EXPECT_STREQ(e.what, "printer_name");
  // No lookup at open: an unknown queue still gives a handle.
  zdbidi_printer_tag* h = zdbidi_open_printer("no such queue", &e);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.what, nullptr);
  char* info = zdbidi_get_device_info(h, &e);
  EXPECT_STREQ(info, R"({"device":"unknown","driver":"vrn7"})");
  zdbidi_free_string(info);
  zdbidi_close_printer(h);
  // A network printer is one without any I/O.
  h = zdbidi_open_network_printer("127.0.0.1", &e);
  EXPECT_EQ(zdbidi_get_connection_interface(h, &e), 2);
  EXPECT_EQ(e.code, 0);
  zdbidi_close_printer(h);
  for (zdbidi_printer_tag* any : {static_cast<zdbidi_printer_tag*>(nullptr), h}) {
    e = {0, nullptr};
    const zdbidi_ipv4_address_set_tag a = zdbidi_fetch_ipv4_address(any, &e);
    EXPECT_EQ(a.address | a.subnet_mask | a.gateway, 0u);
    EXPECT_EQ(e.code, -1);
    EXPECT_STREQ(e.what, "not implemented");
  }
  zdbidi_close_printer(nullptr);
  zdbidi_free_string(nullptr);
  zdbidi_free_bytes(nullptr);
  zdbidi_free_eeprom_block_info(nullptr);
  zdbidi_free_eeprom_block_data(nullptr);
}

TEST(Exports, UnknownConnectorKindIsUnknownInterface) {
  testing::FakeScript script;
  script.interface_kind = 7;
  zdbidi_printer_tag* h = HandleOf([&] { return std::make_unique<testing::FakeConnector>(script); });
  zdbidi_error_tag e{0, nullptr};
  EXPECT_EQ(zdbidi_get_connection_interface(h, &e), 0);
  EXPECT_EQ(e.code, 1002);
  EXPECT_STREQ(e.what, "Unknown interface");
  script.interface_kind = 0;
  EXPECT_EQ(zdbidi_get_connection_interface(h, &e), 1);
  char* id = zdbidi_get_ieee1284_device_id(h, &e);
  EXPECT_STREQ(id, "MDL:FAKE;");
  zdbidi_free_string(id);
  // The control port refuses USB printers without opening anything.
  EXPECT_EQ(zdbidictrl_fetch_realtime_status(h, &e), nullptr);
  EXPECT_EQ(e.code, 1002);
  EXPECT_EQ(script.opened_network + script.opened_usb, 0);
  zdbidi_close_printer(h);
}

TEST(Exports, CopiedTextsStopAtTheirFirstNul) {
  char* t = exports::CopyText(std::string("ab\0cd", 5));
  EXPECT_EQ(std::strlen(t), 2u);
  zdbidi_free_string(t);
  const zdbidi_bytes_tag none = exports::CopyBytes({});
  EXPECT_EQ(none.length, 0u);
  EXPECT_NE(none.bytes, nullptr);
  zdbidi_free_bytes(none.bytes);
}

class ExportsSim : public testing::CommandSim {
 protected:
  zdbidi_printer_tag* Handle() {
    return HandleOf([this] { return Connector(); });
  }
};

TEST_F(ExportsSim, ResultsBelongToTheCallerAndOutliveTheHandle) {
  zdbidi_printer_tag* h = Handle();
  zdbidi_error_tag e{1006, "stale"};
  char* hostname = zdbidi_fetch_hostname(h, &e);
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.what, nullptr);
  const zdbidi_bytes_tag raw = zdbidi_fetch_realtime_status_ex_raw(h, &e);
  const zdbidi_eeprom_block_list_tag list = zdbidi_list_eeprom_blocks(h, &e);
  ASSERT_GT(list.count, 0u);
  zdbidi_eeprom_block_data_tag* block = zdbidi_load_eeprom_block_data(h, list.blocks[0].word0, &e);
  ASSERT_NE(block, nullptr);
  EXPECT_GT(block->length, 0u);
  zdbidi_store_eeprom_block_data(h, block, &e);
  EXPECT_EQ(e.code, 0);
  EXPECT_TRUE(zdbidi_is_maintenance_mode_acceptable(h, nullptr));
  zdbidi_close_printer(h);
  EXPECT_STREQ(hostname, "VRN7-SIM");  // cut at the field's first zero byte
  EXPECT_EQ(raw.length, 696u);
  zdbidi_free_string(hostname);
  zdbidi_free_bytes(raw.bytes);
  zdbidi_free_eeprom_block_info(list.blocks);
  zdbidi_free_eeprom_block_data(block);
}

TEST_F(ExportsSim, ArgumentOrderAndSignedBytes) {
  zdbidi_printer_tag* h = Handle();
  zdbidi_error_tag e{0, nullptr};
  // Index before resolution.
  sim_->clearRequests();
  zdbidi_reset_color_firing_adjustment_with_index(h, 1, 0, &e);
  EXPECT_EQ(e.code, 0);
  ASSERT_EQ(sim_->requests().size(), 1u);
  EXPECT_EQ(sim_->requests()[0].commands.back().payload, (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 0, 0}));
  sim_->clearRequests();
  zdbidi_update_white_color_alignment(h, 1, -2, 127, &e);
  EXPECT_EQ(sim_->requests()[0].commands.back().payload, (std::vector<uint8_t>{1, 0, 0xFE, 0x7F, 0, 0, 0, 0}));
  // The last value inside each edge still goes out.
  sim_->clearRequests();
  zdbidi_emulate_pressing_push_button(h, 255, &e);
  zdbidi_update_belt_pitch_print_head_length_correction(h, -128, 127, 0, 0, &e);
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(sim_->requests().size(), 2u);
  // A refusal by the printer arrives as its own code.
  sim_->setHandler(0x16, [](const vrn7sim::WireCommand&, vrn7sim::HandlerContext&) {
    return vrn7sim::replies(0x30, vrn7sim::resultPayload(3));
  });
  EXPECT_FALSE(zdbidi_is_maintenance_mode_acceptable(h, &e));
  EXPECT_EQ(e.code, 3);
  zdbidi_close_printer(h);
}

// One value past each edge of a narrower wire field: refused with 1000, and nothing is sent.
TEST_F(ExportsSim, ValuesPastTheirFieldAreRefusedBeforeAnythingIsSent) {
  using P = zdbidi_printer_tag*;
  using E = zdbidi_error_tag*;
  struct Case {
    const char* name;
    std::vector<int64_t> past_edges;
    std::function<void(P, int64_t, E)> call;
  };
  const std::vector<int64_t> kResolution{-1, 2}, kHead{-1, 3}, kIndex{-1, 2}, kInt8{-129, 128}, kByte{-1, 256};
  constexpr int64_t k2000 = 946684800;
  const std::vector<int64_t> kPrinterClock{k2000 - 2 * 86400, k2000 + (int64_t{1} << 32) + 2 * 86400};
  static const uint8_t kByteData = 0;
  auto I = [](int64_t v) { return static_cast<int>(v); };
  const Case cases[] = {
      {"head serial: head", kHead, [&](P p, int64_t v, E e) { zdbidi_update_print_head_serial_number_with_index(p, I(v), 0, "S", e); }},
      {"head serial: index", kIndex, [&](P p, int64_t v, E e) { zdbidi_update_print_head_serial_number_with_index(p, 0, I(v), "S", e); }},
      {"head serial: length", {9}, [&](P p, int64_t v, E e) { zdbidi_update_print_head_serial_number(p, 0, std::string(size_t(v), 'S').c_str(), e); }},
      {"v rating: head", {-1, 2}, [&](P p, int64_t v, E e) { zdbidi_update_v_rating(p, I(v), 1, e); }},
      {"v rating: value", {18}, [&](P p, int64_t v, E e) { zdbidi_update_v_rating_with_index(p, 0, 0, uint32_t(v), e); }},
      {"v rating index: head", kHead, [&](P p, int64_t v, E e) { zdbidi_update_v_rating_with_index(p, I(v), 0, 1, e); }},
      {"v rating index: index", kIndex, [&](P p, int64_t v, E e) { zdbidi_update_v_rating_with_index(p, 0, I(v), 1, e); }},
      {"v rating adjustment: head", kHead, [&](P p, int64_t v, E e) { zdbidi_update_v_rating_adjustment(p, I(v), 0, 0, e); }},
      {"v rating adjustment: first", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_v_rating_adjustment(p, 0, I(v), 0, e); }},
      {"v rating adjustment: second", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_v_rating_adjustment(p, 0, 0, I(v), e); }},
      {"v rating adjustment reset: head", kHead, [&](P p, int64_t v, E e) { zdbidi_reset_v_rating_adjustment(p, I(v), e); }},
      {"colour firing: resolution", kResolution, [&](P p, int64_t v, E e) { zdbidi_update_color_firing_adjustment(p, I(v), 0, 0, 0, 0, e); }},
      {"colour firing: first", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_color_firing_adjustment(p, 0, I(v), 0, 0, 0, e); }},
      {"colour firing: fourth", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_color_firing_adjustment(p, 0, 0, 0, 0, I(v), e); }},
      {"colour firing reset: resolution", kResolution, [&](P p, int64_t v, E e) { zdbidi_reset_color_firing_adjustment(p, I(v), e); }},
      {"white firing: second", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_white_firing_adjustment(p, 0, 0, I(v), 0, 0, e); }},
      {"white firing reset: resolution", kResolution, [&](P p, int64_t v, E e) { zdbidi_reset_white_firing_adjustment(p, I(v), e); }},
      {"colour firing index: index", kIndex, [&](P p, int64_t v, E e) { zdbidi_update_color_firing_adjustment_with_index(p, I(v), 0, 0, 0, 0, 0, e); }},
      {"colour firing index: resolution", kResolution, [&](P p, int64_t v, E e) { zdbidi_update_color_firing_adjustment_with_index(p, 0, I(v), 0, 0, 0, 0, e); }},
      {"colour firing index reset: index", kIndex, [&](P p, int64_t v, E e) { zdbidi_reset_color_firing_adjustment_with_index(p, I(v), 0, e); }},
      {"white firing index: third", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_white_firing_adjustment_with_index(p, 0, 0, 0, 0, I(v), 0, e); }},
      {"white firing index reset: resolution", kResolution, [&](P p, int64_t v, E e) { zdbidi_reset_white_firing_adjustment_with_index(p, 0, I(v), e); }},
      {"special firing index: fourth", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_special_firing_adjustment_with_index(p, 0, 0, 0, 0, 0, I(v), e); }},
      {"special firing index reset: index", kIndex, [&](P p, int64_t v, E e) { zdbidi_reset_special_firing_adjustment_with_index(p, I(v), 0, e); }},
      {"white colour alignment: resolution", kResolution, [&](P p, int64_t v, E e) { zdbidi_update_white_color_alignment(p, I(v), 0, 0, e); }},
      {"white colour alignment: x", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_white_color_alignment(p, 0, I(v), 0, e); }},
      {"white colour alignment: y", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_white_color_alignment(p, 0, 0, I(v), e); }},
      {"white colour alignment reset: resolution", kResolution, [&](P p, int64_t v, E e) { zdbidi_reset_white_color_alignment(p, I(v), e); }},
      {"colour heads alignment: resolution", kResolution, [&](P p, int64_t v, E e) { zdbidi_update_color_heads_alignment(p, I(v), 0, e); }},
      {"colour heads alignment: value", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_color_heads_alignment(p, 0, I(v), e); }},
      {"white heads alignment: value", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_white_heads_alignment(p, 0, I(v), e); }},
      {"special heads alignment: resolution", kResolution, [&](P p, int64_t v, E e) { zdbidi_update_special_heads_alignment(p, I(v), 0, e); }},
      {"colour heads alignment reset", kResolution, [&](P p, int64_t v, E e) { zdbidi_reset_color_heads_alignment(p, I(v), e); }},
      {"white heads alignment reset", kResolution, [&](P p, int64_t v, E e) { zdbidi_reset_white_heads_alignment(p, I(v), e); }},
      {"special heads alignment reset", kResolution, [&](P p, int64_t v, E e) { zdbidi_reset_special_heads_alignment(p, I(v), e); }},
      {"round trip: first", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_carriage_round_trip_misalignment_correction(p, I(v), 0, e); }},
      {"round trip: second", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_carriage_round_trip_misalignment_correction(p, 0, I(v), e); }},
      {"belt pitch: first", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_belt_pitch_print_head_length_correction(p, I(v), 0, 0, 0, e); }},
      {"belt pitch: fourth", kInt8, [&](P p, int64_t v, E e) { zdbidi_update_belt_pitch_print_head_length_correction(p, 0, 0, 0, I(v), e); }},
      {"push button", kByte, [&](P p, int64_t v, E e) { zdbidi_emulate_pressing_push_button(p, I(v), e); }},
      {"platen height", kByte, [&](P p, int64_t v, E e) { zdbidi_adjust_platen_height(p, I(v), 1, e); }},
      {"platen timing", kByte, [&](P p, int64_t v, E e) { zdbidi_adjust_platen_height(p, 0, I(v), e); }},
      {"platen unit", kByte, [&](P p, int64_t v, E e) { zdbidi_drive_platen_unit(p, I(v), e); }},
      {"address configuration", {-1, 2}, [&](P p, int64_t v, E e) { zdbidi_update_ip_address_configuration(p, I(v), e); }},
      {"host name length", {33, 300}, [&](P p, int64_t v, E e) { zdbidi_update_hostname(p, std::string(size_t(v), 'h').c_str(), e); }},
      {"humidify extension", {0, 4}, [&](P p, int64_t v, E e) { zdbidi_update_humidify_extension(p, I(v), e); }},
      {"firmware part type", kByte, [&](P p, int64_t v, E e) {
         const zdbidi_firmware_tag part{I(v), 0, 1, 1, &kByteData};
         zdbidi_update_firmware(p, &part, 1, e);
       }},
      {"circulation count", {9}, [&](P p, int64_t v, E e) {
         zdbidi_circulation_schedule_tag s{};
         s.count = uint8_t(v);
         for (auto& entry : s.entries) entry = {0, 0, 1};
         zdbidi_update_circulation_schedule(p, s, e);
       }},
      {"circulation hour", {24}, [&](P p, int64_t v, E e) {
         zdbidi_circulation_schedule_tag s{};
         s.count = 1;
         s.entries[0] = {uint8_t(v), 0, 1};
         zdbidi_update_circulation_schedule(p, s, e);
       }},
      {"circulation minute", {60}, [&](P p, int64_t v, E e) {
         zdbidi_circulation_schedule_tag s{};
         s.count = 1;
         s.entries[0] = {0, uint8_t(v), 1};
         zdbidi_update_circulation_schedule(p, s, e);
       }},
      {"circulation mode", {0, 3}, [&](P p, int64_t v, E e) {
         zdbidi_circulation_schedule_tag s{};
         s.count = 1;
         s.entries[0] = {0, 0, I(v)};
         zdbidi_update_circulation_schedule(p, s, e);
       }},
      {"humidify weekday", {-1, 7}, [&](P p, int64_t v, E e) {
         zdbidi_humidify_schedule_tag s{};
         s.count = 1;
         s.entries[0] = {I(v), 1, 0, 2, 0};
         zdbidi_update_humidify_schedule(p, s, e);
       }},
      {"local time", kPrinterClock, [&](P p, int64_t v, E e) { zdbidi_update_local_time(p, time_t(v), e); }},
      {"polyester expiration", kPrinterClock, [&](P p, int64_t v, E e) { zdbidi_update_polyester_printing_expiration_time(p, time_t(v), k2000, e); }},
      {"polyester printer time", kPrinterClock, [&](P p, int64_t v, E e) { zdbidi_update_polyester_printing_expiration_time(p, k2000, time_t(v), e); }},
      {"parts log start", kPrinterClock, [&](P p, int64_t v, E e) { zdbidi_free_string(zdbidi_fetch_parts_log(p, time_t(v), 0, Keep, nullptr, e)); }},
      {"eeprom block length", {int64_t{1} << 32}, [&](P p, int64_t v, E e) {
         const zdbidi_eeprom_block_data_tag block{1, 2, size_t(v), const_cast<uint8_t*>(&kByteData)};
         zdbidi_store_eeprom_block_data(p, &block, e);
       }},
  };
  zdbidi_printer_tag* h = Handle();
  for (const Case& c : cases) {
    for (const int64_t v : c.past_edges) {
      SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(v));
      sim_->clearRequests();
      zdbidi_error_tag e{0, nullptr};
      c.call(h, v, &e);
      EXPECT_EQ(e.code, 1000);
      EXPECT_TRUE(sim_->requests().empty());
    }
  }
  zdbidi_close_printer(h);
}

struct Collected {
  size_t bytes = 0;
  int calls = 0;
  int end_marks = 0;
};

bool Collect(void* user, const uint8_t* data, size_t length) {
  auto* c = static_cast<Collected*>(user);
  ++c->calls;
  if (data == nullptr) {
    ++c->end_marks;
  } else {
    c->bytes += length;
  }
  return false;
}

TEST_F(ExportsSim, CallbacksGetTheUserPointer) {
  Edit([](nlohmann::json& s) {
    s["log"] = {{"data", std::string(1500, 'L')}, {"chunk_size", 500}};
    s["parts_log"]["data"] = std::string(3000, 'p');
  });
  zdbidi_printer_tag* h = Handle();
  zdbidi_error_tag e{0, nullptr};
  Collected log;
  zdbidi_fetch_log(h, Collect, &log, &e);
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(log.calls, 1);  // false at the first chunk: no more
  for (auto* fetch : {zdbidi_fetch_parts_log, zdbidictrl_fetch_parts_log}) {
    Collected parts;
    char* json = fetch(h, 1700000000, 0, Collect, &parts, &e);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(parts.bytes, 3000u);
    EXPECT_EQ(parts.end_marks, 1);
    EXPECT_NE(std::strstr(json, "\"log_size\":3000"), nullptr);
    zdbidi_free_string(json);
  }
  zdbidi_close_printer(h);
}

}  // namespace
}  // namespace ZdBidi
