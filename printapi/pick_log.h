// Analysis of a downloaded printer log into up to three CSV files (prints, operation and
// maintenance events), limited to a window in seconds of the Unix epoch.
#pragma once

#include <stdint.h>

#include "vrn7_export.h"

/* Any CSV path may be null or empty (not written); a "to" of 0 means 32535244799 (3001-01-01T07:59:59Z).
   0, or -2601 log not opened, -2602 no log records, -2603 / -2604 / -2605 print, operation,
   maintenance CSV not written. */
VRN7_EXTERN_C VRN7_API int ZDPickLog(const char* logPath, const char* printCsv, const char* operCsv,
                                     const char* maintCsv, int64_t from, int64_t to);

#ifdef __cplusplus
namespace vrn7::printapi {

constexpr int kPickLogNotOpened = -2601;
constexpr int kPickLogNoRecords = -2602;
constexpr int kPickLogPrintNotWritten = -2603;
constexpr int kPickLogOperNotWritten = -2604;
constexpr int kPickLogMaintNotWritten = -2605;

// What a "to" of 0 stands for (3001-01-01T07:59:59Z).
constexpr int64_t kPickLogOpenEnd = 32535244799;

// A Unix time as a log clock (seconds from 2000), saturating at the ends of int64_t.
int64_t epochToLogClock(int64_t epochSeconds);

}  // namespace vrn7::printapi
#endif
