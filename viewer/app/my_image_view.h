// The picture of the chosen layer inside the window's scroll view, at a magnification, with a
// cross through the platen centre. The zoom arithmetic is the model's (ImageViewModel).
#pragma once

#include <QImage>
#include <QWidget>

#include "svp_file_wrap.h"
#include "views.h"

class QScrollArea;

class MyImageView : public QWidget {
  Q_OBJECT

 public:
  explicit MyImageView(QWidget* parent = nullptr);

  // A new picture shown at `size` times the magnification.
  void setImage(const vrn7::viewer::Picture& picture, QSizeF size);
  void setImageSize(QSizeF size);
  void setMagnification(double m);
  double magnification() const { return model_.magnification(); }
  const QImage& image() const { return image_; }
  // The visible part of the view, y-up in its own coordinates.
  vrn7::viewer::Rect visibleRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QScrollArea* scrollArea() const;
  void apply(vrn7::viewer::Point scroll);

  vrn7::viewer::ImageViewModel model_;
  QImage image_;
};
