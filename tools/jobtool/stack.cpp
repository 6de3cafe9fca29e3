// vrn7-jobtool stack FIRST SECOND OUT --pause N [--pxf --step N]: the first job's blocks, then
// the second job's after a pause, as one job.
#include "jobfile.h"
#include "rework_output.h"
#include "subcommands.h"

namespace {

constexpr const char* kSub = "stack";
using namespace vrn7::jobtool;

int run(int argc, char** argv) {
  Args a;
  if (!parseArgs(kSub, argc, argv, 3, "FIRST SECOND OUT", {"--pause", "--step"}, {"--pxf"}, a)) return kExitUsage;
  const bool pxf = a.has("--pxf");
  int pause = 0, step = 0;
  // -1 keeps the second job's own pause; a pause is stored as one byte.
  if (!a.number(kSub, "--pause", -1, 255, pause)) return kExitUsage;
  if (pxf != (a.values.count("--step") > 0)) return fail(kSub, "--pxf and --step N go together", kExitUsage);
  if (pxf && !a.number(kSub, "--step", 0, 255, step)) return kExitUsage;
  return runRework(kSub, pxf ? vrn7::jobfile::ToolKind::StackPxf : vrn7::jobfile::ToolKind::Stack,
                   {a.files[0], a.files[1]}, {a.files[2]}, [&](const std::vector<const char*>& out) {
                     if (pxf) {
                       vrn7::jobfile::CStackSvp_PXF s;
                       const int r = s.Open(a.files[0], a.files[1], out[0]);
                       return r < 0 ? r : s.Process(pause, static_cast<std::uint8_t>(step));
                     }
                     vrn7::jobfile::CStackSvp s;
                     const int r = s.Open(a.files[0], a.files[1], out[0]);
                     return r < 0 ? r : s.Process(pause);
                   });
}

}  // namespace

VRN7_SUBCOMMAND(stack,
                {"stack", "FIRST SECOND OUT --pause N [--pxf --step N]",
                 "stack two job files into one, with a pause of N seconds before the second (-1: keep its own)", run});
