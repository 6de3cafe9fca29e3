// MainPages of VRN7FirmUp: file, file version, printer, update list, confirmation, finish.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "firm_ops.h"
#include "services.h"
#include "update_plan.h"
#include "wizard_pages.h"

namespace vrn7::firmup {

enum Page { kPageFile, kPageFileVersion, kPagePrinter, kPageUpdateList, kPageConfirm, kPageFinish };

class MainPages : public wizard::NSWizardPages {
 public:
  explicit MainPages(FirmState& state = FirmState::shared()) : state_(state) {}

  std::string layoutName() const override { return "MainPages"; }
  void setLanguage() override;
  void startPage(int page) override;
  bool stopPage(int page) override;
  void adjustWizardButton() override;
  void actionWizardButton(int button, int page) override;
  void onAction(std::string_view action, std::string_view sender) override;

  void push1Browse();
  void push3Search();
  // The finish page with the key's text, reached without its start action; `next` offers Next
  // back to the file page.
  void setFinishInfo(std::string_view key, bool next);

  FirmOps ops() const;

 private:
  void startPage2();
  void startPage4();
  bool stopPage1();
  bool stopPage3();
  bool stopPage4();
  bool stopPage5();
  // Leaving a page the rules decided on: the alert, the finish page, or on.
  bool follow(const firmware::PageExit& exit);

  FirmState& state_;
  std::vector<ui::PrinterRef> printers_;  // the pop-up's entries, in its order
  bool startOver_ = false;
};

}  // namespace vrn7::firmup
