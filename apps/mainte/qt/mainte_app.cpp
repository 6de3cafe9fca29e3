#include "mainte_app.h"

#include "dbus_remote.h"
#include "mainte_pages.h"
#include "printer_ops.h"

namespace vrn7::mainteqt {
namespace {

// The page sets with the bus channel the menu observes; the channel outlives the menu.
class MainteHostFactory : public wizard::PageSetFactory {
 public:
  MainteHostFactory() : pages_(&remote_) {}
  std::shared_ptr<wizard::NSWizardPages> make(int code, std::uint8_t assign) override {
    return pages_.make(code, assign);
  }

 private:
  DbusRemote remote_;
  mainte::MainteFactory pages_;
};

}  // namespace

wizardqt::WizardAppConfig mainteConfig() {
  wizardqt::WizardAppConfig config;
  config.app = wizard::AppKind::Mainte;
  config.title = QStringLiteral("VRN7Mainte");
  config.pageSets = [](const ui::Services&) { return std::make_unique<MainteHostFactory>(); };
  config.checks = [](const ui::Services& s) {
    return std::make_unique<wizard::PrinterOps>(wizard::SheetState::shared(), s);
  };
  return config;
}

}  // namespace vrn7::mainteqt
