// The window's content view: ruler ticks along the top and left of the picture frame, one per
// inch of the platen, and the drop target for job files.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "geometry.h"

class MyWindowView : public QWidget {
  Q_OBJECT

 public:
  explicit MyWindowView(QWidget* parent = nullptr);

  void setPlatenSize(vrn7::viewer::Size platen) { platen_ = platen; }
  void setImageCenter(vrn7::viewer::Point c) { center_ = c; }
  void setimageRate(double rate) { rate_ = rate; }
  void setImageRect(vrn7::viewer::Rect r);
  vrn7::viewer::Rect imageRect() const { return rect_; }

  // Gets the dropped file names, in order.
  std::function<void(const std::vector<std::string>&)> onDrop;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  vrn7::viewer::Size platen_;
  vrn7::viewer::Rect rect_;
  double rate_ = 0;
  vrn7::viewer::Point center_;
};
