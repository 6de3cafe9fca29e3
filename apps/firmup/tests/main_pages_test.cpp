// The firmware wizard's pages over a faked sheet: where each page leads for each printer answer,
// what the one update call carries, and the finish page's offers.
#include "main_pages.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "qwf_writer.h"
#include "temp_root.h"
#include "wizard_harness.h"
#include "zdbidi_wrap.h"

namespace vrn7::firmup {
namespace {

using ui::testing::FirmwarePartSent;
using ui::testing::ZdbidiReply;
using wizard::kBack;
using wizard::kClose;
using wizard::kFinish;
using wizard::kNext;

// Component order, as the update list names them: main, maintenance, message, test, head and LCD.
// Reading the hex digits gives the shown version, so 0x04000030 is 4.00.0030.
constexpr firmware::Versions kFile{0x02510000, 0x01100000, 0x02000010, 0x02000012, 0x03000020, 0x04000030};

// The printer's version list as the library gives it ("02.51.0000"), ten entries.
std::string versionJson(const firmware::VersionList& list) {
  // The member names are taken by position, so the list has to be in the order of kVersionMembers.
  // 0x02510000 becomes "02.51.0000", with the full top byte and leading zeros.
  std::string out = "{";
  for (size_t i = 0; i < list.size(); ++i) {
    char v[16];
    std::snprintf(v, sizeof v, "%02X.%02X.%04X", list[i] >> 24, (list[i] >> 16) & 0xFF, list[i] & 0xFFFF);
    out += std::string(i ? "," : "") + "\"" + wizard::kVersionMembers[i] + "\":\"" + v + "\"";
  }
  return out + "}";
}

// The file's versions on the printer, listed board by board.
firmware::VersionList listOf(const firmware::Versions& v) {
  // Six components spread over ten entries: the maintenance version fills entries 1 and 2, the
  // head version entries 6 and 7. Entries 4 and 9 have no counterpart in the file, so their fixed
  // values must not affect the result.
  return {v[0], v[1], v[1], v[2], 0x01000000, v[3], v[4], v[4], v[5], 0};
}

// Equal to the file but for the maintenance boards and the LCD.
firmware::VersionList twoOlder() {
  firmware::VersionList l = listOf(kFile);
  // Both maintenance boards and the LCD fall behind: 0x01000001 is below 0x01100000, and
  // 0x04000020 is below 0x04000030. Three older boards make two older components.
  l[1] = l[2] = 0x01000001;
  l[8] = 0x04000020;
  return l;
}

// Shows a page set over faked services, with one USB printer that is supported and has two older
// components. Tests change the faked replies to reach other outcomes. The state is the fixture's
// own instead of the shared one, so nothing a test leaves in it reaches the next, and it is
// declared before the harness and the pages because they must not outlive it.
class MainPagesTest : public ::testing::Test {
 protected:
  MainPagesTest() : h(wizard::AppKind::FirmUp) {
    // The sheet's state is shared by the whole process; without the reset a printer or demo mode
    // from one test would carry over to the next. It has to happen before the pages are shown.
    wizard::SheetState::shared() = wizard::SheetState{};
    h.view.tabs["MainPages"] = 6;
    auto usb = std::make_shared<ui::Printer>();
    usb->queue = "vrn7_usb";
    usb->name = "Bench";
    usb->makeAndModel = wizard::kModelName;
    usb->deviceUri = "usb://Quarnel/VRN-746?serial=Q1";
    h.fakes.printSystem.queues = {usb};
    h.fakes.printSystem.usbOnline["vrn7_usb"] = true;
    contents = firmware::qwf::sampleContents(kFile, 40);
    firmware::qwf::writeFile(goodFile, firmware::qwf::buildQwf(contents));
    h.fakes.zdbidi.setReply("fetch_identifiers", ZdbidiReply::ofText(R"({"digits_18_code":"QVRN746H00000001AB"})"));
    h.fakes.zdbidi.setReply("fetch_firmware_version", ZdbidiReply::ofText(versionJson(twoOlder())));
    pages = std::make_shared<MainPages>(state);
    h.show(pages);
  }
  ui::testing::FakeLayout& layout() { return wizard::testing::WizardHarness::layoutOf(*pages); }
  int page() { return layout().selectedTab(); }
  // Gives an empty text when no alert was shown, so a comparison with "" checks for silence.
  std::string lastAlert() const {
    return h.fakes.alerts.shown.empty() ? "" : h.fakes.alerts.shown.back().alert.message;
  }
  // From the file page to the update list with the given file.
  void toUpdateList(const std::filesystem::path& file) {
    // The first two presses pass the file and version pages, the third leaves the printer page.
    // The assertion inside ends just this helper and not the test, so callers check the page they
    // need themselves.
    layout().setText("text1File", file.string());
    h.sheet.actionNextButton();
    h.sheet.actionNextButton();
    ASSERT_EQ(page(), kPagePrinter);
    h.sheet.actionNextButton();
  }

  test::TempRoot root;
  std::filesystem::path goodFile = root.root() / "good.qwf";
  firmware::qwf::QwfContents contents;
  FirmState state;
  wizard::testing::WizardHarness h;
  std::shared_ptr<MainPages> pages;
};

// Follows a successful update from the first page to the last, checking at each stop the buttons
// offered and the calls made.
TEST_F(MainPagesTest, TwoOlderComponentsAreSentInOneCallThenVerified) {
  EXPECT_EQ(h.lastValue(), kClose | kNext);
  EXPECT_EQ(layout().text("label1A"), "IDS_FSEL_1");
  layout().setText("text1File", goodFile.string());
  h.sheet.actionNextButton();
  ASSERT_EQ(page(), kPageFileVersion);
  // Checking the file is local work, so the printer has not been asked anything yet.
  EXPECT_TRUE(h.fakes.zdbidi.calls().empty());
  EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);

  h.sheet.actionNextButton();
  ASSERT_EQ(page(), kPagePrinter);
  // The pop-up shows the printer's display name and not its queue name, "vrn7_usb".
  EXPECT_EQ(layout().items("popup3Printer"), std::vector<std::string>{"Bench"});
  EXPECT_EQ(h.lastValue(), kClose | kBack | kNext);

  h.sheet.actionNextButton();
  ASSERT_EQ(page(), kPageUpdateList) << lastAlert();
  EXPECT_EQ(layout().text("label4List"),
            "IDS_1TIME_2\n    IDS_FIRM_MENT\n    IDS_FIRM_LCD\n\nIDS_1TIME_3\n    IDS_FIRM_MAIN\n    IDS_FIRM_MESSAGE"
            "\n    IDS_FIRM_TEST\n    IDS_FIRM_HEAD");
  // The two labels stand side by side and must agree row by row. Headings and the gap between the
  // blocks are blank here: row 0 is the first heading, rows 1 and 2 are versions, row 3 is the
  // gap, row 4 the second heading.
  EXPECT_EQ(layout().text("label4Vers"),
            "\n1.00.0001 -> 1.10.0000\n4.00.0020 -> 4.00.0030\n\n\n2.51.0000 -> 2.51.0000\n2.00.0010 -> 2.00.0010"
            "\n2.00.0012 -> 2.00.0012\n3.00.0020 -> 3.00.0020");

  // From here on, just the calls made by leaving the update list are counted.
  h.fakes.zdbidi.clearCalls();
  h.sheet.actionNextButton();
  ASSERT_EQ(page(), kPageConfirm) << lastAlert();
  std::vector<std::string> functions;
  for (const auto& c : h.fakes.zdbidi.operations()) functions.push_back(c.function);
  // The printer is asked first whether it accepts the update, and the parts follow in one call.
  EXPECT_EQ(functions, (std::vector<std::string>{"is_maintenance_mode_acceptable", "update_firmware"}));
  EXPECT_EQ(h.fakes.zdbidi.openHandles(), 0u);
  ASSERT_EQ(h.fakes.zdbidi.firmwareUpdates().size(), 1u);
  EXPECT_EQ(
      h.fakes.zdbidi.firmwareUpdates()[0],
      (std::vector<FirmwarePartSent>{{2, kFile[0], contents.components[1]}, {7, kFile[0], contents.components[5]}}));

  EXPECT_EQ(h.lastValue(), 0);
  layout().setChecked("check5Confirm", true);
  // Ticking the box through the fake layout does not run its action, so the action is triggered by
  // hand to have the buttons worked out again.
  layout().trigger("push5Confirm", "check5Confirm");
  EXPECT_EQ(h.lastValue(), kClose | kNext);
  // Stands for the restarted printer, which now reports the file's versions. With the old reply
  // the check on leaving this page would fail.
  h.fakes.zdbidi.setReply("fetch_firmware_version", ZdbidiReply::ofText(versionJson(listOf(kFile))));
  h.sheet.actionNextButton();
  ASSERT_EQ(page(), kPageFinish);
  EXPECT_EQ(layout().text("label6A"), "IDS_SUCCESS");
  EXPECT_EQ(h.lastValue(), kFinish);
  h.sheet.actionFinishButton();
  EXPECT_EQ(h.fakes.app.terminated, 1);
  EXPECT_TRUE(h.fakes.alerts.shown.empty());
}

TEST_F(MainPagesTest, FileVersionPageShowsTheMainVersion) {
  // The text's own placeholders, zero-padded as it gives them; a fourth one stays as written.
  ASSERT_TRUE(h.fakes.strings.parse(R"("IDS_FIRST_1" = "v%X.%02X.%04X (%d%%) %d";)"));
  layout().setText("text1File", goodFile.string());
  h.sheet.actionNextButton();
  // The three hex placeholders use up the version's parts, so both "%d" stay as they are, while
  // "%%" still shrinks to one percent sign.
  EXPECT_EQ(layout().text("label2A"), "v2.51.0000 (%d%) %d");
}

TEST_F(MainPagesTest, WrongFilesStayOnTheFilePageWithoutPrinterTraffic) {
  std::vector<uint8_t> damaged = firmware::qwf::buildQwf(contents);
  damaged[1000] ^= 0x40;  // inside the checked range
  firmware::qwf::writeFile(root.root() / "damaged.qwf", damaged);
  // Three ways to fail: one flipped bit, a file that does not exist, and a folder in place of a
  // file. All of them give the same alert and code.
  for (const std::filesystem::path& file : {root.root() / "damaged.qwf", root.root() / "missing.qwf", root.root()}) {
    SCOPED_TRACE(file);
    h.fakes.alerts.shown.clear();
    layout().setText("text1File", file.string());
    h.sheet.actionNextButton();
    EXPECT_EQ(page(), kPageFile);
    ASSERT_EQ(h.fakes.alerts.shown.size(), 1u);
    EXPECT_EQ(h.fakes.alerts.shown[0].alert.message, "IDS_ERR_NOTQWF");
    EXPECT_EQ(h.fakes.alerts.shown[0].alert.informative, "Error code : -211");
  }
  EXPECT_TRUE(h.fakes.zdbidi.calls().empty());
  // A good file first, a damaged one next: nothing of the good one is kept to be sent.
  layout().setText("text1File", goodFile.string());
  h.sheet.actionNextButton();
  h.sheet.actionBackButton();
  layout().setText("text1File", (root.root() / "damaged.qwf").string());
  h.sheet.actionNextButton();
  EXPECT_EQ(page(), kPageFile);
  EXPECT_TRUE(state.file.data.empty());
  // Called directly, past the pages, to show that the update call itself refuses when no file has
  // passed, before it makes any printer call.
  EXPECT_EQ(FirmOps(h.sheet.printer(), h.sheet.services(), state).updateFirm(), firmware::kNotFirmwareFile);
  EXPECT_TRUE(h.fakes.zdbidi.calls().empty());
}

// Leaving the printer page can end in three ways: on to the update list, an alert on the same
// page, or the finish page. After an error the finish page offers Next to start over; when the
// printer is up to date it offers Finish alone.
TEST_F(MainPagesTest, LeavingThePrinterPage) {
  struct Case {
    const char* name;
    ZdbidiReply identifiers, versions;
    int page;
    const char* alert;   // the alert's message, or none
    const char* finish;  // the finish page's text, or none
    int mask;
  };
  // The identifiers are read before the versions. Where the first reply fails, as in "not ready",
  // the second one in the row is never used.
  const ZdbidiReply supported = ZdbidiReply::ofText(R"({"digits_18_code":"QVRN746H00000001AB"})");
  const ZdbidiReply older = ZdbidiReply::ofText(versionJson(twoOlder()));
  const Case cases[] = {
      {"older", supported, older, kPageUpdateList, nullptr, nullptr, kClose | kBack | kNext},
      {"lower case code", ZdbidiReply::ofText(R"({"digits_18_code":"qvrn746h00000001ab"})"), older, kPageUpdateList,
       nullptr, nullptr, kClose | kBack | kNext},
      {"other variant", ZdbidiReply::ofText(R"({"digits_18_code":"QVRN735H00000001AB"})"), older, kPagePrinter,
       "IDS_ERR_SUPPORT", nullptr, kClose | kBack | kNext},
      {"not ready", ZdbidiReply::failing(15), older, kPagePrinter, "IDS_ERR_MAINTE", nullptr, kClose | kBack | kNext},
      {"usb busy", supported, ZdbidiReply::failing(1009), kPagePrinter, "IDS_ERR_USB_BUSY", nullptr,
       kClose | kBack | kNext},
      {"not connected", ZdbidiReply::failing(1003), older, kPageFinish, nullptr, "IDS_ERR_UNEXPECTED_ERROR",
       kClose | kNext},
      {"broken reply", supported, ZdbidiReply::failing(1006), kPageFinish, nullptr, "IDS_ERR_COMMU_1", kClose | kNext},
      {"device error", ZdbidiReply::failing(6), older, kPageFinish, nullptr, "IDS_ERR_DEVICE", kClose | kNext},
      {"up to date", supported, ZdbidiReply::ofText(versionJson(listOf(kFile))), kPageFinish, nullptr, "IDS_ALREADY400",
       kFinish},
  };
  layout().setText("text1File", goodFile.string());
  h.sheet.actionNextButton();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.fakes.alerts.shown.clear();
    h.fakes.zdbidi.setReply("fetch_identifiers", c.identifiers);
    h.fakes.zdbidi.setReply("fetch_firmware_version", c.versions);
    // Puts the wizard back on the printer page wherever the last case ended. The start action is
    // run by hand because selectPage is told not to, and it fills the printer list again. The file
    // checked before the loop stays in the state.
    pages->selectPage(kPagePrinter, false);
    pages->startPage(kPagePrinter);
    h.sheet.actionNextButton();
    EXPECT_EQ(page(), c.page);
    EXPECT_EQ(lastAlert(), c.alert ? c.alert : "");
    if (c.finish) {
      EXPECT_EQ(layout().text("label6A"), c.finish);
    }
    EXPECT_EQ(h.lastValue(), c.mask);
    EXPECT_EQ(h.fakes.zdbidi.openHandles(), 0u);
  }
  EXPECT_TRUE(h.fakes.zdbidi.firmwareUpdates().empty());
}

// The result depends on which of the two calls fails. A lost connection during the update itself
// counts as sent, while a failure of the check before it means that nothing went out, so the
// number of update calls is compared as well.
TEST_F(MainPagesTest, LeavingTheUpdateList) {
  struct Case {
    const char* name;
    int maintenance, update;  // error codes of the two calls
    int page;
    const char* alert;
    const char* finish;
    size_t updates;  // update calls made
  };
  // Code 1003 from the update call leads on to the confirmation, but 1001 from the check before it
  // leads to the finish page with no update made.
  const Case cases[] = {
      {"sent", 0, 0, kPageConfirm, nullptr, nullptr, 1},
      // The printer restarts on the parts and cuts the connection: they arrived.
      {"cut by the restart", 0, 1003, kPageConfirm, nullptr, nullptr, 1},
      {"time-out of the restart", 0, 1005, kPageConfirm, nullptr, nullptr, 1},
      {"communication error", 0, 1011, kPageConfirm, nullptr, nullptr, 1},
      // Refusals before anything was sent are never taken as sent.
      {"not ready", 1, 0, kPageUpdateList, "IDS_ERR_MAINTE", nullptr, 0},
      {"busy", 0, 1009, kPageUpdateList, "IDS_ERR_USB_BUSY", nullptr, 1},
      {"printer refuses", 0, 14, kPageUpdateList, "IDS_ERR_MAINTE", nullptr, 1},
      {"invalid record", 0, 1000, kPageFinish, nullptr, "IDS_ERR_COMMU_1", 1},
      {"unreachable for the check", 1001, 0, kPageFinish, nullptr, "IDS_ERR_UNEXPECTED_ERROR", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.fakes.alerts.shown.clear();
    // Code 0 stands for success, so one kind of reply serves both the passing and the failing
    // cases.
    h.fakes.zdbidi.setReply("is_maintenance_mode_acceptable", ZdbidiReply::failing(c.maintenance));
    h.fakes.zdbidi.setReply("update_firmware", ZdbidiReply::failing(c.update));
    pages->selectPage(kPageFile, false);
    // The fake keeps the updates of earlier cases, so each case is judged by the difference.
    const size_t before = h.fakes.zdbidi.firmwareUpdates().size();
    toUpdateList(goodFile);
    ASSERT_EQ(page(), kPageUpdateList);
    h.sheet.actionNextButton();
    EXPECT_EQ(page(), c.page);
    EXPECT_EQ(lastAlert(), c.alert ? c.alert : "");
    if (c.finish) {
      EXPECT_EQ(layout().text("label6A"), c.finish);
    }
    EXPECT_EQ(h.fakes.zdbidi.firmwareUpdates().size() - before, c.updates);
    EXPECT_EQ(h.fakes.zdbidi.openHandles(), 0u);
  }
}

TEST_F(MainPagesTest, VerificationFailureOffersToStartOverWithTheStateKept) {
  toUpdateList(goodFile);
  h.sheet.actionNextButton();
  ASSERT_EQ(page(), kPageConfirm);
  layout().setChecked("check5Confirm", true);
  // The versions cannot be read as the printer is not ready yet: stay.
  h.fakes.zdbidi.queueReply("fetch_firmware_version", ZdbidiReply::failing(16));
  h.sheet.actionNextButton();
  EXPECT_EQ(page(), kPageConfirm);
  EXPECT_EQ(lastAlert(), "IDS_ERR_MAINTE");
  // Read, but the LCD is still older.
  h.sheet.actionNextButton();
  ASSERT_EQ(page(), kPageFinish);
  EXPECT_EQ(layout().text("label6A"), "IDS_FAILED");
  // Close and Next without Finish: Next leads back to the file page instead of ending the program.
  EXPECT_EQ(h.lastValue(), kClose | kNext);
  h.sheet.actionNextButton();
  EXPECT_EQ(page(), kPageFile);
  EXPECT_EQ(h.lastValue(), kClose | kNext);
  // The state outlives the restart, so the same file can be sent again without choosing it anew.
  EXPECT_EQ(layout().text("text1File"), goodFile.string());
  // Back on the update list re-reads the printers before going back.
  h.sheet.actionNextButton();
  h.sheet.actionNextButton();
  h.sheet.actionNextButton();
  ASSERT_EQ(page(), kPageUpdateList);
  // The printer disappears while the update list is shown; the list has to be empty after Back,
  // and without a printer Next is not offered.
  h.fakes.printSystem.queues.clear();
  h.sheet.actionBackButton();
  EXPECT_EQ(page(), kPagePrinter);
  EXPECT_TRUE(layout().items("popup3Printer").empty());
  EXPECT_EQ(layout().shownPlaceholder("popup3Printer"), "IDS_NO_PRINTER") << "the empty list says what to do";
  EXPECT_EQ(h.lastValue(), kClose | kBack);
}

TEST_F(MainPagesTest, BrowseAsksForOneQwfFileFromTheFieldsFolder) {
  layout().setText("text1File", goodFile.string());
  layout().trigger("push1Browse", "button1Browse");
  ASSERT_EQ(h.fakes.files.requests.size(), 1u);
  const auto& r = h.fakes.files.requests[0];
  EXPECT_EQ(r.kind, "open");
  EXPECT_EQ(r.request.extensions, std::vector<std::string>{"qwf"});
  // The folder comes from the path already in the field.
  EXPECT_EQ(r.request.directory, root.root().string());
  // No path is the answer of a cancelled chooser, and the field keeps its text. The second request
  // is then answered with a file, which replaces it.
  h.fakes.files.answer(std::nullopt);
  EXPECT_EQ(layout().text("text1File"), goodFile.string());
  layout().trigger("push1Browse", "button1Browse");
  h.fakes.files.answer("/media/usb/new.qwf");
  EXPECT_EQ(layout().text("text1File"), "/media/usb/new.qwf");
}

TEST_F(MainPagesTest, DemoModeRunsThroughWithoutPrinterCalls) {
  // With Shift and Control held the sheet goes into demo mode and offers a virtual printer in
  // place of the real queue.
  h.fakes.app.shiftAndControl = true;
  layout().setText("text1File", goodFile.string());
  h.sheet.actionNextButton();
  h.sheet.actionNextButton();
  EXPECT_EQ(layout().items("popup3Printer"), std::vector<std::string>{wizard::kVirtualPrinter});
  h.sheet.actionNextButton();
  ASSERT_EQ(page(), kPageUpdateList);
  // Every component counts as older than the file's (0.01.0000 on the virtual printer).
  EXPECT_EQ(layout().text("label4Vers").substr(0, 24), "\n0.01.0000 -> 2.51.0000\n");
  h.sheet.actionNextButton();
  layout().setChecked("check5Confirm", true);
  h.sheet.actionNextButton();
  EXPECT_EQ(page(), kPageFinish);
  // Success is shown although state still holds 0.01.0000 for the printer, as the demo skips
  // reading the versions again.
  EXPECT_EQ(layout().text("label6A"), "IDS_SUCCESS");
  // Neither the reads, the maintenance check nor the update reached the printer library on the
  // whole way through.
  EXPECT_TRUE(h.fakes.zdbidi.calls().empty());
  EXPECT_TRUE(h.fakes.alerts.shown.empty());
}

}  // namespace
}  // namespace vrn7::firmup
