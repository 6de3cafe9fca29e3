// Shared by the filter tests: a driver root with the default data, CUPS raster builders, files
// read back, and a run of the filter in this process.
#pragma once

#include <cups/raster.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "auto_setting_files.h"
#include "svq7_file.h"
#include "filter_run.h"
#include "temp_root.h"

namespace vrn7::filter::testing {

namespace fs = std::filesystem;

// Driver root with the default data; setup mode 1 lets colour-only jobs print at 600 dpi. Its
// folders are open to the print server's filter account.
class FilterRoot : public vrn7::test::TempRoot {
 public:
  explicit FilterRoot(int setupMode = 1) {
    writeDefaultData();
    std::ofstream(driverFolder() / "VRN7.plist") << datagen::settingsPlist(setupMode);
    ::chmod(root().c_str(), 0755);
  }
};

// The name of the user the tests run as: the owner of the band files they write.
inline std::string currentUser() {
  const passwd* pw = ::getpwuid(::geteuid());
  return pw ? pw->pw_name : "";
}

inline std::vector<unsigned char> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline mode_t modeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Where a job's first layer has ink, as shares of the platen measured from its top left corner;
// all zero when the job does not load or has no ink.
struct InkBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

inline InkBox inkBoxOf(const fs::path& job) {
  jobfile::CSvq7File file(job.c_str());
  char message[256] = {};
  unsigned colour = 0;
  InkBox box;
  if (file.LoadData(message, sizeof message, 0, &colour, false, false) != 0 || file.planeCount() == 0) return box;
  const jobfile::SvqPlaneSet* plane = file.planeSet(file.entryPlane(0));
  int x0 = plane->width, y0 = plane->height, x1 = -1, y1 = -1;
  for (int y = 0; y < plane->height; ++y) {
    const int fromTop = plane->height - 1 - y;  // the plane's rows run bottom first
    for (int x = 0; x < plane->width; ++x) {
      const std::uint16_t* c = &plane->color[(static_cast<std::size_t>(y) * plane->width + x) * 4];
      if (c[0] + c[1] + c[2] + c[3] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, fromTop);
      y1 = std::max(y1, fromTop);
    }
  }
  if (x1 < 0) return box;
  const double w = plane->width, h = plane->height;
  return {x0 / w, y0 / h, (x1 + 1) / w, (y1 + 1) / h};
}

inline void expectInkBox(const InkBox& got, const InkBox& want, double tolerance) {
  EXPECT_NEAR(got.left, want.left, tolerance);
  EXPECT_NEAR(got.top, want.top, tolerance);
  EXPECT_NEAR(got.right, want.right, tolerance);
  EXPECT_NEAR(got.bottom, want.bottom, tolerance);
}

inline std::vector<unsigned char> readAll(std::FILE* f) {
  std::vector<unsigned char> out;
  std::fflush(f);
  std::rewind(f);
  unsigned char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
  return out;
}

// A raster page header of 8-bit chunky RGB; `tweak` spoils it for the hostile cases.
inline cups_page_header2_t rgbHeader(unsigned width, unsigned height, unsigned dpi) {
  cups_page_header2_t h{};
  h.HWResolution[0] = h.HWResolution[1] = dpi;
  h.cupsWidth = width;
  h.cupsHeight = height;
  h.cupsBitsPerColor = 8;
  h.cupsBitsPerPixel = 24;
  h.cupsBytesPerLine = width * 3;
  h.cupsColorOrder = CUPS_ORDER_CHUNKED;
  h.cupsColorSpace = CUPS_CSPACE_RGB;
  h.cupsNumColors = 3;
  h.NumCopies = 1;
  return h;
}

// A raster stream of `pages` pages; line y of a page is grey (y * 7) % 256, a pattern the
// pipeline prints. `lines` limits the lines written (a stream cut short); -1: all of them.
inline std::vector<unsigned char> MakeRaster(const cups_page_header2_t& header, int pages = 1, long lines = -1) {
  std::vector<unsigned char> doc;
  auto sink = [](void* ctx, unsigned char* buf, size_t len) -> ssize_t {
    auto* out = static_cast<std::vector<unsigned char>*>(ctx);
    out->insert(out->end(), buf, buf + len);
    return static_cast<ssize_t>(len);
  };
  cups_raster_t* ras = cupsRasterOpenIO(sink, &doc, CUPS_RASTER_WRITE);
  for (int p = 0; p < pages; ++p) {
    cups_page_header2_t h = header;
    if (!cupsRasterWriteHeader2(ras, &h)) break;
    std::vector<unsigned char> line(h.cupsBytesPerLine);
    const long n = lines < 0 ? static_cast<long>(h.cupsHeight) : lines;
    for (long y = 0; y < n; ++y) {
      std::fill(line.begin(), line.end(), static_cast<unsigned char>((y * 7) % 256));
      cupsRasterWritePixels(ras, line.data(), h.cupsBytesPerLine);
    }
  }
  cupsRasterClose(ras);
  return doc;
}

inline void writeFile(const fs::path& p, const std::vector<unsigned char>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a run left behind.
struct RunResult {
  int rc = 0;
  std::vector<unsigned char> output;
  std::string log;
  bool logged(const std::string& line) const { return log.find(line) != std::string::npos; }
  bool hasError() const { return log.find("ERROR: ") != std::string::npos; }
};

// Runs the filter in this process: argv 0..5 (and the raster file when given), the queue's PPD,
// and `input` as the raster on the input descriptor when there is no file.
inline RunResult runInProcess(std::vector<std::string> args, const std::string& ppd,
                              const std::vector<unsigned char>& input = {},
                              const volatile std::sig_atomic_t* cancel = nullptr, BandWait wait = {}) {
  RunResult r;
  std::FILE* out = std::tmpfile();
  std::FILE* log = std::tmpfile();
  std::FILE* in = std::tmpfile();
  if (!input.empty()) std::fwrite(input.data(), 1, input.size(), in);
  std::fflush(in);
  std::rewind(in);
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  FilterIo io;
  io.input = ::fileno(in);
  io.output = out;
  io.log = log;
  io.cancel = cancel;
  io.bandWait = wait;
  r.rc = runFilter(argv, ppd.c_str(), io);
  r.output = readAll(out);
  auto text = readAll(log);
  r.log.assign(text.begin(), text.end());
  std::fclose(out);
  std::fclose(log);
  std::fclose(in);
  return r;
}

}  // namespace vrn7::filter::testing
