// NSWizardSheet: holds the window's content view, the page set shown and the callback through
// which page sets talk to the application (a button mask, or a page-set code).
#pragma once

#include <functional>
#include <memory>

#include "layout.h"
#include "services.h"
#include "wizard.h"
#include "wizard_pages.h"

namespace vrn7::wizard {

// The window's content view: makes a page set's layout and shows or removes it.
class ContentView {
 public:
  virtual ~ContentView() = default;
  // The layout registered under pages.layoutName(), made once per page set.
  virtual std::unique_ptr<ui::Layout> makeLayout(const NSWizardPages& pages) = 0;
  virtual void addSubview(ui::Layout& layout) = 0;
  virtual void removeSubview(ui::Layout& layout) = 0;
};

class PrinterOps;
struct SheetState;

class NSWizardSheet {
 public:
  using Callback = std::function<void(int)>;

  // state: what page sets hand each other; none takes the one of the application run.
  NSWizardSheet(ContentView& view, Callback callback, AppKind app, const ui::Services& services,
                SheetState* state = nullptr);
  NSWizardSheet(const NSWizardSheet&) = delete;
  NSWizardSheet& operator=(const NSWizardSheet&) = delete;
  virtual ~NSWizardSheet();

  void runCallback(int value);

  // The same page set again changes nothing. Otherwise the shown one is removed and dropped;
  // a new one is loaded on first use (viewDidLoad: texts, start page), then viewWillAppear,
  // then it is shown and its adjustWizardButton runs.
  void setPages(std::shared_ptr<NSWizardPages> pages);
  NSWizardPages* pages() const { return pages_.get(); }

  void selectPage(int page, bool check);
  void actionBackButton() { action(kBack); }
  void actionNextButton() { action(kNext); }
  void actionFinishButton() { action(kFinish); }
  void actionCloseButton() { action(kClose); }

  AppKind app() const { return app_; }
  const ui::Services& services() const { return services_; }
  // The printer operations and the state they keep.
  PrinterOps& printer() const { return *ops_; }

 private:
  void action(int button);

  ContentView& view_;
  std::shared_ptr<NSWizardPages> pages_;
  Callback callback_;
  AppKind app_;
  ui::Services services_;
  std::unique_ptr<PrinterOps> ops_;
};

}  // namespace vrn7::wizard
