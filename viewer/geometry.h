// Plain geometry of the viewer's window, in the window's y-up coordinates (origin bottom left).
#ifndef VRN7_VIEWER_GEOMETRY_H
#define VRN7_VIEWER_GEOMETRY_H

namespace vrn7::viewer {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
struct Size {
  double width = 0, height = 0;
  bool operator==(const Size&) const = default;
};
struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

}  // namespace vrn7::viewer

#endif
