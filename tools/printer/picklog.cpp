// vrn7-printer picklog DUMP DIR [--from TIME] [--to TIME]: a downloaded printer log as the print,
// operation and maintenance CSVs in DIR.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "cli_number.h"
#include "pick_log.h"
#include "subcommands.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTool = "vrn7-printer picklog";
constexpr long long kLatestTime = vrn7::printapi::kPickLogOpenEnd;

// Seconds of the Unix epoch, or a UTC date "YYYY-MM-DD" with an optional "THH:MM:SS" and "Z".
bool ParseTime(const char* text, long long& out) {
  if (vrn7::cli::ParseNumber(text, 0, kLatestTime, out)) return true;
  struct tm tm {};
  int used = 0;
  if (std::sscanf(text, "%4d-%2d-%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &used) != 3 || used != 10) return false;
  const char* rest = text + used;
  if (*rest == 'T') {
    if (std::sscanf(rest, "T%2d:%2d:%2d%n", &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &used) != 3 || used != 9) return false;
    rest += used;
  }
  if (*rest == 'Z') ++rest;
  if (*rest) return false;
  const struct tm given = tm;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  const time_t t = timegm(&tm);
  // timegm folds 31 February into March: only a date that comes back unchanged is one.
  if (tm.tm_year + 1900 != given.tm_year || tm.tm_mon + 1 != given.tm_mon || tm.tm_mday != given.tm_mday ||
      tm.tm_hour != given.tm_hour || tm.tm_min != given.tm_min || tm.tm_sec != given.tm_sec || t < 0 || t > kLatestTime)
    return false;
  out = t;
  return true;
}

long long RecordCount(const fs::path& csv) {
  std::ifstream in(csv);
  long long lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines > 0 ? lines - 1 : 0;  // the header
}

struct Output {
  const char* name;
  const char* records;
  fs::path partial, final;
};

int Run(int argc, char** argv) {
  const char* dump = nullptr;
  const char* dir = nullptr;
  long long from = 0, to = 0;
  for (int i = 1; i < argc; ++i) {
    const bool from_ = !std::strcmp(argv[i], "--from"), to_ = !std::strcmp(argv[i], "--to");
    if (from_ || to_) {
      if (i + 1 >= argc || !ParseTime(argv[i + 1], from_ ? from : to)) {
        std::fprintf(
            stderr,
            "%s: %s takes seconds of the Unix epoch (0..%lld) or a UTC date YYYY-MM-DD[THH:MM:SS], not \"%s\"\n", kTool,
            argv[i], kLatestTime, i + 1 < argc ? argv[i + 1] : "");
        return 2;
      }
      ++i;
    } else if (argv[i][0] == '-' && argv[i][1]) {
      std::fprintf(stderr, "%s: unknown option \"%s\"\n", kTool, argv[i]);
      return 2;
    } else if (!dump) {
      dump = argv[i];
    } else if (!dir) {
      dir = argv[i];
    } else {
      std::fprintf(stderr, "%s: one DUMP and one DIR, not also \"%s\"\n", kTool, argv[i]);
      return 2;
    }
  }
  if (!dir) {
    std::fprintf(stderr, "usage: %s DUMP DIR [--from TIME] [--to TIME]\n", kTool);
    return 2;
  }
  if (to != 0 && to < from) {
    std::fprintf(stderr, "%s: --to lies before --from\n", kTool);
    return 2;
  }

  const fs::path folder(dir);
  std::error_code ec;
  const bool made = fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    std::fprintf(stderr, "%s: cannot make the folder %s\n", kTool, dir);
    return 1;
  }
  // Written under other names first, so that a failed run leaves the folder as it was.
  const std::string tag = ".partial-" + std::to_string(::getpid());
  Output outs[] = {
      {"print.csv", "prints", {}, {}}, {"operation.csv", "events", {}, {}}, {"maintenance.csv", "events", {}, {}}};
  for (Output& o : outs) {
    o.final = folder / o.name;
    o.partial = folder / ("." + std::string(o.name) + tag);
  }
  const int rc = ZDPickLog(dump, outs[0].partial.c_str(), outs[1].partial.c_str(), outs[2].partial.c_str(), from, to);
  bool renamed = rc == 0;
  for (const Output& o : outs) {
    if (renamed) fs::rename(o.partial, o.final, ec);
    if (ec) renamed = false;
  }
  if (!renamed) {
    for (const Output& o : outs) fs::remove(o.partial, ec);
    if (made) fs::remove(folder, ec);
    switch (rc) {
      case vrn7::printapi::kPickLogNotOpened:
        std::fprintf(stderr, "%s: cannot open the log dump %s\n", kTool, dump);
        break;
      case vrn7::printapi::kPickLogNoRecords: std::fprintf(stderr, "%s: no log records in %s\n", kTool, dump); break;
      case vrn7::printapi::kPickLogPrintNotWritten:
      case vrn7::printapi::kPickLogOperNotWritten:
      case vrn7::printapi::kPickLogMaintNotWritten:
        std::fprintf(stderr, "%s: cannot write %s (%d)\n", kTool,
                     outs[vrn7::printapi::kPickLogPrintNotWritten - rc].final.c_str(), rc);
        break;
      default: std::fprintf(stderr, "%s: cannot put the CSVs into %s\n", kTool, dir); break;
    }
    return 1;
  }
  for (const Output& o : outs) std::printf("%s: %lld %s\n", o.final.c_str(), RecordCount(o.final), o.records);
  return 0;
}

}  // namespace

VRN7_SUBCOMMAND(picklog, {"picklog", "DUMP DIR [--from TIME] [--to TIME]",
                          "analyses a downloaded printer log into print.csv, operation.csv and maintenance.csv in DIR; "
                          "TIME in Unix seconds or YYYY-MM-DD[THH:MM:SS] UTC, both ends included",
                          Run});
