/*
 * Builds the parts of a wizard program, runs it and takes it down in order. runWizardApp() makes
 * the application object, then a host that lives until the event loop or afterLaunch returns.
 * Later parts hold references to earlier ones, so the order of construction matters.
 */
#include "wizard_host.h"

#include <QApplication>
#include <cstdio>

namespace vrn7::wizardqt {

WizardHost::WizardHost(WizardAppConfig config, ui::Bundle bundle, uiqt::ServiceOverrides overrides)
    : config_(std::move(config)), services_(std::move(bundle), overrides) {
  const ui::Services& s = services_.services();
  window_ = std::make_unique<WizardWindow>(s.strings, &services_.bundle());
  window_->setWindowTitle(config_.title);
  // Set before the factory and the checks are made, so both get services that already know their
  // window.
  services_.setWindow(window_.get());
  factory_ = config_.pageSets(s);
  checks_ = config_.checks(s);
  delegate_ = std::make_unique<wizard::AppDelegate>(config_.app, *window_, *window_, *factory_, *checks_, s);
  window_->connectDelegate(*delegate_);
}

WizardHost::~WizardHost() {
  // Page sets first (their layouts live in the window), then the window.
  delegate_.reset();
  window_.reset();
}

void WizardHost::launch() {
  window_->show();
  delegate_->applicationDidFinishLaunching();
}

int runWizardApp(int argc, char** argv, WizardAppConfig config, const std::function<int(WizardHost&)>& afterLaunch) {
  QApplication qapp(argc, argv);
  auto bundle = ui::Bundle::ofRunningProgram();
  if (!bundle) {
    std::fprintf(stderr, "%s: cannot find the program's own folder\n", argc > 0 ? argv[0] : "wizard");
    return 1;
  }
  int rc = 0;
  {
    WizardHost host(std::move(config), std::move(*bundle));
    host.launch();
    rc = afterLaunch ? afterLaunch(host) : qapp.exec();
    host.delegate().applicationWillTerminate();
  }
  // The host is gone but qapp still exists: deletions put off during teardown run now, as no event
  // loop will follow.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return rc;
}

}  // namespace vrn7::wizardqt
