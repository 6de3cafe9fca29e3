// The viewer's string table: the file format, and every key the window models ask for has an
// English text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "document.h"
#include "job_settings.h"
#include "svq7_fixture.h"
#include "view_strings.h"

namespace vrn7::viewer {
namespace {

// Parses strings-file text into a map from key to text, then uses the same parser to check the
// English table. The first test feeds the parser good and broken input and looks results up
// through TableStrings. The second puts RecordingStrings in place of a real table, drives the
// settings models and a Document through their variants, and requires a text for each recorded
// key.
TEST(ViewStringsTest, ParsesTheStringFileFormat) {
  std::string error;
  const auto t = ParseStringsFile("/* a\n comment */\n\"A\" = \"one\";\n// line\n\"B\"=\"say \\\"hi\\\"\\n\" ;\n"
                                  "\"EMPTY\" = \"\";",
                                  &error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->at("A"), "one");
  EXPECT_EQ(t->at("B"), "say \"hi\"\n");
  TableStrings s(*t);
  EXPECT_EQ(s.text("A"), "one");
  EXPECT_EQ(s.text("IDS_NONE"), "IDS_NONE");  // a key without a text shows the key
  // A key whose text is empty falls back to the key as well.
  EXPECT_EQ(s.text("EMPTY"), "EMPTY");
  struct Case {
    const char* text;
    const char* error;
  } bad[] = {
      {"\"A\" = \"one\"", "line 1: expected ';'"},
      {"\"A\" \"one\";", "line 1: expected '='"},
      {"\n\"A\" = one;", "line 2: expected a quoted text"},
      {"A = \"one\";", "line 1: expected a quoted key"},
      {"\"A\" = \"one;", "line 1: expected a quoted text"},
      {"/* open", "line 1: comment without end"},
      {"\"A\\", "line 1: expected a quoted key"},
  };
  for (const Case& c : bad) {
    EXPECT_FALSE(ParseStringsFile(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Records every key asked for.
class RecordingStrings : public Strings {
 public:
  std::string text(const std::string& key) const override {
    // The filter keeps other strings passed to the lookup out of the set.
    if (key.rfind("IDS_", 0) == 0) keys.insert(key);
    return key;
  }
  mutable std::set<std::string> keys;
};

TEST(ViewStringsTest, EveryKeyOfTheModelsHasAnEnglishText) {
  // Two levels up from this source file is the viewer folder, so the source tree must be present
  // where the test runs.
  const auto file = std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources" / "en.lproj" /
                    "Localizable.strings";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::string error;
  const auto table = ParseStringsFile(std::string(std::istreambuf_iterator<char>(in), {}), &error);
  ASSERT_TRUE(table) << error;
  RecordingStrings rec;
  for (int inkSet : {0x02, 0x12, 0x10}) {
    for (int mono : {0, 1}) {
      SvpStatus s;
      s.inkSet = inkSet;
      s.monochrome = mono;
      for (int flags : {0, 1}) {
        s.ecoMode = s.divide = s.pause = s.transparent = s.blackInk = s.uniDirection = flags;
        // 1 and 2 ask for the off and on texts, and the count below for singular and plural.
        s.multiPass = 1 + flags;
        s.printCount = 1 + flags;
        // The field itself is the counter, so resolution follows it through 0, 1 and 2.
        for (s.machineMode = 0; s.machineMode < 3; ++s.machineMode) {
          s.resolution = s.machineMode;
          SvpSource src(rec);
          src.setStatus(s);
          for (int r = 0; r < src.numberOfRows(); ++r) src.objectValue("0", r), src.objectValue("1", r);
          LayoutSummary(s, rec, 600);
        }
      }
    }
  }
  // The window's titles and the layer list, of a titled and of a cache-folder job of two layers.
  class Inline : public Executor {
    void post(std::function<void()> t) override { t(); }
  } executor;
  jobfile::test::BlockSpec spec;
  spec.whiteKind = 1;
  jobfile::test::Svq7Builder b = jobfile::test::Job(0x12);
  for (int block = 0; block < 2; ++block) b.StartGraphic(spec).Raster(0x59, 0, {0x00, 0xFF}).EndGraphic();
  const jobfile::test::TempJob job(b.End().bytes());
  for (bool titled : {true, false}) {
    Document doc(rec, executor, executor);
    ASSERT_TRUE(doc.readFromFile(job.path(), titled));
    ASSERT_TRUE(doc.windowDidLoad());
    // Walks the results by number, so kSourceKept must stay the last value for each to be visited.
    for (int r = 0; r <= static_cast<int>(MoveResult::kSourceKept); ++r) doc.saveAlertText(static_cast<MoveResult>(r));
  }
  rec.keys.erase("");
  for (const std::string& k : rec.keys) {
    const auto it = table->find(k);
    // An empty text counts as missing, since the lookup would show the key.
    EXPECT_TRUE(it != table->end() && !it->second.empty()) << k;
  }
  // Guards against a run that records few keys and so passes without checking much.
  EXPECT_GE(rec.keys.size(), 60u);
}

}  // namespace
}  // namespace vrn7::viewer
