// Any bytes as the filter's page input: the first byte picks CUPS raster on the input or the
// band file in the cache folder, the rest is the stream.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "auto_setting_files.h"
#include "datagen.h"
#include "filter_run.h"
#include "paths.h"

namespace {

// One initialisation builds a private driver tree that every input then shares, together with the
// PPD path and the output sink held here. Each input is turned into one complete filter run, and
// the files made for it are gone before the next.
std::string gPpd;
std::FILE* gSink = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/vrn7-filter-fuzz.XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  ::setenv(vrn7::img::kRootVariable, dir, 1);
  // Asked for only after the root variable is set, so that the folders resolve inside the
  // temporary directory.
  const std::filesystem::path driver = vrn7::img::driverFolder();
  std::filesystem::create_directories(driver);
  std::filesystem::create_directories(vrn7::img::cacheFolder());
  std::string error;
  if (!vrn7::datagen::writeAll(driver, error)) std::abort();
  std::ofstream(driver / "VRN7.plist") << vrn7::datagen::settingsPlist(1);
  gPpd = std::string(VRN7_PPD_DIR) + "/VRN7.ppd";
  gSink = std::fopen("/dev/null", "wb");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  // The selector byte must exist; without it size - 1 would wrap around.
  if (size < 1) return 0;
  const bool band = data[0] & 1;
  const std::string options = std::string("PageSize=7x8 SvInk=ColorOnly SvJobID=77 ") +
                              (band ? "SvResolution=600api" : "SvResolution=600dpi") +
                              " com.apple.print.PrintSettings.PMTotalSidesImaged..n.=1";
  // Six arguments and no file name, so the raster is read from io.input.
  const char* argv[] = {"VRN7", "1", "user", "title", "1", options.c_str()};
  std::FILE* in = std::tmpfile();
  const std::string bandPath = vrn7::img::cacheFile("77.tmp");
  if (band) {
    std::FILE* f = std::fopen(bandPath.c_str(), "wb");
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    ::chmod(bandPath.c_str(), 0444);
  } else {
    std::fwrite(data + 1, 1, size - 1, in);
    // The filter reads through the descriptor, so buffered bytes must be flushed and the offset
    // returned to 0.
    std::rewind(in);
  }
  vrn7::filter::FilterIo io;
  io.input = ::fileno(in);
  io.output = gSink;
  io.log = nullptr;
  io.bandWait = {1, 0};
  // The result is dropped because a refused input is an ordinary outcome here.
  vrn7::filter::runFilter(argv, gPpd.c_str(), io);
  std::fclose(in);
  ::unlink(bandPath.c_str());
  return 0;
}
