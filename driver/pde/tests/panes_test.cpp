// The pane rules over an in-memory host holding the built queue description.
#include "panes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "job_options.h"
#include "pane_options.h"
#include "pde_fixture.h"
#include "process_list.h"
#include "settings_plist.h"
#include "temp_root.h"

namespace vrn7::pde {
namespace {

using testing::hostWith;
using testing::KeyStrings;

// Runs the four panes over a host that hostWith fills from the queue description and a few chosen
// options. The usual course is to build a pane, call willShow to load its values, pass edits in
// through valueChanged, and then check controls, values or the summary. Edits stay in the pane
// until saveValues, shouldHide or a successful shouldPrint writes them to the host. They land
// there as queue choices and, for keys with a print-settings name, also under this prefix.
// KeyStrings answers with the key in brackets, so a bracketed text in an expectation came from the
// strings table.
const std::string kPs = std::string(kPrintSettingsPrefix);

// With marked 7, default 5 and stored 11, getSetting gives 11; once the host says it has no print
// settings, the same stored 11 is passed over and 7 comes back. An empty stored value counts as
// found. A choice of None also ends the search and reads as empty: marked None with default 5
// gives an empty string, not 5.
TEST(PaneBase, GetSettingPrefersPrintSettingThenMarkedThenDefault) {
  struct Case {
    const char* what;
    std::optional<std::string> marked;
    std::string def;
    std::optional<std::string> stored;  // under K5K_Highlight
    bool hostHasPrintSettings;
    std::string expected;
  };
  const Case cases[] = {
      {"default only", std::nullopt, "5", std::nullopt, true, "5"},
      {"marked wins over default", "7", "5", std::nullopt, true, "7"},
      {"print setting wins over marked", "7", "5", "11", true, "11"},
      {"print settings ignored when the host has none", "7", "5", "11", false, "7"},
      {"marked None is empty", "None", "5", std::nullopt, true, ""},
      {"default None is empty", std::nullopt, "None", std::nullopt, true, ""},
      {"an empty print setting still wins", "7", "5", "", true, ""},
  };
  KeyStrings strings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OptionHost host = hostWith({});
    // The option is edited in place because a row may need the marked choice to be absent, which
    // choosing a value cannot express.
    for (auto& o : host.options())
      if (o.key == "SvHighlight") {
        o.markedChoice = c.marked;
        o.defaultChoice = c.def;
      }
    if (c.stored) host.setPrintSetting(kPs + "K5K_Highlight", *c.stored);
    host.setHasPrintSettings(c.hostHasPrintSettings);
    InkSetting pane(host, strings);
    EXPECT_EQ(pane.getSetting("SvHighlight"), c.expected);
  }
}

TEST(PaneBase, SetSettingWritesTheChoiceAndThePrintSettingWhenTheKeyHasOne) {
  KeyStrings strings;
  OptionHost host = hostWith({});
  MachineSetting pane(host, strings);
  pane.willShow();
  pane.valueChanged("sliderCyan", "-3");
  pane.valueChanged("checkUniDirection", "True");
  // The two edits reach the host here. SvCyanBalance has a print-settings name and is written
  // twice, as the queue's choice and as the print setting; SvUniDirection has none and is written
  // once.
  ASSERT_TRUE(pane.shouldHide());
  EXPECT_EQ(host.ppdOption("SvCyanBalance")->markedChoice, "-3");
  EXPECT_EQ(host.printSetting(kPs + "K5K_CyanBalance"), "-3");
  EXPECT_EQ(host.ppdOption("SvUniDirection")->markedChoice, "True");
  // No print-settings name: the value travels only as the queue's choice.
  for (const auto& [k, v] : host.printSettings()) EXPECT_EQ(k.find("UniDirection"), std::string::npos) << k;
}

TEST(PaneBase, KeysTheQueueLacksAreLeftOutButReadOutsStay) {
  KeyStrings strings;
  OptionHost host = hostWith({});
  auto& opts = host.options();
  // Dropping the two options stands for a queue description that lacks them: SvMask belongs to the
  // ink pane and SvChoke to the advanced pane. SvPrintTime and SvWhiteness have no queue option
  // behind them even in a full description, so their absence there must not remove them.
  std::erase_if(opts, [](const PpdOption& o) { return o.key == "SvMask" || o.key == "SvChoke"; });
  InkSetting ink(host, strings);
  AdvancedSetting adv(host, strings, 0);
  auto keys = ink.ppdKeys();
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "SvMask"), 0);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "SvPrintTime"), 1);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "SvWhiteness"), 1);
  keys = adv.ppdKeys();
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "SvChoke"), 0);
  // One fewer than the seven entries of the advanced pane's full summary, since only SvChoke is
  // gone from this pane.
  EXPECT_EQ(keys.size(), 6u);
}

TEST(PaneBase, NamesKindsAndSummaryWords) {
  KeyStrings strings;
  OptionHost host = hostWith({{"SvInk", "WhiteColor"}, {"SvUniDirection", "yes"}});
  auto panes = makePanes(host, strings, 0);
  // Stops before the indexing below if a pane is missing. The order main, ink, advanced, machine
  // is part of what makePanes promises, because tests here cast panes by their index without a
  // run-time check.
  ASSERT_EQ(panes.size(), 4u);
  const char* names[] = {"VRN7MainSetting", "VRN7InkSetting", "VRN7AdvancedSetting", "VRN7MachineSetting"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(panes[i]->panelName(), "[" + std::string(names[i]) + "]");
    EXPECT_EQ(panes[i]->panelKind(), "com.quarnel.print.pde.Cocoa." + std::string(names[i]));
  }
  MachineSetting& m = static_cast<MachineSetting&>(*panes[3]);
  m.willShow();
  Summary s = m.summaryInfo();
  // The stored value is yes, not True, and still counts as on. The title is the option's text from
  // the queue, while the word for on comes from the strings table.
  EXPECT_EQ(s.value("Unidirectional"), "[ON]");
  EXPECT_EQ(s.value("Cyan balance"), "0");
  EXPECT_EQ(s.order.front(), "Cyan balance");
  // A choice's text stands for its name; a value that is no choice shows as it is.
  host.willChangePPDOptionKeyValue("SvResolution", "600dpi");
  host.willChangePPDOptionKeyValue("SvMachineMode", "VRN735");
  // The main pane has not been shown in this test, so its summary has to come from the host,
  // including the two choices made after the pane was built.
  Summary main = panes[0]->summaryInfo();
  EXPECT_EQ(main.value("Resolution"), "600 dpi");
  EXPECT_EQ(main.value("Printer"), "VRN735");
}

TEST(PaneBase, CheckBoxShowsFromTheValueAndTitlesComeFromTheQueue) {
  KeyStrings strings;
  OptionHost host = hostWith({{"SvInk", "WhiteColor"}, {"SvDivide", "maybe"}});
  InkSetting pane(host, strings);
  pane.willShow();
  // The row label adds a colon to the option's text; the summary uses the same text without it.
  EXPECT_EQ(pane.control("labelHighlight").title, "Highlight:");
  EXPECT_EQ(pane.control("checkDivide").title, "Divide white");
  // Two sources are joined in this title: the queue's text for the option, then the strings
  // table's text for BLACKONLY.
  EXPECT_EQ(pane.control("checkMaterialBlack").title, "Garment black[BLACKONLY]");
  // Neither true nor false: the divide span stays disabled, the summary shows the value.
  EXPECT_FALSE(pane.control("sliderDivide").enabled);
  EXPECT_EQ(pane.summaryInfo().value("Divide white"), "maybe");
}

TEST(PaneBase, EveryOutletTheRulesNameIsInThePaneLayout) {
  KeyStrings strings;
  OptionHost host = hostWith({});
  for (const auto& pane : makePanes(host, strings, kSetupMode600ForSingleInk)) {
    SCOPED_TRACE(pane->name());
    // The pane's name is also the base name of its layout file, so renaming one without the other
    // fails at the open.
    std::ifstream in(std::string(VRN7_PDE_UI_DIR) + "/" + pane->name() + ".ui");
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string layout = ss.str();
    EXPECT_NE(layout.find("name=\"panelView\""), std::string::npos);
    EXPECT_NE(layout.find("name=\"buttonHelp\""), std::string::npos);
    const auto outlets = pane->outlets();
    // Guards the loop below, which would pass without checking anything if outlets came back
    // empty.
    EXPECT_GE(outlets.size(), 5u);
    // The closing quote is part of the search, so an outlet cannot be satisfied by a longer widget
    // name that merely starts the same way.
    for (const auto& o : outlets) EXPECT_NE(layout.find("name=\"" + o + "\""), std::string::npos) << o;
  }
}

// Every slider offers the range the option table gives its key, and the layouts keep none of
// their own: a range written into a layout would be a second copy that nothing keeps equal.
TEST(PaneBase, SliderRangesComeFromTheOptionTable) {
  KeyStrings strings;
  OptionHost host = hostWith({});
  int sliders = 0;
  for (const auto& pane : makePanes(host, strings, 0)) {
    SCOPED_TRACE(pane->name());
    pane->willShow();
    std::ifstream in(std::string(VRN7_PDE_UI_DIR) + "/" + pane->name() + ".ui");
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string layout = ss.str();
    for (const KeyControls& k : pane->keyControls()) {
      // Only controls whose name starts with slider carry a range; check boxes, pop-ups and the
      // like are passed over.
      if (k.control.rfind("slider", 0) != 0) continue;
      SCOPED_TRACE(k.key);
      ++sliders;
      const auto at = layout.find("<widget class=\"QSlider\" name=\"" + k.control + "\">");
      ASSERT_NE(at, std::string::npos);
      // Cuts the layout down to this one slider, up to the first closing widget tag. Without the
      // cut, a minimum or maximum on some other widget would be blamed on this one. A slider holds
      // no nested widgets, so the first closing tag is its own.
      const std::string widget = layout.substr(at, layout.find("</widget>", at) - at);
      EXPECT_EQ(widget.find("name=\"minimum\""), std::string::npos);
      EXPECT_EQ(widget.find("name=\"maximum\""), std::string::npos);
      const printapi::JobOptionRow* row = printapi::findJobOption(k.key);
      ASSERT_NE(row, nullptr);
      const auto range = pane->sliderRange(k.key);
      ASSERT_TRUE(range.has_value());
      if (k.key == printapi::kMinWhiteKey) {
        // The queue's default 3 is in the special column, which reaches the check's limit; without
        // the setup bit there is no zero.
        EXPECT_EQ(*range, (SliderRange{row->min + 1, row->max}));
      } else {
        EXPECT_EQ(*range, (SliderRange{row->min, row->max}));
      }
    }
  }
  // The fixed total makes the test fail if sliders drop out of keyControls or change their name
  // prefix, instead of passing with fewer of them checked. Adding a slider to a pane means raising
  // this number.
  EXPECT_EQ(sliders, 16);
}

TEST(PaneBase, SetupModeComesFromTheDriverSettingsFile) {
  struct Case {
    const char* what;
    const char* file;  // null: no settings file
    bool has600, zeroMinWhite;
  };
  // SetupMode is a set of bits: 1 opens the 600 dpi column, 2 lets minimum white go down to 0, and
  // 3 does both. A missing file or a missing key acts as 0.
  const Case cases[] = {
      {"no file", nullptr, false, false},
      {"600 dpi allowed", "<key>SetupMode</key><integer>1</integer>", true, false},
      {"minimum white 0 allowed", "<key>SetupMode</key><integer>2</integer>", false, true},
      {"both", "<key>SetupMode</key><integer>3</integer>", true, true},
      {"no such key", "<key>Other</key><integer>3</integer>", false, false},
  };
  KeyStrings strings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Must exist before makePanes runs, since the settings file is looked for under this root. A
    // new root for each row keeps one row's file from reaching the next.
    vrn7::test::TempRoot root;
    if (c.file)
      std::ofstream(root.driverFolder() / "VRN7.plist")
          << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
          << c.file << "\n</dict>\n</plist>\n";
    // Minimum white starts at 1, which lies in the normal range with or without the zero, so the
    // minimum read below depends on the setup bit alone.
    OptionHost host = hostWith({{"SvInk", "WhiteColor"}, {"SvMinWhite", "1"}});
    // Without a third argument makePanes takes the setup mode from the settings file; other tests
    // pass the mode themselves and need no file.
    auto panes = makePanes(host, strings);
    for (auto& p : panes) p->willShow();
    EXPECT_EQ(static_cast<MainSetting&>(*panes[0]).has600Column(), c.has600);
    EXPECT_EQ(static_cast<AdvancedSetting&>(*panes[2]).minWhiteMinimum(), c.zeroMinWhite ? 0 : 1);
  }
}

// ---- main pane

TEST(MainSetting, ResolutionFollowsTheInkSet) {
  // A set with white forces 1200 dpi and disables the 600 cell; leaving white brings back the
  // resolution that was replaced. Take 600 dpi at ColorOnly: WhiteColor changes it to 1200 and
  // remembers 600, and ColorOnly restores 600. In the white to white row the second white set must
  // not remember the forced 1200, or BlackOnly would end at 1200 instead of 600.
  struct Case {
    const char* what;
    int setupMode;
    const char* startResolution;
    std::vector<const char*> inks;  // chosen one after another
    const char* resolution;         // at the end
    bool cell600Enabled;
    bool cell600Shown;
  };
  const Case cases[] = {
      {"600 at colour, then white, then colour again",
       kSetupMode600ForSingleInk,
       "600dpi",
       {"ColorOnly", "WhiteColor", "ColorOnly"},
       "600dpi",
       true,
       true},
      {"600 at colour, then white",
       kSetupMode600ForSingleInk,
       "600dpi",
       {"ColorOnly", "WhiteColor"},
       "1200dpi",
       false,
       true},
      {"1200, then white, then black",
       kSetupMode600ForSingleInk,
       "1200dpi",
       {"ColorOnly", "WhiteOnly", "BlackOnly"},
       "1200dpi",
       true,
       true},
      {"white to white keeps 1200",
       kSetupMode600ForSingleInk,
       "600dpi",
       {"WhiteOnly", "WhiteColor", "BlackOnly"},
       "600dpi",
       true,
       true},
      {"no 600 without the setup bit", 0, "1200dpi", {"ColorOnly", "WhiteColor", "ColorOnly"}, "1200dpi", true, false},
      {"the other setup bit does not allow 600",
       kSetupModeZeroMinWhite,
       "1200dpi",
       {"BlackOnly"},
       "1200dpi",
       true,
       false},
  };
  KeyStrings strings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OptionHost host = hostWith({{"SvResolution", c.startResolution}, {"SvInk", "ColorOnly"}});
    MainSetting pane(host, strings, c.setupMode);
    pane.willShow();
    for (const char* ink : c.inks) pane.valueChanged("popupInk", ink);
    EXPECT_EQ(pane.value("SvResolution"), c.resolution);
    // Whether the cell is visible depends on the setup bit, and whether it is enabled on the ink
    // set. A hidden cell's enabled state and title are left unchecked.
    EXPECT_EQ(pane.control("matrixResolution_1").visible, c.cell600Shown);
    EXPECT_EQ(pane.has600Column(), c.cell600Shown);
    if (c.cell600Shown) {
      EXPECT_EQ(pane.control("matrixResolution_1").enabled, c.cell600Enabled);
      EXPECT_EQ(pane.control("matrixResolution_1").title, "[600DPI]");
    }
  }
}

TEST(MainSetting, PickingSixHundredThenWhiteThenBackReturnsToSixHundred) {
  // The flag is taken from the value each time a white set forces 1200 dpi.
  KeyStrings strings;
  OptionHost host = hostWith({{"SvResolution", "1200dpi"}, {"SvInk", "ColorOnly"}});
  MainSetting pane(host, strings, kSetupMode600ForSingleInk);
  pane.willShow();
  // True because the pane opened at 1200 dpi.
  EXPECT_TRUE(pane.b1200old());
  pane.valueChanged("matrixResolution", "600dpi");
  pane.valueChanged("popupInk", "WhiteOnly");
  EXPECT_EQ(pane.value("SvResolution"), "1200dpi");
  // The pick of 600 dpi came after willShow, so a flag taken only when the pane opens would still
  // be true here and the return to ColorOnly would stay at 1200.
  EXPECT_FALSE(pane.b1200old());
  pane.valueChanged("popupInk", "ColorOnly");
  EXPECT_EQ(pane.value("SvResolution"), "600dpi");
}

TEST(MainSetting, StoredWhiteAtSixHundredIsCorrectedOnShow) {
  KeyStrings strings;
  OptionHost host = hostWith({{"SvResolution", "600dpi"}, {"SvInk", "WhiteOnly"}});
  MainSetting pane(host, strings, kSetupMode600ForSingleInk);
  pane.willShow();
  EXPECT_EQ(pane.value("SvResolution"), "1200dpi");
  EXPECT_FALSE(pane.control("matrixResolution_1").enabled);
  // Carries the corrected value back to the queue's choice, so the stored pair of white and 600
  // dpi is gone from the host as well as from the pane.
  pane.saveValues();
  EXPECT_EQ(host.ppdOption("SvResolution")->markedChoice, "1200dpi");
}

TEST(MainSetting, EcoModeOnlyForWhiteAndColour) {
  struct Case {
    const char* ink;
    const char* eco;
    bool shown;
    std::optional<std::string> summary;
  };
  // With the other three ink sets the row is hidden and the summary has no entry at all, even
  // where the stored choice is True. An absent entry is nullopt, which is why the expected summary
  // is optional.
  const Case cases[] = {{"WhiteColor", "True", true, "[ECOMODE]"},
                        {"WhiteColor", "False", true, "[NORMAL]"},
                        {"WhiteOnly", "True", false, std::nullopt},
                        {"ColorOnly", "True", false, std::nullopt},
                        {"BlackOnly", "False", false, std::nullopt}};
  KeyStrings strings;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ink) + " " + c.eco);
    OptionHost host = hostWith({{"SvInk", c.ink}, {"SvEcoMode", c.eco}});
    MainSetting pane(host, strings, 0);
    pane.willShow();
    EXPECT_EQ(pane.control("matrixEcoMode").visible, c.shown);
    EXPECT_EQ(pane.control("labelEcoMode").visible, c.shown);
    Summary s = pane.summaryInfo();
    EXPECT_EQ(s.value("Eco mode"), c.summary);
  }
}

// ---- ink pane

TEST(InkSetting, PrintTimeTable) {
  struct Case {
    int resolution, ink, highlight;
    bool multiple, divide, pause;
    int quarters;
    const char* text;
  };
  // These are getPrintTime's own numbers. Its resolutions run against the order of the queue's
  // choices, where 1200dpi comes first and 600dpi second, so a choice index cannot be passed in
  // unchanged. BO equals the index of BlackOnly in choices::kInk.
  constexpr int R600 = 0, R1200 = 1, CO = 0, WO = 1, WC = 2, BO = 3;
  // Times are counted in quarters of a pass unit, so 4 reads x 1, 5 reads x 1.25 and 13 reads x
  // 3.25, without trailing zeros. At 1200 dpi with WC and highlight 5, the plain time is 4, pause
  // makes it 8, and divide with pause makes it 12. With WO, multiple pass changes nothing:
  // highlight 6 gives 5 either way.
  const Case cases[] = {
      {R1200, WC, 5, false, false, false, 4, "x 1"},
      {R1200, WC, 5, false, false, true, 8, "x 2"},
      {R1200, WC, 5, false, true, true, 12, "x 3"},
      {R1200, WO, 7, false, false, false, 5, "x 1.25"},
      {R1200, WO, 7, false, true, false, 8, "x 2"},
      {R1200, WC, 13, true, false, false, 8, "x 2"},
      {R1200, WC, 8, false, false, false, 6, "x 1.5"},
      {R600, WO, 10, false, false, false, 6, "x 1.5"},  // the pane's own 600 dpi row
      {R600, WC, 5, false, false, true, 6, "x 1.5"},
      {R600, CO, 12, false, false, false, 2, "x 0.5"},
      {R600, WO, 0, false, false, false, 2, "x 0.5"},
      {R600, WC, 0, false, false, false, 2, "x 0.5"},
      {R600, WO, 7, false, true, false, 4, "x 1"},
      {R1200, WO, 6, false, false, false, 5, "x 1.25"},
      {R1200, WC, 6, false, true, false, 8, "x 2"},
      {R1200, WO, 6, true, false, false, 5, "x 1.25"},
      {R600, WC, 10, true, false, false, 6, "x 1.5"},
      {R1200, WC, 7, true, false, true, 13, "x 3.25"},
      {R600, BO, 3, true, true, true, 4, "x 1"},
      {R1200, CO, 0, true, false, false, 8, "x 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.resolution << " " << c.ink << " " << c.highlight << " " << c.multiple
                                      << c.divide << c.pause);
    const int t = InkSetting::getPrintTime(0, c.resolution, c.ink, c.highlight, c.multiple, c.divide, c.pause);
    EXPECT_EQ(t, c.quarters);
    EXPECT_EQ(InkSetting::printTimeText(t), c.text);
  }
}

TEST(InkSetting, ReadOutsOutsideTheTablesShowADash) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> chosen;
    const char* printTime;
    const char* whiteness;
  };
  // The two read-outs fail separately. Divide looks up the time at highlight 0, so highlight 14
  // still gives x 2 while the whiteness has no value and shows a dash. ColorOnly needs no lookup
  // by machine and gives x 1 even on VRN735. The whiteness values in these tests other than 0 fit
  // 150 plus 50 times the highlight: 4 gives 350 % and 12 gives 750 %.
  const Case cases[] = {
      {"highlight 4 at 1200", {{"SvInk", "WhiteOnly"}, {"SvHighlight", "4"}}, "x 1", "350 %"},
      {"highlight 0", {{"SvInk", "WhiteOnly"}, {"SvHighlight", "0"}}, "x 1", "0 %"},
      {"another machine", {{"SvInk", "WhiteOnly"}, {"SvMachineMode", "VRN735"}}, "-", "400 %"},
      {"unknown resolution", {{"SvInk", "WhiteColor"}, {"SvResolution", "1200api"}}, "-", "400 %"},
      {"unknown ink set", {{"SvInk", "Glitter"}}, "-", "400 %"},
      {"highlight above the table", {{"SvInk", "WhiteOnly"}, {"SvHighlight", "14"}}, "-", "-"},
      {"negative highlight", {{"SvInk", "WhiteOnly"}, {"SvHighlight", "-1"}}, "-", "-"},
      {"divide reads highlight 0", {{"SvInk", "WhiteOnly"}, {"SvHighlight", "14"}, {"SvDivide", "True"}}, "x 2", "-"},
      {"colour only needs no table", {{"SvInk", "ColorOnly"}, {"SvMachineMode", "VRN735"}}, "x 1", "400 %"},
  };
  KeyStrings strings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OptionHost host = hostWith({});
    for (const auto& [k, v] : c.chosen) host.willChangePPDOptionKeyValue(k, v);
    InkSetting pane(host, strings);
    pane.willShow();
    EXPECT_EQ(pane.value("SvPrintTime"), c.printTime);
    EXPECT_EQ(pane.value("SvWhiteness"), c.whiteness);
  }
}

TEST(InkSetting, ReadOutsAreStoredAsPrintSettings) {
  KeyStrings strings;
  OptionHost host = hostWith({{"SvInk", "WhiteOnly"}, {"SvHighlight", "7"}});
  InkSetting pane(host, strings);
  pane.willShow();
  pane.valueChanged("checkDivide", "True");
  // The same case as the table's 1200 dpi row for WO, highlight 7 and divide: 8 quarters. The
  // change of the check box alone has to trigger the new calculation.
  EXPECT_EQ(pane.value("SvPrintTime"), "x 2");
  // The read-outs have no option in the queue description, so the print settings are the only
  // place where they can be kept.
  pane.saveValues();
  EXPECT_EQ(host.printSetting(kPs + "K5K_PrintTime"), "x 2");
  EXPECT_EQ(host.printSetting(kPs + "K5K_Whiteness"), "500 %");
  EXPECT_EQ(host.ppdOption("SvDivide")->markedChoice, "True");
  // A read-out from the print settings is shown again, then recomputed.
  EXPECT_EQ(pane.getSetting("SvWhiteness"), "500 %");
}

TEST(InkSetting, HighlightIsClampedWithoutDivide) {
  KeyStrings strings;
  OptionHost host = hostWith({{"SvInk", "WhiteColor"}});
  InkSetting pane(host, strings);
  pane.willShow();
  pane.valueChanged("sliderHighlight", "12");
  // Without divide the highlight stops at 9, so the 12 from the slider is cut down on entry. With
  // divide on, the same 12 is accepted.
  EXPECT_EQ(pane.value("SvHighlight"), "9");
  pane.valueChanged("checkDivide", "True");
  pane.valueChanged("sliderHighlight", "12");
  EXPECT_EQ(pane.value("SvHighlight"), "12");
  EXPECT_EQ(pane.value("SvWhiteness"), "750 %");
  // Turning divide off must cut the highlight again, as 12 is no longer allowed. The whiteness has
  // to follow the corrected value: 600 % for 9, not the 750 % of 12.
  pane.valueChanged("checkDivide", "False");
  EXPECT_EQ(pane.value("SvHighlight"), "9");
  EXPECT_EQ(pane.value("SvDivide"), "False");
  EXPECT_EQ(pane.value("SvWhiteness"), "600 %");
}

TEST(InkSetting, MaterialBlackEitherWaySetsTheMask) {
  KeyStrings strings;
  OptionHost host = hostWith({{"SvInk", "WhiteColor"}, {"SvMask", "5"}});
  InkSetting pane(host, strings);
  pane.willShow();
  // Ticking the box replaces the stored mask of 5 with 3.
  pane.valueChanged("checkMaterialBlack", "True");
  EXPECT_EQ(pane.value("SvMask"), "3");
  // Moves the mask away from 3 first, so that the 3 expected below can only come from unticking
  // the box.
  pane.valueChanged("sliderMask", "1");
  pane.valueChanged("checkMaterialBlack", "False");
  EXPECT_EQ(pane.value("SvMask"), "3");
  EXPECT_EQ(pane.value("SvMaterialBlack"), "False");
}

TEST(InkSetting, RowsAndSummaryByInkSet) {
  struct Case {
    const char* ink;
    std::vector<const char*> shown, hidden;
    std::vector<const char*> inSummary, notInSummary;
  };
  const std::vector<const char*> colourRows = {"sliderInkVolume",   "labelInkVolume",   "textInkVolume",
                                               "sliderDoublePrint", "labelDoublePrint", "textDoublePrint"};
  // Ink volume and double print go with the sets that have no white. Highlight, mask, divide and
  // the read-outs need white, and pause and garment black need white and colour together. Multiple
  // pass is missing only for WhiteOnly. The summary follows the same split as the visible rows, so
  // a hidden setting must not be reported.
  const Case cases[] = {
      {"ColorOnly",
       {"sliderInkVolume", "textDoublePrint", "checkMultiplePass"},
       {"sliderHighlight", "sliderMask", "textPrintTime", "labelWhiteness", "checkDivide", "sliderDivide", "checkPause",
        "textPause", "checkMaterialBlack"},
       {"Ink volume", "Double print", "Multiple pass"},
       {"Highlight", "Mask", "[SvPrintTime]", "[SvWhiteness]", "Divide white", "Divide span", "Pause", "Pause span",
        "Garment black"}},
      {"BlackOnly",
       {"labelInkVolume", "checkMultiplePass"},
       {"labelHighlight", "checkPause"},
       {"Ink volume"},
       {"Highlight", "Garment black"}},
      {"WhiteOnly",
       {"sliderHighlight", "textMask", "textPrintTime", "textWhiteness", "checkDivide", "labelDivide"},
       {"sliderInkVolume", "sliderDoublePrint", "checkPause", "sliderPause", "checkMaterialBlack", "checkMultiplePass"},
       {"Highlight", "Mask", "[SvPrintTime]", "[SvWhiteness]", "Divide white", "Divide span"},
       {"Ink volume", "Double print", "Pause", "Pause span", "Garment black", "Multiple pass"}},
      {"WhiteColor",
       {"sliderHighlight", "checkPause", "labelPause", "checkMaterialBlack", "checkMultiplePass"},
       {"sliderInkVolume", "textDoublePrint"},
       {"Highlight", "Pause", "Pause span", "Garment black", "Multiple pass", "[SvPrintTime]"},
       {"Ink volume", "Double print"}},
  };
  KeyStrings strings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ink);
    OptionHost host = hostWith({{"SvInk", c.ink}});
    InkSetting pane(host, strings);
    pane.willShow();
    for (const char* o : c.shown) EXPECT_TRUE(pane.control(o).visible) << o;
    for (const char* o : c.hidden) EXPECT_FALSE(pane.control(o).visible) << o;
    Summary s = pane.summaryInfo();
    // Tests that an entry is present, whatever it says: a switch that is off still counts.
    for (const char* t : c.inSummary) EXPECT_TRUE(s.value(t)) << t;
    for (const char* t : c.notInSummary) EXPECT_FALSE(s.value(t)) << t;
    // Catches a title that was put in the order without a value, or the reverse.
    EXPECT_EQ(s.order.size(), s.values.size());
  }
}

TEST(InkSetting, SpansAreEnabledByTheirSwitches) {
  KeyStrings strings;
  OptionHost host = hostWith({{"SvInk", "WhiteColor"}});
  InkSetting pane(host, strings);
  pane.willShow();
  // Both switches are off by default, so both spans start disabled, though their rows are visible
  // for WhiteColor.
  for (const char* o : {"labelDivide", "sliderDivide", "textDivide", "labelPause", "sliderPause", "textPause"})
    EXPECT_FALSE(pane.control(o).enabled) << o;
  // Each switch governs its own span: pause enables its three controls and leaves the divide span
  // disabled. The divide check box stays enabled, or there would be no way to turn that span on.
  pane.valueChanged("checkPause", "True");
  for (const char* o : {"labelPause", "sliderPause", "textPause"}) EXPECT_TRUE(pane.control(o).enabled) << o;
  EXPECT_FALSE(pane.control("sliderDivide").enabled);
  EXPECT_TRUE(pane.control("checkDivide").enabled);
}

// ---- advanced pane

TEST(AdvancedSetting, TransparentColourWell) {
  KeyStrings strings;
  OptionHost host = hostWith({{"SvInk", "WhiteColor"}});
  AdvancedSetting pane(host, strings, 0);
  pane.willShow();
  EXPECT_FALSE(pane.transparentChecked());
  EXPECT_TRUE(pane.control("colorTransparent").visible);
  EXPECT_FALSE(pane.control("colorTransparent").enabled);
  EXPECT_FALSE(pane.control("sliderTolerance").enabled);
  EXPECT_EQ(pane.control("checkTransparent").title, "Transparent color:");
  pane.valueChanged("colorTransparent", "255");  // picked while off: kept, not used
  EXPECT_EQ(pane.value("SvTransparent"), "False");
  // Ticking the box takes over the colour waiting in the well, so SvTransparent goes from False to
  // 255. The one key holds both the switch and the colour.
  pane.valueChanged("checkTransparent", "True");
  EXPECT_EQ(pane.value("SvTransparent"), "255");
  EXPECT_TRUE(pane.control("colorTransparent").enabled);
  EXPECT_TRUE(pane.control("textTolerance").enabled);
  pane.saveValues();
  Summary s = pane.summaryInfo();
  // The summary writes the number's lowest byte first: 255 is hexadecimal 0000FF and shows as
  // FF0000.
  EXPECT_EQ(s.value("Transparent color"), "FF0000");
  EXPECT_EQ(host.printSetting(kPs + "K5K_Transparent"), "255");
  EXPECT_EQ(host.ppdOption("SvTransparent")->markedChoice, "255");
  pane.valueChanged("checkTransparent", "False");
  EXPECT_EQ(pane.value("SvTransparent"), "False");
  // Unticking sets the key to False but the well keeps its colour, ready for the next tick.
  EXPECT_EQ(pane.colorWellValue(), "255");
}

TEST(AdvancedSetting, StoredColourIsShownInTheWell) {
  KeyStrings strings;
  OptionHost host = hostWith({{"SvInk", "WhiteOnly"}});
  // The colour is given only as a print setting, which getSetting prefers to the queue's choice. A
  // number in place of False is enough for the box to show as ticked.
  host.setPrintSetting(kPs + "K5K_Transparent", "16711680");
  AdvancedSetting pane(host, strings, 0);
  pane.willShow();
  EXPECT_TRUE(pane.transparentChecked());
  EXPECT_EQ(pane.colorWellValue(), "16711680");
  // The reverse of the 255 case: 16711680 is hexadecimal FF0000, and its lowest byte, 00, comes
  // first.
  EXPECT_EQ(pane.summaryInfo().value("Transparent color"), "0000FF");
}

TEST(AdvancedSetting, MinimumWhiteRanges) {
  struct Case {
    const char* what;
    int setupMode;
    const char* stored;
    int column, minimum, maximum;
  };
  // The stored value picks the column: up to 2 is normal and 3 or more is special. The column sets
  // the maximum, 2 or 6, and the setup bit sets the minimum. The slider has one tick per whole
  // value, so 1 to 6 has 6 ticks and 0 to 2 has 3.
  const Case cases[] = {
      {"normal, zero not allowed", 0, "2", 0, 1, 2},
      {"special", 0, "3", 1, 1, 6},
      {"zero allowed", kSetupModeZeroMinWhite, "0", 0, 0, 2},
      {"600 dpi bit does not allow zero", kSetupMode600ForSingleInk, "1", 0, 1, 2},
      {"special with zero allowed", kSetupModeZeroMinWhite | kSetupMode600ForSingleInk, "6", 1, 0, 6},
  };
  KeyStrings strings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OptionHost host = hostWith({{"SvInk", "WhiteColor"}, {"SvMinWhite", c.stored}});
    AdvancedSetting pane(host, strings, c.setupMode);
    pane.willShow();
    EXPECT_EQ(pane.minWhiteColumn(), c.column);
    EXPECT_EQ(pane.minWhiteMinimum(), c.minimum);
    EXPECT_EQ(pane.minWhiteMaximum(), c.maximum);
    EXPECT_EQ(pane.minWhiteTicks(), c.maximum - c.minimum + 1);
    EXPECT_EQ(pane.control("matrixMinWhite_0").title, "[NORMAL]");
    EXPECT_EQ(pane.control("matrixMinWhite_1").title, "[SPECIAL]");
  }
  OptionHost host = hostWith({{"SvInk", "WhiteColor"}, {"SvMinWhite", "2"}});
  AdvancedSetting pane(host, strings, 0);
  pane.willShow();
  // Changing the column resets the value to 1, which both ranges contain. The pane has to remember
  // the column itself, because the value does not show it: a pane opened with a stored 1 starts in
  // the normal column.
  pane.selectMinWhite(1);
  EXPECT_EQ(pane.value("SvMinWhite"), "1");
  EXPECT_EQ(pane.minWhiteMaximum(), 6);
  pane.valueChanged("sliderMinWhite", "5");
  // Going back matters more for the range: the 5 just set is above the normal maximum of 2, and
  // the reset to 1 keeps it from staying.
  pane.selectMinWhite(0);
  EXPECT_EQ(pane.value("SvMinWhite"), "1");
  EXPECT_EQ(pane.minWhiteMaximum(), 2);
  EXPECT_EQ(pane.minWhiteTicks(), 2);
}

TEST(AdvancedSetting, RowsByInkSetAndMaterialBlack) {
  struct Case {
    const char* ink;
    const char* materialBlack;
    bool transparentRow, minWhiteRow, minWhiteEnabled;
    std::vector<const char*> notInSummary;
  };
  // The transparent colour needs white ink, and the minimum white and choke rows need white and
  // colour. Garment black disables minimum white without hiding it, and its summary entry stays.
  // In the rows without white, minWhiteEnabled is true although the controls are hidden, because
  // the two states are set independently.
  const Case cases[] = {
      {"ColorOnly", "False", false, false, true, {"Transparent color", "Tolerance", "Minimum white", "Choke"}},
      {"BlackOnly", "False", false, false, true, {"Transparent color", "Tolerance", "Minimum white", "Choke"}},
      {"WhiteOnly", "False", true, false, true, {"Minimum white", "Choke"}},
      {"WhiteColor", "False", true, true, true, {}},
      {"WhiteColor", "True", true, true, false, {}},
  };
  KeyStrings strings;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ink) + " " + c.materialBlack);
    OptionHost host = hostWith({{"SvInk", c.ink}, {"SvMaterialBlack", c.materialBlack}});
    AdvancedSetting pane(host, strings, 0);
    pane.willShow();
    for (const char* o : {"checkTransparent", "colorTransparent", "labelTolerance", "sliderTolerance", "textTolerance"})
      EXPECT_EQ(pane.control(o).visible, c.transparentRow) << o;
    for (const char* o : {"labelMinWhite", "matrixMinWhite", "sliderMinWhite", "textMinWhite", "labelChoke",
                          "sliderChoke", "textChoke"})
      EXPECT_EQ(pane.control(o).visible, c.minWhiteRow) << o;
    for (const char* o : {"labelMinWhite", "matrixMinWhite", "sliderMinWhite", "textMinWhite"})
      EXPECT_EQ(pane.control(o).enabled, c.minWhiteEnabled) << o;
    // Choke shares its visibility with minimum white but not the disabling by garment black.
    EXPECT_TRUE(pane.control("sliderChoke").enabled);
    EXPECT_TRUE(pane.control("sliderSaturation").visible);
    Summary s = pane.summaryInfo();
    for (const char* t : c.notInSummary) EXPECT_FALSE(s.value(t)) << t;
    EXPECT_TRUE(s.value("Contrast"));
    // The full summary has seven entries, so ColorOnly leaves 3 and WhiteOnly leaves 5. This also
    // catches an extra entry that the lists above do not name.
    EXPECT_EQ(s.order.size(), 7u - c.notInSummary.size());
  }
}

// ---- machine pane

TEST(MachineSetting, BalancesByInkSet) {
  struct Case {
    const char* ink;
    bool cmy, black;
    std::size_t summaryEntries;
  };
  // Balances that do not apply are disabled here, not hidden. BlackOnly disables three of them and
  // still reports all four beside Unidirectional, which makes 5 entries; only WhiteOnly drops the
  // balances from the summary.
  const Case cases[] = {{"ColorOnly", true, true, 5},
                        {"WhiteColor", true, true, 5},
                        {"BlackOnly", false, true, 5},
                        {"WhiteOnly", false, false, 1}};
  KeyStrings strings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ink);
    OptionHost host = hostWith({{"SvInk", c.ink}});
    MachineSetting pane(host, strings);
    pane.willShow();
    for (const char* row : {"Cyan", "Magenta", "Yellow"})
      for (const char* kind : {"label", "slider", "text"})
        EXPECT_EQ(pane.control(std::string(kind) + row).enabled, c.cmy) << kind << row;
    for (const char* o : {"labelBlack", "sliderBlack", "textBlack"}) EXPECT_EQ(pane.control(o).enabled, c.black) << o;
    EXPECT_TRUE(pane.control("checkUniDirection").enabled);
    Summary s = pane.summaryInfo();
    EXPECT_EQ(s.order.size(), c.summaryEntries);
    EXPECT_TRUE(s.value("Unidirectional"));
  }
}

// ---- before printing

// A process whose argv[0] is the viewer's name, for as long as the object lives.
class FakeViewer {
 public:
  // Forks and runs sleep in the child with the given name as argv[0]. If exec fails, _exit ends
  // the child at once, so it cannot go on running the tests as a second copy. The parent then
  // polls until GetProcessID finds the name, at most 100 times 20 ms, about 2 seconds; otherwise a
  // check could run before the child has taken its new name. The 30 second sleep limits how long a
  // child can outlive a test run that was cut off.
  explicit FakeViewer(const char* name) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl("/bin/sleep", name, "30", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 100 && printapi::GetProcessID(name) < 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Ends the child and waits for it, so that no dead entry stays in the process table for the next
  // row. The test for a positive pid matters when fork failed: kill with -1 would signal every
  // process the user may signal.
  ~FakeViewer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

TEST(ShouldPrint, PageSizeAndViewerChecks) {
  struct Case {
    const char* what;
    const char* printer;
    const char* paper;
    const char* viewer;  // process started under that name, or null
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"platen size prints", "VRN7", "10x12", nullptr, std::nullopt},
      {"letter is no platen", "VRN7", "Letter", nullptr, "[ErrorPageSize]"},
      {"the page-size check comes first", "VRN7_FileOutput", "A4", nullptr, "[ErrorPageSize]"},
      {"file output without the viewer", "VRN7_FileOutput", "16x21", nullptr, "[ErrorFileViewer]"},
      {"file output with the viewer", "VRN7_FileOutput", "16x21", "VRN7FileViewer", std::nullopt},
      {"file output with the viewer's long name", "VRN7_FileOutput", "7x8", "VRN-7 File Viewer", std::nullopt},
      {"another program does not count", "VRN7_FileOutput", "7x8", "VRN7FileViewerX", "[ErrorFileViewer]"},
  };
  KeyStrings strings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one row only. The viewer is gone before the next row starts, so rows that expect
    // it to be absent do not depend on their place in the table.
    std::optional<FakeViewer> viewer;
    if (c.viewer) viewer.emplace(c.viewer);
    OptionHost host = hostWith({{"SvInk", "ColorOnly"}});
    host.setPrinterId(c.printer);
    host.setPageFormatPaper(c.paper);
    MachineSetting pane(host, strings);
    pane.willShow();
    // An unsaved edit that tells the outcomes apart: the host's black balance goes from 0 to 2
    // only if shouldPrint passes and saves.
    pane.valueChanged("sliderBlack", "2");
    Alert alert;
    const bool ok = pane.shouldPrint(&alert);
    EXPECT_EQ(ok, !c.message);
    if (c.message) {
      EXPECT_EQ(alert.title, "[Error]");
      EXPECT_EQ(alert.message, *c.message);
      EXPECT_EQ(host.ppdOption("SvBlackBalance")->markedChoice, "0");  // nothing saved
    } else {
      EXPECT_EQ(host.ppdOption("SvBlackBalance")->markedChoice, "2");
    }
  }
}

TEST(ShouldPrint, PaperDefaultsToTheChosenPlaten) {
  KeyStrings strings;
  OptionHost host = hostWith({{"PageSize", "14x16"}});
  // No paper was set on the host, so the answer comes from the PageSize choice.
  EXPECT_EQ(host.pageFormatPaper(), "14x16");
  EXPECT_FALSE(printBlocker(host, strings));
  // The paper follows a later change of the choice, and a custom size is refused just as Letter
  // and A4 are.
  host.willChangePPDOptionKeyValue("PageSize", "Custom.5x5in");
  EXPECT_EQ(printBlocker(host, strings)->message, "[ErrorPageSize]");
}

}  // namespace
}  // namespace vrn7::pde
