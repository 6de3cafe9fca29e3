// vrn7-jobtool render JOB OUT.png [--layer N] [--garment 0xBBGGRR]: a layer of a job file (the
// composite unless --layer is given) as printed on the garment, 150 pixels per inch.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"
#include "imglib_viewer.h"
#include "job_load.h"
#include "pending_file.h"
#include "rework_output.h"
#include "subcommands.h"

namespace {

using vrn7::jobfile::CSvq7File;

constexpr const char* kTool = "vrn7-jobtool render";
constexpr int kPixelsPerInch = 150;  // a grid row is eight 1200-dpi lines

void usage() { std::fprintf(stderr, "usage: vrn7-jobtool render JOB OUT.png [--layer N] [--garment 0xBBGGRR]\n"); }

bool parseGarment(const char* text, unsigned int& out) {
  if (std::strncmp(text, "0x", 2) != 0 && std::strncmp(text, "0X", 2) != 0) return false;
  const char* end = text + std::strlen(text);
  unsigned int v = 0;
  const auto [stop, ec] = std::from_chars(text + 2, end, v, 16);
  if (ec != std::errc{} || stop != end || stop == text + 2 || v > 0xFFFFFF) return false;
  out = v;
  return true;
}

bool parseLayer(const char* text, int& out) {
  const char* end = text + std::strlen(text);
  const auto [stop, ec] = std::from_chars(text, end, out);
  return ec == std::errc{} && stop == end && stop != text && out >= 0;
}

int run(int argc, char** argv) {
  std::vector<const char*> paths;
  int layer = -1;
  bool garmentGiven = false;
  unsigned int garment = 0;
  const vrn7::cli::CommandLine commandLine{
      {{"--layer", true,
        [&](const char* v) {
          if (parseLayer(v, layer)) return true;
          std::fprintf(stderr, "%s: --layer takes a layer number from 0, not \"%s\"\n", kTool, v);
          return false;
        }},
       {"--garment", true,
        [&](const char* v) {
          if (parseGarment(v, garment)) return garmentGiven = true;
          std::fprintf(stderr, "%s: --garment takes a colour 0x000000..0xFFFFFF (0xBBGGRR), not \"%s\"\n", kTool, v);
          return false;
        }}},
      [&](const char* arg) {
        if (arg[0] != '-') {  // "-" is no file here
          paths.push_back(arg);
          return true;
        }
        usage();
        return false;
      }};
  const vrn7::cli::CliResult parsed = vrn7::cli::parseCommandLine(commandLine, argc, argv);
  if (parsed.status == vrn7::cli::CliStatus::kRefused) return 2;
  if (!parsed.done() || paths.size() != 2) {
    usage();
    return 2;
  }
  if (std::strlen(paths[0]) >= 1024) {
    std::fprintf(stderr, "%s: the path is longer than 1023 bytes\n", kTool);
    return 1;
  }
  if (!vrn7::jobtool::checkInput("render", paths[0], true)) return 1;
  // The picture never takes the job's place.
  if (vrn7::sameFile(paths[0], paths[1])) {
    std::fprintf(stderr, "%s: the output %s names the job itself\n", kTool, paths[1]);
    return 2;
  }
  CSvq7File job(paths[0]);
  unsigned int jobGarment = 0;
  int code = 0;
  if (!vrn7::jobtool::loadJob(kTool, job, jobGarment, code)) return 1;
  if (!garmentGiven) garment = jobGarment;
  const int layers = job.GetLayerCount();
  if (layer >= layers) {
    std::fprintf(stderr, "%s: %s: no layer %d (the job has %d)\n", kTool, paths[0], layer, layers);
    return 1;
  }
  const int entry = layer < 0 ? job.CompositeEntry() : layer;
  if (job.ReShow(entry, false, garment) == 0 || job.PictureWidth() == 0 || job.PictureHeight() == 0) {
    std::fprintf(stderr, "%s: %s: the layer has no picture\n", kTool, paths[0]);
    return 1;
  }
  // The picture's cells are as wide as one raster byte; the PNG gets square pixels.
  // PNG records hold the bottom row first and blue first.
  std::vector<unsigned char> bgr = vrn7::jobfile::PictureBgr(job, garment);
  const int w = job.PictureWidth(), h = job.PictureHeight();
  _RESIZE_PARAM src{kPixelsPerInch, kPixelsPerInch, 1, w, h, 3, 8, bgr.data()};
  const int outWidth = std::max(1, static_cast<int>(job.platenWidth) * kPixelsPerInch);
  std::vector<unsigned char> scaled(static_cast<std::size_t>(outWidth) * h * 3);
  _RESIZE_PARAM dst{kPixelsPerInch, kPixelsPerInch, 1, outWidth, h, 3, 8, scaled.data()};
  const bool resize = outWidth != w;
  if (resize) {
    if (int rc = vrn7::img::resizeImageData(&src, &dst); rc != 0) {
      std::fprintf(stderr, "%s: cannot scale the picture (%d)\n", kTool, rc);
      return 1;
    }
  }
  // Written beside the target and moved onto it whole: a failure leaves an older file as it was.
  vrn7::PendingFile png;
  if (vrn7::Status made = png.create(paths[1]); !made) {
    std::fprintf(stderr, "%s: %s\n", kTool, made.message().c_str());
    return 1;
  }
  // A preview to look at: the fast zlib level keeps the writing a small part of the run.
  if (int rc = vrn7::img::savePngFile(png.tempPath().c_str(), resize ? &dst : &src, true); rc != 0) {
    std::fprintf(stderr, "%s: %s: cannot write the PNG file (%d)\n", kTool, paths[1], rc);
    return 1;
  }
  if (vrn7::Status kept = png.commit(); !kept) {
    std::fprintf(stderr, "%s: %s\n", kTool, kept.message().c_str());
    return 1;
  }
  std::printf("%s: layer %s, %d x %d pixels, garment 0x%06X\n", paths[1],
              layer < 0 ? "composite" : std::to_string(layer).c_str(), resize ? outWidth : w, h, garment);
  return 0;
}

}  // namespace

VRN7_SUBCOMMAND(render, {"render", "JOB OUT.png [--layer N] [--garment 0xBBGGRR]",
                         "a job file's layer as printed, as a PNG picture", run});
