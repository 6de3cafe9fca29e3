// A link text field: blue, underlined text that runs a block when clicked.
#pragma once

#include <QLabel>
#include <functional>

namespace vrn7::uiqt {

class UrlTextField : public QLabel {
  Q_OBJECT
 public:
  explicit UrlTextField(QWidget* parent = nullptr);

  // Shows the text in blue with one underline over its whole length and fits the field to it.
  void setUrlString(const QString& text);
  void setClickEvent(std::function<void(QMouseEvent*)> click) { click_ = std::move(click); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::function<void(QMouseEvent*)> click_;
};

}  // namespace vrn7::uiqt
