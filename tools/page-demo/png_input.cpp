// PNG input of the command-line tools.
#include "png_input.h"

#include <png.h>

namespace vrn7::pagejob {

// Decodes a PNG file through libpng's simplified API into packed RGBA, four bytes per pixel, and
// on failure returns false with the path and libpng's message in error.
bool ReadPng(const std::string& path, Image& img, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    error = path + ": " + png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  // PNG_IMAGE_SIZE depends on the format, which must therefore be set before this.
  img.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
    error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

}  // namespace vrn7::pagejob
