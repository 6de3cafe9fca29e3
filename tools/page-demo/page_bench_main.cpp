// pipeline_page_bench: a synthetic whole page (16 x 21 inches, white and colour with the default
// halftoning and choke) through the pipeline, at 600 dpi and at 1200 dpi, each in a process of
// its own. Prints seconds per page, Mpixel/s, peak memory and the SHA-256 of the stream; the
// stream itself is hashed, never kept.
//   pipeline_page_bench [--res 600|1200] [--ink colour|white-colour|...] [--lines N] [--threads N]
//   (as vrn7-page; threads 0, the default, is every core the process may use)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli_number.h"
#include "datagen.h"
#include "environ.h"
#include "page_job.h"
#include "imglib_pipeline.h"
#include "print_choices.h"
#include "paths.h"

namespace {

// Deterministic page: a transparent background, an opaque ellipse of colour gradients with a
// black frame and holes of no ink, so white, choke and all inks work on every line band.
void MakeLine(int y, int w, int h, std::vector<std::uint8_t>& line) {
  const double cx = w / 2.0, cy = h / 2.0, rx = w * 0.45, ry = h * 0.45;
  for (int x = 0; x < w; ++x) {
    std::uint8_t* p = &line[static_cast<std::size_t>(x) * 4];
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    const double d = dx * dx + dy * dy;
    if (d > 1.0) {
      p[0] = p[1] = p[2] = 255;
      p[3] = 0;
      continue;
    }
    const bool frame = d > 0.92;
    const bool hole = ((x / 300) + (y / 300)) % 7 == 0;
    p[0] = static_cast<std::uint8_t>(frame ? 0 : x * 255 / w);
    p[1] = static_cast<std::uint8_t>(frame ? 0 : y * 255 / h);
    p[2] = static_cast<std::uint8_t>(frame ? 0 : (x + y) & 0xFF);
    p[3] = hole ? 0 : 255;
  }
}

// A fixed job time and host description: the stream, and so its hash, is the same on every run.
std::uint32_t FixedClock() { return 0x2F000000u; }
vrn7::printapi::EnvironFacts FixedEnviron() {
  vrn7::printapi::EnvironFacts f;
  // Built from std::string: gcc 12 warns (-Wrestrict) on assigning the short literals directly.
  f.appShortVersion = std::string("1.0.0");
  f.appBuildVersion = std::string("1");
  return f;
}

long PeakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

// One page; its own process so that the peak memory is that page's.
int RunOne(vrn7::pagejob::JobSettings js, int lines) {
  using namespace vrn7::pagejob;
  // Default data files in a private root unless the caller gave one.
  std::filesystem::path root;
  if (vrn7::img::rootPrefix().empty()) {
    root = std::filesystem::temp_directory_path() / ("vrn7-bench-" + std::to_string(getpid()));
    setenv(vrn7::img::kRootVariable, root.c_str(), 1);
  }
  std::string error;
  if (!vrn7::datagen::writeAll(vrn7::img::driverFolder(), error)) {
    std::fprintf(stderr, "pipeline_page_bench: %s\n", error.c_str());
    return 1;
  }
  vrn7::printapi::JobRecords records;
  vrn7::printapi::SetEnvironProvider(FixedEnviron);
  if (!MakeRecords(js, records, error, false)) {
    std::fprintf(stderr, "pipeline_page_bench: %s\n", error.c_str());
    return 1;
  }
  const int w = records.pageWidth;
  const int h = lines > 0 ? lines : records.pageHeight;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * 4);
  int made = -1;
  const LineSource source = [&](int y) -> const std::uint8_t* {
    if (y != made) {
      MakeLine(y, w, h, line);
      made = y;
    }
    return line.data();
  };
  // Time to make the synthetic lines alone, subtracted from the page time.
  const auto g0 = std::chrono::steady_clock::now();
  for (int y = 0; y < h; ++y) source(y);
  const double genSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g0).count();
  made = -1;

  JobSink sink(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  const PageRun run = RunPage(records, h, sink, source, 64, FixedClock);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // On several threads the lines are made while the pipeline works: the wall time is the fair one.
  const double seconds = wall - genSeconds;
  if (!root.empty()) std::filesystem::remove_all(root);
  if (run.result < 0) {
    std::fprintf(stderr, "pipeline_page_bench: pipeline failed with %d\n", run.result);
    return 1;
  }
  const double mpix = static_cast<double>(w) * h / 1e6;
  std::printf("page %d x %d (%s, %d dpi, %d threads): %.2f s, %.2f Mpixel/s, peak RSS %ld KiB, stream %llu bytes\n",
              w, h, js.inkSet == 2 ? "white and colour" : "colour only", js.resolution ? 1200 : 600,
              vrn7::img::defaultPipelineThreads(), seconds, mpix / seconds, PeakRssKiB(),
              static_cast<unsigned long long>(sink.bytes()));
  std::printf("with making the lines: %.2f s, %.2f Mpixel/s\n", wall, mpix / wall);
  std::printf("sha256 %s\n", sink.HashHex().c_str());
  return 0;
}

namespace {
constexpr const char* kUsage =
    "usage: pipeline_page_bench [--res RES] [--ink INK] [--lines N] [--threads 0..64]\n"
    "Times one synthetic 16 x 21 inch page through the pipeline at 600 and 1200 dpi (or --res only)\n"
    "and prints its speed, peak memory and the stream's hash (the same at every thread count; 0,\n"
    "the default, is every core the process may use).\n";
}  // namespace

int main(int argc, char** argv) {
  vrn7::pagejob::JobSettings js;
  js.pageSize = 0;  // 16 x 21 inches
  int lines = -1;
  int res = -1;
  for (int i = 1; i < argc; i += 2) {
    const std::string k = argv[i];
    if (k == "--help" || k == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (k != "--res" && k != "--ink" && k != "--lines" && k != "--threads") {
      std::fprintf(stderr, "pipeline_page_bench: unknown option %s; see pipeline_page_bench --help\n", k.c_str());
      return 2;
    }
    if (i + 1 == argc) {
      std::fprintf(stderr, "pipeline_page_bench: %s needs a value\n", k.c_str());
      return 2;
    }
    if (k == "--res" && !vrn7::cli::choiceOption("pipeline_page_bench", "--res", argv[i + 1],
                                                 vrn7::cli::optionResolutionChoices(), res))
      return 2;
    if (k == "--ink" &&
        !vrn7::cli::choiceOption("pipeline_page_bench", "--ink", argv[i + 1], vrn7::cli::inkChoices(), js.inkSet))
      return 2;
    if (k == "--lines" && !vrn7::cli::NumberOption("pipeline_page_bench", "--lines", argv[i + 1], 0, INT_MAX, lines))
      return 2;
    int threads = 0;
    if (k == "--threads") {
      if (!vrn7::cli::NumberOption("pipeline_page_bench", "--threads", argv[i + 1], 0, 64, threads)) return 2;
      vrn7::img::setDefaultPipelineThreads(threads);
    }
  }
  int failed = 0;
  for (int r : {0, 1}) {
    if (res >= 0 && r != res) continue;
    js.resolution = r;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
      const int rc = RunOne(js, lines);
      std::fflush(stdout);
      _exit(rc);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      failed = 1;
  }
  return failed;
}
