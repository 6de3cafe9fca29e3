/* Printer functions of the print interface: the list of usable queues, control and
 * configuration of a printer, its status, identifiers and log. Each returns 0 or a negative code
 * of its own band. */
#ifndef VRN7_PRINTER_API_H
#define VRN7_PRINTER_API_H

#include <stddef.h>
#include <stdint.h>

#include "vrn7_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Gets the display name of each usable queue of the model; returns 0, or -1304 once the callback
 * returned 0 (it is not called again). */
typedef unsigned char (*ZDEnumPrintersCallback)(const char* name);
VRN7_API int ZDEnumPrinters(ZDEnumPrintersCallback callback);

/* key 0x76726E37 ("vrn7"): operate (name or address, operation, argument); any other key:
 * configure (queue, index). */
VRN7_API int ZDControlPrinter(const char* name, int operation, int argument, int key);

/* One row of a status CSV: `count` elements of `size` bytes from `offset` of the status record,
 * written in `type`'s format (0 decimal, 1 hex, 2 version, 3 IPv4, 4 date, 5 text, 6 level).
 * A null name ends a table. */
typedef struct _TITEM_ {
  const char* name;
  int32_t offset;
  int32_t type;
  int32_t size;
  int32_t count;
} _TITEM_;

/* Status record to CSV (an empty path: standard output): 0, -1 file not opened, -2 an item lies
 * beyond the record (the rows before it stay written). */
VRN7_API int WriteCsvFile(const char* path, const uint8_t* record, size_t recordSize, const _TITEM_* items);
VRN7_API int WriteStatFile(const char* path, const uint8_t* record, size_t recordSize);
VRN7_API int WriteOptFile(const char* path, const uint8_t* record, size_t recordSize);
VRN7_API int WriteMaintFile(const char* path, const uint8_t* record, size_t recordSize);
/* Bytes to a file (an empty path: standard output): 0, -1 file not opened, -2 short write. */
VRN7_API int WriteDataFile(const char* path, const uint8_t* bytes, size_t count);
VRN7_API int WriteNumberFile(const char* path, const char* text);

/* Status CSVs of a queue; a null or empty path is not written. */
VRN7_API int ZDGetStatus(const char* name, const char* statusPath, const char* optionPath, const char* maintPath);
/* The 18-digit code, serial number and MAC address of a queue's printer, one file each. */
VRN7_API int ZDGetNumber(const char* name, const char* codePath, const char* serialPath, const char* macPath);
/* The printer's log, as it sends it, into a file. */
VRN7_API int ZDGetLog(const char* name, const char* path);

#ifdef __cplusplus
}
#endif

#endif
