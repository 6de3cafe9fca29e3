// Page-size table: indices, the odd name of the smallest platen, and page pixels.
#include "page_size.h"

#include <gtest/gtest.h>

#include <string>

namespace vrn7::printapi {
namespace {

TEST(PageSize, RowsAndPixels) {
  struct Case {
    int index;
    const char* name;
    int width, height, offsetX, offsetY;
    // Sizes turn into pixels at 6 per unit, or 12 with the flag set: 1600 gives 9600 and 2100
    // gives 25200.
    int pixels600W, pixels1200H;
  };
  const Case cases[] = {
      {0, "16x21", 1600, 2100, -100, -100, 9600, 25200},
      {2, "14x16", 1400, 1600, 0, 0, 8400, 19200},
      {4, "7 x 8", 700, 800, 350, 300, 4200, 9600},
  };
  for (const Case& c : cases) {
    const auto row = pageSizeAt(c.index);
    ASSERT_TRUE(row) << c.index;
    EXPECT_EQ(std::string(row->name), c.name);
    EXPECT_EQ(row->width, c.width);
    EXPECT_EQ(row->height, c.height);
    EXPECT_EQ(row->offsetX, c.offsetX);
    EXPECT_EQ(row->offsetY, c.offsetY);
    EXPECT_EQ(pagePixels(row->width, false), c.pixels600W);
    EXPECT_EQ(pagePixels(row->height, true), c.pixels1200H);
  }
  // The rows above try widths without the flag and heights with it. The same height, 800, giving
  // 4800 here and 9600 there shows that the flag decides, not the dimension.
  EXPECT_EQ(pagePixels(pageSizeAt(4)->height, false), 4800);
  for (int bad : {-1, 5, 255}) EXPECT_FALSE(pageSizeAt(bad)) << bad;
}

}  // namespace
}  // namespace vrn7::printapi
