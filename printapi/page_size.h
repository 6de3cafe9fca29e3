// The platens a job can print on, indexed by the page size of the job option record.
#pragma once

#include <cstdint>
#include <optional>

namespace vrn7::printapi {

constexpr int kPageSizeCount = 5;

// Sizes and offsets in hundredths of an inch.
struct PageSizeRow {
  const char* name;  // platen name written into the job ("7 x 8" for the smallest)
  int32_t width;
  int32_t height;
  int32_t offsetX;
  int32_t offsetY;
};

// The row for a page-size index, or nothing for an index outside 0..4.
std::optional<PageSizeRow> pageSizeAt(int index);

// Page pixels for one dimension: hundredths of an inch times 6 at 600 dpi, times 12 at 1200 dpi.
constexpr int32_t pagePixels(int32_t hundredths, bool highResolution) { return hundredths * (highResolution ? 12 : 6); }

}  // namespace vrn7::printapi
