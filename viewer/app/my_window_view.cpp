/*
 * Paints the ruler ticks afresh from the stored platen size, rate, centre and picture frame, and
 * takes dropped files. Only setImageRect() asks for a repaint, so the other values need to be set
 * before it. Drags are judged by dragOperation() on the local file names, and a drop passes those
 * names to onDrop.
 */
#include "my_window_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "views.h"
#include "y_flip.h"

namespace {

std::vector<std::string> fileNames(const QMimeData* data) {
  std::vector<std::string> names;
  if (!data) return names;
  // Remote URLs are left out, so a mixed drag is judged by its local files alone.
  for (const QUrl& u : data->urls())
    if (u.isLocalFile()) names.push_back(u.toLocalFile().toStdString());
  return names;
}

// Only file lists are offered to the drag rule; other payloads are refused outright.
bool accepts(const QMimeData* data) {
  return data && data->hasUrls() && vrn7::viewer::dragOperation(fileNames(data)) == vrn7::viewer::kDragCopy;
}

}  // namespace

MyWindowView::MyWindowView(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }

void MyWindowView::setImageRect(vrn7::viewer::Rect r) {
  rect_ = r;
  update();
}

void MyWindowView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const double h = height();
  for (const auto& t : vrn7::viewer::topTicks(platen_.width, rate_, center_, rect_))
    p.fillRect(vrn7::viewerqt::toQt(t.rect, h), Qt::gray);
  for (const auto& t : vrn7::viewer::leftTicks(platen_.height, rate_, center_, rect_))
    p.fillRect(vrn7::viewerqt::toQt(t.rect, h), Qt::gray);
}

// Qt sends move events only after an accepted enter, so both apply the same rule.
void MyWindowView::dragEnterEvent(QDragEnterEvent* e) { dragMoveEvent(e); }

void MyWindowView::dragMoveEvent(QDragMoveEvent* e) {
  if (accepts(e->mimeData())) {
    e->setDropAction(Qt::CopyAction);
    e->accept();
  } else {
    e->ignore();
  }
}

void MyWindowView::dropEvent(QDropEvent* e) {
  const auto names = fileNames(e->mimeData());
  e->setDropAction(Qt::CopyAction);
  e->accept();
  if (onDrop) onDrop(names);
}
