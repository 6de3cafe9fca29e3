// The viewer's windows: one per job, opened from the command line, the open panel or a drop,
// over injected services.
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "render_queue.h"
#include "services.h"

namespace vrn7::viewer {
class Document;
}

namespace vrn7::viewerqt {

class DocumentWindow;

// The send button of a window (the program's is PrinterSender, printer_panel.h).
class JobSender {
 public:
  virtual ~JobSender() = default;
  virtual void send(DocumentWindow& window) = 0;
};

struct ViewerContext {
  const ui::Strings& strings;
  ui::Alerts& alerts;
  ui::FileChooser& files;
  ui::MainQueue& main;
  viewer::Executor& background;
  JobSender& sender;
};

class Viewer {
 public:
  explicit Viewer(ViewerContext context) : c_(context) {}
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // A window for the job (shown), or null after an alert when it cannot be read or is refused (not
  // a regular file, too large; a cache-folder job of another user). titled: a file of the user's;
  // otherwise a cache-folder job, deleted when its window closes.
  DocumentWindow* open(const std::string& path, bool titled);
  // A window for a document whose read succeeded (a cache-folder job from the document
  // controller), shown; null after the same alert when the window cannot be set up.
  DocumentWindow* adopt(std::unique_ptr<viewer::Document> document);
  // The open panel; a cancelled panel does nothing.
  void openPanel();
  // The windows still open, in the order opened.
  std::vector<DocumentWindow*> windows() const;
  const ViewerContext& context() const { return c_; }

 private:
  // The read-failure alert; detail: the path, and why it was refused.
  void readFailed(const std::string& detail);

  ViewerContext c_;
  std::vector<QPointer<DocumentWindow>> windows_;
};

}  // namespace vrn7::viewerqt
