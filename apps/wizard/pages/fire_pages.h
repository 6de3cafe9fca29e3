// FirePages: the firing adjustment of the heads. For the chosen head and resolution it resets
// the adjustment, prints a check pattern, sends the value of the best of nine printed patterns
// and asks whether the result is good. In VRN7HeadReplace (a head-replacement choice set) page 0
// is skipped, only the 1200 dpi rows run, and the page set hands over to the platen feed.
#pragma once

#include <string>

#include "wizard_pages.h"

namespace vrn7::wizard {

// Rows of matrix1Head: their radio cell, done label and done bit.
struct FireRowView {
  const char* radio;
  const char* doneLabel;
  int doneBit;
};
inline constexpr FireRowView kFireRowViews[] = {
    {"radio1Color1200", "label1Color1200", 1},
    {"radio1White1200", "label1White1200", 2},
    {"radio1Color600", "label1Color600", 4},
};
inline constexpr int kFirePageCount = 7;
inline constexpr int kFireValueEntries = 9;
inline constexpr int kFireValueMiddle = 4;

class FirePages : public wizard::NSWizardPages {
 public:
  std::string layoutName() const override { return "FirePages"; }
  void viewDidLoad() override;
  void viewWillAppear() override;
  void setLanguage() override;
  void startPage(int page) override;
  bool stopPage(int page) override;
  void adjustWizardButton() override;
  void actionWizardButton(int button, int page) override;
  void onAction(std::string_view action, std::string_view sender) override;

  void setLanguageType(bool colour);
  int headReplace() const { return headReplace_; }
  bool draft() const { return draft_; }
  // The done mask when every offered row is done.
  int allDone() const { return 3 + 4 * (draft_ ? 1 : 0); }

 private:
  void startPage1();
  bool stopPage1();
  bool stopPage2();
  void startPage4();
  bool stopPage4();
  void startPage6();
  void stopPage6();
  // Selects the page and starts it again, without a stop check.
  void restartPage(int page);
  int row() const;
  int result() const;

  int headReplace_ = 0;
  int resetPage_ = 0;
  bool draft_ = false;
};

}  // namespace vrn7::wizard
