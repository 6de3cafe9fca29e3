// Everything a wizard application runs on: the services, the window and the delegate.
// An application's main() is runWizardApp() with its page sets and printer checks.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "app_delegate.h"
#include "bundle.h"
#include "qt_services.h"
#include "wizard_window.h"

namespace vrn7::wizardqt {

class WizardHost;

struct WizardAppConfig {
  wizard::AppKind app = wizard::AppKind::Mainte;
  QString title;
  std::function<std::unique_ptr<wizard::PageSetFactory>(const ui::Services&)> pageSets;
  std::function<std::unique_ptr<wizard::PrinterChecks>(const ui::Services&)> checks;
  // A file named on the command line, after launch (VRN7FirmUp's firmware file); none: the
  // program takes no file.
  std::function<void(WizardHost&, const QString&)> openFile;
};

class WizardHost {
 public:
  WizardHost(WizardAppConfig config, ui::Bundle bundle, uiqt::ServiceOverrides overrides = {});
  ~WizardHost();

  // Shows the window and runs the delegate's launch.
  void launch();

  WizardWindow& window() { return *window_; }
  wizard::AppDelegate& delegate() { return *delegate_; }
  const ui::Services& services() const { return services_.services(); }
  const ui::Bundle& bundle() const { return services_.bundle(); }

 private:
  WizardAppConfig config_;
  uiqt::QtServices services_;
  std::unique_ptr<WizardWindow> window_;
  std::unique_ptr<wizard::PageSetFactory> factory_;
  std::unique_ptr<wizard::PrinterChecks> checks_;
  std::unique_ptr<wizard::AppDelegate> delegate_;
};

// QApplication, the application folder of the running program, the host, the event loop.
// afterLaunch, when given, runs in place of the event loop (a demo walk); its value ends the
// program.
int runWizardApp(int argc, char** argv, WizardAppConfig config,
                 const std::function<int(WizardHost&)>& afterLaunch = {});

}  // namespace vrn7::wizardqt
