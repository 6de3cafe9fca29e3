// vrn7-printer status QUEUE DIR: the printer's status, options and maintenance counters as
// status.csv, option.csv and maintenance.csv in DIR.
#include <cstdio>
#include <filesystem>

#include "printer_api.h"
#include "printer_files.h"
#include "printer_query.h"
#include "subcommands.h"

namespace {

namespace fs = std::filesystem;
using namespace vrn7::printapi;

const char* why(int code) {
  switch (code) {
    case kStatusNoConnection: return "no connection to the printer's control port";
    case kStatusNotSent: return "the request could not be sent";
    case kStatusBadReply: return "no valid status reply";
    case kStatusNotOpened: return "the printer could not be opened";
    case kStatusNotRead: return "the status could not be read";
    case kStatusCsvFailed: return "status.csv could not be written";
    case kOptionCsvFailed: return "option.csv could not be written";
    case kMaintCsvFailed: return "maintenance.csv could not be written";
    default: return "failed";
  }
}

int run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vrn7-printer status QUEUE DIR\n");
    return 2;
  }
  const fs::path dir = argv[2];
  std::error_code ec;
  // DIR must exist already; it is not created here. Testing it first gives a plain message before
  // any temporary file is made or the printer is asked.
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "vrn7-printer status: %s is not a folder\n", argv[2]);
    return 1;
  }
  // All three temporary files exist before the one call that fills them. When that call fails, the
  // function returns without keep(), so older CSVs of the same names stay untouched.
  vrn7::cli::PendingFile status(dir / "status.csv"), option(dir / "option.csv"), maint(dir / "maintenance.csv");
  const int r = ZDGetStatus(argv[1], status.temp().c_str(), option.temp().c_str(), maint.temp().c_str());
  if (r != 0) {
    std::fprintf(stderr, "vrn7-printer status: %s: %s (%d)\n", argv[1], why(r), r);
    return 1;
  }
  // Renaming starts only after ZDGetStatus has reported success for all three files, and stops at
  // the first one that cannot be kept.
  for (vrn7::cli::PendingFile* f : {&status, &option, &maint}) {
    if (!f->keep()) {
      std::fprintf(stderr, "vrn7-printer status: cannot write %s\n", f->target().c_str());
      return 1;
    }
  }
  // A separate loop, so that standard output stays empty unless all three files are in place;
  // scripts can take the printed paths as finished files.
  for (vrn7::cli::PendingFile* f : {&status, &option, &maint}) std::printf("%s\n", f->target().c_str());
  return 0;
}

}  // namespace

VRN7_SUBCOMMAND(status, {"status", "QUEUE DIR", "writes status.csv, option.csv and maintenance.csv of a printer", run});
