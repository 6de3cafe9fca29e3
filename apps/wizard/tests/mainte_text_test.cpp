/*
 * Checks the text helpers against tables of input and expected result: version text to number,
 * character set test, and date formatting by pattern. Only the date test touches shared state, the
 * TZ variable, which its fixture saves and puts back.
 */
#include "mainte_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace vrn7::wizard {
namespace {

// Reading stops at the first other character without padding: "02.50-1" gives 0x0250, not
// 0x02500000. With ten digits, as in "AB.CD.EF.01.23", the last eight remain.
TEST(VersionValue, DotsRemovedHexReadToTheFirstOtherCharacter) {
  struct Case {
    const char* text;
    std::uint32_t value;
  } cases[] = {
      {"02.50.0000", 0x02500000},
      {"2.50.0000", 0x02500000},
      {"02.4F.FFFF", 0x024FFFFF},
      {"02.4f.ffff", 0x024FFFFF},
      {"", 0},
      {"x2.50", 0},
      {"...", 0},
      {"01.02.0003 beta", 0x01020003},
      {"02.50-1", 0x0250},
      // More than eight digits: the low 32 bits.
      {"1.23.45678", 0x12345678},
      {"AB.CD.EF.01.23", 0xCDEF0123},
      {"FFFFFFFFFF", 0xFFFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(versionValue(c.text), c.value) << '"' << c.text << '"';
}

// An empty text passes, even with an empty set; letter case counts.
TEST(ScanCharSet, OnlyCharactersOfTheSet) {
  struct Case {
    const char* text;
    const char* set;
    bool expected;
  } cases[] = {
      {"", "", true},
      {"", "0123456789", true},
      {"192.168.0.1", "0123456789.", true},
      {"192.168.0.1 ", "0123456789.", false},
      {"A0000000", "0123456789ABCDEF", true},
      {"a0000000", "0123456789ABCDEF", false},
      {"x", "", false},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t", true},  // UTF-8 letters count as one character each
      {"\xC3\xA9", "\xC3\xA8", false},           // same first byte, other character
      {"\xC3", "\xC3\xA9", false},               // a broken sequence is not the character
  };
  for (const Case& c : cases) EXPECT_EQ(scanCharSet(c.text, c.set), c.expected) << c.text << " in " << c.set;
}

class FormatDate : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied into a string, because setenv may invalidate the pointer getenv returned.
    saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
  }
  void TearDown() override {
    saved_ ? setenv("TZ", saved_->c_str(), 1) : unsetenv("TZ");
    tzset();
  }
  static void zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  std::optional<std::string> saved_;
};

// POSIX zone strings have the sign reversed: JST-9 is nine hours ahead of UTC, so 05:06 becomes
// 14:06, and EST5 is five hours behind, giving 12:06 AM. Quoted text is copied, a doubled quote
// gives one quote, and the unknown letters qq stay as they are.
TEST_F(FormatDate, PatternsInTheLocalZone) {
  // 2026-03-04 05:06:07.089 UTC, a Wednesday.
  auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1772600767089));
  struct Case {
    const char* zone;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"UTC0", "yyyy/MM/dd HH:mm:ss", "2026/03/04 05:06:07"},
      {"UTC0", "HH:mm", "05:06"},
      {"JST-9", "HH:mm", "14:06"},
      {"JST-9", "yyyyMMdd_HHmmss", "20260304_140607"},
      {"UTC0", "yy-M-d H:m:s.SSS", "26-3-4 5:6:7.089"},
      {"EST5", "h:mm a EEE MMM", "12:06 AM Wed Mar"},
      {"UTC0", "EEEE, d MMMM yyyy", "Wednesday, 4 March 2026"},
      {"JST-9", "'at' HH 'o''clock' Z", "at 14 o'clock +0900"},
      {"EST5", "''Z''", "'-0500'"},
      {"UTC0", "qq", "qq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    zone(c.zone);
    EXPECT_EQ(formatDate(when, c.pattern), c.expected);
  }
}

}  // namespace
}  // namespace vrn7::wizard
