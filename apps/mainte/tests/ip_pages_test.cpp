// The network address page set against the fake printer library: the address parser, the
// host-name filter, the mode written before the settings are read, and Back re-reading.
#include <gtest/gtest.h>

#include "ip_pages.h"
#include "printer_ops.h"
#include "wizard_harness.h"

namespace vrn7::mainte {
namespace {

using ui::testing::ZdbidiCall;
using ui::testing::ZdbidiReply;
using wizard::kCodeMenu;
using wizard::testing::WizardHarness;
using Calls = std::vector<ZdbidiCall>;

// Up to four parts are accepted. The parts before the last fill one byte each from the top, and
// the last takes the rest, so its limit grows as parts drop out: 255 with four parts, 65535 with
// three, 16777215 with two. "10.65535" is 0x0A on top and 0x00FFFF in the lower 24 bits, giving
// 0x0A00FFFF.
TEST(IpAddressTest, ParserTable) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> value;
  };
  const Case cases[] = {
      {"192.168.0.10", 0xC0A8000A},
      {"0.0.0.0", 0},
      {"255.255.255.255", 0xFFFFFFFF},
      {" 10.0.0.1\t", 0x0A000001},  // blanks around it
      // Short forms: the last part fills the bytes that are left.
      {"10.1", 0x0A000001},
      {"10.65535", 0x0A00FFFF},
      {"1.16777215", 0x01FFFFFF},
      {"1.16777216", std::nullopt},
      {"10.1.2", 0x0A010002},
      {"10.1.65535", 0x0A01FFFF},
      {"10.1.65536", std::nullopt},
      {"167772161", 0x0A000001},
      {"4294967295", 0xFFFFFFFF},
      {"4294967296", std::nullopt},
      {"99999999999999999999", std::nullopt},  // no wrap-around
      // Octal with a leading zero, hexadecimal with 0x.
      {"012.0.0.1", 0x0A000001},
      {"0300.0250.0.012", 0xC0A8000A},
      {"08.0.0.1", std::nullopt},
      {"0x0A.0x0.0X0.0x1", 0x0A000001},
      {"0xC0A8000A", 0xC0A8000A},
      {"0x", std::nullopt},
      {"00", 0},
      // Not addresses.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"256.0.0.1", std::nullopt},
      {"1.2.3.256", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"1..2.3", std::nullopt},
      {"1.2.3.", std::nullopt},
      {".1.2.3", std::nullopt},
      {"1.2.3.4 x", std::nullopt},
      {"1.2.3.4x", std::nullopt},
      {"-1.2.3.4", std::nullopt},
      {"+1.2.3.4", std::nullopt},
      {"a.b.c.d", std::nullopt},
      {"１.２.３.４", std::nullopt},  // full-width digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(addressUInt(c.text), c.value);
  }
  // The way back prints the high byte first, in decimal: C0, A8, 00, 0A become 192.168.0.10.
  // However short the typed form was, the printed one has four parts.
  EXPECT_EQ(addressString(0xC0A8000A), "192.168.0.10");
  EXPECT_EQ(addressString(0xFFFFFFFF), "255.255.255.255");
  EXPECT_EQ(addressString(0), "0.0.0.0");
}

// ASCII letters, digits, hyphen and dot stay; the other characters here are dropped, not replaced,
// so "my press_1" closes up to "mypress1". The limit applies to what is left: in the last row a
// cut at 32 bytes before filtering would keep just a to p.
TEST(IpAddressTest, HostNameFilter) {
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"press-01.shop", "press-01.shop"},
      {"my press_1", "mypress1"},
      {"Drücker", "Drcker"},  // non-ASCII letters go, byte by byte
      {"a/b\\c;d$(e)`f`", "abcdef"},
      {"\t\n", ""},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012345"},  // 32 bytes
      {"a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9",
       "abcdefghijklmnopqrstuvwxyz012345"},  // cut after filtering
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(filterHostName(c.typed), c.kept);
    EXPECT_LE(filterHostName(c.typed).size(), kHostNameBytes);
  }
}

class IpPagesTest : public ::testing::Test {
 protected:
  IpPagesTest() {
    // The sheet state is shared by the whole process, so it is emptied here and again in the
    // destructor; otherwise a printer set by one test would still be there in the next.
    wizard::SheetState::shared() = {};
    auto p = std::make_shared<ui::Printer>();
    p->queue = p->name = "usbpress";
    p->deviceUri = "usb://Quarnel/VRN-7";
    wizard::SheetState::shared().printer = p;
    h.view.tabs["IpPages"] = kIpPageCount;
  }
  ~IpPagesTest() override { wizard::SheetState::shared() = {}; }

  // The argument is the mode the first page starts with. Calling this again replaces the page set,
  // and layout() and page() then refer to the new one; before the first call they would
  // dereference a null pointer.
  void show(std::uint8_t assign) {
    pages = std::make_shared<IpPages>(assign);
    h.show(pages);
  }
  ui::testing::FakeLayout& layout() { return WizardHarness::layoutOf(*pages); }
  int page() { return pages->page(); }
  void next() { h.sheet.actionNextButton(); }
  void back() { h.sheet.actionBackButton(); }
  Calls ops() { return h.fakes.zdbidi.operations(); }
  // Forgets recorded calls and alerts but leaves the prepared replies, so a failure can be queued
  // before clear() and still meet the next press.
  void clear() {
    h.fakes.zdbidi.clearCalls();
    h.fakes.alerts.shown.clear();
  }
  std::vector<std::string> alerts() {
    std::vector<std::string> out;
    for (const auto& a : h.fakes.alerts.shown) out.push_back(a.alert.informative);
    return out;
  }
  // Network block 0x8011 with the address, mask and gateway at 84, 88 and 92.
  static ZdbidiReply networkBlock(std::uint32_t a, std::uint32_t m, std::uint32_t g) {
    // The gateway is the last field: 92 plus its 4 bytes gives the size of 96. Bytes that aren't
    // set below stay zero.
    std::vector<std::uint8_t> d(96);
    for (int i = 0; i < 4; ++i) {
      // High byte first: 0xC0A80105 puts C0, A8, 01, 05 at offsets 84 to 87.
      d[84 + i] = static_cast<std::uint8_t>(a >> (24 - 8 * i));
      d[88 + i] = static_cast<std::uint8_t>(m >> (24 - 8 * i));
      d[92 + i] = static_cast<std::uint8_t>(g >> (24 - 8 * i));
    }
    return ZdbidiReply::ofBytes(d);
  }

  // Declared before the page set, so the fixture drops its own reference to the pages first and
  // the harness they were shown in goes last.
  WizardHarness h;
  std::shared_ptr<IpPages> pages;
};

TEST_F(IpPagesTest, FixedModeWritesTheModeBeforeReadingThenTheAddresses) {
  h.fakes.zdbidi.setReply("load_eeprom_block_data", networkBlock(0xC0A80105, 0xFFFFFF00, 0xC0A80101));
  show(0);
  EXPECT_EQ(layout().selectedIndex("matrix1Select"), 0) << "the mode read before";
  EXPECT_EQ(h.lastValue(), 7);
  clear();
  next();
  // The whole list is compared, so a swapped order or an extra call fails too. 32785 is 0x8011 in
  // decimal.
  EXPECT_EQ(ops(), (Calls{{"update_ip_address_configuration", "0"}, {"load_eeprom_block_data", "32785"}}));
  ASSERT_EQ(page(), 1);
  EXPECT_EQ(layout().text("text2Address"), "192.168.1.5");
  EXPECT_EQ(layout().text("text2Mask"), "255.255.255.0");
  EXPECT_EQ(layout().text("text2Gateway"), "192.168.1.1");
  EXPECT_EQ(h.lastValue(), 7);

  // Each row spoils one field and leaves the other two valid: an empty address, a mask part of
  // 256, a gateway that is no number. "10.1" is good here and means 10.0.0.1.
  struct Bad {
    const char *address, *mask, *gateway;
  } bad[] = {{"", "255.255.255.0", "10.1"}, {"10.0.0.9", "255.255.255.256", "10.1"}, {"10.0.0.9", "255.0.0.0", "x"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.address + std::string("/") + b.mask + "/" + b.gateway);
    layout().setText("text2Address", b.address);
    layout().setText("text2Mask", b.mask);
    layout().setText("text2Gateway", b.gateway);
    clear();
    next();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(ops(), Calls{}) << "nothing written";
    EXPECT_EQ(alerts(), std::vector<std::string>{"Error code : -211"});
    // Stops the test here if the count is wrong, before the line below indexes the list.
    ASSERT_EQ(h.fakes.alerts.shown.size(), 1u);
    EXPECT_EQ(h.fakes.alerts.shown[0].alert.message, "IDS_IP1_2");
  }
  // Short and octal forms are sent as the addresses they stand for.
  layout().setText("text2Address", "10.0.0.9");
  layout().setText("text2Mask", "0377.0xff.0.0");
  layout().setText("text2Gateway", "10.1");
  // A queued reply is used up by one call, so the second Next below succeeds with the same typed
  // text.
  h.fakes.zdbidi.queueReply("update_ipv4_address", ZdbidiReply::failing(12));
  clear();
  next();
  EXPECT_EQ(page(), 1) << "a refused write keeps the page";
  EXPECT_EQ(alerts(), std::vector<std::string>{"Error code : 12"});
  EXPECT_EQ(h.fakes.alerts.shown[0].alert.message, "IDS_IP1_FAILED1");
  clear();
  next();
  EXPECT_EQ(ops(), (Calls{{"update_ipv4_address", "10.0.0.9/255.255.0.0/10.0.0.1"}}));
  // Page 2, the host name page, belongs to the automatic mode and is skipped.
  EXPECT_EQ(page(), 3);

  // Back from the last page shows what the printer holds now, not what was typed.
  h.fakes.zdbidi.setReply("load_eeprom_block_data", networkBlock(0x0A000009, 0xFFFF0000, 0x0A000001));
  layout().setText("text2Address", "1.2.3.4");
  clear();
  back();
  EXPECT_EQ(ops(), (Calls{{"load_eeprom_block_data", "32785"}}));
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(layout().text("text2Address"), "10.0.0.9");
  EXPECT_EQ(layout().text("text2Mask"), "255.255.0.0");
  // The first Next writes the addresses again and returns to page 3; the second leaves the page
  // set.
  next();
  next();
  EXPECT_EQ(h.lastValue(), kCodeMenu) << "Next on the last page";
}

TEST_F(IpPagesTest, AutomaticModeHostNameAndBackReReadsTheMode) {
  h.fakes.zdbidi.setReply("fetch_hostname", ZdbidiReply::ofText("old-name"));
  show(0);
  // Sets the selection without sending an event; the page set picks it up when Next is pressed.
  layout().setSelectedIndex("matrix1Select", 1);
  clear();
  next();
  EXPECT_EQ(ops(), (Calls{{"update_ip_address_configuration", "1"}, {"fetch_hostname", ""}}))
      << "mode 1 is written before the host name page shows";
  ASSERT_EQ(page(), 2);
  EXPECT_EQ(layout().text("text3Hostname"), "old-name");

  // Typed and pasted text is filtered as it arrives.
  layout().setText("text3Hostname", "new name_ü/..x");
  // The test sends the edit event itself, and the handler rewrites the field. The space, the
  // underscore, both bytes of the ü and the slash go, while the two dots stay.
  layout().trigger("textDidChange", "text3Hostname");
  EXPECT_EQ(layout().text("text3Hostname"), "newname..x");
  layout().setText("text3Hostname", std::string(40, 'a') + "!");
  layout().trigger("textDidChange", "text3Hostname");
  EXPECT_EQ(layout().text("text3Hostname"), std::string(32, 'a'));
  layout().setText("text2Address", "a b");
  layout().trigger("textDidChange", "text2Address");
  EXPECT_EQ(layout().text("text2Address"), "a b") << "only the host name is filtered";

  layout().setText("text3Hostname", "press-7");
  h.fakes.zdbidi.queueReply("update_hostname", ZdbidiReply::failing(13));
  clear();
  next();
  EXPECT_EQ(page(), 2);
  // at() throws on an empty list, so a missing alert fails the test instead of reading past the
  // end.
  EXPECT_EQ(h.fakes.alerts.shown.at(0).alert.message, "IDS_IP1_FAILED2");
  clear();
  next();
  // The host name is passed inside double quotes, unlike the addresses, which go out bare with
  // slashes between them.
  EXPECT_EQ(ops(), (Calls{{"update_hostname", "\"press-7\""}}));
  EXPECT_EQ(page(), 3);

  // Back from the last page re-reads the host name; Back again re-reads the mode.
  h.fakes.zdbidi.setReply("fetch_hostname", ZdbidiReply::ofText("press-7"));
  // Back from page 3 follows the chosen mode: to page 2 here, to page 1 with fixed addresses.
  back();
  EXPECT_EQ(page(), 2);
  EXPECT_EQ(layout().text("text3Hostname"), "press-7");
  h.fakes.zdbidi.setReply("fetch_ip_address_configuration", ZdbidiReply::ofValue(1));
  clear();
  back();
  EXPECT_EQ(ops(), (Calls{{"fetch_ip_address_configuration", ""}}));
  EXPECT_EQ(page(), 0);
  EXPECT_EQ(layout().selectedIndex("matrix1Select"), 1) << "the printer now holds mode 1";
  back();
  EXPECT_EQ(h.lastValue(), kCodeMenu);
}

TEST_F(IpPagesTest, FailuresKeepTheirPage) {
  struct Case {
    const char* name;
    const char* failing;
    int stepsBefore;  // Next presses before the failing one
    int back;         // then Back presses
    int page;         // where it stays
  } cases[] = {
      {"writing the mode", "update_ip_address_configuration", 0, 0, 0},
      {"reading the addresses", "load_eeprom_block_data", 0, 0, 0},
      {"reading the mode on Back", "fetch_ip_address_configuration", 1, 1, 1},
      {"re-reading from the last page", "load_eeprom_block_data", 2, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.fakes.zdbidi.setReply("load_eeprom_block_data", networkBlock(1, 2, 3));
    h.fakes.zdbidi.setReply("update_ip_address_configuration", ZdbidiReply{});
    h.fakes.zdbidi.setReply("fetch_ip_address_configuration", ZdbidiReply{});
    show(0);
    for (int i = 0; i < c.stepsBefore; ++i) next();
    // Set only after the preparing presses: the last row needs the same block read to succeed on
    // its way from page 0 to 1, and to fail on Back from page 3.
    h.fakes.zdbidi.setReply(c.failing, ZdbidiReply::failing(1005));
    clear();
    if (c.back == 0)
      next();
    else
      back();
    EXPECT_EQ(page(), c.page);
    EXPECT_EQ(alerts(), std::vector<std::string>{"Error code : 1005"});
    // The failing call, too, must have closed the handle it worked on.
    EXPECT_EQ(h.fakes.zdbidi.openHandles(), 0u);
  }
}

}  // namespace
}  // namespace vrn7::mainte
