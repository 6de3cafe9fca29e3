// Job-file loader end to end: jobs made by the library's own pipeline from a test image with a red
// square on the left and a cyan square on the right load and render with each square in its place
// and of its hue.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "page_job.h"
#include "svq7_file.h"
#include "svq7_fixture.h"
#include "temp_root.h"

namespace vrn7::jobfile {
namespace {

constexpr int kPage7x8 = 4;
// Squares in inches on the 7 x 8 inch page: red at x 1..2.5, cyan at x 4.5..6, both at y 1..2.5.
constexpr double kTop = 1.0, kBottom = 2.5, kRedLeft = 1.0, kCyanLeft = 4.5, kSide = 1.5;

struct Rgb {
  double r, g, b;
};

// A job file from the pipeline; empty when the pipeline failed.
test::Bytes MakeJob(int inkSet, int resolution) {
  pagejob::JobSettings js;
  js.inkSet = inkSet;
  js.pageSize = kPage7x8;
  js.resolution = resolution;
  _PRINT_INFO print{};
  _OUTPUT_INFO out{};
  std::string error;
  if (!pagejob::MakeRecords(js, print, out, error)) {
    ADD_FAILURE() << error;
    return {};
  }
  const int w = pagejob::PageWidth(print, out), h = pagejob::PageHeight(print, out);
  const double dpi = w / 7.0;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * 4, 0);
  auto paint = [&](double left, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int x = static_cast<int>(left * dpi); x < static_cast<int>((left + kSide) * dpi); ++x) {
      std::uint8_t* p = &line[static_cast<std::size_t>(x) * 4];
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  };
  paint(kRedLeft, 255, 0, 0);
  paint(kCyanLeft, 0, 255, 255);
  const int y0 = static_cast<int>(kTop * dpi), y1 = static_cast<int>(kBottom * dpi);
  std::FILE* f = std::tmpfile();
  pagejob::JobSink sink(f);
  sink.KeepCopy();
  const auto run = pagejob::RunPage(w, h, print, out, sink,
                                    [&](int y) -> const std::uint8_t* { return y >= y0 && y < y1 ? line.data() : nullptr; },
                                    256);
  std::fclose(f);
  EXPECT_EQ(run.result, 0);
  return run.result == 0 ? sink.copy() : test::Bytes{};
}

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
    const test::Bytes bytes = MakeJob(c.inkSet, c.resolution);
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
      const int w = job.pictureWidth(), h = job.pictureHeight();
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
