// Queries of a printer into files: the extended real-time status as CSVs (over the control port
// for a network printer, through the communication library for a USB one), the identifiers and
// the log.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printer_control.h"

namespace vrn7::printapi {

constexpr int kStatusNoConnection = -1;
constexpr int kStatusNotSent = -2;
constexpr int kStatusBadReply = -3;
constexpr int kStatusNotOpened = -2701;
constexpr int kStatusNotRead = -2702;
constexpr int kStatusCsvFailed = -2704;
constexpr int kOptionCsvFailed = -2705;
constexpr int kMaintCsvFailed = -2706;

constexpr int kNumberNotOpened = -3201;
constexpr int kNumberNotRead = -3202;
constexpr int kCodeFileFailed = -3203;
constexpr int kSerialFileFailed = -3204;
constexpr int kMacFileFailed = -3205;

constexpr int kLogNotOpened = -2501;
constexpr int kLogOutputFailed = -2502;
constexpr int kLogFetchFailed = -2503;

constexpr uint16_t kStatusRequest = 0x000A;

// Up to `length` bytes of the status payload into `out` (the rest of `out` stays as it was).
int ZDGetStatusLAN(const char* address, uint8_t* out, size_t length, const ControlTimings& timings = {});
int ZDGetStatusUSB(const char* name, uint8_t* out, size_t length);

}  // namespace vrn7::printapi
