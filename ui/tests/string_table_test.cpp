/*
 * Checks how interface texts and resource files are found for a language. The first tests parse
 * tables from memory and pick a language from a map that stands in for the environment. That
 * language expands into a list of candidates, most specific first, which a Bundle then uses to
 * merge its string tables and to search its folders. The bundle tests run on a small Resources
 * tree written to a temporary folder, while the last one looks at where the test program itself is
 * placed.
 */
#include "string_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "bundle.h"

namespace vrn7::ui {
namespace {

TEST(StringTable, ParsesEntriesCommentsAndEscapes) {
  StringTable t;
  std::string error;
  // In the raw string the backslashes reach the parser as written, so it is the parser that turns
  // \n and \" into characters.
  ASSERT_TRUE(t.parse(R"(/* header
   over two lines */
"IDS_A" = "Plain";   // trailing comment
"IDS_B"="Two\n\nlines with \"quotes\" and \\";
"IDS_EMPTY" = "";
"IDS_A" = "Later wins";
)",
                      &error))
      << error;
  EXPECT_EQ(t.text("IDS_A"), "Later wins");
  EXPECT_EQ(t.text("IDS_B"), "Two\n\nlines with \"quotes\" and \\");
  EXPECT_EQ(t.text("IDS_EMPTY"), "");
  // A missing key gives the key itself, which keeps it apart from a key whose text is empty.
  EXPECT_EQ(t.text("IDS_MISSING"), "IDS_MISSING");
  // Four entries but three keys: the second IDS_A replaces the first.
  EXPECT_EQ(t.size(), 3u);
}

TEST(StringTable, SyntaxErrorsNameTheLineAndKeepTheTable) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"\"IDS_X\" = \"x\"", "line 1: expected ';'"},
      {"\"IDS_X\" \"x\";", "line 1: expected '='"},
      {"\n\n\"IDS_X\" = \"x;\n", "line 3: unterminated text"},
      {"\"IDS_X\" = x;", "line 1: expected a quoted text"},
      {"/* open", "line 1: unterminated comment"},
      {"\"IDS_X\" = \"\\q\";", "line 1: unknown escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    StringTable t;
    // Loaded first so that the failed parse has something to damage; the size must still be 1
    // afterwards.
    ASSERT_TRUE(t.parse("\"IDS_KEEP\" = \"kept\";"));
    std::string error;
    EXPECT_FALSE(t.parse(c.source, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(t.size(), 1u);
  }
}

// The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG. The first one set decides even when it is
// POSIX, which gives "en" although LANG says de_DE; an empty LANGUAGE is passed over. Of a
// LANGUAGE list the first entry counts, and anything from '.' or '@' on is cut.
TEST(PreferredLanguage, FirstSetVariableInOrderWithoutCodeset) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* expected;
  } cases[] = {
      {{}, "en"},
      {{{"LANG", "de_DE.UTF-8"}}, "de_DE"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, "fr_FR"},
      {{{"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP.eucJP"}}, "ja_JP"},
      {{{"LC_ALL", "ja_JP"}, {"LANGUAGE", "zh_CN:en_US"}}, "zh_CN"},
      {{{"LANGUAGE", ""}, {"LANG", "it_IT@euro"}}, "it_IT"},
      {{{"LANG", "C.UTF-8"}}, "en"},
      {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE"}}, "en"},
  };
  for (const Case& c : cases) {
    // The returned pointer refers to text inside c.env, which outlives the call.
    std::string got = preferredLanguage([&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(got, c.expected);
  }
}

// Chinese gets an extra step by script, zh-Hans or zh-Hant, between region and language. English
// is not listed twice when it is already the language.
TEST(LanguageCandidates, MostSpecificFirstEndingInEnglish) {
  EXPECT_EQ(languageCandidates("de_DE"), (std::vector<std::string>{"de_DE", "de", "en"}));
  EXPECT_EQ(languageCandidates("zh_CN"), (std::vector<std::string>{"zh_CN", "zh-Hans", "zh", "en"}));
  EXPECT_EQ(languageCandidates("zh_TW"), (std::vector<std::string>{"zh_TW", "zh-Hant", "zh", "en"}));
  EXPECT_EQ(languageCandidates("en_US"), (std::vector<std::string>{"en_US", "en"}));
  EXPECT_EQ(languageCandidates("C"), (std::vector<std::string>{"en"}));
}

class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    root_ = std::filesystem::temp_directory_path() / ("vrn7_bundle_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    // English has both keys, de only IDS_A and de_AT only IDS_B, so each text shows which table it
    // came from. For de_AT that gives "A de" and "B at".
    write("Resources/en.lproj/Localizable.strings", "\"IDS_A\" = \"A\";\n\"IDS_B\" = \"B\";\n");
    write("Resources/de.lproj/Localizable.strings", "\"IDS_A\" = \"A de\";\n");
    write("Resources/de_AT.lproj/Localizable.strings", "\"IDS_B\" = \"B at\";\n");
    write("Resources/FireC1.png", "png");
    write("Resources/de.lproj/FireC1.png", "png de");
    write("Resources/SetPos.svq7", "job");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void write(const std::string& rel, const std::string& data) {
    std::filesystem::create_directories((root_ / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // An existing file is replaced.
    std::ofstream(root_ / rel, std::ios::binary) << data;
  }
  std::filesystem::path root_;
};

TEST_F(BundleTest, StringsFallBackToLessSpecificLanguagesThenEnglish) {
  struct Case {
    const char* language;
    const char* a;
    const char* b;
  } cases[] = {{"en_US", "A", "B"}, {"de_DE", "A de", "B"}, {"de_AT", "A de", "B at"}, {"fr_FR", "A", "B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    StringTable t = Bundle(root_, c.language).loadStrings();
    EXPECT_EQ(t.text("IDS_A"), c.a);
    EXPECT_EQ(t.text("IDS_B"), c.b);
    EXPECT_EQ(t.text("IDS_NONE"), "IDS_NONE");
  }
}

TEST_F(BundleTest, BrokenTableIsReportedAndTheOthersStillLoad) {
  write("Resources/de.lproj/Localizable.strings", "\"IDS_A\" = \"A de\"\n");
  std::vector<std::string> errors;
  StringTable t = Bundle(root_, "de").loadStrings(&errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("de.lproj/Localizable.strings: line 2: expected ';'"), std::string::npos) << errors[0];
  // Nothing of the broken German table is used, so the English text shows through.
  EXPECT_EQ(t.text("IDS_A"), "A");
}

TEST_F(BundleTest, ResourcesByNameLanguageFolderFirst) {
  Bundle de(root_, "de_DE"), en(root_, "en");
  EXPECT_EQ(de.resource("FireC1.png"), root_ / "Resources/de.lproj/FireC1.png");
  EXPECT_EQ(en.resource("FireC1.png"), root_ / "Resources/FireC1.png");
  EXPECT_EQ(en.read("SetPos.svq7"), (std::vector<uint8_t>{'j', 'o', 'b'}));
  // The file has three bytes; over the limit of two the read gives nothing rather than a shortened
  // result.
  EXPECT_EQ(en.read("SetPos.svq7", 2), std::nullopt);
  // The last two names lead to files that SetUp did write, so they are refused for their form, not
  // because the file is absent.
  for (const char* name : {"Missing.svq7", "", "..", "../Resources/SetPos.svq7", "en.lproj/Localizable.strings"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(en.resource(name), std::nullopt);
    EXPECT_EQ(en.read(name), std::nullopt);
  }
}

TEST(Bundle, RootIsTheFolderAboveTheProgramsFolder) {
  EXPECT_EQ(Bundle::rootOf("/opt/vrn7/VRN7Mainte/bin/VRN7Mainte"), "/opt/vrn7/VRN7Mainte");
  auto self = Bundle::ofRunningProgram();
  ASSERT_TRUE(self);
  // Holds only if the test program lies in a folder whose parent also contains "tests".
  EXPECT_TRUE(std::filesystem::exists(self->root() / "tests"));
}

}  // namespace
}  // namespace vrn7::ui
