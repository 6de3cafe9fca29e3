// vrn7-printer log QUEUE FILE: downloads the printer's log into FILE.
#include <cstdio>
#include <filesystem>

#include "printer_api.h"
#include "printer_files.h"
#include "printer_query.h"
#include "subcommands.h"

namespace {

using namespace vrn7::printapi;

const char* why(int code) {
  switch (code) {
    case kLogNotOpened: return "the printer could not be opened";
    case kLogOutputFailed: return "the file could not be written";
    case kLogFetchFailed: return "the log download failed";
    default: return "failed";
  }
}

int run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vrn7-printer log QUEUE FILE\n");
    return 2;
  }
  // Makes the temporary file before the printer is asked. If it cannot be made, as in a missing
  // folder, temp() is empty and ZDGetLog answers with kLogOutputFailed, which why() turns into
  // text.
  vrn7::cli::PendingFile out(argv[2]);
  const int r = ZDGetLog(argv[1], out.temp().c_str());
  if (r != 0) {
    std::fprintf(stderr, "vrn7-printer log: %s: %s (%d)\n", argv[1], why(r), r);
    return 1;
  }
  // The size is read before keep(), because keep() renames the temporary file and nothing is left
  // under temp() afterwards. A failed size query also stops the rename, so FILE stays as it was.
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(out.temp(), ec);
  if (ec || !out.keep()) {
    std::fprintf(stderr, "vrn7-printer log: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%s: %ju bytes\n", argv[2], static_cast<uintmax_t>(bytes));
  return 0;
}

}  // namespace

VRN7_SUBCOMMAND(log, {"log", "QUEUE FILE", "downloads the printer's log into FILE", run});
