#include "firmup_app.h"

#include "main_pages.h"
#include "printer_ops.h"

namespace vrn7::firmup {
namespace {

struct FirmUpPageSets : wizard::PageSetFactory {
  // A new page set each time: the delegate asks for -1 at launch only.
  std::shared_ptr<wizard::NSWizardPages> make(int code, std::uint8_t) override {
    return code == wizard::kCodeMenu ? std::make_shared<MainPages>() : nullptr;
  }
};

}  // namespace

wizardqt::WizardAppConfig firmUpConfig() {
  return {wizard::AppKind::FirmUp, "VRN7FirmUp",
          [](const ui::Services&) { return std::make_unique<FirmUpPageSets>(); },
          [](const ui::Services& s) { return std::make_unique<wizard::PrinterOps>(wizard::SheetState::shared(), s); }};
}

bool walkFirmUp(wizardqt::WizardHost& host, wizardqt::DemoShots& shots) {
  wizard::NSWizardPages* pages = host.delegate().sheet()->pages();
  return pages && pages->page() == kPageFile && shots.savePage(host, 1);
}

}  // namespace vrn7::firmup
