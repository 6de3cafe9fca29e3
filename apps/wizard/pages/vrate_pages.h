// VRatePages: the serial number and V-rating of one print head written to the printer.
// Maintenance mode (no head-replacement choice): page 0 picks the head, page 1 takes the
// values, page 2 closes once both heads are done. Head-replacement mode: page 1 only, once per
// replaced head, then the firing adjustment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mode_pages.h"

namespace vrn7::wizard {

inline constexpr int kErrHeadNo = -223;
inline constexpr int kVRateMax = 17;
inline constexpr const char* kDemoHeadNo = "VNA1234";

// The text as the printer wants it: full-width forms made half-width, upper case, spaces and
// tabs trimmed at both ends. UTF-8 in and out; bytes that are not valid UTF-8 are kept.
std::string normalizeHeadNo(std::string_view typed);
// "VN", one letter A to Z and four digits, nothing else.
bool isHeadNo(std::string_view normalized);

// Pop-up entry i stands for the V-rating 17 - i; a value outside 0 to 17 has no entry (-1).
constexpr int vRateEntry(int vRate) { return vRate >= 0 && vRate <= kVRateMax ? kVRateMax - vRate : -1; }
constexpr int vRateOfEntry(int entry) { return entry >= 0 && entry <= kVRateMax ? kVRateMax - entry : -1; }

class VRatePages : public ModePages {
 public:
  std::string layoutName() const override { return "VRatePages"; }
  void viewDidLoad() override;
  void viewWillAppear() override;
  void setLanguage() override;
  void startPage(int page) override;
  bool stopPage(int page) override;
  void adjustWizardButton() override;
  void actionWizardButton(int button, int page) override;
  void onAction(std::string_view action, std::string_view sender) override;

  int vrateColor() const { return vrateColor_; }
  int vrateWhite() const { return vrateWhite_; }

 private:
  void startPage1();
  bool stopPage1();
  void startPage2();
  bool stopPage2();
  void setLanguageStep();
  int head() const;

  int vrateColor_ = -1;
  int vrateWhite_ = -1;
  bool step2next_ = false;
  bool observing_ = false;
};

}  // namespace vrn7::wizard
