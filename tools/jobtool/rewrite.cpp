// vrn7-jobtool divide, polyester and reverse: one job file in, its rewrite out.
#include "jobfile.h"
#include "rework_output.h"
#include "subcommands.h"

namespace {

using namespace vrn7::jobtool;
using vrn7::jobfile::ToolKind;

// Implements three subcommands that each rewrite one job file. Each checks its arguments first,
// returning the usage status if one is bad, then hands runRework a lambda that opens a tool object
// on the input and the temporary output and calls Process. OUT may name the same file as JOB,
// because the result replaces it only after Process succeeds. The registrations at the end tie
// each function to its name and help text.
int divide(int argc, char** argv) {
  Args a;
  int first = 0, second = 0;
  if (!parseArgs("divide", argc, argv, 2, "JOB OUT", {"--first", "--second"}, {}, a) ||
      !a.number("divide", "--first", 0, 255, first) || !a.number("divide", "--second", 0, 255, second))
    return kExitUsage;
  return runRework("divide", ToolKind::Divide, {a.files[0]}, {a.files[1]}, [&](const std::vector<const char*>& out) {
    vrn7::jobfile::CModifyDivide2 d;
    const int r = d.Open(a.files[0], out[0]);
    // A failed Open skips Process and passes its code on. The casts lose nothing, as both numbers
    // were held to 0..255.
    return r < 0 ? r : d.Process(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second));
  });
}

int polyester(int argc, char** argv) {
  Args a;
  int level = 0;
  // The upper bound follows kPolyLevels while the help text below spells out 0..4, so the two must
  // change together.
  if (!parseArgs("polyester", argc, argv, 2, "JOB OUT", {"--level"}, {}, a) ||
      !a.number("polyester", "--level", 0, vrn7::jobfile::kPolyLevels - 1, level))
    return kExitUsage;
  return runRework("polyester", ToolKind::Polyester, {a.files[0]}, {a.files[1]},
                   [&](const std::vector<const char*>& out) {
                     vrn7::jobfile::CPolyESvp p;
                     const int r = p.Open(a.files[0], out[0]);
                     return r < 0 ? r : p.Process(level);
                   });
}

int reverse(int argc, char** argv) {
  Args a;
  int level = 0;
  // The option is an index: by the help text, 2 selects 45.
  if (!parseArgs("reverse", argc, argv, 2, "JOB OUT", {"--level"}, {}, a) ||
      !a.number("reverse", "--level", 0, vrn7::jobfile::kReversalLevels - 1, level))
    return kExitUsage;
  return runRework("reverse", ToolKind::Reversal, {a.files[0]}, {a.files[1]}, [&](const std::vector<const char*>& out) {
    vrn7::jobfile::CReversalSvp v;
    const int r = v.Open(a.files[0], out[0]);
    return r < 0 ? r : v.Process(level);
  });
}

}  // namespace

VRN7_SUBCOMMAND(divide, {"divide", "JOB OUT --first N --second N",
                         "set the block mode byte of the first two blocks (0..255 each)", divide});
VRN7_SUBCOMMAND(polyester, {"polyester", "JOB OUT --level N",
                            "polyester form of a white-only or white-and-colour job at level 0..4", polyester});
VRN7_SUBCOMMAND(reverse,
                {"reverse", "JOB OUT --level N",
                 "print the colour block before the white ones, with level index 0..3 (0, 25, 45, 70)", reverse});
