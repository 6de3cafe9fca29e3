// Demo runs of the wizard applications for scripts: `<App> --demo --screenshots DIR` switches
// demo mode on (as the remote selection of "Virtual Printer" does), walks through its pages,
// writes one PNG per page into DIR, prints each path on its own line and ends the way a user
// does (Close or Finish): 0 when every page was reached and written and the program ended from
// that button. --demo alone runs the application in demo mode.
#pragma once

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "wizard_host.h"

namespace vrn7::wizardqt {

struct DemoOptions {
  bool demo = false;
  QString screenshots;  // empty: no walk, the application runs as usual
};

// --demo and --screenshots DIR of a command line; the other arguments (argv[0] first) go to
// rest. Nothing, with the reason, for --screenshots without a folder.
std::optional<DemoOptions> takeDemoOptions(int argc, char** argv, std::vector<char*>& rest, QString& error);

// Writes the pages of a walk into one folder.
class DemoShots {
 public:
  explicit DemoShots(QString folder) : folder_(std::move(folder)) {}
  // DIR/NAME.png, its path printed; false (with a line on stderr) when it cannot be written.
  bool save(QWidget* widget, const QString& name);
  // The host's window as DIR/NN-<PageSet>-<page>.png, NN the number given; false without a
  // page set on screen.
  bool savePage(WizardHost& host, int number);
  const QStringList& saved() const { return saved_; }

 private:
  QString folder_;
  QStringList saved_;
};

// The events of the window handled until the button is enabled (button masks arrive through
// the main queue), then the click; false when it stays disabled for a second.
bool clickWhenEnabled(QAbstractButton* button);

// The click of an enabled button inside the event loop, which must then end with 0 through the
// program's own terminate within a few seconds; false (with a line on stderr) otherwise.
bool endsThrough(QAbstractButton* button);

// What an application walks through; false when a page could not be reached or written.
using DemoWalk = std::function<bool(WizardHost& host, DemoShots& shots)>;

// runWizardApp() with the demo options: demo mode before launch, then the walk in place of the
// event loop when DIR is given. Qt's own options are left to Qt; a file name goes to the
// configuration's openFile when it has one; any other argument ends the program with 2.
int runDemoWizardApp(int argc, char** argv, WizardAppConfig config, const DemoWalk& walk);

}  // namespace vrn7::wizardqt
