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
#include "command_line.h"
#include "pending_file.h"
#include "pick_log.h"
#include "subcommands.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTool = "vrn7-printer picklog";
constexpr long long kLatestTime = vrn7::printapi::kPickLogOpenEnd;

// Seconds of the Unix epoch, or a UTC date "YYYY-MM-DD" with an optional "THH:MM:SS" and "Z".
bool parseTime(const char* text, long long& out) {
  // A text that parseNumber takes within 0 to kLatestTime is epoch seconds; the rest must match
  // the date form below, where out is written only on success.
  if (vrn7::cli::parseNumber(text, 0, kLatestTime, out)) return true;
  struct tm tm {};
  int used = 0;
  // %n stores the characters consumed and does not count in the result of sscanf. Demanding 10 of
  // them forces full-width fields: 2024-1-5 also yields three numbers but is 8 long and is
  // refused.
  if (std::sscanf(text, "%4d-%2d-%2d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &used) != 3 || used != 10) return false;
  const char* rest = text + used;
  if (*rest == 'T') {
    // Here used counts from rest, not from text, so the full THH:MM:SS is 9 characters and rest
    // moves on by that much.
    if (std::sscanf(rest, "T%2d:%2d:%2d%n", &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &used) != 3 || used != 9) return false;
    rest += used;
  }
  if (*rest == 'Z') ++rest;
  if (*rest) return false;
  // The copy keeps the numbers as typed, since timegm rewrites its argument in normalised form.
  // 2023-02-29 comes back as 1 March, differs from the copy and is refused.
  const struct tm given = tm;
  // struct tm counts years from 1900 and months from 0, so 2024-03 is stored as 124 and 2.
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

// Counts lines less the header: a header and five records give 5. An empty or unreadable file
// gives 0, not -1.
long long recordCount(const fs::path& csv) {
  std::ifstream in(csv);
  long long lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines > 0 ? lines - 1 : 0;  // the header
}

// One row per CSV. The row order is shared with pending, the path arguments of ZDPickLog and its
// error codes, so it must change in all of them together.
struct Output {
  const char* name;
  const char* records;
  fs::path partial, final;
};

int run(int argc, char** argv) {
  const char* dump = nullptr;
  const char* dir = nullptr;
  long long from = 0, to = 0;
  // Returns false so that it can follow || in the option handlers: a refused time prints its
  // message and the handler reports failure in one expression.
  const auto badTime = [](const char* option, const char* text) {
    std::fprintf(stderr,
                 "%s: %s takes seconds of the Unix epoch (0..%lld) or a UTC date YYYY-MM-DD[THH:MM:SS], not \"%s\"\n",
                 kTool, option, kLatestTime, text);
    return false;
  };
  const vrn7::cli::CommandLine commandLine{
      {{"--from", true, [&](const char* v) { return parseTime(v, from) || badTime("--from", v); }},
       {"--to", true, [&](const char* v) { return parseTime(v, to) || badTime("--to", v); }}},
      [&](const char* arg) {
        if (!dump) {
          dump = arg;
        } else if (!dir) {
          dir = arg;
        } else {
          std::fprintf(stderr, "%s: one DUMP and one DIR, not also \"%s\"\n", kTool, arg);
          return false;
        }
        return true;
      }};
  const vrn7::cli::CliResult parsed = vrn7::cli::parseCommandLine(commandLine, argc, argv);
  if (parsed.status == vrn7::cli::CliStatus::kNoValue) badTime(parsed.arg, "");
  if (parsed.status == vrn7::cli::CliStatus::kUnknown)
    std::fprintf(stderr, "%s: unknown option \"%s\"\n", kTool, parsed.arg);
  if (!parsed.done()) return 2;
  // dir is filled only once dump is set, so this one test covers both missing arguments.
  if (!dir) {
    std::fprintf(stderr, "usage: %s DUMP DIR [--from TIME] [--to TIME]\n", kTool);
    return 2;
  }
  // A to of 0 means that no end was given, so --from alone must not be refused here.
  if (to != 0 && to < from) {
    std::fprintf(stderr, "%s: --to lies before --from\n", kTool);
    return 2;
  }

  const fs::path folder(dir);
  std::error_code ec;
  // create_directories returns true only if it made a folder. The failure paths use this to leave
  // a folder that was already there alone.
  const bool made = fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    std::fprintf(stderr, "%s: cannot make the folder %s\n", kTool, dir);
    return 1;
  }
  // Written under other names first (and taken away on a failure or an ending signal), so that
  // a failed run leaves the folder as it was.
  Output outs[] = {{"print.csv", "prints", {}, {}},
                   {"operation.csv", "events", {}, {}},
                   {"maintenance.csv", "events", {}, {}}};
  vrn7::PendingFile pending[3];
  std::string why;
  for (std::size_t i = 0; i < 3; ++i) {
    outs[i].final = folder / outs[i].name;
    if (vrn7::Status created = pending[i].create(outs[i].final.string()); !created) {
      if (made) fs::remove(folder, ec);
      std::fprintf(stderr, "%s: %s\n", kTool, created.message().c_str());
      return 1;
    }
  }
  const int rc = ZDPickLog(dump, pending[0].tempPath().c_str(), pending[1].tempPath().c_str(),
                           pending[2].tempPath().c_str(), from, to);
  // Starts false when ZDPickLog failed, so nothing is committed then. Otherwise the first refused
  // commit keeps its message in why and stops the later ones.
  bool renamed = rc == 0;
  for (vrn7::PendingFile& p : pending)
    if (renamed) {
      if (vrn7::Status kept = p.commit(); !kept) {
        why = kept.message();
        renamed = false;
      }
    }
  if (!renamed) {
    for (vrn7::PendingFile& p : pending) p.discard();
    if (made) fs::remove(folder, ec);
    // A code of 0 can arrive here too, when the analysis worked but a commit did not; it falls to
    // the default case, the one that prints why.
    switch (rc) {
      case vrn7::printapi::kPickLogNotOpened:
        std::fprintf(stderr, "%s: cannot open the log dump %s (a regular file is needed)\n", kTool, dump);
        break;
      case vrn7::printapi::kPickLogNoRecords: std::fprintf(stderr, "%s: no log records in %s\n", kTool, dump); break;
      case vrn7::printapi::kPickLogPrintNotWritten:
      case vrn7::printapi::kPickLogOperNotWritten:
      case vrn7::printapi::kPickLogMaintNotWritten:
        // Turns the code into a row of outs, which needs the three codes to descend by one in row
        // order: the print code gives 0, one lower gives 1 (operation.csv), two lower gives 2
        // (maintenance.csv).
        std::fprintf(stderr, "%s: cannot write %s (%d)\n", kTool,
                     outs[vrn7::printapi::kPickLogPrintNotWritten - rc].final.c_str(), rc);
        break;
      default: std::fprintf(stderr, "%s: cannot put the CSVs into %s: %s\n", kTool, dir, why.c_str()); break;
    }
    return 1;
  }
  // Counts from the final names, which exist only after all three commits.
  for (const Output& o : outs) std::printf("%s: %lld %s\n", o.final.c_str(), recordCount(o.final), o.records);
  return 0;
}

}  // namespace

VRN7_SUBCOMMAND(picklog, {"picklog", "DUMP DIR [--from TIME] [--to TIME]",
                          "analyses a downloaded printer log into print.csv, operation.csv and maintenance.csv in DIR; "
                          "TIME in Unix seconds or YYYY-MM-DD[THH:MM:SS] UTC, both ends included",
                          run});
