// Image documents for lp: a white page of `widthPx` x `heightPx` pixels with a solid square of
// one colour, written as PNG or JPEG.
#pragma once

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace vrn7::filter::testing {

struct SquareImage {
  int width = 0, height = 0;
  int left = 0, top = 0, side = 0;  // the square, in pixels
  unsigned char r = 0, g = 0, b = 0;

  // Builds one line as packed RGB, three bytes a pixel, starting from white (255), so only the
  // square needs painting. Both writers below call it once for each y from 0 up.
  std::vector<unsigned char> row(int y) const {
    std::vector<unsigned char> px(static_cast<std::size_t>(width) * 3, 255);
    if (y < top || y >= top + side) return px;
    // Clips the square at the right edge: with width 200, left 0 and side 300, painting stops
    // after x = 199. Nothing clips on the left, so left must not be negative.
    for (int x = left; x < left + side && x < width; ++x) {
      px[x * 3] = r;
      px[x * 3 + 1] = g;
      px[x * 3 + 2] = b;
    }
    return px;
  }
};

inline bool writePng(const std::filesystem::path& path, const SquareImage& img) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error in any later call jumps back here with a nonzero value, which makes ok false
  // and skips the writing, so cleanup below still runs.
  bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
  if (ok) {
    png_init_io(png, f);
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y) {
      auto px = img.row(y);
      png_write_row(png, px.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  // fclose comes first so that the file is closed even when ok is false; its result also catches
  // data that could not be flushed.
  return std::fclose(f) == 0 && ok;
}

inline bool writeJpeg(const std::filesystem::path& path, const SquareImage& img) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(img.width);
  c.image_height = static_cast<JDIMENSION>(img.height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  // JPEG is lossy even at 95, so decoded pixels may differ slightly from r, g, b, mostly near the
  // square's edges.
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < img.height; ++y) {
    auto px = img.row(y);
    // libjpeg takes an array of row pointers; this one holds a single row, so the loop must run
    // image_height times before jpeg_finish_compress.
    JSAMPROW rows[] = {px.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

}  // namespace vrn7::filter::testing
