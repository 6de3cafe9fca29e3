/* The exported printer-control interface: zdbidi_ functions over the job protocol and
 * zdbidictrl_ functions over the control port of network printers.
 *
 * Open a handle, make any number of calls with it, close it. Every call takes the handle first and
 * an error record last (which may be null); the record holds code 0 after a successful call, else
 * a library code (ZDBIDI_ERROR_..., 1000 to 1011 and -1) or the printer's own result code. Texts, buffers and records
 * returned belong to the caller, who frees them with the matching zdbidi_free_ function; they stay
 * valid after the handle is closed. The command layer encodes the records as they are given. */
#ifndef ZDBIDI_H
#define ZDBIDI_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include "vrn7_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The print heads, as every call and every record of the library numbers them. */
typedef int32_t zdbidi_print_head_t;
enum { ZDBIDI_PRINT_HEAD_COLOR = 0, ZDBIDI_PRINT_HEAD_WHITE = 1, ZDBIDI_PRINT_HEAD_SPECIAL = 2 };
/* Codes of the printer's panel buttons, platen heights, their timing and platen movements;
 * forwarded to the printer unchanged. */
typedef int32_t zdbidi_push_button_t;
typedef int32_t zdbidi_platen_height_t;
typedef int32_t zdbidi_platen_height_timing_t;
typedef int32_t zdbidi_platen_unit_operation_t;
/* 0 fixed address, 1 automatic address. */
typedef int32_t zdbidi_ip_address_configuration_t;
/* 1 to 3. */
typedef int32_t zdbidi_humidify_extension_t;
/* 0 to 6, or 255 for none. */
typedef int32_t zdbidi_humidify_weekday_tag;

/* Each word holds its four octets in network order (first octet at the lowest address). */
typedef struct zdbidi_ipv4_address_set_tag {
  uint32_t address;
  uint32_t subnet_mask;
  uint32_t gateway;
} zdbidi_ipv4_address_set_tag;

typedef struct zdbidi_circulation_entry_tag {
  uint8_t hour;   /* 0 to 23 */
  uint8_t minute; /* 0 to 59 */
  int32_t mode;   /* 1 normal, 2 long circulation */
} zdbidi_circulation_entry_tag;

typedef struct zdbidi_circulation_schedule_tag {
  uint8_t count; /* used entries, at most 8 */
  zdbidi_circulation_entry_tag entries[8];
} zdbidi_circulation_schedule_tag;

typedef struct zdbidi_humidify_entry_tag {
  zdbidi_humidify_weekday_tag weekday;
  uint8_t start_hour; /* hours 0 to 23, minutes 0 to 59, 255 unset */
  uint8_t start_minute;
  uint8_t end_hour;
  uint8_t end_minute;
} zdbidi_humidify_entry_tag;

typedef struct zdbidi_humidify_schedule_tag {
  uint8_t count; /* used entries, at most 8 */
  zdbidi_humidify_entry_tag entries[8];
} zdbidi_humidify_schedule_tag;

/* One firmware part. */
typedef struct zdbidi_firmware_tag {
  int32_t type;     /* kind of part, 0 to 255 */
  uint8_t reserved; /* must be 0 */
  uint32_t version;
  uint32_t size; /* bytes at data, not 0 */
  const uint8_t* data;
} zdbidi_firmware_tag;

/* Opaque printer handle. */
typedef struct zdbidi_printer_tag zdbidi_printer_tag;

typedef struct zdbidi_error_tag {
  int32_t code;     /* 0 success */
  const char* what; /* static text or null; never freed */
} zdbidi_error_tag;

/* The library's own codes in zdbidi_error_tag; any other non-zero code is the printer's result. */
enum {
  ZDBIDI_ERROR_INVALID_ARGUMENT = 1000, /* null, or outside the range of its field: nothing was sent */
  ZDBIDI_ERROR_PRINTER_NOT_FOUND = 1001,
  ZDBIDI_ERROR_UNSUPPORTED_PRINTER = 1002, /* e.g. a control-port call to a USB printer */
  ZDBIDI_ERROR_PRINTER_NOT_CONNECTED = 1003,
  ZDBIDI_ERROR_ACCESS_DENIED = 1004,
  ZDBIDI_ERROR_TIMEOUT = 1005,
  ZDBIDI_ERROR_INCORRECT_RESPONSE = 1006, /* a reply that its own fields do not allow */
  ZDBIDI_ERROR_OUT_OF_MEMORY = 1007,
  ZDBIDI_ERROR_OS_ERROR = 1008,
  ZDBIDI_ERROR_USB_PORT_BUSY = 1009,
  ZDBIDI_ERROR_SYSTEM_ERROR = 1010,
  ZDBIDI_ERROR_COMMUNICATION_ERROR = 1011,
  ZDBIDI_ERROR_UNKNOWN = -1
};

/* Result of the _raw functions; free bytes with zdbidi_free_bytes. Failure: 0 and null. */
typedef struct zdbidi_bytes_tag {
  size_t length;
  uint8_t* bytes;
} zdbidi_bytes_tag;

typedef struct zdbidi_eeprom_block_info_tag {
  uint32_t word0;
  uint32_t word1;
  uint64_t word2;
} zdbidi_eeprom_block_info_tag;

/* Free blocks with zdbidi_free_eeprom_block_info; non-null also for an empty list. */
typedef struct zdbidi_eeprom_block_list_tag {
  size_t count;
  zdbidi_eeprom_block_info_tag* blocks;
} zdbidi_eeprom_block_list_tag;

typedef struct zdbidi_eeprom_block_data_tag {
  uint32_t word0;
  uint32_t word1;
  size_t length;
  uint8_t* data;
} zdbidi_eeprom_block_data_tag;

/* Receives the user pointer and one piece of a log; see zdbidi_fetch_log and
 * zdbidi_fetch_parts_log for what its result does. */
typedef bool (*zdbidi_log_callback_t)(void* user, const uint8_t* data, size_t length);

/* Handles. No printer I/O: an unknown queue fails at the first operation (1001). */
VRN7_API zdbidi_printer_tag* zdbidi_open_printer(const char* printer_name, zdbidi_error_tag* error);
VRN7_API zdbidi_printer_tag* zdbidi_open_network_printer(const char* printer_name, zdbidi_error_tag* error);
VRN7_API void zdbidi_close_printer(zdbidi_printer_tag* printer);

/* Each ignores a null pointer. */
VRN7_API void zdbidi_free_string(char* text);
VRN7_API void zdbidi_free_bytes(uint8_t* bytes);
VRN7_API void zdbidi_free_eeprom_block_info(zdbidi_eeprom_block_info_tag* blocks);
VRN7_API void zdbidi_free_eeprom_block_data(zdbidi_eeprom_block_data_tag* block);

/* Connection and device. The interface is 1 for USB, 2 for network. */
VRN7_API char* zdbidi_get_ieee1284_device_id(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API int zdbidi_get_connection_interface(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API bool zdbidi_is_maintenance_mode_acceptable(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidi_get_device_info(zdbidi_printer_tag* printer, zdbidi_error_tag* error);

/* Identification and firmware. Texts are JSON except the serial number. */
VRN7_API char* zdbidi_fetch_firmware_version(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_firmware_version_for_vrn9(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API void zdbidi_update_firmware(zdbidi_printer_tag* printer, const zdbidi_firmware_tag* parts, size_t count,
                                     zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_serial_number(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_identifiers(zdbidi_printer_tag* printer, zdbidi_error_tag* error);

/* Network settings. zdbidi_fetch_ipv4_address is not implemented and always fails with -1. */
VRN7_API zdbidi_ip_address_configuration_t zdbidi_fetch_ip_address_configuration(zdbidi_printer_tag* printer,
                                                                                 zdbidi_error_tag* error);
VRN7_API void zdbidi_update_ip_address_configuration(zdbidi_printer_tag* printer,
                                                     zdbidi_ip_address_configuration_t configuration,
                                                     zdbidi_error_tag* error);
VRN7_API zdbidi_ipv4_address_set_tag zdbidi_fetch_ipv4_address(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API void zdbidi_update_ipv4_address(zdbidi_printer_tag* printer, zdbidi_ipv4_address_set_tag addresses,
                                         zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_hostname(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API void zdbidi_update_hostname(zdbidi_printer_tag* printer, const char* name, zdbidi_error_tag* error);

/* Print heads. A head kind, index or resolution outside its range, or an adjustment value outside
 * -128..127, is refused with ZDBIDI_ERROR_INVALID_ARGUMENT and nothing is sent. The firing
 * functions with index take the index first. */
VRN7_API void zdbidi_update_print_head_serial_number(zdbidi_printer_tag* printer, zdbidi_print_head_t head,
                                                     const char* serial, zdbidi_error_tag* error);
VRN7_API void zdbidi_update_print_head_serial_number_with_index(zdbidi_printer_tag* printer, int head, int index,
                                                                const char* serial, zdbidi_error_tag* error);
VRN7_API void zdbidi_update_v_rating(zdbidi_printer_tag* printer, zdbidi_print_head_t head, uint32_t value,
                                     zdbidi_error_tag* error);
VRN7_API void zdbidi_update_v_rating_with_index(zdbidi_printer_tag* printer, int head, int index, uint32_t value,
                                                zdbidi_error_tag* error);
VRN7_API void zdbidi_update_v_rating_adjustment(zdbidi_printer_tag* printer, int head, int first, int second,
                                                zdbidi_error_tag* error);
VRN7_API void zdbidi_reset_v_rating_adjustment(zdbidi_printer_tag* printer, int head, zdbidi_error_tag* error);
VRN7_API void zdbidi_update_color_firing_adjustment(zdbidi_printer_tag* printer, int resolution, int first, int second,
                                                    int third, int fourth, zdbidi_error_tag* error);
VRN7_API void zdbidi_reset_color_firing_adjustment(zdbidi_printer_tag* printer, int resolution,
                                                   zdbidi_error_tag* error);
VRN7_API void zdbidi_update_white_firing_adjustment(zdbidi_printer_tag* printer, int resolution, int first, int second,
                                                    int third, int fourth, zdbidi_error_tag* error);
VRN7_API void zdbidi_reset_white_firing_adjustment(zdbidi_printer_tag* printer, int resolution,
                                                   zdbidi_error_tag* error);
VRN7_API void zdbidi_update_color_firing_adjustment_with_index(zdbidi_printer_tag* printer, int index, int resolution,
                                                               int first, int second, int third, int fourth,
                                                               zdbidi_error_tag* error);
VRN7_API void zdbidi_reset_color_firing_adjustment_with_index(zdbidi_printer_tag* printer, int index, int resolution,
                                                              zdbidi_error_tag* error);
VRN7_API void zdbidi_update_white_firing_adjustment_with_index(zdbidi_printer_tag* printer, int index, int resolution,
                                                               int first, int second, int third, int fourth,
                                                               zdbidi_error_tag* error);
VRN7_API void zdbidi_reset_white_firing_adjustment_with_index(zdbidi_printer_tag* printer, int index, int resolution,
                                                              zdbidi_error_tag* error);
VRN7_API void zdbidi_update_special_firing_adjustment_with_index(zdbidi_printer_tag* printer, int index, int resolution,
                                                                 int first, int second, int third, int fourth,
                                                                 zdbidi_error_tag* error);
VRN7_API void zdbidi_reset_special_firing_adjustment_with_index(zdbidi_printer_tag* printer, int index, int resolution,
                                                                zdbidi_error_tag* error);
VRN7_API void zdbidi_update_white_color_alignment(zdbidi_printer_tag* printer, int resolution, int x, int y,
                                                  zdbidi_error_tag* error);
VRN7_API void zdbidi_reset_white_color_alignment(zdbidi_printer_tag* printer, int resolution, zdbidi_error_tag* error);
VRN7_API void zdbidi_update_color_heads_alignment(zdbidi_printer_tag* printer, int resolution, int value,
                                                  zdbidi_error_tag* error);
VRN7_API void zdbidi_update_white_heads_alignment(zdbidi_printer_tag* printer, int resolution, int value,
                                                  zdbidi_error_tag* error);
VRN7_API void zdbidi_update_special_heads_alignment(zdbidi_printer_tag* printer, int resolution, int value,
                                                    zdbidi_error_tag* error);
VRN7_API void zdbidi_reset_color_heads_alignment(zdbidi_printer_tag* printer, int resolution, zdbidi_error_tag* error);
VRN7_API void zdbidi_reset_white_heads_alignment(zdbidi_printer_tag* printer, int resolution, zdbidi_error_tag* error);
VRN7_API void zdbidi_reset_special_heads_alignment(zdbidi_printer_tag* printer, int resolution,
                                                   zdbidi_error_tag* error);

/* Carriage, platen and printing. zdbidi_start_print returns the printer's value, 0 on error. */
VRN7_API void zdbidi_execute_carriage_speed_adjustment(zdbidi_printer_tag* printer, bool flag, zdbidi_error_tag* error);
VRN7_API void zdbidi_update_carriage_round_trip_misalignment_correction(zdbidi_printer_tag* printer, int first,
                                                                        int second, zdbidi_error_tag* error);
VRN7_API void zdbidi_reset_carriage_round_trip_misalignment_correction(zdbidi_printer_tag* printer,
                                                                       zdbidi_error_tag* error);
VRN7_API void zdbidi_update_belt_pitch_print_head_length_correction(zdbidi_printer_tag* printer, int first, int second,
                                                                    int third, int fourth, zdbidi_error_tag* error);
VRN7_API void zdbidi_emulate_pressing_push_button(zdbidi_printer_tag* printer, zdbidi_push_button_t button,
                                                  zdbidi_error_tag* error);
VRN7_API uint32_t zdbidi_start_print(zdbidi_printer_tag* printer, const uint8_t* data, size_t length,
                                     zdbidi_error_tag* error);
VRN7_API void zdbidi_adjust_platen_height(zdbidi_printer_tag* printer, zdbidi_platen_height_t height,
                                          zdbidi_platen_height_timing_t timing, zdbidi_error_tag* error);
VRN7_API void zdbidi_drive_platen_unit(zdbidi_printer_tag* printer, zdbidi_platen_unit_operation_t operation,
                                       zdbidi_error_tag* error);

/* Time and schedules; times are seconds since 1970-01-01 UTC. */
VRN7_API void zdbidi_update_local_time(zdbidi_printer_tag* printer, time_t now, zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_local_time(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API void zdbidi_update_circulation_schedule(zdbidi_printer_tag* printer, zdbidi_circulation_schedule_tag schedule,
                                                 zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_circulation_schedule(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API void zdbidi_update_humidify_schedule(zdbidi_printer_tag* printer, zdbidi_humidify_schedule_tag schedule,
                                              zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_humidify_schedule(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API void zdbidi_update_humidify_extension(zdbidi_printer_tag* printer, zdbidi_humidify_extension_t extension,
                                               zdbidi_error_tag* error);
VRN7_API zdbidi_humidify_extension_t zdbidi_fetch_humidify_extension(zdbidi_printer_tag* printer,
                                                                     zdbidi_error_tag* error);
VRN7_API void zdbidi_update_polyester_printing_expiration_time(zdbidi_printer_tag* printer, time_t expiration,
                                                               time_t printer_time, zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_polyester_printing_expiration_time(zdbidi_printer_tag* printer, zdbidi_error_tag* error);

/* Status over the job protocol. */
VRN7_API char* zdbidi_fetch_realtime_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_realtime_status_ex(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_realtime_status_vrn9(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_live_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_live_status_vrn9(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API zdbidi_bytes_tag zdbidi_fetch_realtime_status_raw(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API zdbidi_bytes_tag zdbidi_fetch_realtime_status_ex_raw(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API zdbidi_bytes_tag zdbidi_fetch_realtime_status_vrn9_raw(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_ink_cartridge_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error);

/* Status over the control port; network printers only (USB 1002, unconnected 1003). */
VRN7_API char* zdbidictrl_fetch_realtime_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidictrl_fetch_realtime_status_ex(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidictrl_fetch_realtime_status_vrn9(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidictrl_fetch_live_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API char* zdbidictrl_fetch_live_status_vrn9(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API zdbidi_bytes_tag zdbidictrl_fetch_realtime_status_raw(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API zdbidi_bytes_tag zdbidictrl_fetch_realtime_status_ex_raw(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API zdbidi_bytes_tag zdbidictrl_fetch_realtime_status_vrn9_raw(zdbidi_printer_tag* printer,
                                                                    zdbidi_error_tag* error);
VRN7_API char* zdbidictrl_fetch_ink_cartridge_status(zdbidi_printer_tag* printer, zdbidi_error_tag* error);

/* Logs. zdbidi_fetch_log hands over the log's chunks in order; once the callback returns false it
 * is not called again (the log is still read to its end). The parts-log functions hand over the
 * bytes after the reply's header, then call once with null and 0; the callback's result is not
 * used. They return JSON with log_size, digits_18_code and serial_number. */
VRN7_API void zdbidi_fetch_log(zdbidi_printer_tag* printer, zdbidi_log_callback_t callback, void* user,
                               zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_parts_log(zdbidi_printer_tag* printer, time_t since, uint32_t value,
                                      zdbidi_log_callback_t callback, void* user, zdbidi_error_tag* error);
VRN7_API char* zdbidi_fetch_parts_log_vrn9(zdbidi_printer_tag* printer, time_t since, uint32_t value,
                                           zdbidi_log_callback_t callback, void* user, zdbidi_error_tag* error);
VRN7_API char* zdbidictrl_fetch_parts_log(zdbidi_printer_tag* printer, time_t since, uint32_t value,
                                          zdbidi_log_callback_t callback, void* user, zdbidi_error_tag* error);

/* EEPROM blocks. A stored record is only read during the call. */
VRN7_API zdbidi_eeprom_block_list_tag zdbidi_list_eeprom_blocks(zdbidi_printer_tag* printer, zdbidi_error_tag* error);
VRN7_API zdbidi_eeprom_block_data_tag* zdbidi_load_eeprom_block_data(zdbidi_printer_tag* printer, uint32_t block,
                                                                     zdbidi_error_tag* error);
VRN7_API void zdbidi_store_eeprom_block_data(zdbidi_printer_tag* printer, const zdbidi_eeprom_block_data_tag* block,
                                             zdbidi_error_tag* error);

#ifdef __cplusplus
}
#endif

#endif
