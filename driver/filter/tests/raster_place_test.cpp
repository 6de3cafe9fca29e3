// A raster narrower or shorter than the page lands where its header says; one that cannot lie on
// the page is refused with its sizes.
#include "raster_place.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "print_job.h"

namespace vrn7::filter {
namespace {

// 7 x 8 inch platen: 504 x 576 points; 8400 x 9600 pixels at 1200 dpi, 4200 x 4800 at 600.
cups_page_header2_t header(unsigned width, unsigned height, unsigned dpi, std::array<unsigned, 4> box = {},
                           std::array<unsigned, 2> margins = {}) {
  // Zeroing the struct matters: a case that gives no box or margins must reach placeRaster with
  // those fields at 0, not with stack contents.
  cups_page_header2_t h{};
  h.cupsWidth = width;
  h.cupsHeight = height;
  h.HWResolution[0] = h.HWResolution[1] = dpi;
  h.PageSize[0] = 504;
  h.PageSize[1] = 576;
  for (int i = 0; i < 4; ++i) h.ImagingBoundingBox[i] = box[i];
  h.Margins[0] = margins[0];
  h.Margins[1] = margins[1];
  return h;
}

TEST(RasterPlace, PlacesTheRasterWhereItsHeaderSays) {
  struct Case {
    const char* what;
    cups_page_header2_t header;
    int pageWidth, pageHeight;
    RasterPlace want;
  };
  // The box is left, bottom, right, top in points measured from the page's lower left corner,
  // while the wanted y counts pixel lines from the top. For {72, 360, 216, 432} at 1200 dpi, x is
  // 72 * 1200 / 72 = 1200 and y is (576 - 432) * 1200 / 72 = 2400. With margins {72, 144} and 1200
  // lines, y is 9600 - 2400 - 1200 = 6000. In the rounding case both offsets are one point, 16.67
  // pixels, which gives 17.
  const Case cases[] = {
      {"whole page, no box", header(8400, 9600, 1200), 8400, 9600, {0, 0, 9600}},
      {"whole page, the page's box", header(8400, 9600, 1200, {0, 0, 504, 576}), 8400, 9600, {0, 0, 9600}},
      {"taller than the page at line 0: the page's lines", header(8400, 9601, 1200), 8400, 9600, {0, 0, 9600}},
      {"image box centred across", header(6400, 9600, 1200, {60, 0, 444, 576}), 8400, 9600, {1000, 0, 9600}},
      {"image box inside the page", header(2400, 1200, 1200, {72, 360, 216, 432}), 8400, 9600, {1200, 2400, 1200}},
      {"box at the lower right corner", header(1200, 1200, 1200, {432, 0, 504, 72}), 8400, 9600, {7200, 8400, 1200}},
      {"margins only: lower left corner", header(1200, 1200, 1200, {}, {72, 144}), 8400, 9600, {1200, 6000, 1200}},
      {"600 dpi box", header(3600, 4800, 600, {36, 0, 468, 576}), 4200, 4800, {300, 0, 4800}},
      {"a fraction of a pixel rounds", header(100, 100, 1200, {1, 569, 7, 575}), 8400, 9600, {17, 17, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = placeRaster(c.header, c.pageWidth, c.pageHeight);
    // Stops the case here on a refusal, because the lines below dereference p.
    ASSERT_TRUE(p) << p.message();
    EXPECT_EQ(p->x, c.want.x);
    EXPECT_EQ(p->y, c.want.y);
    EXPECT_EQ(p->rows, c.want.rows);
  }
}

TEST(RasterPlace, RefusesWhatDoesNotLieOnThePage) {
  struct Case {
    const char* what;
    cups_page_header2_t header;
    const char* reason;
  };
  // The offsets in the reasons follow from the same sums. A box top at 500 points leaves 76 above
  // it, 1266.67 pixels, so 9000 lines from 1267 pass the page's 9600. A bottom margin of 72 points
  // under 9600 lines gives 9600 - 1200 - 9600 = -1200.
  const Case cases[] = {
      {"wider than the page", header(8401, 9600, 1200), "the raster is 8401x9600 pixels, the page 8400x9600"},
      {"no lines", header(8400, 0, 1200), "the raster is 8400x0 pixels"},
      {"no columns", header(0, 9600, 1200), "the raster is 0x9600 pixels"},
      {"box past the right edge", header(6400, 9600, 1200, {300, 0, 684, 576}), "at 5000,0 it does not fit"},
      {"box runs below the page", header(2400, 9000, 1200, {0, 0, 144, 500}), "at 0,1267 it does not fit"},
      {"margins above the page top", header(1200, 9600, 1200, {}, {0, 72}), "at 0,-1200 it does not fit"},
      {"width past any int", header(0xFFFFFFFFu, 9600, 1200), "the raster is 4294967295x9600 pixels"},
      {"box far past the page", header(100, 100, 1200, {0xFFFFFF00u, 0, 0xFFFFFFFFu, 576}), "does not fit"},
      {"an offset without a resolution", header(1200, 1200, 0, {72, 360, 144, 432}), "no resolution"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = placeRaster(c.header, 8400, 9600);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.code(), printapi::kProcessBadSize);
    // Each reason is only a part of the message, so wording around it may change without breaking
    // the case.
    EXPECT_NE(p.message().find(c.reason), std::string::npos) << p.message();
  }
}

TEST(RasterPlace, RowIsTheRasterAtItsColumnOnWhite) {
  const std::vector<std::uint8_t> raster = {1, 2, 3, 4, 5, 6};  // two pixels
  struct Case {
    int x;
    std::vector<std::uint8_t> want;
  };
  const Case cases[] = {
      {0, {1, 2, 3, 4, 5, 6, 255, 255, 255, 255, 255, 255}},
      {1, {255, 255, 255, 1, 2, 3, 4, 5, 6, 255, 255, 255}},
      {2, {255, 255, 255, 255, 255, 255, 1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    // Starts at 0 rather than 255, so a byte that placeRow leaves unwritten shows up as a
    // difference. Twelve bytes are four RGB pixels, and x=1 therefore starts at byte 3.
    std::vector<std::uint8_t> page(12, 0);
    placeRow(raster, c.x, page);
    EXPECT_EQ(page, c.want) << "x=" << c.x;
  }
}

}  // namespace
}  // namespace vrn7::filter
