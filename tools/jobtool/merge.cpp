// vrn7-jobtool merge WHITE COLOUR OUT and split JOB WHITE-OUT COLOUR-OUT: a white job and a
// one-block colour job into one white-and-colour job, and back.
#include "jobfile.h"
#include "rework_output.h"
#include "subcommands.h"

namespace {

using namespace vrn7::jobtool;

// Joins a white job and a colour job into one, or takes such a job apart again. Both subcommands
// ask parseArgs for three file names and give runRework the inputs, the outputs and a callback
// that does the work. The callback writes to the names it receives in out, not to those in
// a.files, and calls Process only after Open has succeeded.
int merge(int argc, char** argv) {
  Args a;
  if (!parseArgs("merge", argc, argv, 3, "WHITE COLOUR OUT", {}, {}, a)) return kExitUsage;
  return runRework("merge", vrn7::jobfile::ToolKind::Merge, {a.files[0], a.files[1]}, {a.files[2]},
                   [&](const std::vector<const char*>& out) {
                     vrn7::jobfile::CMergeSvp m;
                     const int r = m.Open(a.files[0], a.files[1], out[0]);
                     return r < 0 ? r : m.Process();
                   });
}

int split(int argc, char** argv) {
  Args a;
  if (!parseArgs("split", argc, argv, 3, "JOB WHITE-OUT COLOUR-OUT", {}, {}, a)) return kExitUsage;
  // out follows the order of the output list here, so out[0] stands for WHITE-OUT and out[1] for
  // COLOUR-OUT.
  return runRework("split", vrn7::jobfile::ToolKind::Split, {a.files[0]}, {a.files[1], a.files[2]},
                   [&](const std::vector<const char*>& out) {
                     vrn7::jobfile::CSplitSvp s;
                     const int r = s.Open(a.files[0], out[0], out[1]);
                     return r < 0 ? r : s.Process();
                   });
}

}  // namespace

VRN7_SUBCOMMAND(merge, {"merge", "WHITE COLOUR OUT",
                        "merge a white job and a one-block colour job into one white-and-colour job", merge});
VRN7_SUBCOMMAND(split, {"split", "JOB WHITE-OUT COLOUR-OUT",
                        "split a white-and-colour job into a white and a colour job", split});
