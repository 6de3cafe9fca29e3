// Ruler ticks, zoom and drag acceptance of the viewer's views.
#include "views.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "cache_folder.h"

namespace vrn7::viewer {
namespace {

constexpr double kLong = 10, kShort = 5;

// k from -(P / 2 truncated) while k <= P / 2; long at the centre and, for an even platen, its edges.
template <typename Place>
std::vector<Tick> ticks(double platen, double rate, double center, double from, double length, Place place) {
  std::vector<Tick> out;
  if (!(platen > 0)) return out;
  const int whole = static_cast<int>(platen);
  for (int k = -static_cast<int>(platen / 2); k <= platen / 2; ++k) {
    const double at = k * rate + center;
    if (at < from - 1 || at > from + length + 1) continue;
    // A platen under one inch has only its centre tick; no division by zero for it.
    const bool longTick = whole == 0 ? k == 0 : (2 * k) % whole == 0;
    out.push_back({k, longTick, place(at, longTick ? kLong : kShort)});
  }
  return out;
}

}  // namespace

std::vector<Tick> topTicks(double platenWidth, double rate, Point center, Rect frame) {
  return ticks(platenWidth, rate, center.x, frame.x, frame.width, [&](double x, double l) {
    return Rect{x, frame.y + frame.height, 1, l};
  });
}

std::vector<Tick> leftTicks(double platenHeight, double rate, Point center, Rect frame) {
  return ticks(platenHeight, rate, center.y, frame.y, frame.height, [&](double y, double l) {
    return Rect{frame.x - l, y, l, 1};
  });
}

Zoom zoomAbout(Size imageSize, double m, Rect v, Size frame) {
  Zoom z;
  z.size = {imageSize.width * m, imageSize.height * m};
  const double cx = v.x + v.width / 2, cy = v.y + v.height / 2;
  // An empty frame has no point to keep: the view starts at its origin.
  z.scroll.x = frame.width > 0 ? z.size.width / frame.width * cx - v.width / 2 : 0;
  z.scroll.y = frame.height > 0 ? z.size.height / frame.height * cy - v.height / 2 : 0;
  return z;
}

void ImageViewModel::setImage(Size size) {
  hasImage_ = true;
  imageSize_ = size;
  setMagnification(magnification_);
}

void ImageViewModel::setImageSize(Size size) {
  imageSize_ = size;
  setMagnification(magnification_);
}

Point ImageViewModel::setMagnification(double m) {
  magnification_ = m;
  if (!hasImage_) return {visible_.x, visible_.y};
  const Zoom z = zoomAbout(imageSize_, m, visible_, frame_);
  frame_ = z.size;
  visible_.x = z.scroll.x;
  visible_.y = z.scroll.y;
  return z.scroll;
}

int dragOperation(const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    std::string ext = std::filesystem::path(n).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != printapi::kJobFileExtension) return kDragNone;
  }
  return kDragCopy;
}

}  // namespace vrn7::viewer
