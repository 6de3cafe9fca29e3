#include "video_web_view.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QVBoxLayout>
#include <cstdlib>

#include <unistd.h>

#include "video_engine.h"

namespace vrn7::headreplaceqt {
namespace {

// The engine's helper program: without it the engine ends the program when it starts.
bool helperPresent() {
  QString path = qEnvironmentVariable("QTWEBENGINE_PROCESS_PATH");
  if (path.isEmpty())
    path = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
  const QFileInfo helper(path);
  return helper.isFile() && helper.isExecutable();
}

}  // namespace

VideoWebView::VideoWebView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void VideoWebView::load(const std::string& url) {
  if (usable_ && !view_ && !makeView()) usable_ = false;
  if (!usable_) {
    // The page shows it again each time it is entered.
    hide();
    return;
  }
  view_->load(QUrl(QString::fromStdString(url)));
}

bool VideoWebView::makeView() {
  const bool root = getuid() == 0 || geteuid() == 0;
  if (!headreplace::videoEngineMayStart(root, [](const char* name) { return std::getenv(name); }) || !helperPresent())
    return false;
  view_ = new QWebEngineView(this);
  layout()->addWidget(view_);
  connect(view_, &QWebEngineView::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (status != QWebEnginePage::NormalTerminationStatus) giveUp();
          });
  return true;
}

void VideoWebView::giveUp() {
  usable_ = false;
  // The page stays as when the video cannot load: its text and link, nothing where the video was.
  hide();
}

}  // namespace vrn7::headreplaceqt
