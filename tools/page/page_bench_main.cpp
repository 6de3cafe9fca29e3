// pipeline_page_bench: synthetic whole pages through the pipeline, at 600 dpi and at 1200 dpi, each
// in a process of its own. The garment page (16 x 21 inches, white and colour with the default
// halftoning and choke) is mostly flat colour with transparent holes; the photo page (7 x 8
// inches) is opaque, smooth colour fields with per-pixel grain, so nearly every pixel is a new
// colour, and runs beside the reference chain (a general colour engine's RGB to CMYK and four
// planes of Floyd-Steinberg, when built with it) on the same lines. Prints seconds per page,
// Mpixel/s, peak memory and the SHA-256 of the stream; the stream itself is hashed, never kept.
//   pipeline_page_bench [--page garment|photo|all] [--res 600|1200] [--ink colour|white-colour|...]
//                       [--lines N] [--threads N] (ink and resolution as vrn7-page; all pages by
//                       default; threads 0, the default, is every core the process may use)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "cli_number.h"
#include "command_line.h"
#include "datagen.h"
#include "environ.h"
#include "page_job.h"
#include "imglib_pipeline.h"
#include "paths.h"
#include "print_choices.h"
#ifdef VRN7_HAVE_REFERENCE_CHAIN
#include "reference_chain.h"
#endif

namespace {

// Deterministic page: a transparent background, an opaque ellipse of colour gradients with a
// black frame and holes of no ink, so white, choke and all inks work on every line band.
void makeGarmentLine(int y, int w, int h, std::vector<std::uint8_t>& line) {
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

// Smooth wave with period p (pixels) in -1024..1024: two parabolic humps, the shape of a sine
// in integers, so that the page is the same everywhere.
int wave(long t, long p) {
  const long half = p / 2;
  long ph = t % p;
  const bool low = ph >= half;
  if (low) ph -= half;
  const long v = 4096 * ph * (half - ph) / (half * half);
  return static_cast<int>(low ? -v : v);
}

std::uint32_t grain(std::uint32_t x, std::uint32_t y) {
  std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  return h ^ (h >> 15);
}

// Deterministic photo: opaque everywhere, colour fields that drift smoothly over the page (light
// and dark, grey and saturated) with grain on every pixel, mostly in lightness and a little in
// colour. Sizes scale with the page, so both resolutions show the same picture. The waves along a
// line are tables made once, so that making the lines costs little beside the pipeline.
class PhotoPage {
 public:
  PhotoPage(int w, int h)
      : w_(w),
        h_(h),
        lumDrift_(table(w * 5L / 4, 20)),
        blueDrift_(table(w, 16)),
        colLum_(column(w / 7, 96, 0)),
        colR_(column(w * 2L / 3, 18, 0)),
        colG_(column(w / 2, 20, w / 3)) {}

  void line(int y, std::vector<std::uint8_t>& line) const {
    const long hl = h_;
    const int light = wave(y, hl * 3 / 2) / 16;
    const int rowR = wave(y, hl / 2) / 24, rowG = wave(y + hl / 5, hl * 2 / 3) / 22, rowB = wave(y, hl / 3) / 26;
    std::size_t lumAt = std::size_t(y / 2) % lumDrift_.size(), blueAt = std::size_t(y) % blueDrift_.size();
    for (int x = 0; x < w_; ++x) {
      std::uint8_t* p = &line[static_cast<std::size_t>(x) * 4];
      const std::size_t xs = std::size_t(x);
      const int lum = light + lumDrift_[lumAt] + colLum_[xs];
      const std::uint32_t g = grain(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
      const int grain = static_cast<int>(g & 31) - 16;
      auto chroma = [g](int shift) { return static_cast<int>((g >> shift) & 7) - 4; };
      const int v[3] = {128 + lum + rowR + colR_[xs] + grain + chroma(5),
                        128 + lum + rowG + colG_[xs] + grain + chroma(8),
                        128 + lum + rowB + blueDrift_[blueAt] + grain + chroma(11)};
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::clamp(v[c], 0, 255));
      p[3] = 255;
      if (++lumAt == lumDrift_.size()) lumAt = 0;
      if (++blueAt == blueDrift_.size()) blueAt = 0;
    }
  }

 private:
  // Wave(t, period) / divisor over one period.
  static std::vector<int> table(long period, int divisor) {
    std::vector<int> t(static_cast<std::size_t>(period));
    for (long i = 0; i < period; ++i) t[std::size_t(i)] = wave(i, period) / divisor;
    return t;
  }
  // Wave(x + shift, period) / divisor for every column.
  std::vector<int> column(long period, int divisor, long shift) const {
    std::vector<int> t(static_cast<std::size_t>(w_));
    for (long x = 0; x < w_; ++x) t[std::size_t(x)] = wave(x + shift, period) / divisor;
    return t;
  }
  int w_, h_;
  std::vector<int> lumDrift_, blueDrift_;  // along x + y / 2 and x + y
  std::vector<int> colLum_, colR_, colG_;
};

using LineMaker = std::function<void(int y, std::vector<std::uint8_t>& line)>;

LineMaker garmentLines(int w, int h) {
  return [w, h](int y, std::vector<std::uint8_t>& line) { makeGarmentLine(y, w, h, line); };
}
LineMaker photoLines(int w, int h) {
  auto photo = std::make_shared<const PhotoPage>(w, h);
  return [photo](int y, std::vector<std::uint8_t>& line) { photo->line(y, line); };
}

struct Page {
  const char* name;
  int pageSize;  // row of the page-size table
  LineMaker (*lines)(int w, int h);
  bool reference;  // measured beside the reference chain
};
constexpr Page kPages[] = {{"garment", 0, garmentLines, false}, {"photo", 4, photoLines, true}};

// A fixed job time and host description: the stream, and so its hash, is the same on every run.
std::uint32_t fixedClock() { return 0x2F000000u; }
vrn7::printapi::EnvironFacts fixedEnviron() {
  vrn7::printapi::EnvironFacts f;
  // Built from std::string: gcc 12 warns (-Wrestrict) on assigning the short literals directly.
  f.appShortVersion = std::string("1.0.0");
  f.appBuildVersion = std::string("1");
  return f;
}

// CPU time of the process: on a shared machine it leaves out the time other programs held the core.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long peakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

// One page; its own process so that the peak memory is that page's.
int runOne(const Page& page, vrn7::pagejob::JobSettings js, int lines) {
  using namespace vrn7::pagejob;
  js.pageSize = page.pageSize;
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
  vrn7::printapi::setEnvironProvider(fixedEnviron);
  if (!makeRecords(js, records, error, false)) {
    std::fprintf(stderr, "pipeline_page_bench: %s\n", error.c_str());
    return 1;
  }
  const int w = records.pageWidth;
  const int h = lines > 0 ? lines : records.pageHeight;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * 4);
  const LineMaker make = page.lines(w, h);
  int made = -1;
  const LineSource source = [&](int y) -> const std::uint8_t* {
    if (y != made) {
      make(y, line);
      made = y;
    }
    return line.data();
  };
  // Time to make the synthetic lines alone, subtracted from the page time.
  const auto g0 = std::chrono::steady_clock::now();
  const double gc0 = cpuSeconds();
  for (int y = 0; y < h; ++y) source(y);
  const double genSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g0).count();
  const double genCpu = cpuSeconds() - gc0;
  made = -1;

  JobSink sink(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = cpuSeconds();
  const PageRun run = runPage(records, h, sink, source, 64, fixedClock);
  const double cpu = cpuSeconds() - c0 - genCpu;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // On several threads the lines are made while the pipeline works: the wall time is the fair one.
  const double seconds = wall - genSeconds;
  if (!root.empty()) std::filesystem::remove_all(root);
  if (run.result < 0) {
    std::fprintf(stderr, "pipeline_page_bench: pipeline failed with %d\n", run.result);
    return 1;
  }
  const double mpix = static_cast<double>(w) * h / 1e6;
  const int dpi = js.resolution ? 1200 : 600;
  std::printf(
      "%s page %d x %d (%s, %d dpi, %d threads): %.2f s, %.2f Mpixel/s, peak RSS %ld KiB, stream %llu bytes; "
      "cpu %.2f s, %.2f Mpixel/s\n",
      page.name, w, h, js.inkSet == 2 ? "white and colour" : "colour only", dpi, vrn7::img::defaultPipelineThreads(),
      seconds, mpix / seconds, peakRssKiB(), static_cast<unsigned long long>(sink.bytes()), cpu, mpix / cpu);
  std::printf("with making the lines: %.2f s, %.2f Mpixel/s\n", wall, mpix / wall);
  std::printf("sha256 %s\n", sink.hashHex().c_str());
  if (!page.reference) return 0;
#ifdef VRN7_HAVE_REFERENCE_CHAIN
  // The reference in a process of its own as well: its peak memory is its own.
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    ReferenceRun ref;
    made = -1;
    const double rc0 = cpuSeconds();
    if (!runReferenceChain(w, h, source, ref, error)) {
      std::fprintf(stderr, "pipeline_page_bench: %s\n", error.c_str());
      _exit(1);
    }
    const double refSeconds = ref.seconds - genSeconds;
    const double refCpu = cpuSeconds() - rc0 - genCpu;
    std::printf(
        "reference chain %d x %d (%d dpi): %.2f s, %.2f Mpixel/s, peak RSS %ld KiB, %llu dots; "
        "cpu %.2f s, %.2f Mpixel/s; pipeline %.2fx the reference (cpu %.2fx)\n",
        w, h, dpi, refSeconds, mpix / refSeconds, peakRssKiB(), static_cast<unsigned long long>(ref.dots), refCpu,
        mpix / refCpu, refSeconds / seconds, refCpu / cpu);
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
#else
  std::printf("reference chain: not built (no Little CMS)\n");
#endif
  return 0;
}

namespace {
constexpr const char* kUsage =
    "usage: pipeline_page_bench [--page garment|photo|all] [--res RES] [--ink INK] [--lines N]\n"
    "                           [--threads 0..64]\n"
    "Times synthetic pages through the pipeline at 600 and 1200 dpi (or --res only): the 16 x 21 inch\n"
    "garment page and the 7 x 8 inch photo page (beside the reference chain), both by default, and\n"
    "prints their speed, CPU time, peak memory and the stream's hash (the same at every thread count;\n"
    "0 threads, the default, is every core the process may use).\n";
}  // namespace

int main(int argc, char** argv) {
  vrn7::pagejob::JobSettings js;
  int lines = -1;
  int res = -1;
  std::string pageName = "all";
  using vrn7::cli::CliStatus;
  const vrn7::cli::CommandLine commandLine{
      {{"--page", true,
        [&](const char* v) {
          pageName = v;
          if (pageName == "all" ||
              std::any_of(std::begin(kPages), std::end(kPages), [&](const Page& p) { return pageName == p.name; }))
            return true;
          std::fprintf(stderr, "pipeline_page_bench: --page takes garment, photo or all, not \"%s\"\n",
                       pageName.c_str());
          return false;
        }},
       {"--res", true,
        [&](const char* v) {
          return vrn7::cli::choiceOption("pipeline_page_bench", "--res", v, vrn7::cli::optionResolutionChoices(), res);
        }},
       {"--ink", true,
        [&](const char* v) {
          return vrn7::cli::choiceOption("pipeline_page_bench", "--ink", v, vrn7::cli::inkChoices(), js.inkSet);
        }},
       {"--lines", true,
        [&](const char* v) { return vrn7::cli::numberOption("pipeline_page_bench", "--lines", v, 0, INT_MAX, lines); }},
       {"--threads", true,
        [&](const char* v) {
          int threads = 0;
          if (!vrn7::cli::numberOption("pipeline_page_bench", "--threads", v, 0, 64, threads)) return false;
          vrn7::img::setDefaultPipelineThreads(threads);
          return true;
        }}},
      nullptr,
      kUsage};
  const vrn7::cli::CliResult parsed = vrn7::cli::parseCommandLine(commandLine, argc, argv);
  if (parsed.status == CliStatus::kNoValue) {
    std::fprintf(stderr, "pipeline_page_bench: %s needs a value\n", parsed.arg);
    return 2;
  }
  if (!parsed.done()) return vrn7::cli::usualEnd(parsed, "pipeline_page_bench");
  int failed = 0;
  for (const Page& page : kPages) {
    if (pageName != "all" && pageName != page.name) continue;
    for (int r : {0, 1}) {
      if (res >= 0 && r != res) continue;
      js.resolution = r;
      std::fflush(stdout);
      const pid_t pid = fork();
      if (pid == 0) {
        const int rc = runOne(page, js, lines);
        std::fflush(stdout);
        _exit(rc);
      }
      int status = 0;
      if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
    }
  }
  return failed;
}
