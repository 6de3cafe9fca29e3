// vrn7-page: turns an image into a job file ("svq7") and its preview PNG, and prints the
// layout, block sizes and dot counts it wrote.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli_number.h"
#include "driver_data_hint.h"
#include "page_job.h"

namespace {

// Centres a PNG on a job page, streams it through RunPage into the job file and reports what was
// written. Options fill JobSettings, MakeRecords turns them into records that carry the page size,
// and a line callback then supplies the scaled image rows. The sink keeps a copy of the stream,
// from which Summarise takes the preview and the figures printed at the end. Usage errors exit
// with 2, later failures with 1.
constexpr const char* kTool = "vrn7-page";

void Usage() {
  std::fprintf(stderr,
               "usage: vrn7-page [--ink colour|white|white-colour|black] [--res 600|1200]\n"
               "                 [--page 0..4] [--scale N] [--choke N] IN.png OUT.svq7 PREVIEW.png\n");
}

const char* InkName(int ink) {
  static const char* names[] = {"colour only", "white only", "white and colour", "black only"};
  return ink >= 0 && ink < 4 ? names[ink] : "?";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vrn7::pagejob;
  JobSettings js;
  int scale = 1;
  int arg = 1;
  // Options are read in pairs and must come before the file names. With "--res 1200" and three
  // names argc is 6, arg stops at 3, and the three left over pass the count check below.
  for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
    const std::string k = argv[arg];
    const std::string v = argv[arg + 1];
    if (k == "--ink") {
      // An unknown word becomes -1, which the check after the loop turns into the usage text.
      js.inkSet = v == "colour" ? 0 : v == "white" ? 1 : v == "white-colour" ? 2 : v == "black" ? 3 : -1;
    } else if (k == "--res") {
      js.resolution = v == "1200" ? 1 : v == "600" ? 0 : -1;
    } else if (k == "--page") {
      if (!NumberOption(kTool, "--page", v.c_str(), 0, 4, js.pageSize)) return 2;
    } else if (k == "--scale") {
      if (!NumberOption(kTool, "--scale", v.c_str(), 1, 16, scale)) return 2;
    } else if (k == "--choke") {
      // The option check judges the value; here it only has to fit the option's byte.
      if (!NumberOption(kTool, "--choke", v.c_str(), 0, 255, js.choke)) return 2;
    } else {
      // Borrows the invalid ink value to mark an unknown option.
      js.inkSet = -1;
    }
  }
  if (argc - arg != 3 || js.inkSet < 0 || js.resolution < 0 || scale < 1 || scale > 16) {
    Usage();
    return 2;
  }
  const std::string inPath = argv[arg], jobPath = argv[arg + 1], previewPath = argv[arg + 2];
  std::string error;
  Image img;
  vrn7::printapi::JobRecords records;
  if (!ReadPng(inPath, img, error) || !MakeRecords(js, records, error)) {
    std::fprintf(stderr, "vrn7-page: %s\n", error.c_str());
    return 1;
  }
  const int pw = records.pageWidth, ph = records.pageHeight;
  const int iw = img.width * scale, ih = img.height * scale;
  // A 400-wide image on a 1000-wide page starts at 300. An image larger than the page starts at 0
  // and loses its right or bottom part.
  const int x0 = std::max(0, (pw - iw) / 2), y0 = std::max(0, (ph - ih) / 2);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(pw) * 4);
  const LineSource lines = [&](int y) -> const std::uint8_t* {
    if (y < y0 || y >= y0 + ih) return nullptr;
    const std::uint8_t* row = &img.rgba[static_cast<std::size_t>((y - y0) / scale) * img.width * 4];
    // The one buffer serves every line, so it is cleared to transparent first, and a returned
    // pointer holds its line only until the next call.
    std::fill(line.begin(), line.end(), 0);
    for (int x = 0; x < iw && x0 + x < pw; ++x)
      std::memcpy(&line[static_cast<std::size_t>(x0 + x) * 4], row + (x / scale) * 4, 4);
    return line.data();
  };

  // Opening empties an existing file, so it waits until the image and the records are good.
  std::FILE* f = std::fopen(jobPath.c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "vrn7-page: %s: %s\n", jobPath.c_str(), std::strerror(errno));
    return 1;
  }
  JobSink sink(f);
  sink.KeepCopy();
  const PageRun run = RunPage(records, ph, sink, lines, 64);
  // Buffered data may be written only at fclose, so its result counts as part of writing the job.
  // It also closes the file before the removal below.
  const bool closed = std::fclose(f) == 0;
  if (run.result < 0 || !closed) {
    const std::string hint = vrn7::img::missingDriverData();
    std::fprintf(stderr, "vrn7-page: pipeline failed with %d%s%s\n", run.result, hint.empty() ? "" : ": ", hint.c_str());
    std::remove(jobPath.c_str());
    return 1;
  }
  StreamSummary s;
  // The job file is complete by now and stays in place if the summary or the preview fails.
  if (!Summarise(sink.copy(), s, error) || !WriteFile(previewPath, s.preview, error)) {
    std::fprintf(stderr, "vrn7-page: %s\n", error.c_str());
    return 1;
  }
  std::printf("job: %s, platen %s at %d dpi, page %d x %d, image %d x %d at (%d, %d)\n",
              InkName(js.inkSet), records.print.platenName, js.resolution ? 1200 : 600, pw, ph, iw, ih, x0,
              y0);
  std::printf("layout: %d block(s), preview position %d\n", s.blocks, s.previewPosition);
  for (std::size_t b = 0; b < s.layout.size(); ++b) {
    const BlockSummary& blk = s.layout[b];
    std::printf("  block %zu: colour %d, white kind %d, passes %d: %u bytes, first line %d, %u lines\n",
                b + 1, blk.startGraphic[0], blk.startGraphic[1], blk.startGraphic[3], blk.size,
                blk.firstLine, blk.lineCount);
  }
  static const char* names[2][8] = {{"W", "W", "W", "W", "K", "M", "C", "Y"},
                                    {"K", "M", "C", "Y", "-", "-", "-", "-"}};
  const int colourOnly = 0;  // the pipeline always sends the with-white form
  std::printf("dots (large/medium/small):");
  // The index e picks the same ink in the name row and in s.dots.
  for (int e = 0; e < 8; ++e)
    std::printf(" %s %u/%u/%u", names[colourOnly][e], s.dots[e][0], s.dots[e][1], s.dots[e][2]);
  std::printf("\nink estimate: white %u, colour %u\n", s.whiteInk, s.colourInk);
  std::printf("wrote %s (%zu bytes, sha256 %s) and %s (%zu bytes)\n", jobPath.c_str(), s.size,
              sink.HashHex().c_str(), previewPath.c_str(), s.preview.size());
  return 0;
}
