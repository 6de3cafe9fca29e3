/*
 * Tests the head number and V-rating helpers directly, then VRatePages through the sheet with
 * scripted printer replies. A typical page test sets the reported V-ratings, shows the pages,
 * types a serial number, picks a pop-up entry and compares the writes, alerts and button mask
 * after Next. Maintenance returns to page 0 between the heads, while head replacement stays on
 * page 1 and ends with the firing code. The done mask and the replacement choice live in the
 * shared SheetState, so table cases set them again where they matter.
 */
#include "vrate_pages.h"

#include "pages_fixture.h"

namespace vrn7::wizard::testing {
namespace {

// Normalising only cleans the text and never rejects it; isHeadNo then decides on the whole
// string. A refused entry therefore still has an expected normalised form.
TEST(HeadNo, NormalisedThenMatchedWhole) {
  struct Case {
    const char* typed;
    const char* normalized;
    bool accepted;
  };
  // The full-width row begins with small letters, so it needs folding to ASCII before
  // upper-casing. An inner space is kept and makes the length 8. The literal with \xC3\x84 is
  // split because the digits after it would otherwise be read as part of the hex escape.
  const Case cases[] = {
      {"VNA1234", "VNA1234", true},
      {"  vna1234\t", "VNA1234", true},
      // Full-width letters and digits, an ideographic space before.
      {"\xE3\x80\x80\xEF\xBD\x96\xEF\xBD\x8E\xEF\xBC\xA1\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94", "VNA1234",
       true},
      {"VNZ0000", "VNZ0000", true},
      {"VNA12345", "VNA12345", false},
      {"VNA123", "VNA123", false},
      {"VXA1234", "VXA1234", false},
      {"WNA1234", "WNA1234", false},
      {"VN11234", "VN11234", false},
      {"VNA 1234", "VNA 1234", false},
      {"VNA123\xEF\xBC", "VNA123\xEF\xBC", false},  // cut-off UTF-8 is kept and refused
      {"VN\xC3\x84"
       "1234",
       "VN\xC3\x84"
       "1234",
       false},
      {"", "", false},
      {" \t ", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(normalizeHeadNo(c.typed), c.normalized);
    EXPECT_EQ(isHeadNo(normalizeHeadNo(c.typed)), c.accepted);
  }
}

// The pop-up lists 17 first, so the entry is 17 minus the V-rating: 7 is entry 10. Both directions
// answer -1 outside 0 to 17.
TEST(VRateEntry, BothWaysAndOutside) {
  struct Case {
    int vRate, entry;
  } cases[] = {{17, 0}, {0, 17}, {7, 10}, {18, -1}, {-1, -1}, {255, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(vRateEntry(c.vRate), c.entry) << c.vRate;
    // The way back is checked only for valid values, since -1 does not tell which V-rating it came
    // from.
    if (c.entry >= 0) {
      EXPECT_EQ(vRateOfEntry(c.entry), c.vRate);
    }
  }
  EXPECT_EQ(vRateOfEntry(-1), -1);
  EXPECT_EQ(vRateOfEntry(18), -1);
}

class VRatePagesTest : public PagesFixture {
 protected:
  // The printer reports colour and white V-ratings.
  void reports(uint8_t colour, uint8_t white) {
    // The colour value is read from byte 432 and the white one from byte 433, so the block must
    // reach at least that far.
    std::vector<uint8_t> block(512, 0);
    block[432] = colour;
    block[433] = white;
    h.fakes.zdbidi.setReply("load_eeprom_block_data", ZdbidiReply::ofBytes(block));
  }
  std::shared_ptr<VRatePages> show() {
    auto p = std::make_shared<VRatePages>();
    h.show(p);
    return p;
  }
  // The trigger is what counts as an edit: the page offers Next in response to textDidChange, not
  // by watching the text.
  void type(VRatePages& p, const std::string& text) {
    layout(p).setText("text2Number", text);
    layout(p).trigger("textDidChange", "text2Number");
  }
};

TEST_F(VRatePagesTest, MaintenanceDoesColourThenWhiteThenCloses) {
  reports(7, 3);
  auto p = show();
  EXPECT_EQ(p->page(), 0);
  EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);
  EXPECT_EQ(layout(*p).selectedIndex("matrix1Head"), 0);
  EXPECT_EQ(layout(*p).text("label1Color"), "IDS_NOT_DONE");

  next();
  EXPECT_EQ(p->page(), 1);
  EXPECT_EQ(p->vrateColor(), 7);
  EXPECT_EQ(p->vrateWhite(), 3);
  EXPECT_EQ(layout(*p).selectedIndex("popup2VRate"), 10) << "7 is entry 17 - 7";
  EXPECT_EQ(h.lastValue(), kClose | kBack) << "Next only after an edit";
  type(*p, " vna1234 ");
  EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);
  // No selectVRate is triggered here; Next was already offered, and the pop-up is read when the
  // page is left. Entry 0 is V-rating 17, hence the write "0, 17".
  layout(*p).setSelectedIndex("popup2VRate", 0);
  clear();
  next();
  EXPECT_EQ(ops(), (std::vector<ZdbidiCall>{{"update_print_head_serial_number", "0, \"VNA1234\""},
                                            {"update_v_rating", "0, 17"}}));
  EXPECT_EQ(layout(*p).text("text2Number"), " vna1234 ") << "the field keeps what was typed";
  EXPECT_EQ(p->page(), 0);
  EXPECT_EQ(state().vRateDone, 1);
  EXPECT_EQ(layout(*p).selectedIndex("matrix1Head"), 1) << "the white head is still to do";
  EXPECT_EQ(layout(*p).text("label1Color"), "IDS_DONE");
  EXPECT_EQ(layout(*p).text("label1White"), "IDS_NOT_DONE");

  clear();
  next();
  EXPECT_TRUE(ops().empty()) << "the V-ratings are read once per page set";
  EXPECT_EQ(layout(*p).text("label2Head"), "IDS_VRATING1_4");
  EXPECT_EQ(layout(*p).text("text2Number"), "");
  // The white value 3 came from the same read as the colour one: 17 - 3 = 14.
  EXPECT_EQ(layout(*p).selectedIndex("popup2VRate"), 14);
  type(*p, "VNB0001");
  layout(*p).setSelectedIndex("popup2VRate", 17);
  next();
  EXPECT_EQ(ops(), (std::vector<ZdbidiCall>{{"update_print_head_serial_number", "1, \"VNB0001\""},
                                            {"update_v_rating", "1, 0"}}));
  // Both bits of the done mask are set now, 1 + 2 = 3, so the pages go on to page 2 instead of
  // back to the choice of head.
  EXPECT_EQ(p->page(), 2);
  EXPECT_EQ(state().vRateDone, 3);
  next();
  EXPECT_EQ(h.lastValue(), kCodeMenu);
}

// Checks how far each refusal lets the writing get. A bad serial number stops before any call, a
// refused serial number stops the V-rating, and a refused V-rating comes after the serial number
// was written. In no case is the head marked as done.
TEST_F(VRatePagesTest, RefusalsKeepThePageAndWriteWhatTheyMust) {
  struct Case {
    const char* name;
    const char* serial;
    std::vector<std::pair<const char*, int32_t>> failing;
    std::vector<ZdbidiCall> written;
    const char* alert;
    int vrateColor;  // after the refusal
  };
  const Case cases[] = {
      {"eight characters", "VNA12345", {}, {}, "Error code : -223", 7},
      {"other prefix", "XNA1234", {}, {}, "Error code : -223", 7},
      {"serial refused",
       "VNA1234",
       {{"update_print_head_serial_number", 1003}},
       {{"update_print_head_serial_number", "0, \"VNA1234\""}},
       "Error code : 1003",
       7},
      {"V-rating refused",
       "VNA1234",
       {{"update_v_rating", 1003}},
       {{"update_print_head_serial_number", "0, \"VNA1234\""}, {"update_v_rating", "0, 9"}},
       "Error code : 1003",
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state().vRateDone = 0;
    reports(7, 3);
    for (auto [f, code] : c.failing) h.fakes.zdbidi.setReply(f, ZdbidiReply::failing(code));
    auto p = show();
    next();
    type(*p, c.serial);
    // Entry 8 is V-rating 9. It is kept in the page set once the serial number is accepted, so
    // only the last case ends with 9 instead of the reported 7.
    layout(*p).setSelectedIndex("popup2VRate", 8);
    clear();
    next();
    EXPECT_EQ(p->page(), 1);
    EXPECT_EQ(ops(), c.written);
    EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
    EXPECT_EQ(p->vrateColor(), c.vrateColor);
    EXPECT_EQ(state().vRateDone, 0);
    // Observation ended with the refusal; Next stays offered.
    EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);
    // setReply stays in force, so the refusal must be taken back; otherwise a refused serial
    // number would stop the next case before its V-rating.
    for (auto [f, code] : c.failing) h.fakes.zdbidi.setReply(f, ZdbidiReply{});
  }
}

TEST_F(VRatePagesTest, FailedReadStaysOnPageZero) {
  h.fakes.zdbidi.setReply("load_eeprom_block_data", ZdbidiReply::failing(1001));
  auto p = show();
  next();
  EXPECT_EQ(p->page(), 0);
  EXPECT_EQ(alerts(), std::vector<std::string>{"Error code : 1001"});
  // Still -1, the mark for "not read", so another Next would ask the printer again.
  EXPECT_EQ(p->vrateColor(), -1);
}

// 30 has no entry, so the pop-up starts empty. An edit and a choice are both needed for Next,
// whichever comes first.
TEST_F(VRatePagesTest, ReportedValueOutsideTheRangeSelectsNothingAndOffersNoNext) {
  reports(30, 17);
  auto p = show();
  next();
  EXPECT_EQ(layout(*p).selectedIndex("popup2VRate"), -1);
  type(*p, "VNA1234");
  EXPECT_EQ(h.lastValue(), kClose | kBack) << "no V-rating chosen yet";
  clear();
  next();
  EXPECT_TRUE(ops().empty());
  EXPECT_EQ(p->page(), 1);
  layout(*p).setSelectedIndex("popup2VRate", 5);
  layout(*p).trigger("selectVRate", "popup2VRate");
  EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);
  clear();
  next();
  // Entry 5 is V-rating 17 - 5 = 12; only the last call is compared, as the serial number goes
  // first.
  EXPECT_EQ(ops().back(), (ZdbidiCall{"update_v_rating", "0, 12"}));
}

// The sample number stands in for the edit, so Next is there at once. The page logic runs as
// usual, but no call reaches the printer.
TEST_F(VRatePagesTest, DemoModePrefillsAndOffersNext) {
  state().demoMode = true;
  auto p = show();
  next();
  EXPECT_EQ(layout(*p).text("text2Number"), "VNA1234");
  EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);
  next();
  EXPECT_EQ(p->page(), 0);
  EXPECT_TRUE(h.fakes.zdbidi.calls().empty());
}

// Choice 1 replaces the colour head, 2 the white one, 3 both with colour first. The V-ratings come
// from the shared state: 5 selects entry 12 and 16 selects entry 1. Page 1 offers no Back here.
TEST_F(VRatePagesTest, HeadReplacementRunsPageOnePerHeadThenFiring) {
  struct Case {
    int choice;
    std::vector<int> heads;
  };
  const Case cases[] = {{1, {0}}, {2, {1}}, {3, {0, 1}}};
  ASSERT_TRUE(h.fakes.strings.parse("\"IDS_STEP\" = \"Step %d\";"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    state().replace = c.choice;
    state().vRateColor = 5;
    state().vRateWhite = 16;
    state().vRateDone = 0;
    clear();
    auto p = show();
    EXPECT_EQ(p->page(), 1) << "page 0 is skipped";
    for (std::size_t run = 0; run < c.heads.size(); ++run) {
      const int head = c.heads[run];
      // Only the white head of a double replacement is step 9; a white head replaced alone is step
      // 8.
      EXPECT_EQ(layout(*p).text("label2Step"), "Step " + std::to_string(c.choice == 3 && head == 1 ? 9 : 8));
      EXPECT_EQ(layout(*p).selectedIndex("popup2VRate"), head == 1 ? 1 : 12) << "the values read before";
      EXPECT_EQ(layout(*p).text("text2Number"), "");
      EXPECT_EQ(h.lastValue(), kClose);
      type(*p, "VNC4321");
      EXPECT_EQ(h.lastValue(), kClose | kNext);
      next();
    }
    EXPECT_EQ(h.lastValue(), kCodeFire);
    std::vector<ZdbidiCall> want;
    // Writes pile up over the runs of one case, since clear() is called only before show(). The
    // pop-up is left alone, so the V-ratings are written back unchanged.
    for (int head : c.heads) {
      want.push_back({"update_print_head_serial_number", std::to_string(head) + ", \"VNC4321\""});
      want.push_back({"update_v_rating", std::to_string(head) + (head == 1 ? ", 16" : ", 5")});
    }
    EXPECT_EQ(ops(), want) << "no read from the printer";
  }
}

// The mask belongs to SheetState, not to the page object: a new page set picks up the finished
// heads, and clearing the mask makes both due again.
TEST_F(VRatePagesTest, DoneMaskOutlivesThePageSet) {
  state().demoMode = true;
  state().vRateDone = 1;
  auto p = show();
  EXPECT_EQ(layout(*p).selectedIndex("matrix1Head"), 1);
  EXPECT_EQ(layout(*p).text("label1Color"), "IDS_DONE");
  state().vRateDone = 0;  // what the menu does for another printer
  auto q = show();
  EXPECT_EQ(layout(*q).selectedIndex("matrix1Head"), 0);
  EXPECT_EQ(layout(*q).text("label1Color"), "IDS_NOT_DONE");
  EXPECT_EQ(layout(*q).text("label1White"), "IDS_NOT_DONE");
}

}  // namespace
}  // namespace vrn7::wizard::testing
