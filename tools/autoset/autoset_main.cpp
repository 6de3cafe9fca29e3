// vrn7-autoset [--ink N] [--white-type N] [--res N] [--highlight N] [--black-grid] [--fixed]
// Runs the automatic setting on a job with these settings and prints what it chose, one
// key=value per line. Exits 1 with the result code when the setting fails.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "auto_setting.h"
#include "cli_number.h"

namespace {

bool number(const char* s, int& v) {
  long long n = 0;
  if (!vrn7::cli::ParseNumber(s, INT_MIN, INT_MAX, n)) return false;
  v = static_cast<int>(n);
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: vrn7-autoset [--ink 0..3] [--white-type 0..3] [--res 0..3] [--highlight N] [--black-grid] "
               "[--fixed]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int ink = 0, whiteType = 2, res = 0, highlight = 0;
  bool blackGrid = false, fixed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    int* target = a == "--ink" ? &ink : a == "--white-type" ? &whiteType : a == "--res" ? &res : a == "--highlight" ? &highlight : nullptr;
    if (target) {
      if (i + 1 >= argc || !number(argv[++i], *target)) return usage();
    } else if (a == "--black-grid") {
      blackGrid = true;
    } else if (a == "--fixed") {
      fixed = true;
    } else {
      return usage();
    }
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
  std::printf("result=%d\nlut=%s\ncalibration=%s\nimprove=%s\n", r, out.lutPath, out.calibrationPath, out.improvePath);
  if (r != 0) {
    std::fprintf(stderr, "vrn7-autoset: automatic setting failed with %d\n", r);
    return 1;
  }
  std::printf("auto_setting=%.*s\nbinarization=%d\nink_limit_percent=%d\nblack_factor=%g\n",
              static_cast<int>(vrn7::img::chooseAutoSettingFiles(out).autoSetting.size()),
              vrn7::img::chooseAutoSettingFiles(out).autoSetting.data(), out.binarizationType, out.inkLimitPercent,
              static_cast<double>(out.inkLimitBlackFactor));
  return 0;
}
