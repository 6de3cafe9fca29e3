/*
 * Swaps wizard page sets in and out of the window's content view and passes button presses to the
 * one shown. The shared pointer pages_ is the hub: setPages replaces it, and selectPage and action
 * forward to it when it is set. Page sets answer through runCallback, which does nothing without a
 * callback.
 */
#include "wizard_sheet.h"

#include "printer_ops.h"

namespace vrn7::wizard {

NSWizardSheet::NSWizardSheet(ContentView& view, Callback callback, AppKind app, const ui::Services& services,
                             SheetState* state)
    : view_(view),
      callback_(std::move(callback)),
      app_(app),
      services_(services),
      ops_(std::make_unique<PrinterOps>(state ? *state : SheetState::shared(), services_)) {}

NSWizardSheet::~NSWizardSheet() {
  if (pages_) {
    if (pages_->isViewLoaded()) view_.removeSubview(pages_->layout());
    pages_->setSheet(nullptr);
  }
}

void NSWizardSheet::runCallback(int value) {
  if (callback_) callback_(value);
}

void NSWizardSheet::setPages(std::shared_ptr<NSWizardPages> pages) {
  if (pages == pages_) return;
  if (pages_) {
    // Kept alive to the end of this call: the caller may be one of its own methods.
    std::shared_ptr<NSWizardPages> old = std::move(pages_);
    if (old->isViewLoaded()) view_.removeSubview(old->layout());
  }
  if (pages) {
    // The sheet is set before loading, so the code run by loadView and viewWillAppear can already
    // reach it.
    pages->setSheet(this);
    if (!pages->isViewLoaded()) pages->loadView(view_.makeLayout(*pages));
    pages->viewWillAppear();
    view_.addSubview(pages->layout());
    pages_ = pages;
  }
  if (pages_) {
    // The local copy keeps the page set alive if adjustWizardButton calls setPages and replaces
    // pages_.
    std::shared_ptr<NSWizardPages> keep = pages_;
    keep->adjustWizardButton();
  }
}

void NSWizardSheet::selectPage(int page, bool check) {
  if (std::shared_ptr<NSWizardPages> keep = pages_) keep->selectPage(page, check);
}

void NSWizardSheet::action(int button) {
  if (std::shared_ptr<NSWizardPages> keep = pages_) keep->actionWizardButton(button, keep->page());
}

}  // namespace vrn7::wizard
