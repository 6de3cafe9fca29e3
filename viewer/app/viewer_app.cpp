#include "viewer_app.h"

#include "document_window.h"

namespace vrn7::viewerqt {

DocumentWindow* Viewer::open(const std::string& path, bool titled) {
  auto doc = std::make_unique<viewer::Document>(c_.strings, c_.background, c_.main);
  bool ok = doc->readFromFile(path, titled);
  DocumentWindow* w = nullptr;
  if (ok) {
    w = new DocumentWindow(*this, std::move(doc));
    ok = w->setUp();
  }
  if (!ok) {
    if (w) {
      w->document().windowWillClose();
      delete w;
    }
    ui::Alert a;
    a.message = c_.strings.text("IDS_ERR_READ");
    a.informative = path;
    c_.alerts.show(a);
    return nullptr;
  }
  windows_.emplace_back(w);
  w->show();
  return w;
}

void Viewer::openPanel() {
  ui::FileRequest r;
  r.title = c_.strings.text("IDS_OPEN_TITLE");
  r.extensions = {"svq7"};
  c_.files.chooseOpen(r, [this](std::optional<std::string> path) {
    if (path) open(*path, true);
  });
}

std::vector<DocumentWindow*> Viewer::windows() const {
  std::vector<DocumentWindow*> out;
  for (const auto& w : windows_)
    if (w) out.push_back(w);
  return out;
}

}  // namespace vrn7::viewerqt
