/*
 * Turns job files into shown windows and keeps track of them. A path from the open panel or a
 * caller goes through open(), which reads the document, and then adopt(), which builds the window
 * around it. A failure at either step ends in the same alert and a null result.
 */
#include "viewer_app.h"

#include "cache_folder.h"
#include "document_window.h"

namespace vrn7::viewerqt {

DocumentWindow* Viewer::open(const std::string& path, bool titled) {
  auto doc = std::make_unique<viewer::Document>(c_.strings, c_.background, c_.main);
  if (!doc->readFromFile(path, titled)) {
    readFailed(doc->readFailedDetail());
    return nullptr;
  }
  return adopt(std::move(doc));
}

DocumentWindow* Viewer::adopt(std::unique_ptr<viewer::Document> document) {
  // Copied first, because the document is moved into the window and the alert may still need its
  // path.
  const std::string path = document->file();
  auto* w = new DocumentWindow(*this, std::move(document));
  if (!w->setUp()) {
    w->document().windowWillClose();
    delete w;
    readFailed(path);
    return nullptr;
  }
  windows_.emplace_back(w);
  w->show();
  return w;
}

void Viewer::readFailed(const std::string& detail) {
  ui::Alert a;
  a.message = c_.strings.text("IDS_ERR_READ");
  a.informative = detail;
  c_.alerts.show(a);
}

void Viewer::openPanel() {
  ui::FileRequest r;
  r.title = c_.strings.text("IDS_OPEN_TITLE");
  r.extensions = {std::string(printapi::kJobFileType)};
  r.onlyExtensions = true;
  c_.files.chooseOpen(r, [this, extensions = r.extensions](std::optional<std::string> path) {
    // The panel refuses other names; one that comes through anyway opens nothing.
    if (path && ui::hasOneOfExtensions(*path, extensions)) open(*path, true);
  });
}

std::vector<DocumentWindow*> Viewer::windows() const {
  std::vector<DocumentWindow*> out;
  // An entry turns null once its window is destroyed, so those are skipped.
  for (const auto& w : windows_)
    if (w) out.push_back(w);
  return out;
}

}  // namespace vrn7::viewerqt
