// Job-file loader: one layer's counts into a picture through the print-simulation colour routines.
#include <algorithm>
#include <thread>
#include <vector>

#include "svq7_file.h"
#include "svq7_load.h"

namespace vrn7::jobfile {

namespace {
constexpr unsigned int kNoGarment = 0xFFFFFF;
constexpr int kFullCoverage = 64;

// A count of 0..16384 as coverage 0..64; counts past a full cell show as full.
unsigned char Coverage(std::uint16_t count) {
  return static_cast<unsigned char>(std::min(kFullCoverage, (count + 128) / 256));
}
}  // namespace

int SvqBandCount(int rows) {
  constexpr int kMinRows = 64, kMaxBands = 8;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::clamp(rows / kMinRows, 1, std::min(cores, kMaxBands));
}

int CSvq7File::ReShow(int entry, bool whiteOnly, unsigned int colour) {
  if (entry < 0 || entry >= entryCount()) return 0;
  const int plane = entryPlane_[static_cast<std::size_t>(entry)];
  const SvqPlaneSet* s = planeSet(plane);
  if (s == nullptr || !s->color) return 0;
  MakeRGBBmp(plane, whiteOnly, colour, blackInk == 0);
  return 1;
}

void CSvq7File::MakeRGBBmp(int planeIndex, bool whiteOnly, unsigned int colour, bool noBlack) {
  const SvqPlaneSet& s = *planeSet(planeIndex);
  // The picture is as wide as the widest set; narrower sets (one-bit data) are stretched over it.
  int width = 0;
  for (const auto& p : planeSets_)
    if (p && p->color) width = std::max(width, p->width);
  const int height = gridHeight;
  const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  pictureWidth_ = width;
  picture_.assign(cells * 4, 0);
  const bool withWhite = inkMode == 2;
  const bool wcmy = noBlack && withWhite;
  SvqColorFn fn = hr ? (wcmy ? (altWcmy ? colors_.wcmyHr : colors_.advancedWcmyHr) : colors_.advancedHr)
                     : (wcmy ? (altWcmy ? colors_.advancedNoBks : colors_.advancedWcmy) : colors_.advanced);
  const bool only = withWhite && whiteOnly;
  pictureRgb_ = only;
  if (cells == 0) return;
  const int rows = std::min(height, s.height);
  const std::size_t outBytes = only ? 3 : 4;
  // Bands of rows: the coverage of a band, then the colour routine over it. Routines that work
  // cell by cell take the bands on several threads; any other gets the whole picture at once.
  const int bands = colors_.perCell ? SvqBandCount(height) : 1;
  SvqForBands(height, bands, [&](int first, int end) {
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t n = static_cast<std::size_t>(end - first) * w;
    std::vector<unsigned char> cmyk(n * 4, 0);
    std::vector<unsigned char> white(withWhite ? n : 0, 0);
    for (int r = first; r < std::min(end, rows); ++r) {
      const std::size_t to = static_cast<std::size_t>(r - first) * w;
      const std::uint16_t* color = s.color.get() + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.width) * 4;
      const std::uint16_t* wrow =
          s.white ? s.white.get() + static_cast<std::size_t>(r) * static_cast<std::size_t>(s.width) : nullptr;
      for (int x = 0; x < width; ++x) {
        const int source = SvqSourceCell(x, s.width, width);
        if (source >= s.width) break;
        const std::size_t sx = static_cast<std::size_t>(source);
        const std::size_t d = to + static_cast<std::size_t>(x);
        for (std::size_t c = 0; c < 4; ++c) cmyk[d * 4 + c] = Coverage(color[sx * 4 + c]);
        if (withWhite && wrow) white[d] = Coverage(wrow[sx]);
      }
    }
    fn(picture_.data() + static_cast<std::size_t>(first) * w * outBytes, cmyk.data(),
       withWhite ? white.data() : nullptr, static_cast<int>(n), static_cast<signed char>(only ? 1 : 0),
       withWhite ? colour : kNoGarment);
  });
}

namespace {
// The picture over the garment, three bytes per cell: R G B with the grid's last row first, or
// B G R with the grid's first row first (the record order of the PNG writer). In bands of rows.
std::vector<std::uint8_t> OverGarment(const CSvq7File& job, unsigned int garment, bool bgrGridOrder) {
  const std::size_t w = static_cast<std::size_t>(job.PictureWidth());
  const std::size_t h = static_cast<std::size_t>(job.PictureHeight());
  const std::vector<unsigned char>& pic = job.picture();
  std::vector<std::uint8_t> rgb(w * h * 3);
  if (pic.size() < w * h * 4) return rgb;
  const int g[3] = {static_cast<int>(garment & 0xFF), static_cast<int>(garment >> 8 & 0xFF),
                    static_cast<int>(garment >> 16 & 0xFF)};
  const std::size_t inBytes = job.PictureIsRgb() ? 3 : 4;
  const int rows = static_cast<int>(h);
  SvqForBands(rows, SvqBandCount(rows), [&](int first, int end) {
    for (std::size_t r = static_cast<std::size_t>(first); r < static_cast<std::size_t>(end); ++r) {
      const unsigned char* in = pic.data() + (bgrGridOrder ? r : h - 1 - r) * w * inBytes;
      std::uint8_t* out = rgb.data() + r * w * 3;
      for (std::size_t x = 0; x < w; ++x, in += inBytes, out += 3) {
        const int a = inBytes == 4 ? in[3] : 255;
        for (int c = 0; c < 3; ++c) {
          const auto v = static_cast<std::uint8_t>((in[c] * a + g[c] * (255 - a) + 127) / 255);
          out[bgrGridOrder ? 2 - c : c] = v;
        }
      }
    }
  });
  return rgb;
}
}  // namespace

std::vector<std::uint8_t> PictureRgb(const CSvq7File& job, unsigned int garment) {
  return OverGarment(job, garment, false);
}

std::vector<std::uint8_t> PictureBgr(const CSvq7File& job, unsigned int garment) {
  return OverGarment(job, garment, true);
}

}  // namespace vrn7::jobfile
