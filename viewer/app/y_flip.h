// The models work in the window's y-up coordinates; Qt places widgets y-down. Every frame crosses
// between the two here, against the height of the widget that holds it.
#pragma once

#include <QRect>
#include <QWidget>

#include "geometry.h"

namespace vrn7::viewerqt {

inline QRect ToQt(const viewer::Rect& r, double height) {
  return QRectF(r.x, height - r.y - r.height, r.width, r.height).toRect();
}
// A widget keeps its own size; only its origin comes from the model.
inline void PlaceAt(QWidget* w, viewer::Point origin, double height) {
  w->move(qRound(origin.x), qRound(height - origin.y - w->height()));
}
inline viewer::Size SizeOf(const QWidget* w) { return {double(w->width()), double(w->height())}; }

}  // namespace vrn7::viewerqt
