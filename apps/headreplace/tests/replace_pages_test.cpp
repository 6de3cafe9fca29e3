// The head-replacement page set: the language rule, the video addresses, the head choice, the
// video sequence and the printer page, against the fake printer library.
#include "replace_pages.h"

#include <gtest/gtest.h>

#include <map>

#include "printer_ops.h"
#include "video_engine.h"
#include "wizard_harness.h"

namespace vrn7::headreplace {
namespace {

using ui::testing::ZdbidiCall;
using ui::testing::ZdbidiReply;
using wizard::kBack;
using wizard::kClose;
using wizard::kNext;
using wizard::SheetState;
using wizard::testing::WizardHarness;

// Each case goes through the environment lookup, so it covers both the choice of the first
// preferred language and the prefix test on it. With LANGUAGE "zh_HK" and LANG "zh_CN.UTF-8" the
// result is false, since LANGUAGE is taken first.
TEST(IsChinese, PrefixOfTheFirstPreferredLanguage) {
  struct Case {
    const char* language;  // LANGUAGE
    const char* lang;      // LANG
    bool chinese;
  };
  const Case cases[] = {
      {"zh_CN", nullptr, true},        {"zh_CN:en_US", nullptr, true},
      {nullptr, "zh_CN.UTF-8", true},  {nullptr, "zh_CN.GB18030@stroke", true},
      {"zh-Hans", nullptr, true},      {"zh-Hans-CN", nullptr, true},  // a region after the script
      {"zh-Hant", nullptr, false},                                     // traditional: neither prefix
      {"zh-Hant-TW", nullptr, false},  {"zh_TW", nullptr, false},
      {"zh_HK", "zh_CN.UTF-8", false},                             // LANGUAGE's first entry wins
      {"zh", nullptr, false},          {"zh-CN", nullptr, false},  // neither form the rule names
      {"en_US:zh_CN", nullptr, false},                             // Chinese listed second changes nothing
      {"ZH_CN", nullptr, false},                                   // as given, case-sensitive
      {nullptr, "C", false},           {nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language ? c.language : "-") + " / " + (c.lang ? c.lang : "-"));
    const std::map<std::string, const char*> env = {{"LANGUAGE", c.language}, {"LANG", c.lang}};
    auto lookup = [&env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second;
    };
    EXPECT_EQ(isChinese(lookup), c.chinese);
  }
}

// Runs a settings text through readVideoAddresses() for both keys at once. A missing address
// empties only its own field: with just a file address for the international key, the Chinese one
// is empty and the other is kept. A text that does not parse, here for want of a closing quote,
// empties both.
TEST(VideoAddresses, FromTheSettingsResource) {
  struct Case {
    const char* name;
    std::optional<std::string> settings;
    VideoAddresses want;
  };
  const Case cases[] = {
      {"missing", std::nullopt, {}},
      {"shipped: empty", "\"VideoAddressChinese\" = \"\";\n\"VideoAddressInternational\" = \"\";\n", {}},
      {"both",
       "/* c */ \"VideoAddressChinese\" = \"https://v.example.cn/p?id=7\";\n"
       "\"VideoAddressInternational\" = \"https://v.example/embed/x?rel=0\";\n",
       {"https://v.example.cn/p?id=7", "https://v.example/embed/x?rel=0"}},
      {"local page",
       "\"VideoAddressInternational\" = \"file:///opt/guide.html?v=1\";",
       {"", "file:///opt/guide.html?v=1"}},
      {"not a web address",
       "\"VideoAddressChinese\" = \"-e /bin/sh\";\n\"VideoAddressInternational\" = \"javascript:alert(1)\";",
       {}},
      {"does not parse", "\"VideoAddressInternational\" = \"https://v.example/x", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::testing::FakeResources resources;
    // No entry is made for std::nullopt, which stands for a resource that is not there; that
    // differs from a file with empty values, though both give empty addresses.
    if (c.settings) resources.files[kSettingsResource] = std::vector<uint8_t>(c.settings->begin(), c.settings->end());
    const VideoAddresses got = readVideoAddresses(resources);
    EXPECT_EQ(got.chinese, c.want.chinese);
    EXPECT_EQ(got.international, c.want.international);
  }
}

// Under root the web engine ends the program unless its sandbox was switched off by the user.
TEST(VideoEngine, UnderRootOnlyWithTheSandboxSwitchedOff) {
  struct Case {
    bool root;
    const char* disable;  // QTWEBENGINE_DISABLE_SANDBOX
    const char* flags;    // QTWEBENGINE_CHROMIUM_FLAGS
    bool mayStart;
  };
  // Under root, "1" or the exact flag --no-sandbox among others lets the engine start, while "",
  // "0" and the longer --no-sandboxing do not, so finding the flag as a mere substring is not
  // enough.
  const Case cases[] = {
      {false, nullptr, nullptr, true},
      {true, nullptr, nullptr, false},
      {true, "1", nullptr, true},
      {true, "", nullptr, false},
      {true, "0", nullptr, false},
      {true, nullptr, "--disable-gpu --no-sandbox", true},
      {true, nullptr, "--no-sandboxing", false},
      {true, nullptr, "--disable-gpu", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.root << " " << (c.disable ? c.disable : "-") << " "
                                      << (c.flags ? c.flags : "-"));
    auto env = [&c](const char* name) -> const char* {
      const std::string n = name;
      return n == "QTWEBENGINE_DISABLE_SANDBOX" ? c.disable : n == "QTWEBENGINE_CHROMIUM_FLAGS" ? c.flags : nullptr;
    };
    EXPECT_EQ(videoEngineMayStart(c.root, env), c.mayStart);
  }
}

// The parameter's value follows the language and its separator follows the address: "?rel=0" is
// already a query, so "&" joins, and an address without one gets "?".
TEST(VideoAddresses, AutoplayParameterByLanguage) {
  EXPECT_EQ(autoplayAddress("https://v.example/embed/x?rel=0", false), "https://v.example/embed/x?rel=0&autoplay=1");
  EXPECT_EQ(autoplayAddress("https://v.example.cn/p?id=7", true), "https://v.example.cn/p?id=7&autoplay=true");
  EXPECT_EQ(autoplayAddress("https://v.example/embed/x", false), "https://v.example/embed/x?autoplay=1")
      << "an address without a query part gets one";
}

// Both addresses have a query and differ in it, so a load shows which language was used, and the
// autoplay parameter is joined with "&".
constexpr const char* kInternational = "file:///guide.html?v=int";
constexpr const char* kChinese = "file:///guide.html?v=zh";

// Holds the harness with two queues in the print system, "press" first and "bench" second, which
// become rows 0 and 1 of the pop-up. The page set is made by show() within each test, so that a
// test can pick its language and addresses or prepare the printer's replies first.
class ReplacePagesTest : public ::testing::Test {
 protected:
  ReplacePagesTest() : h(wizard::AppKind::HeadReplace) {
    SheetState::shared() = SheetState{};
    h.view.tabs = {{"ReplacePages", kReplacePageCount}};
    for (const char* q : {"press", "bench"}) {
      auto p = std::make_shared<ui::Printer>();
      p->queue = p->name = q;
      p->makeAndModel = wizard::kModelName;
      p->deviceUri = std::string("usb://Quarnel/VRN-735?serial=") + q;
      h.fakes.printSystem.queues.push_back(p);
      h.fakes.printSystem.usbOnline[q] = true;
    }
  }
  ~ReplacePagesTest() override { SheetState::shared() = SheetState{}; }

  std::shared_ptr<ReplacePages> show(const char* language = "en_GB", VideoAddresses v = {kChinese, kInternational}) {
    auto p = std::make_shared<ReplacePages>(std::move(v), language);
    h.show(p);
    return p;
  }
  ui::testing::FakeLayout& layout(const ReplacePages& p) { return WizardHarness::layoutOf(p); }
  SheetState& state() { return SheetState::shared(); }
  void next() { h.sheet.actionNextButton(); }
  void back() { h.sheet.actionBackButton(); }
  std::vector<std::string> loads(ReplacePages& p) { return layout(p).loads("view3Web"); }
  // V-ratings as the printer reports them (colour at 432, white at 433).
  void reports(uint8_t colour, uint8_t white) {
    // Each rating is a single byte in a block of 512 whose other bytes stay 0. A later call
    // replaces the reply, even a failing one, which lets a test go from an error to success.
    std::vector<uint8_t> block(512, 0);
    block[432] = colour;
    block[433] = white;
    h.fakes.zdbidi.setReply("load_eeprom_block_data", ZdbidiReply::ofBytes(block));
  }

  WizardHarness h;
};

TEST_F(ReplacePagesTest, TextsAndMasks) {
  auto p = show();
  EXPECT_EQ(layout(*p).text("label1Step"), "IDS_STEP1");
  EXPECT_EQ(layout(*p).text("label5Step"), "IDS_STEP5");
  EXPECT_EQ(layout(*p).text("radio2Both"), "IDS_RADIO_COLOR_WHITE");
  EXPECT_EQ(layout(*p).text("button5Search"), "IDS_BTN_RESEARCH");
  // One mask per page, indexed by page number. Page 4 offers Next because the two queues fill the
  // pop-up and row 0 is selected.
  const int masks[] = {kClose | kNext, kClose | kBack | kNext, kClose | kBack | kNext, kClose | kBack | kNext,
                       kClose | kBack | kNext};
  for (int page = 0; page < kReplacePageCount; ++page) {
    EXPECT_EQ(p->page(), page);
    EXPECT_EQ(h.lastValue(), masks[page]) << "page " << page;
    if (page < kReplacePageCount - 1) next();
  }
}

TEST_F(ReplacePagesTest, HeadChoiceStoredAndShownAgain) {
  auto p = show();
  next();
  EXPECT_EQ(layout(*p).selectedIndex("matrix2Head"), 0) << "colour while nothing is chosen";
  layout(*p).setSelectedIndex("matrix2Head", 1);
  next();
  EXPECT_EQ(state().replace, 2);
  // Two Backs lead from page 2 to page 0, and the Next after them enters page 1 anew, where the
  // stored 2 selects row 1.
  back();
  back();
  next();
  EXPECT_EQ(layout(*p).selectedIndex("matrix2Head"), 1) << "white again";
  layout(*p).setSelectedIndex("matrix2Head", 2);
  next();
  EXPECT_EQ(state().replace, 3);
}

// Follows the web view through the ways in and out of page 2. Four loads result, the autoplay
// address and the blank page in turn, twice, and none of them opens the browser; only the click on
// the link does.
TEST_F(ReplacePagesTest, VideoSequence) {
  auto p = show();
  next();
  EXPECT_TRUE(loads(*p).empty()) << "nothing before the video page";
  next();
  EXPECT_EQ(p->page(), 2);
  EXPECT_FALSE(layout(*p).isHidden("view3Web"));
  EXPECT_FALSE(layout(*p).isHidden("label3Url"));
  EXPECT_EQ(layout(*p).text("label3Url"), kInternational) << "the link shows the plain address";
  EXPECT_EQ(loads(*p), std::vector<std::string>{std::string(kInternational) + "&autoplay=1"});
  next();  // leaving stops the video
  EXPECT_EQ(loads(*p).back(), kAboutBlank);
  back();  // Back from page 3 plays it again
  EXPECT_EQ(p->page(), 2);
  EXPECT_EQ(loads(*p).back(), std::string(kInternational) + "&autoplay=1");
  back();  // Back from the video page stops it
  EXPECT_EQ(p->page(), 1);
  EXPECT_EQ(loads(*p).back(), kAboutBlank);
  EXPECT_EQ(loads(*p).size(), 4u);
  EXPECT_TRUE(h.fakes.urls.opened.empty());

  // The link loads the plain address and opens it in the browser.
  next();
  // Entering the page has just loaded the autoplay address a third time, so the plain address as
  // the last load shows that the click did it.
  layout(*p).clickLink("label3Url");
  EXPECT_EQ(loads(*p).back(), kInternational);
  EXPECT_EQ(h.fakes.urls.opened, std::vector<std::string>{kInternational});
}

TEST_F(ReplacePagesTest, ChineseVideoPage) {
  auto p = show("zh-Hans-CN");
  next();
  next();
  EXPECT_EQ(layout(*p).text("label3Url"), kChinese);
  EXPECT_EQ(loads(*p), std::vector<std::string>{std::string(kChinese) + "&autoplay=true"});
}

TEST_F(ReplacePagesTest, EmptyAddressHidesTheViewAndTheLink) {
  EXPECT_EQ(layout(*show()).text("label3Message"), "IDS_REPLACE3_2") << "the text that names the link";
  // The international address is set but not used for a Chinese user: no other address steps in
  // for an empty one.
  auto p = show("zh_CN", {"", kInternational});
  next();
  next();
  EXPECT_TRUE(layout(*p).isHidden("view3Web"));
  EXPECT_TRUE(layout(*p).isHidden("label3Url"));
  EXPECT_EQ(layout(*p).text("label3Message"), "IDS_REPLACE3_3") << "no link to click";
  // Leaves page 2 forwards, returns from page 3 and goes back to page 1, so both stopPage3() and
  // startPage3() run with the empty address.
  next();
  back();
  back();
  EXPECT_TRUE(loads(*p).empty()) << "no video, nothing to load or stop";
  EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);
}

TEST_F(ReplacePagesTest, PrinterListKeepsTheChoiceAndNeedsAnEntry) {
  auto p = show();
  for (int i = 0; i < 4; ++i) next();
  EXPECT_EQ(layout(*p).items("popup5Printer"), (std::vector<std::string>{"press", "bench"}));
  EXPECT_EQ(layout(*p).selectedIndex("popup5Printer"), 0);
  layout(*p).setSelectedIndex("popup5Printer", 1);
  // "bench" moves from row 1 to row 0 and the selection goes with it, so the choice is kept by
  // printer and not by row.
  std::reverse(h.fakes.printSystem.queues.begin(), h.fakes.printSystem.queues.end());
  layout(*p).trigger("push5Search", "button5Search");
  EXPECT_EQ(layout(*p).items("popup5Printer"), (std::vector<std::string>{"bench", "press"}));
  EXPECT_EQ(layout(*p).selectedIndex("popup5Printer"), 0) << "bench is still listed";
  h.fakes.printSystem.queues.erase(h.fakes.printSystem.queues.begin());
  layout(*p).trigger("push5Search", "button5Search");
  EXPECT_EQ(layout(*p).selectedIndex("popup5Printer"), 0) << "gone: the first entry";
  EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);
  EXPECT_EQ(layout(*p).shownPlaceholder("popup5Printer"), "");
  h.fakes.printSystem.queues.clear();
  layout(*p).trigger("push5Search", "button5Search");
  EXPECT_EQ(h.lastValue(), kClose | kBack) << "no printer, no Next";
  EXPECT_EQ(layout(*p).shownPlaceholder("popup5Printer"), "IDS_NO_PRINTER");
  // The recorded values are emptied so that anything sent by the Next below would show; with no
  // printer listed it must send nothing.
  h.values.clear();
  next();
  EXPECT_TRUE(h.values.empty());
  EXPECT_EQ(p->page(), 4);
}

TEST_F(ReplacePagesTest, LeavingReadsTheVRatingsThenCarriageSpeed) {
  reports(6, 11);
  auto p = show();
  for (int i = 0; i < 4; ++i) next();
  layout(*p).setSelectedIndex("popup5Printer", 1);
  // Calls recorded up to here are dropped, so the one operation counted below is the read made on
  // leaving the page.
  h.fakes.zdbidi.clearCalls();
  next();
  EXPECT_EQ(h.lastValue(), wizard::kCodeCRSpd);
  ASSERT_TRUE(state().printer);
  EXPECT_EQ(state().printer->queue, "bench");
  EXPECT_EQ(state().vRateColor, 6);
  EXPECT_EQ(state().vRateWhite, 11);
  EXPECT_EQ(h.fakes.zdbidi.operations().size(), 1u) << "the read is the first operation";
  EXPECT_EQ(h.fakes.zdbidi.operations()[0].function, "load_eeprom_block_data");
  EXPECT_EQ(h.fakes.zdbidi.openHandles(), 0u);
}

// The first Next on the printer page gets error 1005: one alert, the same page, and a V-rating
// still at 0. Once the reply is a good one, the same button reads again and goes on to the
// carriage speed.
TEST_F(ReplacePagesTest, FailedReadStaysWithItsAlert) {
  h.fakes.zdbidi.setReply("load_eeprom_block_data", ZdbidiReply::failing(1005));
  auto p = show();
  for (int i = 0; i < 4; ++i) next();
  next();
  EXPECT_EQ(p->page(), 4);
  EXPECT_NE(h.lastValue(), wizard::kCodeCRSpd);
  ASSERT_EQ(h.fakes.alerts.shown.size(), 1u);
  EXPECT_EQ(h.fakes.alerts.shown[0].alert.informative, "Error code : 1005");
  EXPECT_EQ(state().vRateColor, 0);
  reports(2, 3);
  next();  // the user tries again
  EXPECT_EQ(h.lastValue(), wizard::kCodeCRSpd);
  EXPECT_EQ(state().vRateWhite, 3);
}

// The keys are held only for the Next that leads from page 3 to page 4, and demo mode stays on
// after they are released. The last Next then gives the carriage speed code with no printer set in
// the state.
TEST_F(ReplacePagesTest, ShiftAndControlOnEnteringThePrinterPageGiveDemoMode) {
  auto p = show();
  for (int i = 0; i < 3; ++i) next();
  h.fakes.app.shiftAndControl = true;  // held while Next is pressed on page 3
  next();
  h.fakes.app.shiftAndControl = false;
  EXPECT_TRUE(state().demoMode);
  EXPECT_EQ(layout(*p).items("popup5Printer"), std::vector<std::string>{"Virtual Printer"});
  next();
  EXPECT_EQ(h.lastValue(), wizard::kCodeCRSpd);
  EXPECT_TRUE(h.fakes.zdbidi.calls().empty()) << "demo values, no printer";
  EXPECT_FALSE(state().printer);
}

// Close is pressed on page 1, inside the set, and ends the application exactly once.
TEST_F(ReplacePagesTest, CloseEndsTheApplication) {
  auto p = show();
  next();
  h.sheet.actionCloseButton();
  EXPECT_EQ(h.fakes.app.terminated, 1);
}

}  // namespace
}  // namespace vrn7::headreplace
