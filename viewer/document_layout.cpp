// Picture frame and ruler labels of the document window.
#include "document_layout.h"

#include <algorithm>
#include <cstdio>

namespace vrn7::viewer {
namespace {

// Small negative values such as -0.04 print as "-0.0"; the sign is dropped so that the centre
// reads "0.0".
std::string inches(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  std::string s = buf;
  return s == "-0.0" ? "0.0" : s;
}

}  // namespace

// The scale fits a 16 x 18 inch area, or 16 x 21 for platenY 21, so smaller platens are drawn
// smaller instead of filling the window. For top (1265, 958), a and b are both 800: platenY 18
// gives min(50, 44.4) = 44.4 points per inch. The picture's top edge stays 32 below the window's
// top, whatever its height.
WindowLayout layoutWindow(Point top, int platenX, int platenY, const LabelSizes& l) {
  WindowLayout o;
  const double a = top.x - 465, b = top.y - 158;
  o.scale = std::min(a / 16, b / (platenY == 21 ? 21 : 18));
  const double w = platenX * o.scale, h = platenY * o.scale;
  const double x = (a - w) / 2 + 420, y = b - h + 126;
  o.picture = {x, y, w, h};
  o.labelMinX = {x - l.minX.width / 2, y + h + 10};
  o.labelMaxX = {x + w - l.maxX.width / 2, y + h + 10};
  // The minimum label sits at the upper edge because Y values grow downwards while window
  // coordinates grow upwards.
  o.labelMinY = {x - l.minY.width - 10, y + h - l.minY.height / 2};
  o.labelMaxY = {x - l.maxY.width - 10, y - l.maxY.height / 2};
  o.labelZoomMin = {x - l.zoomMin.width, y - 36};
  o.labelZoomMax = {x + w, y - 36};
  o.slider = {x, y - 36, w, 26};
  return o;
}

ButtonRow layoutButtons(Point top, const ButtonSizes& b) {
  ButtonRow o;
  double right = top.x - kButtonRight;
  o.cancel = {right - b.cancel.width, kButtonBottom};
  right = o.cancel.x - kButtonGap;
  o.send = {right - b.send.width, kButtonBottom};
  // A hidden send button still gets an origin, but file then takes the same right edge.
  if (!b.sendHidden) right = o.send.x - kButtonGap;
  o.file = {right - b.file.width, kButtonBottom};
  return o;
}

Size minimumWindowSize(double fixedRight, const ButtonSizes& b) {
  // The send width counts even when that button is hidden, so the minimum does not depend on
  // sendHidden.
  const double row = b.file.width + b.send.width + b.cancel.width + 2 * kButtonGap;
  return {std::max(kMinimumWindow.width, fixedRight + kButtonGap + row + kButtonRight), kMinimumWindow.height};
}

Size openingWindowSize(Rect available, Size frame, Size minimum) {
  return {std::max(minimum.width, std::min(kDefaultWindow.width, available.width - frame.width)),
          std::max(minimum.height, std::min(kDefaultWindow.height, available.height - frame.height))};
}

ScaleState layoutScale(const ScaleInput& in) {
  const Rect& s = in.scroll;
  const Point& c = in.contentOrigin;
  const Rect& v = in.visible;
  const Size& f = in.imageFrame;
  const LabelSizes& l = in.labels;
  ScaleState o;
  // Without a platen height the rate stays 0 and the range texts stay empty, which avoids dividing
  // by zero; the positions are still computed.
  o.rate = in.platenY > 0 ? in.pictureHeight / in.platenY : 0;
  // Scrolling moves the centre the opposite way, hence the subtraction of the visible origin.
  const double cx = c.x + s.x - v.x + f.width / 2, cy = c.y + s.y - v.y + f.height / 2;
  o.center = {cx, cy};
  if (o.rate > 0) {
    // With rate 50, an 800-wide image fully visible and zero origins, left is (0 - 400) / 50 = -8,
    // giving "-8.0" and "8.0".
    const double left = (v.x + c.x - f.width / 2) / o.rate;
    const double bottom = (v.y + c.y - f.height / 2) / o.rate;
    o.minX = inches(left);
    o.maxX = inches(left + v.width / o.rate);
    o.maxY = inches(-bottom);  // the Y axis counts downwards from the centre
    o.minY = inches(-(bottom + v.height / o.rate));
  }
  o.zeroX = {cx - l.zeroX.width / 2, s.y + s.height + 10};
  // The zero label goes once the centre is scrolled or zoomed out of the frame.
  o.zeroXHidden = cx < s.x || cx > s.x + s.width;
  // A range label hides only while the zero label covers it, and shows again once it does not.
  o.minXHidden = cx >= s.x && s.x + l.minX.width / 2 > cx;
  o.maxXHidden = s.x + s.width >= cx && cx > s.x + s.width - l.maxX.width / 2;
  o.zeroY = {s.x - l.zeroY.width - 10, cy - l.zeroY.height / 2};
  o.zeroYHidden = cy < s.y || cy > s.y + s.height;
  o.maxYHidden = cy >= s.y && s.y + l.maxY.height / 2 > cy;
  o.minYHidden = s.y + s.height >= cy && cy > s.y + s.height - l.minY.height / 2;
  o.topStrip = {s.x - 2, s.y + s.height, s.width + 4, 10};
  o.leftStrip = {s.x - 10, s.y - 2, 10, s.height + 4};
  return o;
}

// A 400 x 300 panel gets a 360 x 202 table, with 56 left below it for the button and 42 above.
DetailPanelLayout layoutDetailPanel(Size panel) { return {{20, 56, panel.width - 40, panel.height - 98}, {14, 12}}; }

}  // namespace vrn7::viewer
