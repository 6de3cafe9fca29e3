/*
 * Styles a label as a link and hands mouse presses to the block set, ignoring them while none is
 * set.
 */
#include "url_text_field.h"

#include <QMouseEvent>

namespace vrn7::uiqt {

UrlTextField::UrlTextField(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  setTextFormat(Qt::PlainText);
}

void UrlTextField::setUrlString(const QString& text) {
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, Qt::blue);
  setPalette(p);
  setText(text);
  // Comes last because the size hint depends on both font and text.
  resize(sizeHint());
}

void UrlTextField::mousePressEvent(QMouseEvent* event) {
  if (click_) click_(event);
}

}  // namespace vrn7::uiqt
