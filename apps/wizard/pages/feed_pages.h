// FeedPages: the platen feed adjustment, the carriage round-trip correction (pages 1 to 5) and,
// after a good first result, the belt pitch and head length correction (pages 6 to 8).
// Maintenance mode starts with a check page and returns to the menu; head-replacement mode
// skips it, numbers the steps from 14 or 20 and hands over to the print position.
#pragma once

#include <string>
#include <string_view>

#include "mode_pages.h"

namespace vrn7::wizard {

// Forward and reverse pop-ups: entry 10 sends 0, each entry nearer the start one more.
inline constexpr int kFeedNeutral = 10;
inline constexpr int kFeedEntries = 21;
// Pop-ups A to D: entry 14 sends 0.
inline constexpr int kBeltNeutral = 14;
inline constexpr int kBeltEntries = 29;

class FeedPages : public ModePages {
 public:
  std::string layoutName() const override { return "FeedPages"; }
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
  void startPage6();
  bool sent(int code);

  int resetPage_ = 0;
};

}  // namespace vrn7::wizard
