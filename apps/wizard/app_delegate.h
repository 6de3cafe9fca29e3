// AppDelegate: what each wizard application does with the sheet's callback: a page-set code
// replaces the page set, a button mask sets the four window buttons.
#pragma once

#include <cstdint>
#include <memory>

#include "services.h"
#include "wizard.h"
#include "wizard_sheet.h"

namespace vrn7::wizard {

// The window's Close, Back, Next and Finish buttons.
class ButtonView {
 public:
  virtual ~ButtonView() = default;
  virtual void apply(const ButtonState& state) = 0;
};

// Makes the page set of a code; nothing for a page set the application does not have.
class PageSetFactory {
 public:
  virtual ~PageSetFactory() = default;
  // assign: the printer's address assignment read before the network page set (code -6).
  virtual std::shared_ptr<NSWizardPages> make(int code, std::uint8_t assign) = 0;
};

// The printer checks made before some page sets (result 0, or a code shown with showAlert).
class PrinterChecks {
 public:
  virtual ~PrinterChecks() = default;
  virtual int isMainVersion(std::uint32_t minimum) = 0;
  virtual int getAssign(std::uint8_t& assign) = 0;
  virtual void showAlert(int code) = 0;
};

class AppDelegate {
 public:
  AppDelegate(AppKind app, ContentView& view, ButtonView& buttons, PageSetFactory& factory, PrinterChecks& checks,
              const ui::Services& services);
  ~AppDelegate();

  // Makes the sheet and requests the launch page set (VRN7HeadReplace -10, the others -1).
  void applicationDidFinishLaunching();
  void applicationWillTerminate() {}

  void pushClose();
  void pushBack();
  void pushNext();
  void pushFinish();

  // A code at once; a mask as 0 at once, then the mask itself after a hop through the main queue.
  void wizardCallback(int value);
  void setWizardPages(int code);
  void setWizardButton(int mask);

  AppKind app() const { return app_; }
  NSWizardSheet* sheet() const { return sheet_.get(); }
  // The launch page set kept for the life of the application (none in VRN7FirmUp).
  const std::shared_ptr<NSWizardPages>& launchPages() const { return launchPages_; }

 private:
  std::shared_ptr<NSWizardPages> pagesFor(int code, std::uint8_t assign);

  AppKind app_;
  ContentView& view_;
  ButtonView& buttons_;
  PageSetFactory& factory_;
  PrinterChecks& checks_;
  ui::Services services_;
  std::unique_ptr<NSWizardSheet> sheet_;
  std::shared_ptr<NSWizardPages> launchPages_;
};

}  // namespace vrn7::wizard
