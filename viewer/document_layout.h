// Where the document window puts its picture frame, rulers and range labels, in the window's y-up
// coordinates: fitted to the free area on every resize, the labels following zoom and scroll.
#ifndef VRN7_VIEWER_DOCUMENT_LAYOUT_H
#define VRN7_VIEWER_DOCUMENT_LAYOUT_H

#include <string>

#include "geometry.h"

namespace vrn7::viewer {

// Current frame sizes of the labels the layout moves (each keeps its own size).
struct LabelSizes {
  Size minX, maxX, minY, maxY, zoomMin, zoomMax, zeroX, zeroY;
};

struct WindowLayout {
  double scale = 0;  // points per inch at magnification 1
  Rect picture;      // the view's image rectangle, the scroll view's frame
  Point labelMinX, labelMaxX, labelMinY, labelMaxY, labelZoomMin, labelZoomMax;
  Rect slider;
};
// viewTop: right and top edge of the content view (origin plus size).
WindowLayout layoutWindow(Point viewTop, int platenX, int platenY, const LabelSizes& labels);

// Controls that keep their origins whatever the window size.
inline constexpr Point kLabelBackgroundOrigin{400, 23};
inline constexpr Point kColorBackgroundOrigin{541, 20};
inline constexpr Point kLabelLayerOrigin{400, 56};
inline constexpr Point kButtonLayerOrigin{539, 50};
inline constexpr Point kCheckWhiteOrigin{689, 54};

// The push buttons along the bottom edge, right to left: cancel, send (unless hidden), file.
struct ButtonSizes {
  Size file, send, cancel;
  bool sendHidden = false;
};
struct ButtonRow {
  Point file, send, cancel;
};
inline constexpr double kButtonRight = 35, kButtonBottom = 20, kButtonGap = 10;
ButtonRow layoutButtons(Point viewTop, const ButtonSizes& buttons);

// The smallest window in which the button row keeps clear of the fixed controls (fixedRight: the
// right edge of the rightmost one) and the summary and picture keep their room.
inline constexpr Size kMinimumWindow{900, 640};
Size minimumWindowSize(double fixedRight, const ButtonSizes& buttons);
// The size a new window opens at: the default, within the screen's available area less what the
// window's frame takes there, never below the minimum.
inline constexpr Size kDefaultWindow{1265, 958};
Size openingWindowSize(Rect available, Size frame, Size minimum);

struct ScaleInput {
  Rect scroll;          // the scroll view's frame
  Point contentOrigin;  // origin of its content view's frame
  Rect visible;         // the picture view's visible rectangle
  Size imageFrame;      // the picture view's frame size
  double pictureHeight = 0;
  int platenY = 0;
  LabelSizes labels;
};

struct ScaleState {
  Point center;  // platen centre in window coordinates
  double rate = 0;
  std::string minX, maxX, minY, maxY;  // visible range in inches from the centre
  Point zeroX, zeroY;
  bool zeroXHidden = false, minXHidden = false, maxXHidden = false;
  bool zeroYHidden = false, minYHidden = false, maxYHidden = false;
  Rect topStrip, leftStrip;  // redrawn: where the ruler ticks are
};
ScaleState layoutScale(const ScaleInput& in);

// The settings panel after a resize: its table's scroll view and its close button.
struct DetailPanelLayout {
  Rect table;
  Point closeButton;
};
DetailPanelLayout layoutDetailPanel(Size panel);

}  // namespace vrn7::viewer

#endif
