// VRN7PrintSettings: the print settings panes of a VRN-7 queue as a program of their own.
//   VRN7PrintSettings [--system] [QUEUE]
// --system (root only) saves the settings as every user's defaults.
#include <unistd.h>

#include <QApplication>
#include <QUrl>
#include <cstdio>
#include <cstring>

#include "command_line.h"
#include "printer_list.h"
#include "qt_services.h"
#include "settings_plist.h"
#include "settings_window.h"

// Checks the command line, the privilege and the application folder in turn, and only then builds
// the services and the window. A usage error exits with 2, a missing privilege or folder with 1;
// otherwise the event loop's result is returned.
int main(int argc, char** argv) {
  // Qt removes the arguments it knows from argc and argv here, so the parser below sees only the
  // program's own.
  QApplication app(argc, argv);
  bool system = false;
  std::string wanted;
  // After Qt has taken its own options.
  const vrn7::cli::CommandLine commandLine{{{"--system", false, [&](const char*) { return system = true; }}},
                                           [&](const char* arg) {
                                             wanted = arg;
                                             return arg[0] != '-';  // "-" is no queue
                                           }};
  if (!vrn7::cli::parseCommandLine(commandLine, argc, argv).done()) {
    std::fprintf(stderr, "usage: VRN7PrintSettings [--system] [QUEUE]\n");
    return 2;
  }
  if (system && ::geteuid() != 0) {
    std::fprintf(stderr, "VRN7PrintSettings: --system needs root\n");
    return 1;
  }
  auto bundle = vrn7::ui::Bundle::ofRunningProgram();
  if (!bundle) {
    std::fprintf(stderr, "VRN7PrintSettings: cannot find the application folder\n");
    return 1;
  }
  // Declared before the window, and so destroyed after it, because the window is built from these
  // services.
  vrn7::uiqt::QtServices qt(*bundle);
  const vrn7::ui::Services& s = qt.services();
  std::string help;
  // Without the help page, help stays empty and the program still starts.
  if (auto page = qt.bundle().resource("PrintSettingsHelp.html")) {
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(page->string()));
    url.setFragment(QStringLiteral("QlHelpAnchor"));
    // Full encoding keeps the text a valid URL when the folder name has a space, which becomes
    // %20.
    help = url.toString(QUrl::FullyEncoded).toStdString();
  }
  std::vector<std::string> queues = vrn7::pde::settingsQueues(vrn7::printapi::CupsPrinterSource());
  vrn7::pdeqt::SettingsWindow window({s.strings, s.alerts, s.files, s.urls, help, system, GetCustomMode()}, queues);
  qt.setWindow(&window);
  // A queue that cannot be opened is only reported; the window still appears.
  if (!wanted.empty() && !window.openQueue(wanted))
    std::fprintf(stderr, "VRN7PrintSettings: cannot open queue %s\n", wanted.c_str());
  window.resize(560, 520);
  window.show();
  return app.exec();
}
