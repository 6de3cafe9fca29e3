// PNG input of the command-line tools.
#include "png_input.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "imglib_viewer.h"
#include "regular_file.h"
#include "unique_fd.h"

namespace vrn7::pagejob {

bool readPng(const std::string& path, Image& img, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = path + ": it is a folder, not a PNG file";
    return false;
  }
  errno = 0;
  const UniqueFile file(openRegularFile(path.c_str(), false));  // a FIFO would hold the read
  if (!file) {
    error = path + ": " + (errno != 0 ? std::strerror(errno) : "not a regular file (a FIFO or a device)");
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_stdio(&png, file.get())) {
    // The reader's own words for a file that is no PNG are terse.
    const std::string why = png.message;
    error = path + ": " + (why.find("Not a PNG") != std::string::npos ? "it is not a PNG file" : why);
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  // The header's size is checked against the library reader's limit before anything is allocated:
  // a few bytes of header must not ask for gigabytes.
  constexpr std::uint64_t kLimit = vrn7::img::kPngMaxImageBytes;
  if (png.width == 0 || png.height == 0 || std::uint64_t{png.width} * 4 > kLimit / png.height) {
    error = path + ": the image is " + std::to_string(png.width) + " x " + std::to_string(png.height) +
            " pixels, larger than the limit of " + std::to_string(kLimit >> 20) + " MB";
    png_image_free(&png);
    return false;
  }
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  img.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
    error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

}  // namespace vrn7::pagejob
