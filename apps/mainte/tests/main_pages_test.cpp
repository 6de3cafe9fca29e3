// The menu of VRN7Mainte: printer list, task rows, Next, and remote selection.
#include <gtest/gtest.h>

#include "main_pages.h"
#include "mainte_pages.h"
#include "printer_ops.h"
#include "wizard_harness.h"

namespace vrn7::mainte {
namespace {

using wizard::testing::WizardHarness;

class FakeChannel : public RemoteChannel {
 public:
  Handler handler;
  std::vector<std::string> posted;
  int stops = 0;
  void observe(Handler h) override { handler = std::move(h); }
  void stopObserving() override {
    ++stops;
    handler = nullptr;
  }
  void post(const std::string& object) override { posted.push_back(object); }
};

BuiltRows allRows() {
  BuiltRows b;
  b.fill(true);
  return b;
}

ui::PrinterRef printer(const std::string& queue, const std::string& name, const std::string& uri) {
  auto p = std::make_shared<ui::Printer>();
  p->queue = queue;
  p->name = name;
  p->makeAndModel = wizard::kModelName;
  p->deviceUri = uri;
  return p;
}

// Two answering printers: "Press" on the network, "Bench" on USB.
class MainPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wizard::SheetState::shared() = {};
    auto& ps = h.fakes.printSystem;
    ps.queues = {printer("press", "Press", "socket://127.0.0.2:9100"),
                 printer("bench", "Bench", "usb://Quarnel/VRN-735")};
    ps.lanOnline["127.0.0.2"] = true;
    ps.usbOnline["bench"] = true;
  }
  void TearDown() override { wizard::SheetState::shared() = {}; }

  void show(BuiltRows built = allRows()) {
    h.sheet.setPages(nullptr);
    menu.reset();
    menu = std::make_shared<MainPages>(&channel, built);
    h.show(menu);
  }
  ui::testing::FakeLayout& layout() { return WizardHarness::layoutOf(*menu); }
  std::string selectedTitle() {
    const int i = layout().selectedIndex("popupPrinter");
    const auto items = layout().items("popupPrinter");
    return i >= 0 && i < static_cast<int>(items.size()) ? items[i] : "";
  }
  int row() { return layout().selectedIndex("matrixMenu"); }
  void choose(const std::string& title) {
    const auto items = layout().items("popupPrinter");
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == title) layout().setSelectedIndex("popupPrinter", static_cast<int>(i));
    layout().trigger("selectPrinter", "popupPrinter");
  }
  void chooseRow(int r) {
    layout().setSelectedIndex("matrixMenu", r);
    layout().trigger("selectMenu", kMenuRows[r].radio);
  }
  wizard::SheetState& state() { return h.sheet.printer().state(); }

  FakeChannel channel;  // outlives the menu, which stops observing it when it goes
  WizardHarness h;
  std::shared_ptr<MainPages> menu;
};

TEST_F(MainPagesTest, ListsAnsweringPrintersAndOffersNextOnlyWithOne) {
  show();
  EXPECT_EQ(layout().items("popupPrinter"), (std::vector<std::string>{"Press", "Bench"}));
  EXPECT_EQ(selectedTitle(), "Press");
  EXPECT_EQ(h.lastValue(), wizard::kClose | wizard::kNext);
  EXPECT_EQ(layout().text("labelFire"), "IDS_MAIN_4");
  EXPECT_EQ(layout().text("radioCirc"), "IDS_RADIO_CIRCULATION_SCHEDULE");

  // The refresh keeps the printer chosen by its title, even when the list order changes.
  choose("Bench");
  std::swap(h.fakes.printSystem.queues[0], h.fakes.printSystem.queues[1]);
  layout().trigger("pushSearch", "buttonSearch");
  EXPECT_EQ(layout().items("popupPrinter"), (std::vector<std::string>{"Bench", "Press"}));
  EXPECT_EQ(selectedTitle(), "Bench");

  h.fakes.printSystem.lanOnline.clear();
  h.fakes.printSystem.usbOnline.clear();
  layout().trigger("pushSearch", "buttonSearch");
  EXPECT_TRUE(layout().items("popupPrinter").empty());
  EXPECT_EQ(layout().shownPlaceholder("popupPrinter"), "IDS_NO_PRINTER");
  EXPECT_EQ(h.lastValue(), wizard::kClose);
  const std::size_t before = h.values.size();
  h.sheet.actionNextButton();
  EXPECT_EQ(h.values.size(), before) << "Next without a printer requests nothing";
}

TEST_F(MainPagesTest, NetworkRowOnlyForUsbOrVirtualPrinters) {
  show();
  chooseRow(kNetworkRow);
  EXPECT_EQ(row(), 0) << "a network printer is chosen first";
  EXPECT_FALSE(layout().isEnabled("radioIp"));
  EXPECT_EQ(layout().control("labelIp").color, ui::TextColor::Tertiary);

  choose("Bench");
  EXPECT_TRUE(layout().isEnabled("radioIp"));
  EXPECT_EQ(layout().control("labelIp").color, ui::TextColor::Control);
  chooseRow(kNetworkRow);
  EXPECT_EQ(row(), kNetworkRow);

  // Choosing the network printer while the row is selected moves the selection to row 0.
  choose("Press");
  EXPECT_EQ(row(), 0);
  EXPECT_FALSE(layout().isEnabled("radioIp"));

  h.fakes.app.shiftAndControl = true;
  layout().trigger("pushSearch", "buttonSearch");
  EXPECT_TRUE(h.sheet.printer().getDemoMode());
  EXPECT_EQ(layout().items("popupPrinter"), (std::vector<std::string>{wizard::kVirtualPrinter}));
  EXPECT_TRUE(layout().isEnabled("radioIp"));
}

TEST_F(MainPagesTest, RowsWithoutAPageSetAreDisabledAndNeverRequested) {
  show(builtRows());
  MainteFactory factory;
  for (int r = 0; r < kMenuRowCount; ++r) {
    const bool built = factory.make(codeOfRow(r), 0) != nullptr;
    EXPECT_EQ(kMenuRows[r].built, built) << "row " << r << ": the built flag follows the factory";
    if (r != kNetworkRow) {
      EXPECT_EQ(layout().isEnabled(kMenuRows[r].radio), built) << r;
    }
  }
  EXPECT_TRUE(kMenuRows[1].built) << "the firing adjustment";
  for (int r = 0; r < kMenuRowCount; ++r) {
    chooseRow(r);
    EXPECT_TRUE(menu->rowEnabled(row())) << "after choosing row " << r;
    h.sheet.actionNextButton();
    EXPECT_EQ(h.lastValue(), codeOfRow(row()));
    EXPECT_NE(factory.make(h.lastValue(), 0), nullptr) << "row " << r;
  }
}

TEST_F(MainPagesTest, NextHandsOverThePrinterAndClearsDoneMasksOnANewName) {
  struct Case {
    const char* name;
    const char* before;  // sheet's printer before Next; null: none yet
    const char* chosen;
    bool cleared;
  };
  const Case cases[] = {
      {"same printer again", "Press", "Press", false},
      {"another printer", "Press", "Bench", true},
      {"first choice", nullptr, "Press", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    show();
    if (c.before)
      for (const auto& p : menu->printers())
        if (p->name == c.before) state().printer = p;
    state().fireDone = 3;
    state().vRateDone = 1;
    choose(c.chosen);
    chooseRow(1);
    h.sheet.actionNextButton();
    EXPECT_EQ(h.lastValue(), wizard::kCodeFire);
    ASSERT_TRUE(state().printer);
    EXPECT_EQ(state().printer->name, c.chosen);
    EXPECT_EQ(state().fireDone, c.cleared ? 0 : 3);
    EXPECT_EQ(state().vRateDone, c.cleared ? 0 : 1);
  }
}

TEST_F(MainPagesTest, RemoteSelection) {
  struct Case {
    const char* name;
    const char* object;
    bool demo;
    const char* printer;  // selected afterwards
    int row;
    bool answered;
  };
  // A selection that would be taken if it were short, padded past the limit.
  const std::string longText = "printer=Virtual Printer&menu=3&" + std::string(kMaxRemoteText, 'x');
  // Before each: "Press" and row 1 selected.
  const Case cases[] = {
      {"virtual printer and a row", "printer=Virtual Printer&menu=3", true, "Virtual Printer", 3, true},
      {"a listed printer", "printer=Bench", false, "Bench", 1, true},
      {"USB printer then the network row", "printer=Bench&menu=4", false, "Bench", 4, true},
      {"network row for a network printer", "menu=4", false, "Press", 0, true},
      {"a printer that is not listed keeps the choice", "printer=Nowhere&menu=2", false, "Press", 2, true},
      {"not a number selects row 0", "menu=abc", false, "Press", 0, true},
      {"leading digits count", "menu=5x", false, "Press", 5, true},
      {"row out of range is ignored", "menu=8", false, "Press", 1, true},
      {"negative row is ignored", "menu=-1", false, "Press", 1, true},
      {"items without = and unknown keys", "menu&colour=red&&printer&menu=6", false, "Press", 6, true},
      {"empty object", "", false, "Press", 1, true},
      {"the answer itself", "echo", false, "Press", 1, false},
      {"a text over 4 KiB is refused whole", longText.c_str(), false, "Press", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    channel = FakeChannel();
    show();
    chooseRow(1);
    ASSERT_TRUE(channel.handler) << "observed once loaded";
    channel.handler(c.object);
    EXPECT_EQ(h.sheet.printer().getDemoMode(), c.demo);
    EXPECT_EQ(selectedTitle(), c.printer);
    EXPECT_EQ(row(), c.row);
    EXPECT_EQ(channel.posted, c.answered ? std::vector<std::string>{"echo"} : std::vector<std::string>{});
    EXPECT_EQ(h.lastValue(), wizard::kClose | wizard::kNext);
  }
}

TEST_F(MainPagesTest, RemoteSelectionWhileATaskIsShownOnlyAnswers) {
  show();
  chooseRow(1);
  h.sheet.setPages(MainteFactory().make(wizard::kCodeFire, 0));
  channel.handler("printer=Virtual Printer&menu=0");
  EXPECT_FALSE(h.sheet.printer().getDemoMode());
  EXPECT_EQ(row(), 1);
  EXPECT_EQ(channel.posted, std::vector<std::string>{"echo"});

  // Back on the menu the refresh runs again; Shift and Control held switch demo mode on.
  h.fakes.app.shiftAndControl = true;
  h.sheet.setPages(menu);
  EXPECT_TRUE(h.sheet.printer().getDemoMode());
  EXPECT_EQ(selectedTitle(), "Virtual Printer");

  menu.reset();
  h.sheet.setPages(nullptr);
  EXPECT_EQ(channel.stops, 1) << "the menu stops observing when it goes";
}

TEST(RemoteSelectionText, ItemsAndIntegers) {
  const auto items = parseRemote("printer=A=B&&x&menu=2&=v");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].key, "printer");
  EXPECT_EQ(items[0].value, "A=B");
  EXPECT_EQ(items[1].key, "menu");
  EXPECT_EQ(items[2].key, "");
  EXPECT_EQ(items[2].value, "v");
  // The limit counts the whole text, before any item is split off.
  std::string atLimit = "menu=2&";
  atLimit += std::string(kMaxRemoteText - atLimit.size(), 'x');
  EXPECT_EQ(parseRemote(atLimit).size(), 1u);
  EXPECT_TRUE(parseRemote(atLimit + "x").empty());
  struct Case {
    const char* text;
    int value;
  };
  for (const Case& c : {Case{"7", 7}, Case{" -3", -3}, Case{"+2z", 2}, Case{"", 0}, Case{"x1", 0},
                        Case{"99999999999999999999", INT_MAX}, Case{"-99999999999999999999", INT_MIN}})
    EXPECT_EQ(integerValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace vrn7::mainte
