// The exported zdbidi_ functions the applications call, as one table of function pointers:
// realZdbidi() holds the library's, tests hand in FakeZdbidi's (testing/fake_zdbidi.h).
#pragma once

#include "zdbidi.h"

namespace vrn7::ui {

// X(name, result, (parameters), (arguments)). Handles and freeing:
#define VRN7_ZDBIDI_HANDLING(X)                                                                          \
  X(open_printer, zdbidi_printer_tag*, (const char* name, zdbidi_error_tag* e), (name, e))               \
  X(open_network_printer, zdbidi_printer_tag*, (const char* address, zdbidi_error_tag* e), (address, e)) \
  X(close_printer, void, (zdbidi_printer_tag * p), (p))                                                  \
  X(free_string, void, (char* text), (text))                                                             \
  X(free_bytes, void, (uint8_t * bytes), (bytes))                                                        \
  X(free_eeprom_block_data, void, (zdbidi_eeprom_block_data_tag * block), (block))

// The operations on an open printer.
#define VRN7_ZDBIDI_OPERATIONS(X)                                                                                      \
  X(is_maintenance_mode_acceptable, bool, (zdbidi_printer_tag * p, zdbidi_error_tag * e), (p, e))                      \
  X(fetch_identifiers, char*, (zdbidi_printer_tag * p, zdbidi_error_tag * e), (p, e))                                  \
  X(fetch_firmware_version, char*, (zdbidi_printer_tag * p, zdbidi_error_tag * e), (p, e))                             \
  X(update_firmware, void,                                                                                             \
    (zdbidi_printer_tag * p, const zdbidi_firmware_tag* parts, size_t count, zdbidi_error_tag* e),                     \
    (p, parts, count, e))                                                                                              \
  X(update_print_head_serial_number, void,                                                                             \
    (zdbidi_printer_tag * p, zdbidi_print_head_t head, const char* serial, zdbidi_error_tag* e), (p, head, serial, e)) \
  X(update_v_rating, void, (zdbidi_printer_tag * p, zdbidi_print_head_t head, uint32_t v, zdbidi_error_tag * e),       \
    (p, head, v, e))                                                                                                   \
  X(load_eeprom_block_data, zdbidi_eeprom_block_data_tag*,                                                             \
    (zdbidi_printer_tag * p, uint32_t block, zdbidi_error_tag * e), (p, block, e))                                     \
  X(reset_color_firing_adjustment, void, (zdbidi_printer_tag * p, int res, zdbidi_error_tag* e), (p, res, e))          \
  X(reset_white_firing_adjustment, void, (zdbidi_printer_tag * p, int res, zdbidi_error_tag* e), (p, res, e))          \
  X(update_color_firing_adjustment, void,                                                                              \
    (zdbidi_printer_tag * p, int res, int a, int b, int c, int d, zdbidi_error_tag* e), (p, res, a, b, c, d, e))       \
  X(update_white_firing_adjustment, void,                                                                              \
    (zdbidi_printer_tag * p, int res, int a, int b, int c, int d, zdbidi_error_tag* e), (p, res, a, b, c, d, e))       \
  X(reset_white_color_alignment, void, (zdbidi_printer_tag * p, int res, zdbidi_error_tag* e), (p, res, e))            \
  X(update_white_color_alignment, void, (zdbidi_printer_tag * p, int res, int x, int y, zdbidi_error_tag* e),          \
    (p, res, x, y, e))                                                                                                 \
  X(reset_carriage_round_trip_misalignment_correction, void, (zdbidi_printer_tag * p, zdbidi_error_tag * e), (p, e))   \
  X(update_carriage_round_trip_misalignment_correction, void,                                                          \
    (zdbidi_printer_tag * p, int a, int b, zdbidi_error_tag* e), (p, a, b, e))                                         \
  X(update_belt_pitch_print_head_length_correction, void,                                                              \
    (zdbidi_printer_tag * p, int a, int b, int c, int d, zdbidi_error_tag* e), (p, a, b, c, d, e))                     \
  X(execute_carriage_speed_adjustment, void, (zdbidi_printer_tag * p, bool flag, zdbidi_error_tag* e), (p, flag, e))   \
  X(fetch_ip_address_configuration, zdbidi_ip_address_configuration_t, (zdbidi_printer_tag * p, zdbidi_error_tag * e), \
    (p, e))                                                                                                            \
  X(update_ip_address_configuration, void,                                                                             \
    (zdbidi_printer_tag * p, zdbidi_ip_address_configuration_t c, zdbidi_error_tag * e), (p, c, e))                    \
  X(update_ipv4_address, void, (zdbidi_printer_tag * p, zdbidi_ipv4_address_set_tag a, zdbidi_error_tag * e),          \
    (p, a, e))                                                                                                         \
  X(fetch_hostname, char*, (zdbidi_printer_tag * p, zdbidi_error_tag * e), (p, e))                                     \
  X(update_hostname, void, (zdbidi_printer_tag * p, const char* name, zdbidi_error_tag* e), (p, name, e))              \
  X(fetch_local_time, char*, (zdbidi_printer_tag * p, zdbidi_error_tag * e), (p, e))                                   \
  X(update_local_time, void, (zdbidi_printer_tag * p, time_t now, zdbidi_error_tag * e), (p, now, e))                  \
  X(fetch_circulation_schedule, char*, (zdbidi_printer_tag * p, zdbidi_error_tag * e), (p, e))                         \
  X(update_circulation_schedule, void,                                                                                 \
    (zdbidi_printer_tag * p, zdbidi_circulation_schedule_tag s, zdbidi_error_tag * e), (p, s, e))                      \
  X(fetch_log, void, (zdbidi_printer_tag * p, zdbidi_log_callback_t cb, void* user, zdbidi_error_tag* e),              \
    (p, cb, user, e))                                                                                                  \
  X(start_print, uint32_t, (zdbidi_printer_tag * p, const uint8_t* data, size_t length, zdbidi_error_tag* e),          \
    (p, data, length, e))                                                                                              \
  X(adjust_platen_height, void,                                                                                        \
    (zdbidi_printer_tag * p, zdbidi_platen_height_t h, zdbidi_platen_height_timing_t t, zdbidi_error_tag * e),         \
    (p, h, t, e))                                                                                                      \
  X(drive_platen_unit, void, (zdbidi_printer_tag * p, zdbidi_platen_unit_operation_t op, zdbidi_error_tag * e),        \
    (p, op, e))                                                                                                        \
  X(emulate_pressing_push_button, void, (zdbidi_printer_tag * p, zdbidi_push_button_t b, zdbidi_error_tag * e),        \
    (p, b, e))                                                                                                         \
  X(fetch_realtime_status_ex_raw, zdbidi_bytes_tag, (zdbidi_printer_tag * p, zdbidi_error_tag * e), (p, e))

// The whole list; code is made from it by passing a macro that takes the four columns. Nothing
// stands between the entries, so X has to bring its own separator: the struct below ends each
// member with a semicolon, realZdbidi ends each initializer with a comma. A function added to
// either part therefore turns up in the struct and in the real table together. The operations can
// also be expanded alone: each takes the open printer p first and the error e last, which does not
// hold for the handling entries.
#define VRN7_ZDBIDI_FUNCTIONS(X) VRN7_ZDBIDI_HANDLING(X) VRN7_ZDBIDI_OPERATIONS(X)

// Members have the library's names without the prefix: table.fetch_hostname(printer, &error).
struct ZdbidiTable {
// Makes one function pointer member of an entry. The parameters come in their own parentheses, so
// the commas inside them do not split the macro argument. The entry for fetch_hostname, for
// example, becomes char*(*fetch_hostname)(zdbidi_printer_tag * p, zdbidi_error_tag * e); and the
// last column, the same parameters as bare names for forwarding a call, is not used here. The
// pointers are filled without a cast, so a library function whose parameters or result differ from
// its entry stops the build.
#define VRN7_ZDBIDI_MEMBER(name, result, params, args) result(*name) params;
  // Members stand in the order of the list, and a table initialized by position must follow it.
  // Neighbours of the same type, such as reset_color_firing_adjustment and
  // reset_white_firing_adjustment, could be swapped in a handwritten table without a compile
  // error. Members left out of a braced initializer become null and must not be called. The struct
  // holds nothing but pointers: a copy calls the same functions, and the printer to work on is
  // passed with each operation.
  VRN7_ZDBIDI_FUNCTIONS(VRN7_ZDBIDI_MEMBER)
#undef VRN7_ZDBIDI_MEMBER
};

// The communication library built into the program.
const ZdbidiTable& realZdbidi();

}  // namespace vrn7::ui
