// vrn7-jobtool stack FIRST SECOND OUT --pause N [--pxf --step N]: the first job's blocks, then
// the second job's after a pause, as one job.
#include <cstring>
#include <string>

#include "cli_number.h"
#include "rework_output.h"
#include "stack_svp.h"
#include "subcommands.h"

namespace {

constexpr const char* kSub = "stack";
using vrn7::jobtool::Fail;
using vrn7::jobtool::kExitUsage;

int Run(int argc, char** argv) {
  std::vector<const char*> files;
  bool pxf = false, havePause = false, haveStep = false;
  int pause = 0, step = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--pxf") {
      pxf = true;
    } else if (a == "--pause" || a == "--step") {
      if (i + 1 >= argc) return Fail(kSub, a + " needs a value", kExitUsage);
      const char* v = argv[++i];
      // -1 keeps the second job's own pause; a pause is stored as one byte.
      const bool ok = a == "--pause" ? vrn7::pagejob::NumberOption("vrn7-jobtool stack", "--pause", v, -1, 255, pause)
                                     : vrn7::pagejob::NumberOption("vrn7-jobtool stack", "--step", v, 0, 255, step);
      if (!ok) return kExitUsage;
      (a == "--pause" ? havePause : haveStep) = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Fail(kSub, "unknown option \"" + a + "\"", kExitUsage);
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.size() != 3) return Fail(kSub, "takes FIRST SECOND OUT (--help shows the usage)", kExitUsage);
  if (!havePause) return Fail(kSub, "--pause N is required (-1 keeps the second job's pause)", kExitUsage);
  if (pxf != haveStep) return Fail(kSub, "--pxf and --step N go together", kExitUsage);
  if (!vrn7::jobtool::CheckInput(kSub, files[0]) || !vrn7::jobtool::CheckInput(kSub, files[1]))
    return vrn7::jobtool::kExitFailure;

  vrn7::jobtool::PendingOutput out(files[2]);
  if (!out.Create(kSub)) return vrn7::jobtool::kExitFailure;
  int r;
  if (pxf) {
    vrn7::jobfile::CStackSvp_PXF s;
    r = s.Open(files[0], files[1], out.path());
    if (r == 0) r = s.Process(pause, static_cast<std::uint8_t>(step));
  } else {
    vrn7::jobfile::CStackSvp s;
    r = s.Open(files[0], files[1], out.path());
    if (r == 0) r = s.Process(pause);
  }
  if (r < 0) return vrn7::jobtool::ToolFail(kSub, r);
  return out.Commit(kSub) ? 0 : vrn7::jobtool::kExitFailure;
}

}  // namespace

VRN7_SUBCOMMAND(stack, {"stack", "FIRST SECOND OUT --pause N [--pxf --step N]",
                        "stack two job files into one, with a pause of N seconds before the second (-1: keep its own)",
                        Run});
