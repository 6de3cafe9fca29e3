// VRN7FileViewer [--screenshots DIR] FILE...: a window for each job file given. With
// --screenshots, each window is written as DIR/<job>.png once drawn, its path printed, and the
// program ends (for scripts and the demo; runs offscreen).
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "document_window.h"
#include "printer_panel.h"
#include "qt_services.h"
#include "viewer_app.h"

using namespace vrn7;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  QString shots;
  if (args.size() >= 2 && args.front() == QLatin1String("--screenshots")) {
    shots = args[1];
    args = args.mid(2);
  }
  auto bundle = ui::Bundle::ofRunningProgram();
  if (!bundle) {
    std::fprintf(stderr, "VRN7FileViewer: cannot find the application folder\n");
    return 1;
  }
  uiqt::QtServices qt(*bundle);
  const ui::Services& s = qt.services();
  viewer::ThreadExecutor background;
  viewer::CupsJobSubmitter submitter;
  ui::ZdPrinter printers(s.printSystem, s.resources);
  viewerqt::PrinterSender sender(s.strings, {s.strings, s.alerts, s.mainQueue, printers, submitter});
  viewerqt::Viewer viewer({s.strings, s.alerts, s.files, s.mainQueue, background, sender});

  int failed = 0;
  for (const QString& a : args) {
    if (!viewer.open(a.toStdString(), true)) {
      std::fprintf(stderr, "VRN7FileViewer: %s: the job file could not be read\n", qPrintable(a));
      ++failed;
    }
  }
  if (!shots.isEmpty()) {
    QDir().mkpath(shots);
    for (viewerqt::DocumentWindow* w : viewer.windows()) {
      QCoreApplication::processEvents();
      const QString path = QDir(shots).filePath(QFileInfo(QString::fromStdString(w->document().file())).completeBaseName() + ".png");
      if (!w->grab().save(path)) {
        std::fprintf(stderr, "VRN7FileViewer: cannot write %s\n", qPrintable(path));
        ++failed;
        continue;
      }
      std::printf("%s\n", qPrintable(path));
    }
    return failed ? 1 : 0;
  }
  if (args.isEmpty()) viewer.openPanel();
  return app.exec();
}
