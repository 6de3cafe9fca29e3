// Demo runs of the wizard applications for scripts: `<App> --demo --screenshots DIR` switches
// demo mode on (as the remote selection of "Virtual Printer" does), walks through the first
// pages, writes one PNG per page into DIR, prints each path on its own line and ends, 0 when
// every page was reached and written. --demo alone runs the application in demo mode.
#pragma once

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "wizard_host.h"

namespace vrn7::wizardqt {

struct DemoOptions {
  bool demo = false;
  QString screenshots;  // empty: no walk, the application runs as usual
};

// Takes --demo and --screenshots DIR out of args; nothing, with the reason, for a bad one.
std::optional<DemoOptions> takeDemoOptions(QStringList& args, QString& error);

// Writes the pages of a walk into one folder.
class DemoShots {
 public:
  explicit DemoShots(QString folder) : folder_(std::move(folder)) {}
  // DIR/NAME.png, its path printed; false (with a line on stderr) when it cannot be written.
  bool save(QWidget* widget, const QString& name);
  const QStringList& saved() const { return saved_; }

 private:
  QString folder_;
  QStringList saved_;
};

// The events of the window handled until the button is enabled (button masks arrive through
// the main queue), then the click; false when it stays disabled for a second.
bool clickWhenEnabled(QAbstractButton* button);

// What an application walks through; false when a page could not be reached or written.
using DemoWalk = std::function<bool(WizardHost& host, DemoShots& shots)>;

// runWizardApp() that also takes the demo options: demo mode before launch, then the walk
// instead of the event loop when DIR is given.
int runWizardApp(int argc, char** argv, WizardAppConfig config, const DemoWalk& walk);

}  // namespace vrn7::wizardqt
