// The cache folder on the program's event loop: the document controller's launch scan, its watch
// descriptor under a socket notifier, a window for each job that arrives and the viewer brought to
// the front. Alerts for jobs that cannot be read go through the viewer's alert service.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "document_controller.h"

class QSocketNotifier;

namespace vrn7::viewerqt {

class DocumentWindow;
class Viewer;

class CacheFeed : public QObject {
 public:
  explicit CacheFeed(Viewer& viewer, QObject* parent = nullptr);
  ~CacheFeed() override;

  // The cache folder (made first when missing): the watch, then every complete job in it.
  void start();
  // The same on folder, for tests.
  void start(const std::string& folder);
  void stop();
  bool watching() const { return controller_.watchFd() >= 0; }

  // The window the program's alerts sit on, brought forward for a job that could not be read.
  void setAlertWindow(QWidget* window) { alertWindow_ = window; }
  // Each window opened from the cache folder, once shown and raised.
  std::function<void(DocumentWindow*)> onWindow;

 private:
  void listen();
  void handleEvents();
  void raise();

  Viewer& viewer_;
  viewer::DocumentController controller_;
  QSocketNotifier* notifier_ = nullptr;
  QPointer<DocumentWindow> arrived_;
  QPointer<QWidget> alertWindow_;
};

// Brings a window of the viewer to the front and gives it the focus.
void bringToFront(QWidget* window);

}  // namespace vrn7::viewerqt
