/*
 * Draws the layer's picture stretched over the whole widget and leaves the zoom and scroll
 * arithmetic to the model. Each change first tells the model what is visible now, since the user
 * may have scrolled, and apply() then puts the resulting size and scroll into effect. The model
 * counts y upwards and Qt downwards, so visibleRect() flips on the way in, apply() and the
 * painting on the way out.
 */
#include "my_image_view.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "y_flip.h"

using vrn7::viewer::Point;
using vrn7::viewer::Rect;
using vrn7::viewer::Size;

MyImageView::MyImageView(QWidget* parent) : QWidget(parent) {}

QScrollArea* MyImageView::scrollArea() const {
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (auto* s = qobject_cast<QScrollArea*>(p)) return s;
  return nullptr;
}

Rect MyImageView::visibleRect() const {
  QRect v = visibleRegion().boundingRect();
  if (QScrollArea* s = scrollArea()) {
    // The view may be hidden or not yet exposed: take the viewport's window onto it.
    const QWidget* vp = s->viewport();
    v = QRect(-pos(), vp->size()).intersected(rect());
  }
  return {double(v.x()), double(height() - v.y() - v.height()), double(v.width()), double(v.height())};
}

void MyImageView::setImage(const vrn7::viewer::Picture& picture, QSizeF size) {
  if (picture.empty()) {
    image_ = QImage();
  } else {
    // QImage only wraps the picture's buffer, so copy() makes it independent of the caller's; the
    // rows are packed, hence the explicit stride.
    image_ = QImage(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888).copy();
  }
  model_.setVisible(visibleRect());
  model_.setImage({size.width(), size.height()});
  apply({model_.visible().x, model_.visible().y});
}

void MyImageView::setImageSize(QSizeF size) {
  model_.setVisible(visibleRect());
  model_.setImageSize({size.width(), size.height()});
  apply({model_.visible().x, model_.visible().y});
}

void MyImageView::setMagnification(double m) {
  model_.setVisible(visibleRect());
  apply(model_.setMagnification(m));
}

void MyImageView::apply(Point scroll) {
  if (!model_.hasImage()) return;
  const Size f = model_.frameSize();
  // Resized before scrolling, as the bars clamp values to a range taken from the view's size.
  resize(qRound(f.width), qRound(f.height));
  if (QScrollArea* s = scrollArea()) {
    const double visibleHeight = std::min<double>(s->viewport()->height(), f.height);
    s->horizontalScrollBar()->setValue(qRound(scroll.x));
    // With a frame 1000 high and 400 visible, a scroll y of 0 is the bottom, so the bar gets 600.
    s->verticalScrollBar()->setValue(qRound(f.height - scroll.y - visibleHeight));
  }
  update();
}

void MyImageView::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter p(this);
  p.drawImage(rect(), image_);
  const double h = height();
  p.fillRect(vrn7::viewerqt::toQt(model_.crossHorizontal(), h), Qt::lightGray);
  p.fillRect(vrn7::viewerqt::toQt(model_.crossVertical(), h), Qt::lightGray);
}
