// vrn7-autoset [--ink INK] [--white-type 0..3] [--res RES] [--highlight 0..9] [--black-grid] [--fixed]
// Runs the automatic setting on a job with these settings and prints what it chose, one
// key=value per line. A failed setting exits 1 with one line that says what the code means.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli_number.h"
#include "command_line.h"
#include "driver_data_hint.h"
#include "imglib_colour.h"
#include "print_choices.h"
#include "result_text.h"
#include "tool_message.h"

namespace {

// Turns the command line into an _OUTPUT_INFO, hands it to SVAutoSetting and prints what that call
// left in it. The help text takes its ink and resolution words from the same choice tables that
// the option handlers search, so the two agree. Options land in local variables of main first and
// are copied into the structure once parsing has succeeded. A non-zero result goes to standard
// error and ends the run with nothing on standard output.
std::string usageText() {
  using namespace vrn7::cli;
  return "usage: vrn7-autoset [--ink INK] [--white-type 0..3] [--res RES] [--highlight 0..9] [--black-grid] [--fixed]\n"
         "Prints the data files and ink limits the automatic setting chooses for a job.\n"
         "  --ink         " +
         choiceSummary(inkChoices()) + " (default colour)\n" + choiceLines(inkChoices(), 16) +
         "  --white-type  white input 0 none, 1 WCMY, 2 WCMYK, 3 grey (default 2)\n"
         "  --res         " +
         choiceSummary(outputResolutionChoices()) + " (default 600)\n" + choiceLines(outputResolutionChoices(), 16) +
         "  --highlight   highlight level 0..9 (default 0; the ink limit falls by a tenth per level)\n"
         "  --black-grid  the black grid is on\n"
         "  --fixed       the fixed ink limit of the output option\n";
}

// The number handlers call this for the message and drop the int, because a handler reports
// failure by returning false.
int refuse(const std::string& why) { return vrn7::cli::refuseUsage("vrn7-autoset", why); }

// Both bounds are inclusive. value points at a local variable of main, which has to live until
// parsing is over.
struct NumberOption {
  const char* name;
  int low, high;
  int* value;
};

// v is written only after parseNumber accepts the text, so a refused value leaves the default in
// place.
bool parseWhole(const char* s, int low, int high, int& v) {
  long long n = 0;
  if (!vrn7::cli::parseNumber(s, low, high, n)) return false;
  v = static_cast<int>(n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // ink and res hold values from the choice tables, not the words typed; 0 is what the usage calls
  // colour and 600.
  int ink = 0, whiteType = 2, res = 0, highlight = 0;
  bool blackGrid = false, fixed = false;
  const std::string usage = usageText();
  vrn7::cli::CommandLine commandLine{
      {{"--black-grid", false, [&](const char*) { return blackGrid = true; }},
       {"--fixed", false, [&](const char*) { return fixed = true; }},
       {"--ink", true,
        [&](const char* v) {
          return vrn7::cli::choiceOption("vrn7-autoset", "--ink", v, vrn7::cli::inkChoices(), ink);
        }},
       {"--res", true,
        [&](const char* v) {
          return vrn7::cli::choiceOption("vrn7-autoset", "--res", v, vrn7::cli::outputResolutionChoices(), res);
        }}},
      nullptr,
      usage.c_str()};
  const NumberOption numbers[] = {
      {"--white-type", 0, 3, &whiteType},
      {"--highlight", 0, 9, &highlight},
  };
  // The lambda copies o, so name, bounds and pointer stay usable after the loop ends.
  for (const NumberOption& o : numbers)
    commandLine.options.push_back({o.name, true, [o](const char* v) {
                                     if (parseWhole(v, o.low, o.high, *o.value)) return true;
                                     refuse(std::string(o.name) + " takes a whole number in " + std::to_string(o.low) +
                                            ".." + std::to_string(o.high) + ", not \"" + v + "\"");
                                     return false;
                                   }});
  if (const auto parsed = vrn7::cli::parseCommandLine(commandLine, argc, argv); !parsed.done())
    return vrn7::cli::usualEnd(parsed, "vrn7-autoset");
  _OUTPUT_INFO out{};
  out.autoSettingOn = 1;
  out.resolution = out.resolutionY = res;
  // Ink values 1 and 2 switch white on; with the default 0 it stays off, although whiteInType is
  // still filled in.
  out.whiteData.whiteOn = (ink == 1 || ink == 2) ? 1 : 0;
  out.whiteData.whiteInType = whiteType;
  out.blackGridOn = blackGrid ? 1 : 0;
  out.highlightLevel = highlight;
  out.outputOption = fixed ? 1 : 0;
  const int r = SVAutoSetting(&out);
  if (r != 0) {
    // The file is chosen again from the same settings, so the hint concerns the one this job
    // needs.
    const std::string hint = vrn7::img::missingDriverData({vrn7::img::chooseAutoSettingFiles(out).autoSetting});
    std::fprintf(stderr, "vrn7-autoset: %s\n", vrn7::cli::withHint(vrn7::resultMessage(r), hint).c_str());
    return 1;
  }
  std::printf("result=%d\nlut=%s\ncalibration=%s\nimprove=%s\n", r, out.lutPath, out.calibrationPath, out.improvePath);
  // The precision passes the length explicitly, since a string view need not end in a null
  // character.
  std::printf("auto_setting=%.*s\nbinarization=%d\nink_limit_percent=%d\nblack_factor=%g\n",
              static_cast<int>(vrn7::img::chooseAutoSettingFiles(out).autoSetting.size()),
              vrn7::img::chooseAutoSettingFiles(out).autoSetting.data(), out.binarizationType, out.inkLimitPercent,
              static_cast<double>(out.inkLimitBlackFactor));
  return 0;
}
