/*
 * Checks how a page fed line by line becomes a small RGB thumbnail, and how that image leaves as
 * raw bytes or PNG. A test builds a PagePreview from settings and a line width, feeds it with
 * AddLine and compares raw() with fixed numbers. Later tests use the C functions, where the
 * preview is an untyped handle and images arrive in buffers that the caller releases with free.
 * The PNG encoder and the bilinear scaler are also tested alone.
 */
#include "page_preview.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vrn7::img {
namespace {

PreviewSettings settings(int inkSet, int w, int h, int res = 0, int resY = 0) {
  PreviewSettings s;
  s.inkSet = inkSet;
  s.platenWidth = w;
  s.platenHeight = h;
  s.resolution = res;
  s.resolutionY = resY;
  return s;
}

// Feeds every line of the page with one colour and one mask value (-1: no mask).
void fillPage(PagePreview& p, int width, std::uint8_t r, std::uint8_t g, std::uint8_t b, int mask) {
  // AddLine gets bare pointers without a length, so width must be the page width the preview was
  // built with. A mask of -1 is passed as null, which differs from mask 0: with ink set 0, null
  // keeps the colour and 0 gives white.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    line[3 * x] = r;
    line[3 * x + 1] = g;
    line[3 * x + 2] = b;
  }
  std::vector<std::uint8_t> m(width, static_cast<std::uint8_t>(mask < 0 ? 0 : mask));
  for (int y = 0; y < p.pageHeight(); ++y) p.AddLine(line.data(), mask < 0 ? nullptr : m.data(), y);
}

// Returns an empty vector and leaves w and h untouched when either libpng step fails, so a
// comparison with real pixels fails too.
std::vector<std::uint8_t> decodePng(const std::vector<std::uint8_t>& png, int& w, int& h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, png.data(), png.size())) return {};
  img.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return {};
  w = static_cast<int>(img.width);
  h = static_cast<int>(img.height);
  return px;
}

TEST(PagePreview, GridAndThumbnailSizes) {
  struct Case {
    int platenW, platenH, res, resY;
    int pageW, pageH, cellsX, cellsY, step, samples, outW, outH;
  };
  // Platen units become pixels by 6, or by 12 at resolution 3, separately per axis: 700 x 800 with
  // 3 and 0 gives 8400 x 4800. The first row has 9600 / 240 = 40 pixels per cell, and a step of 4
  // takes 10 samples across and 10 down, so 100. Empty platens still count one sample, which keeps
  // the divisor above zero.
  const Case cases[] = {
      {1600, 1800, 0, 0, 9600, 10800, 240, 270, 4, 100, 138, 155},
      {700, 800, 0, 0, 4200, 4800, 280, 320, 3, 25, 138, 157},
      {1000, 1200, 0, 0, 6000, 7200, 250, 300, 4, 36, 136, 163},
      {1400, 1600, 0, 0, 8400, 9600, 280, 320, 3, 100, 138, 159},
      {1600, 2100, 0, 0, 9600, 12600, 240, 315, 4, 100, 120, 158},
      {1600, 2100, 3, 3, 19200, 25200, 240, 315, 4, 400, 120, 158},
      {700, 800, 3, 0, 8400, 4800, 280, 320, 3, 50, 138, 157},
      // Not in the table: 8 % grid, thumbnail fitted into 138 x 158.
      {1000, 1000, 0, 0, 6000, 6000, 80, 80, 3, 625, 138, 138},
      {500, 1000, 0, 0, 3000, 6000, 40, 80, 3, 625, 79, 158},
      // Too small for a cell, or missing: still a grid and a real image.
      {5, 5, 0, 0, 30, 30, 2, 2, 3, 25, 138, 138},
      {0, 0, 0, 0, 0, 0, 2, 2, 4, 1, 138, 158},
      {-100, 800, 0, 0, 0, 4800, 2, 64, 4, 1, 138, 158},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.platenW << "x" << c.platenH << " res " << c.res);
    PagePreview p(settings(0, c.platenW, c.platenH, c.res, c.resY), c.pageW);
    EXPECT_EQ(p.pageWidth(), c.pageW);
    EXPECT_EQ(p.pageHeight(), c.pageH);
    EXPECT_EQ(p.cellsX(), c.cellsX);
    EXPECT_EQ(p.cellsY(), c.cellsY);
    EXPECT_EQ(p.sampleStep(), c.step);
    EXPECT_EQ(p.samplesPerCell(), c.samples);
    EXPECT_EQ(p.outWidth(), c.outW);
    EXPECT_EQ(p.outHeight(), c.outH);
    EXPECT_EQ(p.raw().size(), static_cast<std::size_t>(c.outW) * c.outH * 3);
  }
}

// Mask 128 shows how the ink sets differ. Ink set 0 adds 255 - 128 = 127 and stops at 255, so 100
// becomes 227. Ink set 2 blends with the board: (200 * 128 + 240 * 127) / 255 = 219. Ink set 3
// blends grey 124 with white to 189. Ink set 1 moves the board towards white by the grey, from 240
// to 247 without a mask.
TEST(PagePreview, CompositePerInkSet) {
  struct Case {
    int inkSet;
    int mask;               // -1: no mask line
    std::uint8_t light[3];  // pixel (0, 0): checkerboard 240
    std::uint8_t dark[3];   // pixel (0, 3): checkerboard 190
  };
  // Page colour (200, 100, 50); grey (77*200 + 150*100 + 29*50) / 256 = 124.
  const Case cases[] = {
      {0, -1, {200, 100, 50}, {200, 100, 50}},    {0, 128, {255, 227, 177}, {255, 227, 177}},
      {0, 0, {255, 255, 255}, {255, 255, 255}},   {2, -1, {200, 100, 50}, {200, 100, 50}},
      {2, 128, {219, 169, 144}, {195, 144, 119}}, {2, 0, {240, 240, 240}, {190, 190, 190}},
      {1, -1, {247, 247, 247}, {221, 221, 221}},  {1, 128, {243, 243, 243}, {205, 205, 205}},
      {3, -1, {124, 124, 124}, {124, 124, 124}},  {3, 128, {189, 189, 189}, {189, 189, 189}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ink set " << c.inkSet << " mask " << c.mask);
    PagePreview p(settings(c.inkSet, 1600, 1800), 9600);
    fillPage(p, 9600, 200, 100, 50, c.mask);
    const auto raw = p.raw();
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_EQ(raw[ch], c.light[ch]) << "channel " << ch;
      EXPECT_EQ(raw[3 * 3 + ch], c.dark[ch]) << "channel " << ch;
    }
  }
}

TEST(PagePreview, WhitePageAndKeyColourGiveBackground) {
  struct Case {
    int inkSet;
    bool keyed;  // page in the key colour, transparent colour on
    std::uint8_t light, dark;
  };
  const Case cases[] = {
      {0, false, 255, 255}, {3, false, 255, 255}, {1, false, 240, 190},
      {2, false, 240, 190}, {0, true, 255, 255},  {2, true, 240, 190},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ink set " << c.inkSet << " keyed " << c.keyed);
    PreviewSettings s = settings(c.inkSet, 1600, 1800);
    if (c.keyed) {
      s.transColorOn = true;
      s.transColor = 0x00204080;  // R 0x80, G 0x40, B 0x20
      s.transTolerance = 11;
    }
    PagePreview p(s, 9600);
    if (c.keyed) {
      fillPage(p, 9600, 0x80, 0x40, 0x20, -1);
    } else {
      fillPage(p, 9600, 255, 255, 255, -1);
    }
    const auto raw = p.raw();
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const int row = static_cast<int>(i / 3 / 138), col = static_cast<int>(i / 3 % 138);
      // The board has squares of 3 x 3 pixels, dark where the two square indices add up to an odd
      // number: row 0, col 3 gives 0 + 1, so dark.
      const bool dark = (row / 3 + col / 3) % 2 != 0;
      ASSERT_EQ(raw[i], dark ? c.dark : c.light) << "row " << row << " col " << col;
    }
  }
}

TEST(PagePreview, LinesOutsideThePageAreSkipped) {
  PagePreview p(settings(0, 1600, 1800), 9600);
  std::vector<std::uint8_t> black(9600 * 3, 0);
  // Apart from -1 these are multiples of the sample step 4, so the step alone would not drop them
  // and the range check has to. 10800 is the page height, hence the first line past the end.
  for (int y : {-1, -4, 10800, 10804, 1 << 30}) p.AddLine(black.data(), nullptr, y);
  p.AddLine(nullptr, nullptr, 0);
  const auto raw = p.raw();
  for (std::uint8_t v : raw) ASSERT_EQ(v, 255);
}

TEST(PagePreview, AveragesAreClampedWhenCellsGetExtraSamples) {
  // 1234 is in no table row: cells of 75 or 76 pixels, more samples than the average divides by.
  PagePreview p(settings(0, 1234, 1234), 7404);
  fillPage(p, 7404, 254, 254, 254, -1);
  // A cell of 76 pixels sampled at every third one can hold 26 x 26 = 676 samples, while the sum
  // is divided by 625. 676 * 254 / 625 is 274, which would wrap to 18 in a byte instead of
  // stopping at 255.
  for (std::uint8_t v : p.raw()) ASSERT_GE(v, 250);
}

TEST(PagePreview, PngHoldsTheRawImage) {
  PagePreview p(settings(2, 1000, 1200), 6000);
  std::vector<std::uint8_t> line(6000 * 3);
  for (int y = 0; y < p.pageHeight(); ++y) {
    // Red grows with x and green with y, so swapped axes, flipped rows or mixed-up channels would
    // change the decoded image.
    for (int x = 0; x < 6000; ++x) {
      line[3 * x] = static_cast<std::uint8_t>(x * 255 / 6000);
      line[3 * x + 1] = static_cast<std::uint8_t>(y * 255 / 7200);
      line[3 * x + 2] = 30;
    }
    p.AddLine(line.data(), nullptr, y);
  }
  void* h = &p;
  int size = 0;
  unsigned char* png = nullptr;
  ASSERT_EQ(SVGetPreviewPNG(h, &size, &png), 0);
  std::vector<std::uint8_t> bytes(png, png + size);
  std::free(png);
  int w = 0, hgt = 0;
  EXPECT_EQ(decodePng(bytes, w, hgt), p.raw());
  EXPECT_EQ(w, 136);
  EXPECT_EQ(hgt, 163);

  int rawSize = 0;
  unsigned char* raw = nullptr;
  ASSERT_EQ(SVGetPreviewRAW(h, &rawSize, &raw), 0);
  EXPECT_EQ(rawSize, 136 * 163 * 3);
  std::free(raw);
  EXPECT_LT(SVGetPreviewPNG(nullptr, &size, &png), 0);
}

TEST(PagePreview, PngSinkGrowsPastItsFirstBlock) {
  // Noise does not compress: the PNG needs several 64 KiB steps of the memory sink.
  const int w = 300, h = 300;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  std::uint32_t x = 12345;
  for (auto& b : rgb) {
    // The low bits of such a generator repeat quickly, so the top byte is taken as noise.
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  std::vector<std::uint8_t> png;
  ASSERT_EQ(encodePngRgb(rgb.data(), w, h, png), 0);
  EXPECT_GT(png.size(), 0x10000u * 3);
  int dw = 0, dh = 0;
  EXPECT_EQ(decodePng(png, dw, dh), rgb);
  EXPECT_EQ(encodePngRgb(rgb.data(), 0, h, png), kPreviewErrEncode);
}

TEST(PagePreview, CSurfaceTakesTheRecords) {
  _PRINT_INFO print{};
  _OUTPUT_INFO out{};
  print.inkSet = 0;
  print.platenWidth = 1600;
  print.platenHeight = 1800;
  void* h = OpenSVMakePreViewParam(print, out, 9600);
  ASSERT_NE(h, nullptr);
  std::vector<std::uint8_t> line(9600 * 3, 0);
  std::vector<std::uint8_t> mask(9600, 255);
  for (int y = 0; y < 10800; ++y) EXPECT_EQ(SVMakePreview(h, line.data(), mask.data(), nullptr, y), 0);
  int size = 0;
  unsigned char* raw = nullptr;
  ASSERT_EQ(SVGetPreviewRAW(h, &size, &raw), 0);
  ASSERT_EQ(size, 138 * 155 * 3);
  for (int i = 0; i < size; ++i) ASSERT_EQ(raw[i], 0);
  std::free(raw);
  EXPECT_EQ(SVResetMakePreviewParam(h), 0);
  EXPECT_EQ(CloseSVMakePreViewParam(h), 0);
  EXPECT_EQ(CloseSVMakePreViewParam(nullptr), 0);
  EXPECT_EQ(SVMakePreview(nullptr, line.data(), nullptr, nullptr, 0), 0);
}

TEST(PagePreview, BilinearBlendsNeighbourCells) {
  // 2 x 2 cells doubled: only pixels whose cell has a right and lower neighbour are written.
  int cells[16] = {0, 0, 0, 0, 100, 100, 100, 100, 200, 200, 200, 200, 40, 40, 40, 40};
  // The blends below do not produce 7, so it marks pixels that stay unwritten. Output pixel 1 lies
  // halfway between cells 0 and 1; pixels 2 and 3 fall into the last cell, which has no further
  // neighbour.
  std::vector<unsigned char> out(4 * 4 * 4, 7);
  Bilinear(cells, 2, 2, out.data(), 4, 4);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[(0 * 4 + 1) * 4], 50);
  EXPECT_EQ(out[(1 * 4 + 0) * 4], 100);
  EXPECT_EQ(out[(1 * 4 + 1) * 4], 85);  // (0 + 100 + 200 + 40) / 4 + 0.5
  EXPECT_EQ(out[(0 * 4 + 2) * 4], 7);
  EXPECT_EQ(out[(3 * 4 + 3) * 4], 7);
}

}  // namespace
}  // namespace vrn7::img
