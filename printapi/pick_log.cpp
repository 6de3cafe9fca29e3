/*
 * Opens a printer log, checks that it holds records, then writes the requested CSV files in a
 * fixed order, stopping at the first failure. Both window ends are converted to the log's clock
 * once and shared by all three writers.
 */
#include "pick_log.h"

#include <limits>

#include "log_data.h"

namespace vrn7::printapi {

int64_t epochToLogClock(int64_t epochSeconds) {
  // Compared before subtracting, because signed overflow would be undefined.
  if (epochSeconds < std::numeric_limits<int64_t>::min() + kLogClockEpoch) return std::numeric_limits<int64_t>::min();
  return epochSeconds - kLogClockEpoch;
}

}  // namespace vrn7::printapi

using namespace vrn7::printapi;

int ZDPickLog(const char* logPath, const char* printCsv, const char* operCsv, const char* maintCsv, int64_t from,
              int64_t to) {
  CLogData log;
  if (!logPath || !log.openFile(logPath)) return kPickLogNotOpened;
  if (!log.countEdge()) return kPickLogNoRecords;
  // Replaced before the conversion below, since the open end is itself a Unix time.
  if (to == 0) to = kPickLogOpenEnd;
  // The caller counts from 1970, the log from 2000.
  const int64_t first = epochToLogClock(from), last = epochToLogClock(to);
  const auto given = [](const char* path) { return path && *path; };
  if (given(printCsv) && !log.writePrint(printCsv, first, last)) return kPickLogPrintNotWritten;
  if (given(operCsv) && !log.writeOper(operCsv, first, last)) return kPickLogOperNotWritten;
  if (given(maintCsv) && !log.writeMaint(maintCsv, first, last)) return kPickLogMaintNotWritten;
  log.closeFile();
  return 0;
}
