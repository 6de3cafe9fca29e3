// VRN7HeadReplace: the head replacement and the adjustments after it.
#include <QApplication>
#include <cstdio>

#include <unistd.h>

#include "headreplace_app.h"
#include "printer_ops.h"

using namespace vrn7;

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QString error;
  const auto line = headreplaceqt::parseCommandLine(arguments, &error);
  if (!line) {
    std::fprintf(stderr, "VRN7HeadReplace: %s\nusage: VRN7HeadReplace [--demo] [--screenshots DIR]\n",
                 qPrintable(error));
    return 2;
  }
  // The web view shares the window's graphics context.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (!line->screenshots.isEmpty()) {
    // Pictures without a window on screen or a GPU; the web engine cannot sandbox itself under root.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    // Only the paths on standard output: not the web engine's report of its set-up.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.webenginecontext=false");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
      qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  wizard::SheetState::shared().demoMode = line->demo;

  std::function<int(wizardqt::WizardHost&)> walk;
  if (!line->screenshots.isEmpty()) {
    const QString folder = line->screenshots;
    walk = [folder](wizardqt::WizardHost& host) {
      QString why;
      const auto written = headreplaceqt::walkForScreenshots(host, folder, &why);
      if (written) {
        for (const QString& path : *written) std::printf("%s\n", qPrintable(path));
        std::fflush(stdout);
      } else {
        std::fprintf(stderr, "VRN7HeadReplace: %s\n", qPrintable(why));
      }
      return written ? 0 : 1;
    };
  }
  return wizardqt::runWizardApp(argc, argv, headreplaceqt::headReplaceConfig(), walk);
}
