// The video guide's web view: a Qt WebEngine view that the page set drives through ui::WebView.
#pragma once

#include <QWebEngineView>
#include <string>

#include "layout.h"

namespace vrn7::headreplaceqt {

class VideoWebView : public QWebEngineView, public ui::WebView {
  Q_OBJECT
 public:
  explicit VideoWebView(QWidget* parent = nullptr) : QWebEngineView(parent) {}
  void load(const std::string& url) override { QWebEngineView::load(QUrl(QString::fromStdString(url))); }
};

}  // namespace vrn7::headreplaceqt
