#include "app_delegate.h"

namespace vrn7::wizard {

AppDelegate::AppDelegate(AppKind app, ContentView& view, ButtonView& buttons, PageSetFactory& factory,
                         PrinterChecks& checks, const ui::Services& services)
    : app_(app), view_(view), buttons_(buttons), factory_(factory), checks_(checks), services_(services) {}

AppDelegate::~AppDelegate() {
  // The sheet goes first: it removes the page set from the content view.
  sheet_.reset();
}

void AppDelegate::applicationDidFinishLaunching() {
  sheet_ = std::make_unique<NSWizardSheet>(
      view_, [this](int value) { wizardCallback(value); }, app_, services_);
  switch (app_) {
    case AppKind::HeadReplace:
      launchPages_ = factory_.make(kCodeReplace, 0);
      setWizardPages(kCodeReplace);
      break;
    case AppKind::Mainte:
      launchPages_ = factory_.make(kCodeMenu, 0);
      setWizardPages(kCodeMenu);
      break;
    case AppKind::FirmUp: setWizardPages(kCodeMenu); break;
  }
}

void AppDelegate::pushClose() {
  if (sheet_) sheet_->actionCloseButton();
}
void AppDelegate::pushBack() {
  if (sheet_) sheet_->actionBackButton();
}
void AppDelegate::pushNext() {
  if (sheet_) sheet_->actionNextButton();
}
void AppDelegate::pushFinish() {
  if (sheet_) sheet_->actionFinishButton();
}

void AppDelegate::wizardCallback(int value) {
  if (value < 0) {
    setWizardPages(value);
    return;
  }
  // Nothing can be pressed until the page set's mask arrives; masks stay in the order given.
  setWizardButton(0);
  services_.mainQueue.post([this, value] { setWizardButton(value); });
}

std::shared_ptr<NSWizardPages> AppDelegate::pagesFor(int code, std::uint8_t assign) {
  const bool maintenanceTask = code <= kCodeVRate && code >= kCodeCirc;
  switch (app_) {
    case AppKind::HeadReplace:
      if (code == kCodeReplace) return launchPages_;
      if (maintenanceTask || code == kCodeCRSpd) return factory_.make(code, assign);
      return nullptr;
    case AppKind::Mainte:
      if (code == kCodeMenu) return launchPages_;
      if (maintenanceTask) return factory_.make(code, assign);
      return nullptr;
    case AppKind::FirmUp: return code == kCodeMenu ? factory_.make(code, assign) : nullptr;
  }
  return nullptr;
}

void AppDelegate::setWizardPages(int code) {
  if (!sheet_) return;
  // The network, clock and schedule page sets need main firmware 2.50.0000; the network one
  // starts from the printer's address assignment. A failure keeps the page set shown.
  const bool gated = app_ != AppKind::FirmUp && (code == kCodeIp || code == kCodeTime || code == kCodeCirc);
  std::uint8_t assign = 0;
  if (gated) {
    if (int rc = checks_.isMainVersion(kMinimumMainFirmware); rc != 0) {
      checks_.showAlert(rc);
      return;
    }
    if (code == kCodeIp) {
      if (int rc = checks_.getAssign(assign); rc != 0) {
        checks_.showAlert(rc);
        return;
      }
    }
  }
  sheet_->setPages(pagesFor(code, assign));
}

void AppDelegate::setWizardButton(int mask) { buttons_.apply(buttonState(app_, mask)); }

}  // namespace vrn7::wizard
