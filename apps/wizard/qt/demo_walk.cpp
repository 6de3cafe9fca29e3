#include "demo_walk.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <cstdio>

#include "printer_ops.h"
#include <QEventLoop>

namespace vrn7::wizardqt {
namespace {

// What is queued (button masks, layouts, repaints) done before a page is looked at.
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

std::optional<DemoOptions> takeDemoOptions(QStringList& args, QString& error) {
  DemoOptions o;
  QStringList rest;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--demo")) {
      o.demo = true;
    } else if (args[i] == QLatin1String("--screenshots")) {
      if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
        error = QStringLiteral("--screenshots needs a folder");
        return std::nullopt;
      }
      o.screenshots = args[++i];
    } else {
      rest << args[i];
    }
  }
  args = rest;
  return o;
}

bool DemoShots::save(QWidget* widget, const QString& name) {
  settle();
  const QString path = QDir(folder_).filePath(name + QStringLiteral(".png"));
  if (!widget || !widget->grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  saved_ << path;
  std::printf("%s\n", qPrintable(path));
  std::fflush(stdout);
  return true;
}

bool clickWhenEnabled(QAbstractButton* button) {
  if (!button) return false;
  QDeadlineTimer deadline(1000);
  while (!(button->isEnabled() && button->isVisible()) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!button->isEnabled() || !button->isVisible()) return false;
  button->click();
  settle();
  return true;
}

int runWizardApp(int argc, char** argv, WizardAppConfig config, const DemoWalk& walk) {
  QApplication qapp(argc, argv);
  const QString program = config.title;
  QStringList args = QCoreApplication::arguments().mid(1);
  QString error;
  const auto options = takeDemoOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(error));
    return 2;
  }
  if (!args.isEmpty()) {
    std::fprintf(stderr, "%s: unknown argument %s (usage: %s [--demo] [--screenshots DIR])\n", qPrintable(program),
                 qPrintable(args.front()), qPrintable(program));
    return 2;
  }
  if (!options->screenshots.isEmpty() && !QDir().mkpath(options->screenshots)) {
    std::fprintf(stderr, "%s: cannot make the folder %s\n", qPrintable(program), qPrintable(options->screenshots));
    return 1;
  }
  auto bundle = ui::Bundle::ofRunningProgram();
  if (!bundle) {
    std::fprintf(stderr, "%s: cannot find the program's own folder\n", qPrintable(program));
    return 1;
  }
  if (options->demo) wizard::SheetState::shared().demoMode = true;
  int rc = 0;
  {
    WizardHost host(std::move(config), std::move(*bundle));
    host.launch();
    if (options->screenshots.isEmpty()) {
      rc = qapp.exec();
    } else {
      DemoShots shots(options->screenshots);
      if (!walk(host, shots)) {
        std::fprintf(stderr, "%s: the demo walk stopped after %lld pages\n", qPrintable(program),
                     static_cast<long long>(shots.saved().size()));
        rc = 1;
      }
    }
    host.delegate().applicationWillTerminate();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return rc;
}

}  // namespace vrn7::wizardqt
