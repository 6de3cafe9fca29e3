// Page-size table of the print interface.
#include "page_size.h"

#include <array>

namespace vrn7::printapi {
namespace {

// Row order is binding, because the option record stores the index. Each offsetX equals (1400 -
// width) / 2: width 1000 gives 200.
constexpr std::array<PageSizeRow, kPageSizeCount> kPageSizes{{
    {"16x21", 1600, 2100, -100, -100},
    {"16x18", 1600, 1800, -100, -100},
    {"14x16", 1400, 1600, 0, 0},
    {"10x12", 1000, 1200, 200, 200},
    {"7 x 8", 700, 800, 350, 300},
}};

}  // namespace

std::optional<PageSizeRow> pageSizeAt(int index) {
  // Checked while still signed; a negative index would otherwise become a huge std::size_t.
  if (index < 0 || index >= kPageSizeCount) return std::nullopt;
  return kPageSizes[static_cast<std::size_t>(index)];
}

}  // namespace vrn7::printapi
