// What the firmware update sends and where each page leads, from versions and result codes.
#include "update_plan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "qwf_writer.h"

namespace vrn7::firmware {

// GoogleTest finds this printer by argument-dependent lookup, so it must stand in the namespace of
// PageExit and not in the unnamed one below. With it a failed comparison shows the fields in
// words.
void PrintTo(const PageExit& e, std::ostream* os) {
  // Indexed by the enumerator's value, so the names must keep the order of Kind.
  static const char* const kinds[] = {"Alert", "Finish", "Next"};
  *os << kinds[static_cast<int>(e.kind)] << " code " << e.code << " key \"" << e.key << "\""
      << (e.startOver ? " start over" : "");
}

namespace {

constexpr Versions kFile{0x02510000, 0x01100000, 0x02000010, 0x02000012, 0x03000020, 0x04000030};

// Runs the built bytes through the real check, so the plan works on a FirmwareFile made the way
// the applications' check makes it. A failure is recorded with EXPECT because the ASSERT macros
// need a function that returns void.
FirmwareFile checked(const qwf::QwfContents& c) {
  CheckResult r = checkBytes(qwf::buildQwf(c));
  EXPECT_TRUE(r.ok()) << describe(r.fault);
  // A member of a local is not moved implicitly on return; without the move the whole file would
  // be copied.
  return std::move(r.file);
}

FirmwareFile sampleFile() { return checked(qwf::sampleContents(kFile, 24)); }

TEST(PrinterVersionsTest, BoardPairsThatDisagreeCountAsZero) {
  // Ten board versions become six component versions. Entries 1 and 2 form the maintenance pair
  // and entries 6 and 7 the head pair, while entries 4 and 9 are ignored, as the values 99 and 77
  // show. In the second case 2 and 4 disagree, so the maintenance version becomes 0, which is
  // lower than any version in kFile.
  struct Case {
    const char* what;
    VersionList list;
    Versions expected;
  } cases[] = {
      {"pairs agree", {1, 2, 2, 3, 99, 5, 6, 6, 8, 77}, {1, 2, 3, 5, 6, 8}},
      {"maintenance boards differ", {1, 2, 4, 3, 99, 5, 6, 6, 8, 0}, {1, 0, 3, 5, 6, 8}},
      {"heads differ", {1, 2, 2, 3, 0, 5, 6, 7, 8, 0}, {1, 2, 3, 5, 0, 8}},
  };
  for (const Case& c : cases) EXPECT_EQ(printerVersions(c.list), c.expected) << c.what;
}

// The decision of the printer page, and what the update then sends: only components that are
// older on the printer, in table order, each with the file's main version.
TEST(UpdatePlanTest, OnlyOlderComponentsAreSentInTableOrderWithTheMainVersion) {
  // Reads as 9.00.0000, above each version in kFile.
  constexpr uint32_t kNewer = 0x09000000;
  struct Case {
    const char* what;
    Versions printer;
    // These are the component codes of the table, not its indexes, so 4 does not occur. The LCD
    // case expects 2 before 7 because parts follow the table; its printer version 0x03FFFFFF lies
    // just below the file's 0x04000030.
    std::vector<int32_t> kinds;  // of the parts sent
  } cases[] = {
      {"printer equal to the file", kFile, {}},
      {"printer newer everywhere", {kNewer, kNewer, kNewer, kNewer, kNewer, kNewer}, {}},
      {"LCD and maintenance older", {kFile[0], kFile[1] - 1, kFile[2], kFile[3], kFile[4], 0x03FFFFFF}, {2, 7}},
      {"older build only", {kFile[0], kFile[1], kFile[2], kFile[3] - 1, kFile[4], kFile[5]}, {5}},
      {"everything older", {0, 0, 0, 0, 0, 0}, {1, 2, 3, 5, 6, 7}},
      {"demo printer",
       {kDemoPrinterVersion, kDemoPrinterVersion, kDemoPrinterVersion, kDemoPrinterVersion, kDemoPrinterVersion,
        kDemoPrinterVersion},
       {1, 2, 3, 5, 6, 7}},
  };
  const FirmwareFile file = sampleFile();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parts = updateParts(file, c.printer);
    std::vector<int32_t> kinds;
    for (const auto& p : parts) {
      kinds.push_back(p.type);
      EXPECT_EQ(p.reserved, 0);
      // Each part carries the main version, 2.51.0000 here, even if its own differs: the LCD part
      // does not carry 4.00.0030.
      EXPECT_EQ(p.version, kFile[0]);
    }
    EXPECT_EQ(kinds, c.kinds);
    // The offer, the update list and the parts must agree on the same set. A component that was
    // listed but not sent, or sent but not listed, would break one of these lines.
    EXPECT_EQ(anyOffered(file, c.printer), !c.kinds.empty());
    EXPECT_EQ(updateList(file, c.printer).size(), c.kinds.size());
    // The two lists split the table between them: a component missing from one must be in the
    // other.
    EXPECT_EQ(updateList(file, c.printer).size() + reserveList(file, c.printer).size(), kComponentCount);
    // With result code 0 the versions alone decide: nothing to update finishes with a message,
    // anything older gives the default exit.
    const PageExit exit = leavePrinterPage(0, file, c.printer);
    if (c.kinds.empty()) {
      EXPECT_EQ(exit, (PageExit{PageExit::Kind::Finish, 0, "IDS_ALREADY400", false}));
    } else {
      EXPECT_EQ(exit, PageExit{});
    }
  }
}

// Versions compare unsigned: a file version with the top bit set is newer than 0x7F000000.
TEST(UpdatePlanTest, VersionsCompareUnsigned) {
  Versions high = kFile;
  // As a signed number this would be negative and so older than 0x7F000000, and the main firmware
  // would not be sent.
  high[0] = 0x81000000;
  const FirmwareFile file = checked(qwf::sampleContents(high, 8));
  // The other five versions equal the file's, so only the main firmware can be sent.
  const auto parts = updateParts(file, {0x7F000000, high[1], high[2], high[3], high[4], high[5]});
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].type, 1);
  EXPECT_EQ(parts[0].version, 0x81000000u);
}

TEST(UpdatePlanTest, PartsViewTheComponentBytesOfTheFile) {
  const FirmwareFile file = sampleFile();
  const auto parts = updateParts(file, {0, 0, 0, 0, 0, 0});
  // The loop below uses one index for parts and components, which holds only if all six are sent.
  ASSERT_EQ(parts.size(), kComponentCount);
  const auto sample = qwf::sampleContents(kFile, 24);
  for (size_t i = 0; i < parts.size(); ++i) {
    ASSERT_EQ(parts[i].size, 24u);
    EXPECT_EQ(std::vector<uint8_t>(parts[i].data, parts[i].data + parts[i].size), sample.components[i]) << i;
    // Parts point into the file's own buffer instead of copying it, so the file must outlive them.
    EXPECT_GE(parts[i].data, file.data.data());
    EXPECT_LE(parts[i].data + parts[i].size, file.data.data() + file.data.size());
  }
}

// A component the file does not carry is neither listed as an update nor sent, so the
// verification afterwards is not failed by a part that could never arrive.
TEST(UpdatePlanTest, ComponentOfSizeZeroIsNotOffered) {
  auto contents = qwf::sampleContents(kFile, 24);
  // buildQwf now writes offset 0 and size 0 but keeps the version 3.00.0020 in the header. The
  // printer reports 0 for the head, so a comparison of versions alone would still offer it.
  contents.components[4].clear();  // head firmware
  const FirmwareFile file = checked(contents);
  const Versions printer{kFile[0], kFile[1], kFile[2], kFile[3], 0, 0};
  const auto parts = updateParts(file, printer);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].type, 7);
  const auto update = updateList(file, printer);
  ASSERT_EQ(update.size(), 1u);
  // The list stores the table index, 5 for the LCD firmware, while the part above carries the
  // component code 7.
  EXPECT_EQ(update[0].component, 5u);
  EXPECT_EQ(changeText(update[0]), "0.00.0000 -> 4.00.0030");
  const auto reserve = reserveList(file, printer);
  // The absent head firmware is listed here at index 4 although the printer's version is lower, so
  // this list holds more than components that are up to date.
  ASSERT_EQ(reserve.size(), 5u);
  EXPECT_EQ(reserve[0].component, 0u);
  EXPECT_EQ(reserve[4].component, 4u);
  EXPECT_EQ(changeText(reserve[1]), "1.10.0000 -> 1.10.0000");
  // Once the LCD is up to date nothing is left: the head firmware does not count.
  EXPECT_FALSE(anyOffered(file, {kFile[0], kFile[1], kFile[2], kFile[3], 0, kFile[5]}));
}

TEST(UpdatePlanTest, UpdateListTextsLineUpNamesAndVersions) {
  const FirmwareFile file = sampleFile();
  // Stands in for the translation and wraps each key in angle brackets, so the expected texts show
  // which key was looked up and where.
  const auto text = [](const char* key) { return std::string("<") + key + ">"; };
  struct Case {
    const char* what;
    Versions printer;
    UpdateListTexts expected;
  } cases[] = {
      {"two offered",
       {kFile[0], 0, kFile[2], kFile[3], kFile[4], 0x04000001},
       {"<IDS_1TIME_2>\n    <IDS_FIRM_MENT>\n    <IDS_FIRM_LCD>\n\n<IDS_1TIME_3>\n    <IDS_FIRM_MAIN>"
        "\n    <IDS_FIRM_MESSAGE>\n    <IDS_FIRM_TEST>\n    <IDS_FIRM_HEAD>",
        "\n0.00.0000 -> 1.10.0000\n4.00.0001 -> 4.00.0030\n\n\n2.51.0000 -> 2.51.0000\n2.00.0010 -> 2.00.0010"
        "\n2.00.0012 -> 2.00.0012\n3.00.0020 -> 3.00.0020"}},
      {"all offered",
       {0x00010000, 0x00010000, 0x00010000, 0x00010000, 0x00010000, 0x00010000},
       {"<IDS_1TIME_2>\n    <IDS_FIRM_MAIN>\n    <IDS_FIRM_MENT>\n    <IDS_FIRM_MESSAGE>\n    <IDS_FIRM_TEST>"
        "\n    <IDS_FIRM_HEAD>\n    <IDS_FIRM_LCD>",
        "\n0.01.0000 -> 2.51.0000\n0.01.0000 -> 1.10.0000\n0.01.0000 -> 2.00.0010\n0.01.0000 -> 2.00.0012"
        "\n0.01.0000 -> 3.00.0020\n0.01.0000 -> 4.00.0030"}},
  };
  for (const Case& c : cases) {
    const UpdateListTexts t = makeUpdateListTexts(file, c.printer, text);
    EXPECT_EQ(t.names, c.expected.names) << c.what;
    EXPECT_EQ(t.versions, c.expected.versions) << c.what;
  }
}

TEST(SupportedVariantTest, CodePrefixInAnyCase) {
  // All eight characters of the prefix must be there: the code without its final H is refused, and
  // so is one with a letter in front, which a search anywhere in the text would accept.
  struct Case {
    const char* code;
    bool supported;
  } cases[] = {
      {"QVRN746H0000012345", true},  {"qvrn746h0000012345", true}, {"QVRN746H", true},
      {"QVRN735H0000012345", false}, {"QVRN746", false},           {"", false},
      {"XQVRN746H000001234", false},
  };
  for (const Case& c : cases) EXPECT_EQ(supportedVariant(c.code), c.supported) << c.code;
}

TEST(MessageKeyTest, OperationCommunicationAndAlertKeys) {
  // For most codes the alert key is whichever of the other two keys exists. The codes -211 and
  // -231 have alert keys of their own, although the communication lookup gives them its general
  // key.
  struct Case {
    int code;
    const char* operation;
    const char* communication;
    const char* alert;
  } cases[] = {
      {0, nullptr, nullptr, nullptr},
      {1, "IDS_ERR_MAINTE", nullptr, "IDS_ERR_MAINTE"},
      {14, "IDS_ERR_MAINTE", nullptr, "IDS_ERR_MAINTE"},
      {18, "IDS_ERR_MAINTE", nullptr, "IDS_ERR_MAINTE"},
      {1009, "IDS_ERR_USB_BUSY", nullptr, "IDS_ERR_USB_BUSY"},
      {6, nullptr, "IDS_ERR_DEVICE", "IDS_ERR_DEVICE"},
      {7, nullptr, "IDS_ERR_EEPROM_WRITE", "IDS_ERR_EEPROM_WRITE"},
      {1001, nullptr, "IDS_ERR_UNEXPECTED_ERROR", "IDS_ERR_UNEXPECTED_ERROR"},
      {1003, nullptr, "IDS_ERR_UNEXPECTED_ERROR", "IDS_ERR_UNEXPECTED_ERROR"},
      {1010, nullptr, "IDS_ERR_UNEXPECTED_ERROR", "IDS_ERR_UNEXPECTED_ERROR"},
      {2, nullptr, "IDS_ERR_COMMU_1", "IDS_ERR_COMMU_1"},
      {13, nullptr, "IDS_ERR_COMMU_1", "IDS_ERR_COMMU_1"},
      {19, nullptr, "IDS_ERR_COMMU_1", "IDS_ERR_COMMU_1"},
      {1000, nullptr, "IDS_ERR_COMMU_1", "IDS_ERR_COMMU_1"},
      {1005, nullptr, "IDS_ERR_COMMU_1", "IDS_ERR_COMMU_1"},
      {-1, nullptr, "IDS_ERR_COMMU_1", "IDS_ERR_COMMU_1"},
      {-211, nullptr, "IDS_ERR_COMMU_1", "IDS_ERR_NOTQWF"},
      {-231, nullptr, "IDS_ERR_COMMU_1", "IDS_ERR_SUPPORT"},
  };
  // Null means that there is no key. It is turned into text first because a string cannot be built
  // from null, and EXPECT_EQ on two plain char pointers would compare addresses.
  const auto text = [](const char* s) { return std::string(s ? s : "(none)"); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(text(operationErrorKey(c.code)), text(c.operation));
    EXPECT_EQ(text(communicationErrorKey(c.code)), text(c.communication));
    EXPECT_EQ(text(errorKey(c.code)), text(c.alert));
  }
}

TEST(PageExitTest, PrinterPageByResultCode) {
  using K = PageExit::Kind;
  const FirmwareFile file = sampleFile();
  // Everything is older on this printer, so code 0 leads on and each other exit comes from the
  // result code alone.
  const Versions older{0, 0, 0, 0, 0, 0};
  // Exits of kind Alert carry the code with an empty key and do not start over; those of kind
  // Finish name a message key and do.
  struct Case {
    int code;
    PageExit exit;
  } cases[] = {
      {0, {}},
      {-231, {K::Alert, -231, {}, false}},
      {1, {K::Alert, 1, {}, false}},
      {17, {K::Alert, 17, {}, false}},
      {1009, {K::Alert, 1009, {}, false}},
      {6, {K::Finish, 6, "IDS_ERR_DEVICE", true}},
      {1001, {K::Finish, 1001, "IDS_ERR_UNEXPECTED_ERROR", true}},
      {1005, {K::Finish, 1005, "IDS_ERR_COMMU_1", true}},
  };
  for (const Case& c : cases) EXPECT_EQ(leavePrinterPage(c.code, file, older), c.exit) << c.code;
}

// The update call's own code: the cut of a restarting printer means sent; a refusal before
// anything was sent is reported.
TEST(PageExitTest, UpdatePageTakesARestartAsSent) {
  using K = PageExit::Kind;
  struct Case {
    int callCode;
    PageExit exit;
  } cases[] = {
      {0, {}},
      {1003, {}},
      {1005, {}},
      {1006, {}},
      {1011, {}},
      {1000, {K::Finish, 1000, "IDS_ERR_COMMU_1", true}},  // invalid record: nothing was sent
      {1009, {K::Alert, 1009, {}, false}},
      {14, {K::Alert, 14, {}, false}},
      {1001, {K::Finish, 1001, "IDS_ERR_UNEXPECTED_ERROR", true}},
  };
  // updateResult does the translation: 1003, 1005, 1006 and 1011 from the update call end like 0,
  // while other codes keep their meaning. It belongs only around the code of that call, since a
  // cut connection at any other step is a real failure.
  for (const Case& c : cases) EXPECT_EQ(leaveUpdatePage(updateResult(c.callCode)), c.exit) << c.callCode;
  // The maintenance check before the update is taken as it is.
  EXPECT_EQ(leaveUpdatePage(1005), (PageExit{K::Finish, 1005, "IDS_ERR_COMMU_1", true}));
}

TEST(PageExitTest, ConfirmationPageVerifiesTheVersions) {
  using K = PageExit::Kind;
  const FirmwareFile file = sampleFile();
  const Versions updated = kFile;
  // Only the LCD firmware is left behind, which shows that a single older component is enough to
  // fail the verification.
  const Versions stillOld{kFile[0], kFile[1], kFile[2], kFile[3], kFile[4], 0};
  // The result code is weighed before the versions: 1009 and 15 give an alert even though the
  // versions match. An unreadable printer finishes with IDS_FAILED here, not with the
  // communication key the other pages use for 1005. In demo mode the old versions are not held
  // against the update.
  struct Case {
    const char* what;
    bool demo;
    int code;
    Versions printer;
    PageExit exit;
  } cases[] = {
      {"updated", false, 0, updated, {}},
      {"one still older", false, 0, stillOld, {K::Finish, 0, "IDS_FAILED", true}},
      {"versions unreadable", false, 1005, updated, {K::Finish, 1005, "IDS_FAILED", true}},
      {"printer busy", false, 1009, updated, {K::Alert, 1009, {}, false}},
      {"not ready", false, 15, updated, {K::Alert, 15, {}, false}},
      {"demo", true, 0, stillOld, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(leaveConfirmPage(c.demo, c.code, file, c.printer), c.exit) << c.what;
}

}  // namespace
}  // namespace vrn7::firmware
