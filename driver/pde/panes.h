// The four print settings panes: main (machine, ink set, eco mode, resolution), ink, advanced
// and machine. `setupMode` is the driver settings file's "SetupMode" (GetCustomMode()).
#pragma once

#include <memory>
#include <vector>

#include "pane_base.h"

namespace vrn7::pde {

class MainSetting : public PaneBase {
 public:
  MainSetting(PaneHost& host, const Strings& strings, int setupMode);
  Summary summaryInfo() override;
  bool has600Column() const { return has600_; }
  bool b1200old() const { return b1200old_; }

 protected:
  void initializeControls() override;
  void resoreValues() override;
  void constrainControls() override;

 private:
  int setupMode_;
  bool has600_ = true;
  bool b1200old_ = false;
};

class InkSetting : public PaneBase {
 public:
  InkSetting(PaneHost& host, const Strings& strings);
  void valueChanged(const std::string& control, const std::string& value) override;
  Summary summaryInfo() override;

  static int getWhiteness(int highlight);
  // In quarters; -1 for a machine, resolution, ink set or highlight outside the pane's tables.
  static int getPrintTime(int machine, int resolution, int ink, int highlight, bool multiple, bool divide, bool pause);
  static std::string printTimeText(int quarters);

 protected:
  void initializeControls() override;
  void constrainControls() override;
};

class AdvancedSetting : public PaneBase {
 public:
  AdvancedSetting(PaneHost& host, const Strings& strings, int setupMode);
  void valueChanged(const std::string& control, const std::string& value) override;
  // Action of the minimum-white matrix: column 0 normal, 1 special.
  void selectMinWhite(int column);
  Summary summaryInfo() override;
  std::optional<SliderRange> sliderRange(const std::string& key) const override;

  bool transparentChecked() const { return transparentOn_; }
  const std::string& colorWellValue() const { return colorWell_; }
  int minWhiteColumn() const { return minWhiteColumn_; }
  int minWhiteMinimum() const { return minWhiteMin_; }
  int minWhiteMaximum() const { return minWhiteMax_; }
  int minWhiteTicks() const { return minWhiteMax_ - minWhiteMin_ + 1; }

 protected:
  void initializeControls() override;
  void resoreValues() override;
  void constrainControls() override;

 private:
  int setupMode_;
  bool bColor_ = false, bWhite_ = false, bBlackTs_ = false;
  bool transparentOn_ = false;
  std::string colorWell_ = "16777215";  // the layout's white
  int minWhiteColumn_ = 0;
  int minWhiteMin_ = 0;  // until the controls are filled: the check's lowest, and the normal column's top
  int minWhiteMax_ = 2;
  int minWhiteSpecialMax_ = 6;
};

class MachineSetting : public PaneBase {
 public:
  MachineSetting(PaneHost& host, const Strings& strings);
  Summary summaryInfo() override;

 protected:
  void resoreValues() override;
  void constrainControls() override;

 private:
  bool bColor_ = false, bMono_ = false;
};

// The panes in the dialog's order.
std::vector<std::unique_ptr<PaneBase>> makePanes(PaneHost& host, const Strings& strings, int setupMode);
// The same with "SetupMode" read from the driver settings file (GetCustomMode()).
std::vector<std::unique_ptr<PaneBase>> makePanes(PaneHost& host, const Strings& strings);

}  // namespace vrn7::pde
