#include "cache_feed.h"

#include <QApplication>
#include <QSocketNotifier>

#include "document_window.h"
#include "viewer_app.h"

namespace vrn7::viewerqt {

void bringToFront(QWidget* window) {
  window->show();
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->raise();
  window->activateWindow();
  // A window manager that refuses to hand the focus over still marks the window as wanting it.
  if (!window->isActiveWindow()) QApplication::alert(window);
}

CacheFeed::CacheFeed(Viewer& viewer, QObject* parent)
    : QObject(parent),
      viewer_(viewer),
      controller_({viewer.context().strings, viewer.context().alerts, viewer.context().background,
                   viewer.context().main,
                   [this](std::unique_ptr<viewer::Document> doc) { arrived_ = viewer_.adopt(std::move(doc)); },
                   [this] { raise(); }}) {}

CacheFeed::~CacheFeed() { stop(); }

void CacheFeed::start() {
  controller_.launch();
  listen();
}

void CacheFeed::start(const std::string& folder) {
  controller_.launch(folder);
  listen();
}

void CacheFeed::stop() {
  delete notifier_;
  notifier_ = nullptr;
  controller_.stop();
}

void CacheFeed::listen() {
  if (notifier_ || controller_.watchFd() < 0) return;
  notifier_ = new QSocketNotifier(controller_.watchFd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { handleEvents(); });
}

void CacheFeed::handleEvents() {
  // Off while the batch is handled: what a window or an alert does meanwhile in a nested event
  // loop must not handle the next batch inside this one.
  notifier_->setEnabled(false);
  controller_.handleEvents();
  if (notifier_) notifier_->setEnabled(true);
}

void CacheFeed::raise() {
  // The job's own window; after a job that could not be read, the window its alert sits on.
  const QPointer<DocumentWindow> fresh = arrived_;
  arrived_ = nullptr;
  QWidget* w = fresh.data();
  if (!w) w = alertWindow_.data();
  if (!w && !viewer_.windows().empty()) w = viewer_.windows().back();
  if (!w) return;
  bringToFront(w);
  if (fresh && onWindow) onWindow(fresh);
}

}  // namespace vrn7::viewerqt
