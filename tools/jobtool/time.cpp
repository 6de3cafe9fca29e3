// vrn7-jobtool time JOB: the print-time estimate of a job file in whole seconds.
#include <cstdio>

#include "jobfile.h"
#include "rework_output.h"
#include "subcommands.h"

namespace {

// Opens one job file with CPrintTime and prints the computed seconds to stdout, while errors go to
// stderr, so a script can read the bare number.
constexpr const char* kSub = "time";

int run(int argc, char** argv) {
  if (argc != 2)
    return vrn7::jobtool::fail(kSub, "takes one job file (--help shows the usage)", vrn7::jobtool::kExitUsage);
  if (!vrn7::jobtool::checkInput(kSub, argv[1])) return vrn7::jobtool::kExitFailure;
  vrn7::jobfile::CPrintTime t;
  int seconds = 0;
  int r = t.Open(argv[1]);
  // Process runs only if Open gave 0; the next test catches a negative code from either.
  if (r == 0) r = t.Process(&seconds);
  if (r < 0) return vrn7::jobtool::toolFail(kSub, r, vrn7::jobfile::ToolKind::PrintTime);
  std::printf("%d\n", seconds);
  return 0;
}

}  // namespace

VRN7_SUBCOMMAND(time, {"time", "JOB", "print-time estimate of a job file in seconds", run});
