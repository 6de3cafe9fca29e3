// ReplacePages: the first page set of VRN7HeadReplace. Its five pages introduce the head
// replacement, take which head was replaced, play the video guide, give the last instructions
// and choose the printer; leaving the printer page reads the printer's V-ratings (before the
// heads are touched) and starts the chain of adjustments with the carriage speed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services.h"
#include "string_table.h"
#include "wizard_pages.h"
#include "zd_printer.h"

namespace vrn7::headreplace {

inline constexpr int kReplacePageCount = 5;
inline constexpr const char* kSettingsResource = "Settings.strings";
inline constexpr const char* kAboutBlank = "about:blank";

// The video guide's pages, settings of the application ("Settings.strings" in its resources).
// An empty address shows no video and no link.
struct VideoAddresses {
  std::string chinese;        // for a first preferred language of simplified Chinese
  std::string international;  // for everyone else
};

// The two addresses of the settings resource; an address that is not http, https or file is
// left empty, as are both when the resource is missing or does not parse.
VideoAddresses readVideoAddresses(const ui::Resources& resources);

// Simplified Chinese by a prefix test on the first preferred language: "zh_CN..." (the locale
// form) or "zh-Hans..." (the language-tag form).
bool isChinese(std::string_view language);
bool isChinese(const ui::EnvLookup& env);

// The address the web view loads: the plain one with the player's autoplay parameter.
std::string autoplayAddress(const std::string& address, bool chinese);

class ReplacePages : public wizard::NSWizardPages {
 public:
  // language: the user's first preferred language (ui::preferredLanguage()).
  ReplacePages(VideoAddresses videos, std::string language);

  std::string layoutName() const override { return "ReplacePages"; }
  void setLanguage() override;
  void startPage(int page) override;
  bool stopPage(int page) override;
  void adjustWizardButton() override;
  void actionWizardButton(int button, int page) override;
  void onAction(std::string_view action, std::string_view sender) override;

  bool isChinese() const { return headreplace::isChinese(language_); }
  // The plain address of the video page for the user's language ("" for none).
  const std::string& videoAddress() const { return isChinese() ? videos_.chinese : videos_.international; }
  void push5Search();

 private:
  void startPage2();
  bool stopPage2();
  void startPage3();
  bool stopPage3();
  void startPage5();
  // Next on the printer page: the printer, its V-ratings, then the carriage speed.
  void leavePrinterPage();
  ui::WebView* webView();

  VideoAddresses videos_;
  std::string language_;
  std::vector<ui::PrinterRef> printers_;  // the pop-up's entries, in order
};

}  // namespace vrn7::headreplace
