#include "headreplace_app.h"

#include <QCoreApplication>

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

std::optional<CommandLine> parseCommandLine(const QStringList& arguments, QString* error) {
  CommandLine line;
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a == QLatin1String("--demo")) {
      line.demo = true;
    } else if (a == QLatin1String("--screenshots") && i + 1 < arguments.size() && !arguments[i + 1].isEmpty()) {
      line.screenshots = arguments[++i];
      line.demo = true;
    } else {
      *error = a == QLatin1String("--screenshots") ? QStringLiteral("--screenshots needs a folder")
                                                   : QStringLiteral("unknown argument: ") + a;
      return std::nullopt;
    }
  }
  return line;
}

std::optional<QStringList> walkForScreenshots(wizardqt::WizardHost& host, const QString& folder, QString* error) {
  auto settle = [] {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  };
  QStringList written;
  for (int n = 0; n < kScreenshotPages; ++n) {
    settle();
    const wizard::NSWizardPages* pages = host.delegate().sheet() ? host.delegate().sheet()->pages() : nullptr;
    if (!pages) {
      *error = QStringLiteral("no page set is shown");
      return std::nullopt;
    }
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(n + 1, 2, 10, QLatin1Char('0'))
                             .arg(QString::fromStdString(pages->layoutName()))
                             .arg(pages->page());
    const QString path = uiqt::saveScreenshotIn(&host.window(), folder, name);
    if (path.isEmpty()) {
      *error = QStringLiteral("cannot write ") + folder + '/' + name + QStringLiteral(".png");
      return std::nullopt;
    }
    written << path;
    if (n + 1 < kScreenshotPages) host.delegate().pushNext();
  }
  return written;
}

}  // namespace vrn7::headreplaceqt
