// Job-file loader end to end: jobs made by the library's own pipeline from a test image with a red
// square on the left and a cyan square on the right load and render with each square in its place
// and of its hue.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "svq7_file.h"
#include "svq7_fixture.h"
#include "svq7_squares_job.h"
#include "temp_root.h"

namespace vrn7::jobfile {
namespace {

// The squares of the test page, in inches.
constexpr double kTop = test::kSquareTop, kBottom = test::kSquareBottom, kRedLeft = test::kRedLeft,
                 kCyanLeft = test::kCyanLeft, kSide = test::kSquareSide;

struct Rgb {
  double r, g, b;
};

// Mean colour of a region given in inches of the top-first RGB picture.
Rgb Mean(const std::vector<std::uint8_t>& rgb, int width, int height, double x0, double y0, double x1, double y1) {
  const double cx = width / 7.0, cy = height / 8.0;
  double sum[3] = {};
  long n = 0;
  for (int y = static_cast<int>(y0 * cy); y < static_cast<int>(y1 * cy); ++y) {
    for (int x = static_cast<int>(x0 * cx); x < static_cast<int>(x1 * cx); ++x) {
      const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
      ++n;
    }
  }
  return {sum[0] / n, sum[1] / n, sum[2] / n};
}

TEST(Svq7Pipeline, SquaresRenderInPlaceAndHue) {
  enum Expect { kColour, kWhiteInk };
  struct Case {
    const char* name;
    int inkSet, resolution;
    Expect expect;
    int layerType;
  } cases[] = {
      {"colour only, 1200 dpi", 0, 1, kColour, kLayerColor},
      {"colour only, 600 dpi", 0, 0, kColour, kLayerColor},
      {"white only", 1, 1, kWhiteInk, kLayerWhite},
      {"white and colour", 2, 1, kColour, kLayerColorWhite},
  };
  // The pipeline reads its data files from the driver folder.
  ::vrn7::test::TempRoot root;
  root.writeDefaultData();
  // Inset regions inside each square, and the empty band between them.
  const double in = 0.25;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::Bytes bytes = test::MakeSquaresJob(c.inkSet, c.resolution);
    ASSERT_FALSE(bytes.empty());
    CSvq7File job("x");
    const auto loaded = test::Load(job, bytes);
    ASSERT_EQ(loaded.rc, 0) << loaded.message;
    // One block per job: its layer and the composite.
    EXPECT_EQ(job.GetLayerCount(), 1);
    EXPECT_EQ(job.GetLayerInfo(0), c.layerType);
    EXPECT_EQ(job.platenWidth, 7.0f);
    EXPECT_EQ(job.platenHeight, 8.0f);
    EXPECT_EQ(job.inkMode, c.inkSet == 0 ? 1 : 2);
    EXPECT_GT(c.inkSet == 1 ? job.inkCountW : job.inkCountCMYK, 0);
    for (unsigned int garment : {0xFFFFFFu, 0x000000u}) {
      SCOPED_TRACE(garment);
      ASSERT_EQ(job.ReShow(job.GetLayerCount(), false, garment), 1);
      const int w = job.PictureWidth(), h = job.PictureHeight();
      // Cells of two-bit data are four dots wide, those of one-bit data eight.
      ASSERT_TRUE(w == 7 * 300 || w == (7 * 300 + 7) / 8 * 4) << w;
      ASSERT_EQ(h, 8 * 150);
      const auto rgb = PictureRgb(job, garment);
      const Rgb red = Mean(rgb, w, h, kRedLeft + in, kTop + in, kRedLeft + kSide - in, kBottom - in);
      const Rgb cyan = Mean(rgb, w, h, kCyanLeft + in, kTop + in, kCyanLeft + kSide - in, kBottom - in);
      const Rgb gap = Mean(rgb, w, h, 3.0, kTop + in, 4.0, kBottom - in);
      const Rgb below = Mean(rgb, w, h, kRedLeft, 4.0, kCyanLeft + kSide, 7.0);
      const double g = garment == 0 ? 0 : 255;
      for (const Rgb& empty : {gap, below}) {
        EXPECT_NEAR(empty.r, g, 1);
        EXPECT_NEAR(empty.g, g, 1);
        EXPECT_NEAR(empty.b, g, 1);
      }
      if (c.expect == kWhiteInk) {
        if (garment == 0) {
          EXPECT_GT(red.r, 80);
          EXPECT_NEAR(red.r, red.g, 10);
          EXPECT_NEAR(cyan.b, cyan.r, 10);
          EXPECT_GT(cyan.g, 80);
        }
        continue;
      }
      // Over black a colour-only job has no white under it: only its hue is asked for.
      const double margin = garment == 0 && c.inkSet == 0 ? 5 : 60;
      EXPECT_GT(red.r, red.g + margin) << red.r << " " << red.g << " " << red.b;
      EXPECT_GT(red.r, red.b + margin);
      EXPECT_GT(cyan.g, cyan.r + margin) << cyan.r << " " << cyan.g << " " << cyan.b;
      EXPECT_GT(cyan.b, cyan.r + margin);
    }
  }
}

}  // namespace
}  // namespace vrn7::jobfile
