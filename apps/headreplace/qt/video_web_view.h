// The video guide's web view: the page set drives it through ui::WebView. The web engine's own
// view is made on the first load only, so with no video address nothing of the engine starts;
// when the engine cannot start (see video_engine.h) or its page process dies, the view hides
// and the page goes on without the video.
#pragma once

#include <QPointer>
#include <QWebEngineView>
#include <QWidget>
#include <string>

#include "layout.h"

namespace vrn7::headreplaceqt {

class VideoWebView : public QWidget, public ui::WebView {
  Q_OBJECT
 public:
  explicit VideoWebView(QWidget* parent = nullptr);
  void load(const std::string& url) override;

  // The engine's view once a page was loaded; none before, or when the engine cannot start.
  QWebEngineView* engineView() const { return view_; }
  // False once the engine was found unable to start or its page process ended abnormally.
  bool usable() const { return usable_; }

 private:
  bool makeView();
  void giveUp();

  QPointer<QWebEngineView> view_;
  bool usable_ = true;
};

}  // namespace vrn7::headreplaceqt
