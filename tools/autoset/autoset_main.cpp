// vrn7-autoset [--ink INK] [--white-type 0..3] [--res RES] [--highlight 0..9] [--black-grid] [--fixed]
// Runs the automatic setting on a job with these settings and prints what it chose, one
// key=value per line. A failed setting exits 1 with one line that says what the code means.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli_number.h"
#include "driver_data_hint.h"
#include "imglib_colour.h"
#include "print_choices.h"
#include "result_text.h"
#include "tool_message.h"

namespace {

std::string Usage() {
  using namespace vrn7::cli;
  return "usage: vrn7-autoset [--ink INK] [--white-type 0..3] [--res RES] [--highlight 0..9] [--black-grid] [--fixed]\n"
         "Prints the data files and ink limits the automatic setting chooses for a job.\n"
         "  --ink         " + choiceSummary(inkChoices()) + " (default colour)\n" +
         choiceLines(inkChoices(), 16) +
         "  --white-type  white input 0 none, 1 WCMY, 2 WCMYK, 3 grey (default 2)\n"
         "  --res         " + choiceSummary(outputResolutionChoices()) + " (default 600)\n" +
         choiceLines(outputResolutionChoices(), 16) +
         "  --highlight   highlight level 0..9 (default 0; the ink limit falls by a tenth per level)\n"
         "  --black-grid  the black grid is on\n"
         "  --fixed       the fixed ink limit of the output option\n";
}

int Refuse(const std::string& why) {
  std::fprintf(stderr, "vrn7-autoset: %s; see vrn7-autoset --help\n", why.c_str());
  return 2;
}

struct NumberOption {
  const char* name;
  int low, high;
  int* value;
};

bool ParseWhole(const char* s, int low, int high, int& v) {
  long long n = 0;
  if (!vrn7::cli::ParseNumber(s, low, high, n)) return false;
  v = static_cast<int>(n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int ink = 0, whiteType = 2, res = 0, highlight = 0;
  bool blackGrid = false, fixed = false;
  const NumberOption options[] = {
      {"--white-type", 0, 3, &whiteType},
      {"--highlight", 0, 9, &highlight},
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(Usage().c_str(), stdout);
      return 0;
    }
    if (a == "--black-grid") {
      blackGrid = true;
      continue;
    }
    if (a == "--fixed") {
      fixed = true;
      continue;
    }
    if (a == "--ink" || a == "--res") {
      if (i + 1 >= argc) return Refuse(std::string(a) + " needs a value");
      const auto choices = a == "--ink" ? vrn7::cli::inkChoices() : vrn7::cli::outputResolutionChoices();
      if (!vrn7::cli::choiceOption("vrn7-autoset", argv[i], argv[i + 1], choices, a == "--ink" ? ink : res)) return 2;
      ++i;
      continue;
    }
    const NumberOption* o = nullptr;
    for (const NumberOption& n : options)
      if (a == n.name) o = &n;
    if (o == nullptr) return Refuse("unknown option " + std::string(a));
    if (i + 1 >= argc) return Refuse(std::string(a) + " needs a value");
    if (!ParseWhole(argv[++i], o->low, o->high, *o->value))
      return Refuse(std::string(a) + " takes a whole number in " + std::to_string(o->low) + ".." +
                    std::to_string(o->high) + ", not \"" + argv[i] + "\"");
  }
  _OUTPUT_INFO out{};
  out.autoSettingOn = 1;
  out.resolution = out.resolutionY = res;
  out.whiteData.whiteOn = (ink == 1 || ink == 2) ? 1 : 0;
  out.whiteData.whiteInType = whiteType;
  out.blackGridOn = blackGrid ? 1 : 0;
  out.highlightLevel = highlight;
  out.outputOption = fixed ? 1 : 0;
  const int r = SVAutoSetting(&out);
  if (r != 0) {
    const std::string hint = vrn7::img::missingDriverData({vrn7::img::chooseAutoSettingFiles(out).autoSetting});
    std::fprintf(stderr, "vrn7-autoset: %s\n", vrn7::cli::withHint(vrn7::ResultMessage(r), hint).c_str());
    return 1;
  }
  std::printf("result=%d\nlut=%s\ncalibration=%s\nimprove=%s\n", r, out.lutPath, out.calibrationPath, out.improvePath);
  std::printf("auto_setting=%.*s\nbinarization=%d\nink_limit_percent=%d\nblack_factor=%g\n",
              static_cast<int>(vrn7::img::chooseAutoSettingFiles(out).autoSetting.size()),
              vrn7::img::chooseAutoSettingFiles(out).autoSetting.data(), out.binarizationType, out.inkLimitPercent,
              static_cast<double>(out.inkLimitBlackFactor));
  return 0;
}
