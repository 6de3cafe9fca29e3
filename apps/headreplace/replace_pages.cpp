/*
 * Connects the wizard framework with the printer for the head replacement pages. The framework
 * calls startPage() and stopPage() with a zero-based page number, and actionWizardButton() handles
 * the moves that need steps of their own before it passes the rest to NSWizardPages. The head
 * choice and the V-ratings go into the state held by the sheet's PrinterOps. The printer list
 * stays in the page set, and a pop-up row is used directly as its index, so the two must change
 * together.
 */
#include "replace_pages.h"

#include "printer_ops.h"
#include "printer_popup.h"
#include "wizard_sheet.h"

namespace vrn7::headreplace {

using namespace wizard;

namespace {

constexpr const char* kChineseKey = "VideoAddressChinese";
constexpr const char* kInternationalKey = "VideoAddressInternational";
constexpr std::size_t kSettingsMaxBytes = 64u << 10;

constexpr const char* kNoVideoMessage = "IDS_REPLACE3_3";

// Rows of matrix2Head in order; the state stores row + 1, so radio2White in row 1 is kept as 2.
// stopPage2() takes its upper bound from the size of this array.
constexpr const char* kHeadRadios[] = {"radio2Color", "radio2White", "radio2Both"};

struct FixedText {
  const char* outlet;
  const char* key;
};
constexpr FixedText kFixedTexts[] = {
    {"label1Step", "IDS_STEP1"},
    {"label1Title", "IDS_REPLACE1_1"},
    {"label1Message", "IDS_REPLACE1_2"},
    {"label2Step", "IDS_STEP2"},
    {"label2Title", "IDS_REPLACE2_1"},
    {"label2Message", "IDS_REPLACE2_2"},
    {"radio2Color", "IDS_RADIO_COLOR_1200DPI"},
    {"radio2White", "IDS_RADIO_WHITE_1200DPI"},
    {"radio2Both", "IDS_RADIO_COLOR_WHITE"},
    {"label3Step", "IDS_STEP3"},
    {"label3Title", "IDS_REPLACE3_1"},
    {"label3Message", "IDS_REPLACE3_2"},
    {"label4Step", "IDS_STEP4"},
    {"label4Title", "IDS_REPLACE4_1"},
    {"label4Message", "IDS_REPLACE4_2"},
    {"label5Step", "IDS_STEP5"},
    {"label5Title", "IDS_REPLACE5_1"},
    {"label5Message", "IDS_REPLACE5_2"},
    {"label5Select", "IDS_REPLACE5_3"},
    {"button5Search", "IDS_BTN_RESEARCH"},
};

// Only web and local pages: the address also goes to the user's browser.
bool usableAddress(const std::string& a) {
  return a.starts_with("https://") || a.starts_with("http://") || a.starts_with("file://");
}

}  // namespace

VideoAddresses readVideoAddresses(const ui::Resources& resources) {
  const auto bytes = resources.read(kSettingsResource, kSettingsMaxBytes);
  ui::StringTable table;
  // A failed read is tested first, as bytes may not be dereferenced then; either failure returns
  // both addresses empty.
  if (!bytes || !table.parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) return {};
  auto address = [&table](const char* key) {
    std::string a = table.contains(key) ? table.text(key) : std::string();
    return usableAddress(a) ? a : std::string();
  };
  return {address(kChineseKey), address(kInternationalKey)};
}

bool isChinese(std::string_view language) { return language.starts_with("zh_CN") || language.starts_with("zh-Hans"); }

bool isChinese(const ui::EnvLookup& env) { return isChinese(ui::preferredLanguage(env)); }

std::string autoplayAddress(const std::string& address, bool chinese) {
  // An address that already has a query is extended with "&": "x?rel=0" becomes
  // "x?rel=0&autoplay=1", while a plain "x" becomes "x?autoplay=1".
  const char* join = address.find('?') == std::string::npos ? "?" : "&";
  return address + join + (chinese ? "autoplay=true" : "autoplay=1");
}

ReplacePages::ReplacePages(VideoAddresses videos, std::string language)
    : videos_(std::move(videos)), language_(std::move(language)) {}

void ReplacePages::setLanguage() {
  // The table goes first: it also sets label3Message, which the line after the loop replaces when
  // there is no address.
  for (const FixedText& t : kFixedTexts) localize(t.outlet, t.key);
  // Without an address the page has neither video nor link to point at.
  if (videoAddress().empty()) localize("label3Message", kNoVideoMessage);
}

void ReplacePages::startPage(int page) {
  switch (page) {
    case 1: startPage2(); break;
    case 2: startPage3(); break;
    case 4: startPage5(); break;
    default: break;
  }
}

bool ReplacePages::stopPage(int page) {
  switch (page) {
    case 1: return stopPage2();
    case 2: return stopPage3();
    default: return true;
  }
}

void ReplacePages::startPage2() {
  const int choice = sheet()->printer().state().replace;
  // The state counts from 1, with 0 for no choice yet, so 3 selects row 2 and 0 falls back to row
  // 0.
  layout().setSelectedIndex("matrix2Head", choice > 0 ? choice - 1 : 0);
}

bool ReplacePages::stopPage2() {
  const int row = layout().selectedIndex("matrix2Head");
  sheet()->printer().state().replace = (row >= 0 && row < static_cast<int>(std::size(kHeadRadios)) ? row : 0) + 1;
  return true;
}

ui::WebView* ReplacePages::webView() { return layout().webView("view3Web"); }

void ReplacePages::startPage3() {
  const std::string& address = videoAddress();
  layout().setHidden("view3Web", address.empty());
  layout().setHidden("label3Url", address.empty());
  if (address.empty()) return;
  // The handler keeps its own copy of the address and loads it without the autoplay parameter; the
  // web view and the sheet are tested at click time, since either may be null by then.
  layout().setLink("label3Url", address, [this, address] {
    if (ui::WebView* view = webView()) view->load(address);
    if (sheet()) sheet()->services().urls.open(address);
  });
  if (ui::WebView* view = webView()) view->load(autoplayAddress(address, isChinese()));
}

bool ReplacePages::stopPage3() {
  // Stops the video; with no address nothing was loaded.
  if (!videoAddress().empty())
    if (ui::WebView* view = webView()) view->load(kAboutBlank);
  return true;
}

void ReplacePages::startPage5() { push5Search(); }

void ReplacePages::push5Search() {
  if (!sheet() || !isViewLoaded()) return;
  // The list is replaced before the buttons are set, because adjustWizardButton() checks the
  // selected row against its size.
  printers_ = refreshPrinterPopup(layout(), "popup5Printer", sheet()->printer(), text(kNoPrinterHint));
  adjustWizardButton();
}

void ReplacePages::adjustWizardButton() {
  const int p = page();
  int mask = kClose | kBack | kNext;
  if (p == 0) {
    mask = kClose | kNext;
  } else if (p == 4) {
    const int index = layout().selectedIndex("popup5Printer");
    if (index < 0 || index >= static_cast<int>(printers_.size())) mask = kClose | kBack;
  }
  runCallback(mask);
}

void ReplacePages::actionWizardButton(int button, int page) {
  // Back from the video page loads the blank page before page 1 is selected, so the video does not
  // play on behind it.
  if (button == kBack && page == 2) {
    stopPage3();
    selectPage(1, false);
  } else if (button == kBack && page == 3) {
    // The framework's Back starts no page: the video plays again when its page shows.
    startPage3();
    selectPage(2, false);
  } else if (button == kNext && page == 4) {
    leavePrinterPage();
  } else {
    NSWizardPages::actionWizardButton(button, page);
  }
}

void ReplacePages::leavePrinterPage() {
  const int index = layout().selectedIndex("popup5Printer");
  if (index < 0 || index >= static_cast<int>(printers_.size())) return;
  PrinterOps& ops = sheet()->printer();
  // The chosen printer is set before getVRate(), so that the ratings come from it and not from the
  // one used before.
  if (printers_[index] != ops.getPrinter()) ops.setPrinter(printers_[index]);
  int colour = 0, white = 0;
  if (const int rc = ops.getVRate(colour, white); rc != 0) {
    // A failed read leaves both stored V-ratings and the page as they were, so Next can be pressed
    // again.
    ops.showAlert(rc);
    return;
  }
  ops.state().vRateColor = colour;
  ops.state().vRateWhite = white;
  runCallback(kCodeCRSpd);
}

void ReplacePages::onAction(std::string_view action, std::string_view) {
  if (action == "push5Search")
    push5Search();
  else if (action == "selectPrinter")
    adjustWizardButton();
}

}  // namespace vrn7::headreplace
