// The receiving end of the file-output road: at launch every complete job file already in the
// cache folder becomes a document, then each job a writer completes (mode 0777) while the viewer
// runs. A job is a regular file named "*.svq7" (any case) of mode 0777 that belongs to the user or to
// the print system, checked on its open descriptor; anything else there is left alone. A job that
// cannot be loaded is reported and deleted so that it is not offered again.
// Windows and raising the viewer belong to the program: it gets each loaded document through
// open and is asked to come to the front through raise.
#ifndef VRN7_VIEWER_DOCUMENT_CONTROLLER_H
#define VRN7_VIEWER_DOCUMENT_CONTROLLER_H

#include <functional>
#include <memory>
#include <string>

#include "cache_watch.h"
#include "document.h"
#include "services.h"

namespace vrn7::viewer {

struct DocumentServices {
  const Strings& strings;
  ui::Alerts& alerts;
  Executor& background;
  ui::MainQueue& main;
  std::function<void(std::unique_ptr<Document>)> open;  // a loaded cache-folder job (untitled)
  std::function<void()> raise;
};

class DocumentController {
 public:
  explicit DocumentController(DocumentServices services) : s_(std::move(services)) {}
  DocumentController(const DocumentController&) = delete;
  DocumentController& operator=(const DocumentController&) = delete;

  // Starts the watch on folder, then opens every complete job file in it. Starting the watch
  // first loses no job completed during the scan; events queued for files the scan opened are
  // dropped so that no job opens twice. A missing folder opens nothing and reports nothing.
  void launch(const std::string& folder);
  // The same on the cache folder, made first when missing: inotify cannot watch a folder that
  // does not exist yet, and the writers make it only when they first write.
  void launch();
  // The program's event loop calls this when watchFd() is readable.
  void handleEvents();
  void stop() { watch_.stop(); }
  int watchFd() const { return watch_.fd(); }
  const CacheWatch& watch() const { return watch_; }

  // The one place where a cache-folder file becomes a document; true when it qualified (a complete
  // job of the user or the print system, loaded or alerted and removed).
  bool openFileOutput(const std::string& path);

 private:
  DocumentServices s_;
  CacheWatch watch_;
};

}  // namespace vrn7::viewer

#endif
