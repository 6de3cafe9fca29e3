// Draws the project's sample image: saturated shapes with soft edges on a transparent
// background, so one picture exercises the white underbase, the choke, every ink and the
// alpha mask. Deterministic: the same bytes on every run.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "whole_file.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 1350;
constexpr int kSub = 4;  // subsamples per axis for the edge coverage

struct Rgb {
  std::uint8_t r, g, b;
};

class Canvas {
 public:
  Canvas() : px_(static_cast<std::size_t>(kWidth) * kHeight * 4, 0) {}

  // Paints a colour over the pixel with the given coverage (0..1), "over" compositing.
  void blend(int x, int y, Rgb c, double cover) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || cover <= 0) return;
    std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    const double a = std::min(cover, 1.0);
    const double da = p[3] / 255.0;
    const double oa = a + da * (1 - a);
    auto mix = [&](std::uint8_t src, std::uint8_t dst) {
      return static_cast<std::uint8_t>(std::lround((src * a + dst * da * (1 - a)) / oa));
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
  }

  // Fills the shape given by inside(x, y) (pixel units) within a bounding box, with coverage
  // from kSub x kSub subsamples per pixel.
  template <typename Inside>
  void fill(int x0, int y0, int x1, int y1, Rgb c, Inside inside) {
    for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) {
        int hits = 0;
        for (int sy = 0; sy < kSub; ++sy)
          for (int sx = 0; sx < kSub; ++sx) hits += inside(x + (sx + 0.5) / kSub, y + (sy + 0.5) / kSub) ? 1 : 0;
        blend(x, y, c, static_cast<double>(hits) / (kSub * kSub));
      }
    }
  }

  void disc(double cx, double cy, double r, Rgb c) {
    fill(static_cast<int>(cx - r) - 1, static_cast<int>(cy - r) - 1, static_cast<int>(cx + r) + 2,
         static_cast<int>(cy + r) + 2, c,
         [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
  }

  void ring(double cx, double cy, double r0, double r1, Rgb c) {
    fill(static_cast<int>(cx - r1) - 1, static_cast<int>(cy - r1) - 1, static_cast<int>(cx + r1) + 2,
         static_cast<int>(cy + r1) + 2, c, [&](double x, double y) {
           const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
           return d >= r0 * r0 && d <= r1 * r1;
         });
  }

  void rect(int x0, int y0, int x1, int y1, Rgb c) {
    fill(x0, y0, x1, y1, c, [](double, double) { return true; });
  }

  // Five-pointed star by the even-odd rule over its outline.
  void star(double cx, double cy, double r, Rgb c) {
    double vx[5], vy[5];
    for (int i = 0; i < 5; ++i) {
      const double a = -M_PI / 2 + i * 4 * M_PI / 5;
      vx[i] = cx + r * std::cos(a);
      vy[i] = cy + r * std::sin(a);
    }
    fill(static_cast<int>(cx - r) - 1, static_cast<int>(cy - r) - 1, static_cast<int>(cx + r) + 2,
         static_cast<int>(cy + r) + 2, c, [&](double x, double y) {
           bool in = false;
           for (int i = 0, j = 4; i < 5; j = i++) {
             if ((vy[i] > y) != (vy[j] > y) && x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i]) {
               in = !in;
             }
           }
           return in;
         });
  }

  const std::vector<std::uint8_t>& pixels() const { return px_; }

 private:
  std::vector<std::uint8_t> px_;
};

void draw(Canvas& c) {
  const Rgb red{255, 0, 0}, green{0, 200, 0}, blue{0, 0, 255}, cyan{0, 255, 255};
  const Rgb magenta{255, 0, 255}, yellow{255, 255, 0}, black{0, 0, 0}, white{255, 255, 255};
  const Rgb orange{255, 128, 0};
  // Three overlapping discs.
  c.disc(400, 380, 260, red);
  c.disc(800, 380, 260, blue);
  c.disc(600, 640, 260, green);
  // A black ring around the middle, a white star inside it.
  c.ring(600, 500, 120, 150, black);
  c.star(600, 500, 110, white);
  // Ink swatches along the bottom.
  const Rgb swatch[] = {cyan, magenta, yellow, black, white, orange};
  for (int i = 0; i < 6; ++i) c.rect(75 + i * 180, 960, 75 + i * 180 + 150, 1110, swatch[i]);
  // A grey ramp, then a hue ramp at full saturation.
  for (int x = 75; x < 1125; ++x) {
    const auto v = static_cast<std::uint8_t>((x - 75) * 255 / 1049);
    for (int y = 1150; y < 1210; ++y) c.blend(x, y, Rgb{v, v, v}, 1.0);
    const double h = (x - 75) * 6.0 / 1050;
    const double f = h - std::floor(h);
    const auto up = static_cast<std::uint8_t>(std::lround(f * 255));
    const auto down = static_cast<std::uint8_t>(255 - up);
    const Rgb hue[] = {{255, up, 0}, {down, 255, 0}, {0, 255, up}, {0, down, 255}, {up, 0, 255}, {255, 0, down}};
    for (int y = 1230; y < 1290; ++y) c.blend(x, y, hue[static_cast<int>(h) % 6], 1.0);
  }
  // Fine lines that a choke of a few pixels takes back.
  for (int i = 0; i < 8; ++i) c.rect(60 + i * 12, 60, 60 + i * 12 + 1 + i, 260, magenta);
}

// Encoded in memory first, so that the file is written whole or not at all.
bool writePng(const std::string& path, const std::vector<std::uint8_t>& px) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = kWidth;
  img.height = kHeight;
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  std::string bytes;
  if (png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr)) {
    bytes.resize(size);
    if (!png_image_write_to_memory(&img, bytes.data(), &size, 0, px.data(), 0, nullptr)) bytes.clear();
    bytes.resize(size);
  }
  if (bytes.empty()) {
    std::fprintf(stderr, "vrn7-sample-image: %s: %s\n", path.c_str(), img.message);
    return false;
  }
  std::string why;
  if (!vrn7::tools::writeWholeFile(path, bytes, why)) {
    std::fprintf(stderr, "vrn7-sample-image: %s\n", why.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  if (const auto status = vrn7::tools::outputPathArgument(
          argc, argv, "vrn7-sample-image",
          "usage: vrn7-sample-image OUT.png\n"
          "Draws the sample image that ships as tools/sample-image/vrn7_sample.png to OUT.png.\n",
          path))
    return *status;
  Canvas c;
  draw(c);
  if (!writePng(path, c.pixels())) return 1;
  std::printf("%s: %d x %d RGBA\n", path.c_str(), kWidth, kHeight);
  return 0;
}
