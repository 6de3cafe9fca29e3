// The log download page set: the file name, the download off the main thread with its masks and
// progress per chunk, and every failure with what it leaves on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "log_pages.h"
#include "printer_ops.h"
#include "temp_root.h"
#include "wizard_harness.h"

namespace vrn7::mainte {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using ui::testing::ZdbidiReply;
using wizard::kCodeMenu;
using wizard::testing::WizardHarness;

// timegm reads the fields as UTC, so the expected names don't depend on the time zone of the
// machine. Years count from 1900 and months from 0: December 2026 is 126 and 11.
std::chrono::system_clock::time_point utc(int y, int mo, int d, int h, int mi) {
  std::tm t{};
  t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi;
  return std::chrono::system_clock::from_time_t(timegm(&t));
}

// The name takes four characters of the serial, from the fifth on, if it has at least 13;
// otherwise that part is left out. "VN7A1234BCDEF" gives 1234. A character that isn't an ASCII
// letter or digit becomes one underscore per byte, so ü makes two. The time is cut to the minute:
// 59 seconds more give the same name.
TEST(LogFileNameTest, Table) {
  struct Case {
    const char* serial;
    std::chrono::system_clock::time_point at;
    const char* name;
  } cases[] = {
      {"VN7A1234BCDEF", utc(2026, 12, 26, 6, 39), "VRN7_xxxx1234_261226_0639.log"},
      {"VN7A1234BCDEFGHIJ", utc(2026, 12, 26, 6, 39) + seconds(59), "VRN7_xxxx1234_261226_0639.log"},
      {"VN7A1234BCDE", utc(2026, 12, 26, 6, 39), "VRN7_xxxx_261226_0639.log"},  // 12 characters
      {"A0000000", utc(2000, 1, 2, 3, 4), "VRN7_xxxx_000102_0304.log"},         // demo serial
      {"", utc(2009, 10, 31, 23, 59), "VRN7_xxxx_091031_2359.log"},
      // Only letters and digits of the serial reach the name.
      {"VN7A/../BCDEF", utc(2026, 1, 1, 0, 0), "VRN7_xxxx_____260101_0000.log"},
      {"VN7A1.2/CDEFG", utc(2026, 1, 1, 0, 0), "VRN7_xxxx1_2__260101_0000.log"},
      {"VN7Aa b\tCDEFG", utc(2026, 1, 1, 0, 0), "VRN7_xxxxa_b__260101_0000.log"},
      {"VN7A\xc3\xbc"
       "12CDEFGH",
       utc(2026, 1, 1, 0, 0), "VRN7_xxxx__12_260101_0000.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    const std::string name = logFileName(c.serial, c.at);
    EXPECT_EQ(name, c.name);
    // The name is joined to a folder, where a slash would lead to another place.
    EXPECT_EQ(name.find('/'), std::string::npos);
  }
}

// The members are public because the table of failures holds lambdas that reach them through a
// LogPagesTest reference; the test's derived class could not use protected members that way.
class LogPagesTest : public ::testing::Test {
 public:
  LogPagesTest() {
    wizard::SheetState::shared() = {};
    auto p = std::make_shared<ui::Printer>();
    p->queue = p->name = "press";
    wizard::SheetState::shared().printer = p;
    h.view.tabs["LogPages"] = kLogPageCount;
    // The clock is set once and stands still, so downloads in one test get the same file name.
    h.fakes.clock.time = utc(2026, 12, 26, 6, 39);
    h.fakes.zdbidi.setReply("fetch_identifiers", ZdbidiReply::ofText(R"({"serial_number":"VN7A1234BCDEF"})"));
    fs::create_directories(folder);
  }
  ~LogPagesTest() override { wizard::SheetState::shared() = {}; }

  // In place: the download has run when Next returns; its progress and end wait in the main queue.
  void show(LogPages::Runner runner = [](std::function<void()> work) { work(); }) {
    // The folder is asked for through a callback into the fixture, which puts the test's own
    // directory in place of the user's Documents.
    pages = std::make_shared<LogPages>(std::move(runner), [this] { return folder.string(); });
    h.show(pages);
  }
  ui::testing::FakeLayout& layout() { return WizardHarness::layoutOf(*pages); }
  int page() { return pages->page(); }
  void next() { h.sheet.actionNextButton(); }
  void back() { h.sheet.actionBackButton(); }
  std::string expectedPath() const { return (folder / "VRN7_xxxx1234_261226_0639.log").string(); }
  // A file that can't be opened reads as an empty string, so this can't tell a missing file from
  // an empty one; files() can.
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<fs::path> files() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
    return out;
  }

  // The order matters: the folder is built from the root, so the root must be declared first. On
  // the way out the members go in reverse, the pages before the directory they write to.
  test::TempRoot root;
  fs::path folder = root.root() / "Documents";
  WizardHarness h;
  std::shared_ptr<LogPages> pages;
};

TEST_F(LogPagesTest, DownloadMasksAndProgressPerChunk) {
  h.fakes.zdbidi.setReply("fetch_log", ZdbidiReply::ofChunks({{'a', 'b'}, {'c'}, {'d', 'e', 'f'}}));
  show();
  EXPECT_EQ(layout().text("text1File"), folder.string()) << "page 0 starts at the Documents folder";
  EXPECT_EQ(h.lastValue(), 7);
  next();
  ASSERT_EQ(page(), 1);
  EXPECT_EQ(LogPages::logPath(), expectedPath());
  EXPECT_EQ(layout().text("label2Message"), "IDS_LOG2_2");
  EXPECT_EQ(layout().value("progress2Log"), 0);
  EXPECT_TRUE(pages->downloading());
  EXPECT_EQ(h.lastValue(), 0) << "every button disabled while the download runs";
  // The runner has already finished the download inside Next, but its results are only posted. The
  // page doesn't change until the queue runs, which lets the test stop between two chunks.
  EXPECT_EQ(h.fakes.mainQueue.pending(), 4u) << "three chunks and the end";

  for (int chunk = 1; chunk <= 3; ++chunk) {
    ASSERT_TRUE(h.fakes.mainQueue.runOne());
    EXPECT_EQ(layout().value("progress2Log"), chunk) << "one unit per chunk";
    EXPECT_EQ(h.lastValue(), 0);
    // Presses that reach the page set anyway change nothing.
    h.sheet.actionCloseButton();
    back();
    next();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(h.fakes.app.terminated, 0);
  }
  // The fourth post is the end. It takes the bar from 3 straight to its maximum, however few
  // chunks came.
  ASSERT_TRUE(h.fakes.mainQueue.runOne());
  EXPECT_FALSE(pages->downloading());
  EXPECT_EQ(layout().value("progress2Log"), kLogProgressMax);
  EXPECT_EQ(layout().text("label2Message"), expectedPath() + "\nIDS_LOG2_3");
  EXPECT_EQ(h.lastValue(), 7);
  // The chunks ab, c and def are written one after the other with nothing between them.
  EXPECT_EQ(read(expectedPath()), "abcdef");
  EXPECT_EQ(h.fakes.zdbidi.openHandles(), 0u);

  // Back shows page 0 as it was; Next in the same minute replaces the file.
  layout().setText("text1File", folder.string());
  back();
  EXPECT_EQ(page(), 0);
  h.fakes.zdbidi.setReply("fetch_log", ZdbidiReply::ofChunks({{'x'}}));
  next();
  h.fakes.mainQueue.flush();
  // An append would have left "abcdefx".
  EXPECT_EQ(read(expectedPath()), "x");
  EXPECT_EQ(files().size(), 1u);
  next();
  EXPECT_EQ(h.lastValue(), kCodeMenu);
}

TEST_F(LogPagesTest, FailuresAndWhatTheyLeave) {
  struct Case {
    const char* name;
    // Runs after show() and before Next, so it can change the fields of the page as well as the
    // replies.
    std::function<void(LogPagesTest&)> arrange;
    int page;
    const char* alertMessage;  // "" no alert
    const char* alertCode;     // informative text
    const char* pageMessage;   // label2Message afterwards, "" not checked
  } cases[] = {
      {"serial not read",
       [](LogPagesTest& t) { t.h.fakes.zdbidi.setReply("fetch_identifiers", ZdbidiReply::failing(1005)); }, 0,
       "IDS_EER_COMMUNICATION", "Error code : 1005", ""},
      {"folder missing", [](LogPagesTest& t) { t.layout().setText("text1File", (t.folder / "gone").string()); }, 0,
       "IDS_LOG1_FAILED", "", ""},
      {"folder empty", [](LogPagesTest& t) { t.layout().setText("text1File", ""); }, 0, "IDS_LOG1_FAILED", "", ""},
      {"download fails", [](LogPagesTest& t) { t.h.fakes.zdbidi.setReply("fetch_log", ZdbidiReply::failing(1006)); }, 1,
       "", "", "IDS_LOG2_FAILED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both replies are put back each round, because a row that sets a failing one would otherwise
    // spoil the rows after it.
    h.fakes.zdbidi.setReply("fetch_log", ZdbidiReply::ofChunks({{'a'}}));
    h.fakes.zdbidi.setReply("fetch_identifiers", ZdbidiReply::ofText(R"({"serial_number":"VN7A1234BCDEF"})"));
    h.fakes.alerts.shown.clear();
    h.fakes.zdbidi.clearCalls();
    show();
    c.arrange(*this);
    next();
    h.fakes.mainQueue.flush();
    EXPECT_EQ(page(), c.page);
    if (*c.alertMessage) {
      ASSERT_EQ(h.fakes.alerts.shown.size(), 1u);
      EXPECT_EQ(h.fakes.alerts.shown[0].alert.message, c.alertMessage);
      EXPECT_EQ(h.fakes.alerts.shown[0].alert.informative, c.alertCode);
      EXPECT_EQ(h.fakes.alerts.shown[0].alert.style, ui::AlertStyle::Critical);
    } else {
      EXPECT_TRUE(h.fakes.alerts.shown.empty());
    }
    if (*c.pageMessage) {
      EXPECT_EQ(layout().text("label2Message"), c.pageMessage);
      // One unit is added per chunk that arrives, so a download that fails at once leaves the bar
      // at its start.
      EXPECT_EQ(layout().value("progress2Log"), 0);
    }
    EXPECT_EQ(h.lastValue(), 7);
    // The folder is shared by all rows, so a file left by an earlier row would show up here as
    // well.
    EXPECT_TRUE(files().empty()) << "no file, not even the empty one of the creation test";
    if (c.page == 0) {
      // The serial and the folder must both be in order before the log is asked for.
      for (const auto& call : h.fakes.zdbidi.operations())
        EXPECT_NE(call.function, "fetch_log") << "nothing downloaded from page 0";
    }
  }
}

TEST_F(LogPagesTest, BrowseChoosesTheFolder) {
  show();
  layout().trigger("pushBrowse", "button1Browse");
  ASSERT_EQ(h.fakes.files.requests.size(), 1u);
  EXPECT_EQ(h.fakes.files.requests[0].kind, "folder");
  EXPECT_EQ(h.fakes.files.requests[0].request.directory, folder.string()) << "starts in the field's folder";
  // The request stays open until the test answers it; an empty answer is the user's cancel.
  h.fakes.files.answer(std::nullopt);
  EXPECT_EQ(layout().text("text1File"), folder.string()) << "cancel changes nothing";
  layout().trigger("pushBrowse", "button1Browse");
  // The chosen path goes into the field as it is, even if no such folder exists. A folder that
  // can't be used is reported at Next.
  h.fakes.files.answer("/srv/logs");
  EXPECT_EQ(layout().text("text1File"), "/srv/logs");
}

TEST_F(LogPagesTest, DemoModeKeepsTheEmptyFileAndFillsTheBar) {
  wizard::SheetState::shared().demoMode = true;
  show();
  next();
  ASSERT_EQ(page(), 1);
  // 10502 chunks and one post for the end.
  EXPECT_EQ(h.fakes.mainQueue.pending(), 10503u) << "the demo's chunks and the end";
  h.fakes.mainQueue.flush();
  EXPECT_EQ(layout().value("progress2Log"), kLogProgressMax);
  // The name has no serial digits, although the fixture's reply holds a long enough serial: in
  // demo mode that reply isn't fetched.
  const fs::path demo = folder / "VRN7_xxxx_261226_0639.log";
  EXPECT_EQ(files(), std::vector<fs::path>{demo});
  // The file is created but the demo's chunks are not written to it; they just move the bar.
  EXPECT_EQ(fs::file_size(demo), 0u);
  EXPECT_TRUE(h.fakes.zdbidi.calls().empty()) << "demo mode asks no printer";
}

TEST_F(LogPagesTest, LeavingMidDownloadOnItsOwnThread) {
  // The default runner: a thread of its own. The page set goes away while the chunks arrive;
  // the thread is asked for no more, joined, and its late posts find nothing.
  std::vector<std::vector<std::uint8_t>> chunks(2000, std::vector<std::uint8_t>(64, 'z'));
  h.fakes.zdbidi.setReply("fetch_log", ZdbidiReply::ofChunks(chunks));
  show(LogPages::Runner{});
  next();
  EXPECT_EQ(h.lastValue(), 0);
  // Watches the page set without keeping it alive. Both owners must let go, the fixture's pointer
  // and then the sheet. If the thread or a queued post still held a strong reference, expired()
  // would be false.
  std::weak_ptr<LogPages> gone = pages;
  pages.reset();
  h.sheet.setPages(nullptr);
  EXPECT_TRUE(gone.expired());
  // Runs whatever the thread had posted before it was joined, now that the page set is gone. From
  // pages.reset() on, layout() and page() must not be called.
  h.fakes.mainQueue.flush();
  EXPECT_EQ(h.fakes.zdbidi.openHandles(), 0u);
}

}  // namespace
}  // namespace vrn7::mainte
