// vrn7-print-job: places a PNG image on a platen and prints it through the library's exported
// print interface (check, open, RGBA strips, close) into a job file or onto a queue.
#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "cli_number.h"
#include "driver_data_hint.h"
#include "option_check.h"
#include "png_input.h"
#include "print_job.h"

namespace {

constexpr const char* kTool = "vrn7-print-job";
constexpr int kStripRows = 600;  // the band height the filter uses too
constexpr int kPlatenHundredths[5][2] = {{1600, 2100}, {1600, 1800}, {1400, 1600}, {1000, 1200}, {700, 800}};

int usage() {
  std::fprintf(stderr,
               "usage: vrn7-print-job [--ink 0-3] [--resolution 0|1] [--page 0-4] [--copies N] [--x PX] [--y PX]\n"
               "                      [--queue NAME] IMAGE.png [OUTPUT.svq7]\n"
               "  without OUTPUT the job goes to --queue (a name with FileOutput: the viewer's cache folder)\n");
  return 2;
}

}  // namespace

using vrn7::pagejob::NumberOption;

int main(int argc, char** argv) {
  _VRN7_OPTION o{};
  o.copies = 1;
  o.inkSet = 2;  // white and colour
  o.resolution = 1;
  o.pageSize = 4;
  o.highlight = 5;
  o.mask = 3;
  o.inkVolume = 10;
  o.minWhite = 3;
  o.choke = 3;
  int x = 0, y = 0;
  std::string queue;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--ink" || a == "--resolution" || a == "--page" || a == "--copies" || a == "--x" || a == "--y" ||
        a == "--queue") {
      const char* v = value();
      if (!v) return usage();
      bool ok = true;
      if (a == "--queue") queue = v;
      if (a == "--ink") ok = NumberOption(kTool, "--ink", v, 0, 3, o.inkSet);
      if (a == "--resolution") ok = NumberOption(kTool, "--resolution", v, 0, 1, o.resolution);
      if (a == "--page") ok = NumberOption(kTool, "--page", v, 0, 4, o.pageSize);
      // The option check judges the copies; the offsets are checked once the page size is known.
      if (a == "--copies") ok = NumberOption(kTool, "--copies", v, 0, INT_MAX, o.copies);
      if (a == "--x") ok = NumberOption(kTool, "--x", v, INT_MIN, INT_MAX, x);
      if (a == "--y") ok = NumberOption(kTool, "--y", v, INT_MIN, INT_MAX, y);
      if (!ok) return 2;
    } else if (a.starts_with("--")) {
      return usage();
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty() || files.size() > 2 || (files.size() == 1 && queue.empty())) return usage();
  const int scale = o.resolution ? 12 : 6;
  const int pageWidth = kPlatenHundredths[o.pageSize][0] * scale;
  const int pageHeight = kPlatenHundredths[o.pageSize][1] * scale;
  // Further out the image misses the page, and the offsets would overflow the row arithmetic.
  if (x < -pageWidth || x > pageWidth || y < -pageHeight || y > pageHeight) {
    std::fprintf(stderr, "%s: --x must be in %d..%d and --y in %d..%d on this page\n", kTool, -pageWidth, pageWidth,
                 -pageHeight, pageHeight);
    return 2;
  }

  vrn7::pagejob::Image img;
  std::string error;
  if (!vrn7::pagejob::ReadPng(files[0], img, error)) {
    std::fprintf(stderr, "vrn7-print-job: %s\n", error.c_str());
    return 1;
  }
  const char* base = std::strrchr(files[0], '/');
  vrn7::printapi::SetFieldText(o.jobName, base ? base + 1 : files[0]);
  if (files.size() == 2) vrn7::printapi::SetFieldText(o.outputPath, files[1]);

  if (int rc = ZDCheckOption(0, o); rc < 0) {
    std::fprintf(stderr, "vrn7-print-job: option check failed: %d\n", rc);
    return 1;
  }
  void* job = nullptr;
  if (int rc = ZDOpenPrinter(&job, queue.c_str(), o); rc < 0) {
    const std::string hint = vrn7::img::missingDriverData();
    std::fprintf(stderr, "vrn7-print-job: open failed: %d%s%s\n", rc, hint.empty() ? "" : ": ", hint.c_str());
    // A failed open may have created the job file already.
    if (files.size() == 2) std::remove(files[1]);
    return 1;
  }
  // Only the image's rows are sent: the library feeds the rows above it as empty lines.
  std::vector<unsigned char> strip;
  int rc = 0;
  for (int top = 0; top < img.height && rc == 0; top += kStripRows) {
    int rows = std::min(kStripRows, img.height - top);
    strip.assign(static_cast<std::size_t>(pageWidth) * rows * 4, 0);
    for (int r = 0; r < rows; ++r) {
      int from = std::max(0, -x), to = std::min(img.width, pageWidth - x);
      if (to > from)
        std::memcpy(&strip[(static_cast<std::size_t>(r) * pageWidth + x + from) * 4],
                    &img.rgba[(static_cast<std::size_t>(top + r) * img.width + from) * 4],
                    static_cast<std::size_t>(to - from) * 4);
    }
    rc = ZDProcessImage_RGBA(job, {pageWidth, rows}, strip.data(), y + top, 1);
  }
  int closeRc = ZDClosePrinter(job);
  if (rc < 0 || closeRc < 0) {
    const std::string hint = vrn7::img::missingDriverData();
    std::fprintf(stderr, "vrn7-print-job: %s failed: %d%s%s\n", rc < 0 ? "process" : "close", rc < 0 ? rc : closeRc,
                 hint.empty() ? "" : ": ", hint.c_str());
    if (files.size() == 2) std::remove(files[1]);
    return 1;
  }
  std::printf("%s: %dx%d image at %d,%d on a %dx%d page -> %s\n", files[0], img.width, img.height, x, y, pageWidth,
              pageHeight, files.size() == 2 ? files[1] : queue.c_str());
  return 0;
}
