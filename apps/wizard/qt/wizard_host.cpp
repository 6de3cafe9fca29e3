#include "wizard_host.h"

#include <QApplication>
#include <cstdio>

namespace vrn7::wizardqt {

WizardHost::WizardHost(WizardAppConfig config, ui::Bundle bundle, HostOverrides o)
    : config_(std::move(config)), bundle_(std::move(bundle)) {
  std::vector<std::string> errors;
  strings_ = bundle_.loadStrings(&errors);
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());

  services_ = std::make_unique<ui::Services>(ui::Services{
      strings_, bundle_, alerts_, mainQueue_, timers_, clock_, files_, urls_, o.app ? *o.app : app_,
      o.printSystem ? *o.printSystem : noPrintSystem_, o.zdbidi ? *o.zdbidi : ui::realZdbidi()});
  window_ = std::make_unique<WizardWindow>(strings_, &bundle_);
  window_->setWindowTitle(config_.title);
  alerts_.setWindow(window_.get());
  files_.setWindow(window_.get());
  factory_ = config_.pageSets(*services_);
  checks_ = config_.checks(*services_);
  delegate_ = std::make_unique<wizard::AppDelegate>(config_.app, *window_, *window_, *factory_, *checks_, *services_);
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

int runWizardApp(int argc, char** argv, WizardAppConfig config) {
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
    rc = qapp.exec();
    host.delegate().applicationWillTerminate();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return rc;
}

}  // namespace vrn7::wizardqt
