// Feeds arbitrary bytes to the PNG file reader, then scales what it decoded to a small thumbnail.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "png_file.h"

namespace {
// Keeps each run's allocation well under the fuzzer's memory limit.
constexpr std::size_t kFuzzMaxBytes = std::size_t{16} << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/png_file_fuzz." + std::to_string(getpid()) + ".png";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  _RESIZE_PARAM im{};
  if (vrn7::img::loadPngFile(path.c_str(), &im, kFuzzMaxBytes) != 0) return 0;
  std::unique_ptr<unsigned char[]> owned(im.data);
  std::vector<unsigned char> thumb(std::size_t{7} * 5 * static_cast<std::size_t>(im.channels));
  _RESIZE_PARAM small{72, 72, 1, 7, 5, im.channels, 8, thumb.data()};
  ResizeImage(&im, &small);
  return 0;
}
