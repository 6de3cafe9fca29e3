/*
 * Runs a wizard application under script control. runDemoWizardApp takes its own options off the
 * command line, hands the rest to runWizardApp and supplies the function that runs in place of the
 * plain event loop. A walk then drives the real window: clickWhenEnabled moves between pages,
 * DemoShots saves them, and endsThrough starts an event loop for the last click. The steps before
 * that last one rely on settle and waitEnabled to handle events, as no loop is running yet.
 */
#include "demo_walk.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "command_line.h"
#include "printer_ops.h"
#include "qt_services.h"

namespace vrn7::wizardqt {
namespace {

// What is queued (button masks, layouts, repaints) done before a page is looked at.
void settle() {
  // Handling one event may queue another, such as a repaint after a layout change, so several
  // rounds are made.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

std::optional<DemoOptions> takeDemoOptions(int argc, char** argv, std::vector<char*>& rest, QString& error) {
  DemoOptions o;
  // The program name stays first in rest, as Qt expects of an argv; with argc 0 nothing is copied.
  rest.assign(argv, argv + (argc > 0 ? 1 : 0));
  // Qt's own options and a file's name stay in rest, in order.
  const cli::CommandLine commandLine{{{"--demo", false, [&](const char*) { return o.demo = true; }},
                                      {"--screenshots", true,
                                       [&](const char* v) {
                                         o.screenshots = QString::fromLocal8Bit(v);
                                         // Returning false for an empty folder name makes the
                                         // parser stop, which leads to the error below.
                                         return v[0] != '\0';
                                       }}},
                                     [&](const char* arg) {
                                       rest.push_back(const_cast<char*>(arg));
                                       return true;
                                     },
                                     nullptr,
                                     /*passUnknown=*/true};
  // Only --screenshots can stop the reading: last, or with an empty folder.
  if (!cli::parseCommandLine(commandLine, argc, argv).done()) {
    error = QStringLiteral("--screenshots needs a folder");
    return std::nullopt;
  }
  return o;
}

bool DemoShots::save(QWidget* widget, const QString& name) {
  settle();
  const QString path = uiqt::saveScreenshotIn(widget, folder_, name);
  if (path.isEmpty()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(QDir(folder_).filePath(name + QStringLiteral(".png"))));
    return false;
  }
  saved_ << path;
  std::printf("%s\n", qPrintable(path));
  std::fflush(stdout);
  return true;
}

bool DemoShots::savePage(WizardHost& host, int number) {
  const wizard::NSWizardSheet* sheet = host.delegate().sheet();
  const wizard::NSWizardPages* pages = sheet ? sheet->pages() : nullptr;
  if (!pages) {
    std::fprintf(stderr, "no page set is shown for page %d\n", number);
    return false;
  }
  // Number 3 with the layout VRatePages on page 1 gives 03-VRatePages-1; the two-digit number
  // keeps the files in walk order when sorted by name.
  return save(&host.window(), QStringLiteral("%1-%2-%3")
                                  .arg(number, 2, 10, QLatin1Char('0'))
                                  .arg(QString::fromStdString(pages->layoutName()))
                                  .arg(pages->page()));
}

namespace {

bool waitEnabled(QAbstractButton* button) {
  if (!button) return false;
  QDeadlineTimer deadline(1000);
  while (!(button->isEnabled() && button->isVisible()) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Tested again after the loop, because the button may have become ready in the last round of
  // events, just as the deadline passed.
  return button->isEnabled() && button->isVisible();
}

}  // namespace

bool clickWhenEnabled(QAbstractButton* button) {
  if (!waitEnabled(button)) return false;
  button->click();
  settle();
  return true;
}

bool endsThrough(QAbstractButton* button) {
  // Any nonzero value would do; it lets a forced exit be told from the program's own exit with 0.
  constexpr int kStillRunning = 3;
  if (!waitEnabled(button)) {
    std::fprintf(stderr, "the button %s cannot be pressed\n", button ? qPrintable(button->objectName()) : "(none)");
    return false;
  }
  // The click from inside the loop: the program's terminate ends the loop it runs in.
  QTimer::singleShot(0, button, &QAbstractButton::click);
  // A guard against a button that ends nothing: after five seconds the loop is left with
  // kStillRunning, so a script does not hang.
  QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(kStillRunning); });
  if (QCoreApplication::exec() == 0) return true;
  std::fprintf(stderr, "the program still runs after %s\n", qPrintable(button->objectName()));
  return false;
}

// Exit codes: 2 for a bad command line, 1 for a folder that cannot be made or a walk that stopped,
// 0 for a finished walk. Without a screenshot folder the event loop's own code is returned.
int runDemoWizardApp(int argc, char** argv, WizardAppConfig config, const DemoWalk& walk) {
  const QString program = config.title;
  std::vector<char*> rest;
  QString error;
  const auto options = takeDemoOptions(argc, argv, rest, error);
  if (!options) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(error));
    return 2;
  }
  if (!options->screenshots.isEmpty() && !QDir().mkpath(options->screenshots)) {
    std::fprintf(stderr, "%s: cannot make the folder %s\n", qPrintable(program), qPrintable(options->screenshots));
    return 1;
  }
  if (options->demo) wizard::SheetState::shared().demoMode = true;
  const int restCount = static_cast<int>(rest.size());
  // An argv ends with a null pointer that is not counted, so the count is taken before it is
  // added.
  rest.push_back(nullptr);
  // Copied because config is moved into the call below while the lambda still needs the function;
  // the title was copied above for the same reason.
  const auto openFile = config.openFile;
  return runWizardApp(restCount, rest.data(), std::move(config), [&](WizardHost& host) {
    // What Qt did not take as its own: one file for a program that opens one.
    QStringList unknown = QCoreApplication::arguments().mid(1);
    // Two file names, or a single argument starting with a dash, are not opened and end as an
    // unknown argument.
    if (openFile && unknown.size() == 1 && !unknown.front().startsWith('-')) {
      openFile(host, unknown.front());
      unknown.clear();
    }
    if (!unknown.isEmpty()) {
      std::fprintf(stderr, "%s: unknown argument %s (usage: %s [--demo] [--screenshots DIR]%s)\n", qPrintable(program),
                   qPrintable(unknown.front()), qPrintable(program), openFile ? " [FILE]" : "");
      return 2;
    }
    if (options->screenshots.isEmpty()) return QApplication::exec();
    DemoShots shots(options->screenshots);
    // The walk is expected to have ended the program through its last button, so no event loop
    // follows it.
    if (walk(host, shots)) return 0;
    std::fprintf(stderr, "%s: the demo walk stopped after %lld pages\n", qPrintable(program),
                 static_cast<long long>(shots.saved().size()));
    return 1;
  });
}

}  // namespace vrn7::wizardqt
