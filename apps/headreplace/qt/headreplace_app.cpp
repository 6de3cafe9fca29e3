#include "headreplace_app.h"

#include <QCoreApplication>
#include <cstring>

#include <unistd.h>

#include "headreplace_pages.h"
#include "printer_ops.h"
#include "qt_services.h"
#include "string_table.h"

namespace vrn7::headreplaceqt {

wizardqt::WizardAppConfig headReplaceConfig() {
  wizardqt::WizardAppConfig config;
  config.app = wizard::AppKind::HeadReplace;
  config.title = QStringLiteral("VRN7HeadReplace");
  config.pageSets = [](const ui::Services& s) {
    return std::make_unique<headreplace::HeadReplaceFactory>(headreplace::readVideoAddresses(s.resources),
                                                             ui::preferredLanguage());
  };
  config.checks = [](const ui::Services& s) {
    return std::make_unique<wizard::PrinterOps>(wizard::SheetState::shared(), s);
  };
  return config;
}

bool walkHeadReplace(wizardqt::WizardHost& host, wizardqt::DemoShots& shots) {
  for (int n = 1; n <= kScreenshotPages; ++n) {
    if (!shots.savePage(host, n)) return false;
    if (n < kScreenshotPages) host.delegate().pushNext();
  }
  return true;
}

void prepareScreenshotRun(int argc, char** argv) {
  bool screenshots = false;
  for (int i = 1; i < argc; ++i) screenshots = screenshots || std::strcmp(argv[i], "--screenshots") == 0;
  if (!screenshots) return;
  // Pictures without a window on screen or a GPU; the web engine cannot sandbox itself under root.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  // Only the paths on standard output: not the web engine's report of its set-up.
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.webenginecontext=false");
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}  // namespace vrn7::headreplaceqt
