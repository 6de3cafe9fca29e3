// The viewer's job wrapper.
#include "svp_file_wrap.h"

#include <algorithm>

#include "view_color.h"

namespace vrn7::viewer {

// Wraps the loader for the viewer: packs garment colours, loads the job, and hands out its
// settings, layer kinds and pictures. Settings and pictures need a successful load first. A
// picture is rendered into the loader's buffer, copied out and converted to top-first R G B.
unsigned int colorValue(double r, double g, double b) {
  auto byte = [](double c) { return static_cast<unsigned int>(std::clamp(c, 0.0, 1.0) * 255); };
  return byte(r) | byte(g) << 8 | byte(b) << 16;
}

void colorComponents(unsigned int v, double& r, double& g, double& b) {
  r = (v & 0xFF) / 255.0;
  g = (v >> 8 & 0xFF) / 255.0;
  b = (v >> 16 & 0xFF) / 255.0;
}

SvpFileWrap::SvpFileWrap(const std::string& path) : mSvpFile(path.c_str(), viewerColorRoutines()) {}

int SvpFileWrap::loadData(int fd) {
  char message[jobfile::kSvqMessageSize] = {};  // the loader's English text is not shown
  const int rc = mSvpFile.LoadData(fd, message, sizeof message, 0, &mColorUnder, false, true);
  // Zero and above count as loaded; a later failed load clears the flag again.
  loaded_ = rc >= 0;
  return rc;
}

std::unique_ptr<SvpStatus> SvpFileWrap::getStatus() const {
  if (!loaded_) return nullptr;
  return std::make_unique<SvpStatus>(mSvpFile);
}

std::vector<int> SvpFileWrap::getLayer() const {
  std::vector<int> kinds;
  const int n = mSvpFile.GetLayerCount();
  for (int i = 0; i < n; ++i) kinds.push_back(mSvpFile.GetLayerInfo(i));
  if (n >= 2) {
    // An inkSet of 16 gives 4 + 1 = 5, 1 gives 4 + 2 = 6, and 17 gives 7.
    kinds.push_back(kKindComposite + ((mSvpFile.inkSet >> 4 & 0xF) != 0 ? 1 : 0) +
                    ((mSvpFile.inkSet & 0xF) != 0 ? 2 : 0));
  }
  return kinds;
}

Picture SvpFileWrap::getImage(unsigned int colour, int layer, bool white) {
  // Held until the copy is made, since the next render reuses the loader's buffer.
  std::lock_guard<std::mutex> lock(render_);
  Picture p;
  if (!loaded_ || mSvpFile.ReShow(layer, white, colour) != 1) return p;
  p.width = mSvpFile.PictureWidth();
  p.height = mSvpFile.PictureHeight();
  const std::size_t bytes = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3;
  const std::vector<unsigned char>& pic = mSvpFile.picture();
  // Returns a fresh Picture, because p already carries a width and height without pixels.
  if (bytes == 0 || pic.size() < bytes) return {};
  p.rgb.assign(pic.begin(), pic.begin() + static_cast<std::ptrdiff_t>(bytes));
  convertBitmap(p.rgb.data(), p.width, p.height);
  return p;
}

void SvpFileWrap::convertBitmap(std::uint8_t* data, int width, int height) {
  if (data == nullptr || width <= 0 || height <= 0) return;
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  auto swapEnds = [&](std::uint8_t* r) {
    for (std::size_t x = 0; x < row; x += 3) std::swap(r[x], r[x + 2]);
  };
  // The middle row of an odd height meets itself: i <= j lets it in for its byte swap, and a != b
  // stops a second swap that would undo the first.
  for (int i = 0, j = height - 1; i <= j; ++i, --j) {
    std::uint8_t* a = data + static_cast<std::size_t>(i) * row;
    std::uint8_t* b = data + static_cast<std::size_t>(j) * row;
    swapEnds(a);
    if (a != b) {
      swapEnds(b);
      std::swap_ranges(a, a + row, b);
    }
  }
}

}  // namespace vrn7::viewer
