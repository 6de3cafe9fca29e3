// Every key the viewer's window models ask for, also those made at run time, has an English text.
#include <gtest/gtest.h>

#include <set>

#include "document.h"
#include "fake_services.h"
#include "job_send.h"
#include "job_settings.h"
#include "svq7_fixture.h"
#include "string_table.h"

namespace vrn7::viewer {
namespace {

// Records every key asked for.
class RecordingStrings : public Strings {
 public:
  std::string text(std::string_view key) const override {
    if (key.rfind("IDS_", 0) == 0) keys.insert(std::string(key));
    return std::string(key);
  }
  mutable std::set<std::string> keys;
};

ui::StringTable englishTexts() {
  ui::StringTable table;
  std::string error;
  EXPECT_TRUE(table.load(VRN7_VIEWER_ENGLISH_TEXTS, &error)) << error;
  return table;
}

// The black-ink row shows whether the garment's black stands in for K ink: its label must say so,
// or a job printed with black ink reads "Off" under a label that asks about black ink.
TEST(WindowTextsTest, GarmentBlackRowSaysWhatItShows) {
  const ui::StringTable table = englishTexts();
  struct Case {
    const char* name;
    int inkSet, blackInk;
    const char* value;
  } cases[] = {
      {"black ink used", 0x12, 1, "Off"},
      {"garment black, no K ink", 0x12, 0, "On"},
      {"white only", 0x02, 0, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SvpStatus s;
    s.inkSet = c.inkSet;
    s.blackInk = c.blackInk;
    SvpSource src(table);
    src.setStatus(s);
    int rows = 0;
    for (int r = 0; r < src.numberOfRows(); ++r) {
      if (src.objectValue("0", r) != "Garment black") continue;
      ++rows;
      EXPECT_EQ(src.objectValue("1", r), c.value);
    }
    EXPECT_EQ(rows, 1);
    rows = 0;
    for (const SummaryItem& item : layoutSummary(s, table, 600)) {
      if (item.kind != SummaryItem::kRow || item.label != "Garment black") continue;
      ++rows;
      EXPECT_EQ(item.value, c.value);
    }
    EXPECT_EQ(rows, 1);
  }
}

TEST(WindowTextsTest, EveryKeyOfTheModelsHasAnEnglishText) {
  const ui::StringTable table = englishTexts();
  RecordingStrings rec;
  for (int inkSet : {0x02, 0x12, 0x10}) {
    for (int mono : {0, 1}) {
      SvpStatus s;
      s.inkSet = inkSet;
      s.monochrome = mono;
      for (int flags : {0, 1}) {
        s.ecoMode = s.divide = s.pause = s.transparent = s.blackInk = s.uniDirection = flags;
        s.multiPass = 1 + flags;
        s.printCount = 1 + flags;
        for (s.machineMode = 0; s.machineMode < 3; ++s.machineMode) {
          s.resolution = s.machineMode;
          SvpSource src(rec);
          src.setStatus(s);
          for (int r = 0; r < src.numberOfRows(); ++r) src.objectValue("0", r), src.objectValue("1", r);
          layoutSummary(s, rec, 600);
        }
      }
    }
  }
  // The window's titles and the layer list, of a titled and of a cache-folder job of two layers.
  class Inline : public Executor, public ui::MainQueue {
    void post(std::function<void()> t) override { t(); }
  } executor;
  jobfile::test::BlockSpec whiteBlock;
  whiteBlock.whiteKind = 1;
  jobfile::test::Svq7Builder b = jobfile::test::Job(0x12);
  for (int block = 0; block < 2; ++block) b.StartGraphic(whiteBlock).Raster(0x59, 0, {0x00, 0xFF}).EndGraphic();
  const jobfile::test::TempJob job(b.End().bytes());
  for (bool titled : {true, false}) {
    Document doc(rec, executor, executor);
    ASSERT_TRUE(doc.readFromFile(job.path(), titled));
    ASSERT_TRUE(doc.windowDidLoad());
    for (int r = 0; r <= static_cast<int>(MoveResult::kSourceKept); ++r) doc.saveAlertText(static_cast<MoveResult>(r));
  }
  // The send button: no printer, too many, OK without a row, a failed job, and the Sending title.
  class Panel : public SendWindow {
   public:
    ButtonState button;
    bool isOpen() const override { return true; }
    ButtonState& sendButton() override { return button; }
    void showSendButton() override {}
    void runPrinterPanel(const PrnSource&, std::function<void(PanelAnswer)> done) override { done({true, -1}); }
  };
  class Failing : public JobSubmitter {
    int submit(const std::string&, const std::string&, const std::string&) override { return -1; }
  } submitter;
  ui::testing::FakeAlerts alerts;
  ui::testing::FakePrintSystem ps;
  ui::testing::FakeResources resources;
  ui::ZdPrinter zd(ps, resources);
  JobSend send({rec, alerts, executor, zd, submitter});
  for (int printers : {0, 1, 2, 11}) {
    ps.queues.clear();
    for (int i = 0; i < printers; ++i) {
      auto p = std::make_shared<ui::Printer>();
      p->queue = "q" + std::to_string(i);
      p->makeAndModel = acceptedModels()[0];
      ps.queues.push_back(p);
      ps.usbOnline[p->queue] = true;
    }
    send.pushSend(job.path(), std::make_shared<Panel>());
  }
  rec.keys.erase("");
  for (const std::string& k : rec.keys) {
    EXPECT_TRUE(table.contains(k) && table.text(k) != k) << k;
  }
  EXPECT_GE(rec.keys.size(), 60u);
}

}  // namespace
}  // namespace vrn7::viewer
