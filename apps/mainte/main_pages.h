// MainPages: the menu of VRN7Mainte. The user picks a printer and one of eight tasks; Next
// hands the printer to the sheet and requests the task's page set. Remote selection can do the
// same from another program while the menu is on screen.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "remote_selection.h"
#include "services.h"
#include "wizard_pages.h"

namespace vrn7::mainte {

// One task row; the code requested for row r is -r - 2. A row whose page set is not built
// into the program is shown disabled.
struct MenuRow {
  const char* radio;
  const char* radioKey;
  const char* label;
  const char* labelKey;
  bool built;
};

inline constexpr MenuRow kMenuRows[] = {
    {"radioVRate", "IDS_RADIO_VRATING", "labelVRate", "IDS_MAIN_8", true},
    {"radioFire", "IDS_RADIO_FIRE", "labelFire", "IDS_MAIN_4", true},
    {"radioFeed", "IDS_RADIO_IMPACT", "labelFeed", "IDS_MAIN_9", true},
    {"radioPos", "IDS_RADIO_POS", "labelPos", "IDS_MAIN_5", true},
    {"radioIp", "IDS_RADIO_IP", "labelIp", "IDS_MAIN_6", true},
    {"radioLog", "IDS_RADIO_LOG", "labelLog", "IDS_MAIN_7", true},
    {"radioTime", "IDS_RADIO_LOCAL_TIME_SETTING", "labelTime", "IDS_MAIN_11", true},
    {"radioCirc", "IDS_RADIO_CIRCULATION_SCHEDULE", "labelCirc", "IDS_MAIN_12", true},
};
inline constexpr int kMenuRowCount = static_cast<int>(std::size(kMenuRows));
using BuiltRows = std::array<bool, kMenuRowCount>;
constexpr BuiltRows builtRows() {
  BuiltRows b{};
  for (int r = 0; r < kMenuRowCount; ++r) b[r] = kMenuRows[r].built;
  return b;
}
inline constexpr int kNetworkRow = 4;
constexpr int codeOfRow(int row) { return -row - 2; }

class MainPages : public wizard::NSWizardPages {
 public:
  // channel: where remote selections arrive and answers go; none takes no part in it.
  // built: which rows have a page set (tests may offer all).
  explicit MainPages(RemoteChannel* channel = nullptr, BuiltRows built = builtRows())
      : channel_(channel), built_(built) {}
  ~MainPages() override;

  std::string layoutName() const override { return "MainPages"; }
  void viewDidLoad() override;
  void viewWillAppear() override { pushSearch(); }
  void setLanguage() override;
  void adjustWizardButton() override;
  void actionWizardButton(int button, int page) override;
  void onAction(std::string_view action, std::string_view sender) override;

  void pushSearch();
  void notified(const std::string& object);

  // The printers of the pop-up, in its order.
  const std::vector<ui::PrinterRef>& printers() const { return printers_; }
  bool rowEnabled(int row) const;

 private:
  bool onScreen() const;
  int selectedRow() const;
  void selectPrinterTitled(const std::string& title);

  RemoteChannel* channel_;
  BuiltRows built_;
  std::vector<ui::PrinterRef> printers_;
  std::string address_;  // of the selected printer, when the buttons were last adjusted
};

}  // namespace vrn7::mainte
