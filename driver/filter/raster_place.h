// Where a page's raster lies on the platen. The print system's image filters rasterise only an
// image's box and give its place in the page header; such a raster is placed there, the rest of
// the page left empty. Pure functions, for the filter's raster reader.
#ifndef VRN7_DRIVER_FILTER_RASTER_PLACE_H
#define VRN7_DRIVER_FILTER_RASTER_PLACE_H

#include <cups/raster.h>

#include <cstdint>
#include <span>

#include "result.h"

namespace vrn7::filter {

struct RasterPlace {
  int x = 0;     // page column of the raster's first pixel
  int y = 0;     // page line of the raster's first line
  int rows = 0;  // raster lines that land on the page; the ones below its end are not read
};

// The place of the header's raster on a page of pageWidth x pageHeight pixels. The offset comes
// from the imaging box (points from the page's lower left corner) or, without one, from the left
// and bottom margins, at the header's resolution. A raster as wide as the page with no offset is
// the whole page. Refused with the print interface's bad-size code and the reason: a raster wider
// than the page, one without lines, or an offset that puts any of it outside the page (a raster
// taller than the page at line 0 keeps the page's lines, as a whole-page raster does).
Result<RasterPlace> placeRaster(const cups_page_header2_t& header, int pageWidth, int pageHeight);

// One page line of 3-byte RGB pixels: the raster line at column x, white everywhere else.
// rasterRow must fit at x (as PlaceRaster guarantees).
void placeRow(std::span<const std::uint8_t> rasterRow, int x, std::span<std::uint8_t> pageRow);

}  // namespace vrn7::filter

#endif
