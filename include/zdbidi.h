/* Records and enumerations of the exported printer-control interface (zdbidi_ functions).
 * The command layer encodes these records as they are given. */
#ifndef ZDBIDI_H
#define ZDBIDI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 0 colour heads, 1 white heads, 2 special heads. */
typedef int32_t zdbidi_print_head_t;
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
  uint32_t size;    /* bytes at data, not 0 */
  const uint8_t* data;
} zdbidi_firmware_tag;

#ifdef __cplusplus
}
#endif

#endif
