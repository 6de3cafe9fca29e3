// Any bytes as a printer log dump through the reader, the four record handlers and the writers.
#include <cstdint>
#include <cstdio>

#include "log_data.h"

using namespace vrn7::printapi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;  // fmemopen refuses an empty buffer
  std::FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return 0;
  CLogData log;
  if (!log.openStream(stream) || !log.countEdge()) return 0;
  for (const TEVENT& e : log.maintEvents())
    if (!isMaintenanceCode(e.kind) || e.text.size() > kLogKeptPayload) __builtin_trap();
  for (const auto& j : log.jobs())
    if (j->name.size() > job_field::kNameSize || j->platen.size() > job_field::kPlatenSize) __builtin_trap();
  const int64_t all = INT64_MAX;
  if (log.writePrint("/dev/null", INT64_MIN, all) != 1 || log.writeOper("/dev/null", INT64_MIN, all) != 1 ||
      log.writeMaint("/dev/null", INT64_MIN, all) != 1)
    __builtin_trap();
  return 0;
}
