// Raster place from the page header's imaging box or margins.
#include "raster_place.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "print_job.h"

namespace vrn7::filter {
namespace {

// Header offsets in points become whole page pixels counted from the top left corner, and are
// checked against the page before a place is returned. That place gives each raster line its
// column, at which placeRow lays it over a white page line.
constexpr double kPointsPerInch = 72.0;
constexpr std::uint8_t kWhite = 255;
constexpr std::size_t kRgbBytes = 3;

long pixels(double points, unsigned dpi) { return std::lround(points * dpi / kPointsPerInch); }

Error refuse(std::string text) { return Error{printapi::kProcessBadSize, std::move(text)}; }

}  // namespace

Result<RasterPlace> placeRaster(const cups_page_header2_t& h, int pageWidth, int pageHeight) {
  const long width = h.cupsWidth, height = h.cupsHeight;
  const std::string size = "the raster is " + std::to_string(width) + "x" + std::to_string(height) +
                           " pixels, the page " + std::to_string(pageWidth) + "x" + std::to_string(pageHeight);
  if (width == 0 || height == 0 || width > pageWidth) return refuse(size);
  // An empty or inverted box counts as absent, which leaves the margins to decide.
  const bool box =
      h.ImagingBoundingBox[2] > h.ImagingBoundingBox[0] && h.ImagingBoundingBox[3] > h.ImagingBoundingBox[1];
  const bool boxOffset = box && (h.ImagingBoundingBox[0] != 0 || h.ImagingBoundingBox[3] != h.PageSize[1]);
  const bool marginOffset = !box && (h.Margins[0] != 0 || h.Margins[1] != 0);
  if ((boxOffset || marginOffset) && (h.HWResolution[0] == 0 || h.HWResolution[1] == 0))
    return refuse(size + ": the header gives an offset but no resolution");
  long x = 0, y = 0;
  if (boxOffset) {
    x = pixels(h.ImagingBoundingBox[0], h.HWResolution[0]);
    y = pixels(static_cast<double>(h.PageSize[1]) - h.ImagingBoundingBox[3], h.HWResolution[1]);
  } else if (marginOffset) {
    // Margins give the lower left corner; the raster's top lies its height above it.
    x = pixels(h.Margins[0], h.HWResolution[0]);
    y = pageHeight - pixels(h.Margins[1], h.HWResolution[1]) - height;
  }
  if (x < 0 || y < 0 || x + width > pageWidth || y >= pageHeight || (y > 0 && y + height > pageHeight))
    return refuse(size + ": at " + std::to_string(x) + "," + std::to_string(y) + " it does not fit");
  RasterPlace p;
  p.x = static_cast<int>(x);
  p.y = static_cast<int>(y);
  p.rows = static_cast<int>(std::min<long>(height, pageHeight - y));
  return p;
}

void placeRow(std::span<const std::uint8_t> rasterRow, int x, std::span<std::uint8_t> pageRow) {
  std::fill(pageRow.begin(), pageRow.end(), kWhite);
  const std::size_t at = static_cast<std::size_t>(x) * kRgbBytes;
  // A negative x wraps to a huge offset in the cast, so it is rejected before the offset is used.
  if (x < 0 || at > pageRow.size()) return;
  const std::size_t n = std::min(rasterRow.size(), pageRow.size() - at);
  if (n > 0) std::memcpy(pageRow.data() + at, rasterRow.data(), n);
}

}  // namespace vrn7::filter
