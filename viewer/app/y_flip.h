// The models work in the window's y-up coordinates; Qt places widgets y-down. Every frame crosses
// between the two here, against the height of the widget that holds it.
#pragma once

#include <QRect>
#include <QWidget>

#include "geometry.h"

namespace vrn7::viewerqt {

// Edges are rounded, not origin and size apart, so frames that meet in the model meet on screen.
inline QRect toQt(const viewer::Rect& r, double height) {
  const double top = height - r.y - r.height;
  return QRect(QPoint(qRound(r.x), qRound(top)), QPoint(qRound(r.x + r.width) - 1, qRound(top + r.height) - 1));
}
// A widget keeps its own size; only its origin comes from the model.
inline void placeAt(QWidget* w, viewer::Point origin, double height) {
  w->move(qRound(origin.x), qRound(height - origin.y - w->height()));
}
inline viewer::Size sizeOf(const QWidget* w) { return {double(w->width()), double(w->height())}; }

}  // namespace vrn7::viewerqt
