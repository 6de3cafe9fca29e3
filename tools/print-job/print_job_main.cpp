// vrn7-print-job: places a PNG image on a platen and prints it through the library's exported
// print interface (check, open, RGBA strips, close) into a job file or onto a queue.
#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "cli_number.h"
#include "command_line.h"
#include "driver_data_hint.h"
#include "option_check.h"
#include "pending_file.h"
#include "png_input.h"
#include "print_choices.h"
#include "print_job.h"
#include "result_text.h"
#include "tool_message.h"

namespace {

constexpr const char* kTool = "vrn7-print-job";
constexpr int kStripRows = 600;  // the band height the filter uses too
constexpr int kPlatenHundredths[5][2] = {{1600, 2100}, {1600, 1800}, {1400, 1600}, {1000, 1200}, {700, 800}};

std::string usageText() {
  using namespace vrn7::cli;
  return "usage: vrn7-print-job [--ink INK] [--res RES] [--page 0..4] [--copies N] [--x PX] [--y PX]\n"
         "                      [--fix-white] [--queue NAME] IMAGE.png [OUTPUT.svq7]\n"
         "Prints the image through the print interface, its top left corner at (--x, --y) page pixels.\n"
         "Without OUTPUT the job goes to --queue (a queue with FileOutput: the viewer's cache folder);\n"
         "OUTPUT appears only when the job is complete.\n"
         "  --ink     " +
         choiceSummary(inkChoices()) + " (default white-colour)\n" + choiceLines(inkChoices(), 12) + "  --res     " +
         choiceSummary(optionResolutionChoices()) + " (default 1200; --resolution too)\n" +
         choiceLines(optionResolutionChoices(), 12) +
         "  --page    platen 0 16x21, 1 16x18, 2 14x16, 3 10x12, 4 7x8 inches (default 4)\n"
         "  --copies  1..999 (default 1)\n"
         "  --fix-white  pure white (255,255,255) gets white ink like any other colour; by default, as\n"
         "            the library's own callers print, it is left bare like the garment\n";
}

int refuse(const std::string& why) { return vrn7::cli::refuseUsage(kTool, why); }

// What failed, the code's sentence, and the missing driver-data file when that is the cause.
int fail(const char* what, int code) {
  const std::string s = vrn7::cli::withHint(vrn7::resultMessage(code), vrn7::img::missingDriverData());
  std::fprintf(stderr, "%s: %s: %s\n", kTool, what, s.c_str());
  return 1;
}

}  // namespace

using vrn7::pagejob::numberOption;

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
  char fixWhite = 0;
  std::string queue;
  std::vector<const char*> files;
  const std::string usage = usageText();
  const auto number = [](const char* name, long long lo, long long hi, auto& out) {
    return vrn7::cli::CliOption{
        name, true, [name, lo, hi, &out](const char* v) { return numberOption(kTool, name, v, lo, hi, out); }};
  };
  // The choice's message names the option as typed.
  const auto choice = [](const char* name, std::span<const vrn7::cli::Choice> choices, std::uint8_t& out) {
    return vrn7::cli::CliOption{name, true, [name, choices, &out](const char* v) {
                                  int value = 0;
                                  if (!vrn7::cli::choiceOption(kTool, name, v, choices, value)) return false;
                                  out = static_cast<std::uint8_t>(value);
                                  return true;
                                }};
  };
  const vrn7::cli::CommandLine commandLine{
      {{"--fix-white", false, [&](const char*) { return (fixWhite = 1) != 0; }},
       choice("--ink", vrn7::cli::inkChoices(), o.inkSet),
       choice("--res", vrn7::cli::optionResolutionChoices(), o.resolution),
       choice("--resolution", vrn7::cli::optionResolutionChoices(), o.resolution),
       number("--page", 0, 4, o.pageSize),
       // The option check judges the copies; the offsets are checked once the page size is known.
       number("--copies", 0, INT_MAX, o.copies),
       number("--x", INT_MIN, INT_MAX, x),
       number("--y", INT_MIN, INT_MAX, y),
       {"--queue", true,
        [&](const char* v) {
          queue = v;
          return true;
        }}},
      [&](const char* file) {
        files.push_back(file);
        return true;
      },
      usage.c_str()};
  vrn7::cli::CliResult parsed = vrn7::cli::parseCommandLine(commandLine, argc, argv);
  // A missing value is told under the option's short name.
  if (parsed.status == vrn7::cli::CliStatus::kNoValue && std::strcmp(parsed.arg, "--resolution") == 0)
    parsed.arg = "--res";
  if (!parsed.done()) return vrn7::cli::usualEnd(parsed, kTool);
  if (files.empty()) return refuse("no image given");
  if (files.size() > 2) return refuse("one image and at most one output file");
  if (files.size() == 1 && queue.empty()) return refuse("give an output file or --queue");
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
  if (!vrn7::pagejob::readPng(files[0], img, error)) {
    std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
    return 1;
  }
  const char* base = std::strrchr(files[0], '/');
  vrn7::printapi::setFieldText(o.jobName, base ? base + 1 : files[0]);
  // The check sees the name the user gave (a folder is refused there); the job is written under a
  // temporary name beside it.
  if (files.size() == 2) {
    if (std::strlen(files[1]) + 7 >= sizeof o.outputPath)
      return refuse("the output file name is longer than " + std::to_string(sizeof o.outputPath - 8) + " bytes");
    vrn7::printapi::setFieldText(o.outputPath, files[1]);
  }
  if (int rc = ZDCheckOption(0, o); rc < 0) return fail("the job options were refused", rc);
  vrn7::PendingFile output;
  if (files.size() == 2) {
    if (vrn7::Status made = output.create(files[1]); !made) {
      std::fprintf(stderr, "%s: %s\n", kTool, made.message().c_str());
      return 1;
    }
    vrn7::printapi::setFieldText(o.outputPath, output.tempPath());
  }
  void* job = nullptr;
  if (int rc = ZDOpenPrinter(&job, queue.c_str(), o); rc < 0) return fail("the job could not be opened", rc);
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
    rc = ZDProcessImage_RGBA(job, {pageWidth, rows}, strip.data(), y + top, fixWhite);
  }
  const int closeRc = ZDClosePrinter(job);
  if (rc < 0) return fail("the image could not be printed", rc);
  if (closeRc < 0) return fail("the job could not be completed", closeRc);
  if (files.size() == 2) {
    if (vrn7::Status kept = output.commit(); !kept) {
      std::fprintf(stderr, "%s: %s\n", kTool, kept.message().c_str());
      return 1;
    }
  }
  std::printf("%s: %dx%d image at %d,%d on a %dx%d page -> %s\n", files[0], img.width, img.height, x, y, pageWidth,
              pageHeight, files.size() == 2 ? files[1] : queue.c_str());
  return 0;
}
