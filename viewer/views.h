// The rules of the picture view (zoom about the visible centre) and of the window view (ruler
// ticks per inch of the platen, which dragged files it accepts).
#ifndef VRN7_VIEWER_VIEWS_H
#define VRN7_VIEWER_VIEWS_H

#include <string>
#include <vector>

#include "geometry.h"

namespace vrn7::viewer {

// One ruler tick: k inches from the platen centre, and the rectangle it frames.
struct Tick {
  int k = 0;
  bool longTick = false;
  Rect rect;
};
// Ticks along the top of the picture frame for a platen `platenWidth` inches wide.
std::vector<Tick> topTicks(double platenWidth, double rate, Point center, Rect frame);
// Ticks along the left of the picture frame for a platen `platenHeight` inches high.
std::vector<Tick> leftTicks(double platenHeight, double rate, Point center, Rect frame);

// Where a zoom to magnification m leaves the picture: its size and the scroll point that keeps the
// picture point in the middle of the visible area there.
struct Zoom {
  Size size;
  Point scroll;
};
Zoom zoomAbout(Size imageSize, double m, Rect visible, Size frame);

// State of the picture view; the Qt view shows it.
class ImageViewModel {
 public:
  double magnification() const { return magnification_; }
  Size imageSize() const { return imageSize_; }
  bool hasImage() const { return hasImage_; }
  Size frameSize() const { return frame_; }
  Rect visible() const { return visible_; }
  void setVisible(Rect v) { visible_ = v; }
  // A new picture of the given size; the magnification is applied again.
  void setImage(Size size);
  void setImageSize(Size size);
  // Returns the scroll point to go to (the visible rectangle moves there).
  Point setMagnification(double m);
  // The centre cross, a one-point rectangle each.
  Rect crossHorizontal() const { return {0, frame_.height / 2, frame_.width, 1}; }
  Rect crossVertical() const { return {frame_.width / 2, 0, 1, frame_.height}; }

 private:
  double magnification_ = 1;
  Size imageSize_;
  bool hasImage_ = false;
  Size frame_;
  Rect visible_;
};

// Drag operations: copy (1) when every name has the job-file extension in any case, also for an
// empty list; none (0) otherwise.
inline constexpr int kDragNone = 0;
inline constexpr int kDragCopy = 1;
int dragOperation(const std::vector<std::string>& names);

}  // namespace vrn7::viewer

#endif
