// VRN7HeadReplace [--demo] [--screenshots DIR]: the head replacement and the adjustments after it.
#include <QCoreApplication>

#include "demo_walk.h"
#include "headreplace_app.h"

using namespace vrn7;

int main(int argc, char** argv) {
  // The web view shares the window's graphics context.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  headreplaceqt::prepareScreenshotRun(argc, argv);
  return wizardqt::runDemoWizardApp(argc, argv, headreplaceqt::headReplaceConfig(), headreplaceqt::walkHeadReplace);
}
