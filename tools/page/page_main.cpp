// vrn7-page: turns an image into a job file ("svq7") and its preview PNG, and prints the
// layout, block sizes and dot counts it wrote.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_number.h"
#include "command_line.h"
#include "driver_data_hint.h"
#include "imglib_colour.h"
#include "imglib_pipeline.h"
#include "page_job.h"
#include "pending_file.h"
#include "print_choices.h"
#include "result_text.h"
#include "tool_message.h"
#include "whole_file.h"

namespace {

// Takes one PNG through a whole page job: the options fill the job settings, the settings give the
// page records, and the scaled image, centred on that page, is fed line by line to the pipeline.
// The stream goes to a temporary file and also to a copy in memory, from which the summary and the
// preview are taken. The job takes its final name last, after the preview is written, so a failure
// on the way does not leave a finished job under the user's name.
constexpr const char* kTool = "vrn7-page";

// The ink and resolution lists come from the same choice tables that the options are parsed with,
// so the help and the accepted words stay in step.
std::string usageText() {
  using namespace vrn7::cli;
  return "usage: vrn7-page [--ink INK] [--res RES] [--page 0..4] [--scale 1..16] [--choke 0..255]\n"
         "                 [--threads 0..64] IN.png OUT.svq7 PREVIEW.png\n"
         "Puts the image in the middle of the platen, runs it through the imaging pipeline into a job\n"
         "file and writes the job's preview; prints the layout, dots and ink it wrote.\n"
         "  --ink    " +
         choiceSummary(inkChoices()) + " (default white-colour)\n" + choiceLines(inkChoices(), 11) + "  --res    " +
         choiceSummary(optionResolutionChoices()) + " (default 1200)\n" + choiceLines(optionResolutionChoices(), 11) +
         "  --page   platen 0 16x21, 1 16x18, 2 14x16, 3 10x12, 4 7x8 inches (default 1)\n"
         "  --scale  each image pixel as N x N page pixels (default 1)\n"
         "  --choke  white choke in 600-dpi pixels (default 3; the option check allows 0..10)\n"
         "  --threads cores for the page, the same file at every count (default 0: every core)\n"
         "Both files appear only when the job is complete.\n";
}

int refuse(const std::string& why) { return vrn7::cli::refuseUsage(kTool, why); }

// Returns the exit status as well as printing, so that main can end with "return fail(...)".
int fail(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", kTool, why.c_str());
  return 1;
}

// The code's sentence, and the missing driver-data file when that is the cause.
std::string explain(int code, const _OUTPUT_INFO& out) {
  // Only the four files that this job's output settings select are looked for, so a file some
  // other ink or resolution needs is not blamed.
  const vrn7::img::AutoSettingFiles f = vrn7::img::chooseAutoSettingFiles(out);
  return vrn7::cli::withHint(vrn7::resultMessage(code),
                             vrn7::img::missingDriverData({f.autoSetting, f.lut, f.calibration, f.improve}));
}

// A path that does not exist yet fails stat and counts as no folder, which is the normal case for
// a new preview.
bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Indexed by the ink set's value: 2 gives "white and colour". A value outside 0..3 gives "?"
// instead of reading past the table.
const char* inkName(int ink) {
  static const char* names[] = {"colour only", "white only", "white and colour", "black only"};
  return ink >= 0 && ink < 4 ? names[ink] : "?";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vrn7::pagejob;
  JobSettings js;
  int scale = 1;
  std::vector<std::string> files;
  const std::string usage = usageText();
  // The option keeps a reference to out, so the variable passed in must live until the command
  // line has been parsed.
  const auto number = [](const char* name, int lo, int hi, auto& out) {
    return vrn7::cli::CliOption{
        name, true, [name, lo, hi, &out](const char* v) { return numberOption(kTool, name, v, lo, hi, out); }};
  };
  const vrn7::cli::CommandLine commandLine{
      {{"--ink", true,
        [&](const char* v) { return vrn7::cli::choiceOption(kTool, "--ink", v, vrn7::cli::inkChoices(), js.inkSet); }},
       {"--res", true,
        [&](const char* v) {
          return vrn7::cli::choiceOption(kTool, "--res", v, vrn7::cli::optionResolutionChoices(), js.resolution);
        }},
       number("--page", 0, 4, js.pageSize),
       number("--scale", 1, 16, scale),
       // The option check judges the value; here it only has to fit the option's byte.
       number("--choke", 0, 255, js.choke),
       {"--threads", true,
        [&](const char* v) {
          // The thread count is no part of the job settings. It goes straight to the pipeline's
          // default, and only after the number has passed its check.
          int threads = 0;
          if (!numberOption(kTool, "--threads", v, 0, 64, threads)) return false;
          vrn7::img::setDefaultPipelineThreads(threads);
          return true;
        }}},
      [&](const char* file) {
        // Every name is accepted here; the count is judged after parsing, so the message can tell
        // how many were given.
        files.push_back(file);
        return true;
      },
      usage.c_str()};
  if (const auto parsed = vrn7::cli::parseCommandLine(commandLine, argc, argv); !parsed.done())
    return vrn7::cli::usualEnd(parsed, kTool);
  if (files.size() != 3)
    return refuse("needs IN.png OUT.svq7 PREVIEW.png, got " + std::to_string(files.size()) + " file(s)");
  const std::string inPath = files[0], jobPath = files[1], previewPath = files[2];
  if (jobPath == previewPath || jobPath == inPath || previewPath == inPath)
    return refuse("IN.png, OUT.svq7 and PREVIEW.png must be three different files");
  // Checked early because the preview is written only after the whole page has run.
  if (isFolder(previewPath)) return fail("cannot write " + previewPath + ": it is a folder");
  std::string error;
  Image img;
  vrn7::printapi::JobRecords records;
  if (!readPng(inPath, img, error) || !makeRecords(js, records, error)) return fail(error);
  const int pw = records.pageWidth, ph = records.pageHeight;
  const int iw = img.width * scale, ih = img.height * scale;
  // With a page 19200 wide and an image 1000 wide at scale 2, iw is 2000 and x0 is 8600. An image
  // larger than the page starts at 0 and loses its right or bottom part.
  const int x0 = std::max(0, (pw - iw) / 2), y0 = std::max(0, (ph - ih) / 2);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(pw) * 4);
  // Rows above and below the image give null. The others share one buffer, so a returned line
  // holds only until the next call.
  const LineSource lines = [&](int y) -> const std::uint8_t* {
    if (y < y0 || y >= y0 + ih) return nullptr;
    const std::uint8_t* row = &img.rgba[static_cast<std::size_t>((y - y0) / scale) * img.width * 4];
    std::fill(line.begin(), line.end(), 0);
    for (int x = 0; x < iw && x0 + x < pw; ++x)
      std::memcpy(&line[static_cast<std::size_t>(x0 + x) * 4], row + (x / scale) * 4, 4);
    return line.data();
  };

  vrn7::PendingFile job;
  if (vrn7::Status made = job.create(jobPath); !made) return fail(made.message());
  std::FILE* f = std::fopen(job.tempPath().c_str(), "wb");
  if (f == nullptr) return fail("cannot write " + jobPath + ": " + std::strerror(errno));
  JobSink sink(f);
  // Must come before the run, since the summary below reads this copy and not the file.
  sink.keepCopy();
  const PageRun run = runPage(records, ph, sink, lines, 64);
  // Closed before any check, so both outcomes release the file; buffered bytes may fail to reach
  // the disk only here.
  const bool closed = std::fclose(f) == 0;
  if (run.result < 0) return fail("the page failed: " + explain(run.result, records.output));
  if (!closed) return fail("cannot write " + jobPath + ": " + std::strerror(errno));
  StreamSummary s;
  if (!summarise(sink.copy(), s, error)) return fail(jobPath + ": " + error);
  const std::string previewBytes(s.preview.begin(), s.preview.end());
  if (!vrn7::tools::writeWholeFile(previewPath, previewBytes, error)) return fail(error);
  if (vrn7::Status kept = job.commit(); !kept) {
    // Without its job the preview would be misleading, so it goes too.
    std::remove(previewPath.c_str());
    return fail(kept.message());
  }
  std::printf("job: %s, platen %s at %d dpi, page %d x %d, image %d x %d at (%d, %d)\n", inkName(js.inkSet),
              records.print.platenName, js.resolution ? 1200 : 600, pw, ph, iw, ih, x0, y0);
  std::printf("layout: %d block(s), preview position %d\n", s.blocks, s.previewPosition);
  for (std::size_t b = 0; b < s.layout.size(); ++b) {
    const BlockSummary& blk = s.layout[b];
    std::printf("  block %zu: colour %d, white kind %d, passes %d: %u bytes, first line %d, %u lines\n", b + 1,
                blk.startGraphic[0], blk.startGraphic[1], blk.startGraphic[3], blk.size, blk.firstLine, blk.lineCount);
  }
  // Each row follows the order of s.dots: with white, planes 0 to 3 are white and plane 5 is M.
  static const char* names[2][8] = {{"W", "W", "W", "W", "K", "M", "C", "Y"}, {"K", "M", "C", "Y", "-", "-", "-", "-"}};
  const int colourOnly = 0;  // the pipeline always sends the with-white form
  std::printf("dots (large/medium/small):");
  for (int e = 0; e < 8; ++e)
    std::printf(" %s %u/%u/%u", names[colourOnly][e], s.dots[e][0], s.dots[e][1], s.dots[e][2]);
  std::printf("\nink estimate: white %u, colour %u\n", s.whiteInk, s.colourInk);
  std::printf("wrote %s (%zu bytes, sha256 %s) and %s (%zu bytes)\n", jobPath.c_str(), s.size, sink.hashHex().c_str(),
              previewPath.c_str(), s.preview.size());
  return 0;
}
