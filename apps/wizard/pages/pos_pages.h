// PosPages: the white/colour print position. The medium is chosen, the alignment reset (always
// in head-replacement mode, on request in maintenance mode), the check pattern printed, the
// read offsets range-checked and sent, the result confirmed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mode_pages.h"

namespace vrn7::wizard {

inline constexpr int kErrPosRange = -220;
// Pop-ups X and Y: entry 6 is no correction.
inline constexpr int kPosNeutral = 6;
inline constexpr int kPosEntries = 13;

// The corrections of pop-up entries x and y against the stored horizontal value c, or -220:
// c + (6 - x) must lie within -64 to 63, and both corrections must still be signed bytes once
// doubled for 1200 dpi.
struct PosCorrection {
  int code = 0;
  int x = 0;
  int y = 0;
};
PosCorrection posCorrection(std::int8_t current, int entryX, int entryY);

class PosPages : public ModePages {
 public:
  std::string layoutName() const override { return "PosPages"; }
  void viewWillAppear() override;
  void setLanguage() override;
  void startPage(int page) override;
  bool stopPage(int page) override;
  void adjustWizardButton() override;
  void actionWizardButton(int button, int page) override;
  void onAction(std::string_view action, std::string_view sender) override;

  int resetPage() const { return resetPage_; }

 private:
  void setLanguageStep();
  void setLanguageType(bool paper);
  bool stopPage1();
  bool stopPage3();
  void startPage5();
  void showResultPage();

  int resetPage_ = 0;
};

}  // namespace vrn7::wizard
