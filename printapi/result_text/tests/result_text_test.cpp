// The sentences users read beside a result code.
#include "result_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Pins the wording and fallback order of the result sentences through the two public functions.
// The codes are written as plain numbers, so renumbering a constant fails here even though the
// tables would follow it. Most checks look for a fragment, which leaves the rest of a sentence
// free to change.
TEST(ResultText, CodesUsersMeetReadAsSentences) {
  struct Case {
    int code;
    const char* has;  // words the sentence must hold
  };
  // -1107 stands twice because one sentence must state both resolution limits.
  const Case cases[] = {
      {-1107, "white ink needs 1200 dpi"},
      {-1107, "600 dpi needs setup mode bit 0"},
      {-1102, "copies must be 1 to 999"},
      {-1108, "highlight must be 1 to 9"},
      {-1123, "cyan balance must be -5 to 5"},
      {-522, "cannot read its data files"},
      {-410, "disk full"},
      {-966, "larger than the size limit"},
      {1000, "outside what the printer's field can hold"},
      {1001, "not found"},
      {1005, "refused the connection"},
      {1009, "in use by another program"},
      {-1408, "no print queue of that name"},
  };
  for (const Case& c : cases) {
    const std::string s = vrn7::resultText(c.code);
    EXPECT_NE(s.find(c.has), std::string::npos) << c.code << ": " << s;
    // Asserts rather than expects, as front and back on an empty string are undefined.
    ASSERT_FALSE(s.empty());
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(s.front()))) << s;
    EXPECT_EQ(s.back(), '.') << s;
  }
}

TEST(ResultText, EveryCodeGetsASentenceOfItsBand) {
  struct Case {
    int code;
    const char* has;
  };
  // -470 and 1011 have rows of their own inside a band, so they prove that a row beats its band.
  const Case cases[] = {
      {-21, "imaging pipeline"},  // a handle code: the band's sentence
      {-1199, "job options were refused"},
      {-1550, "could not be completed"},
      {-470, "disk full"},
      {1011, "broke off"},
      {5, "printer refused the request"},  // the printer's own result code
      {-5000, "unknown error"},
      {0, "without error"},
  };
  for (const Case& c : cases) {
    const std::string s = vrn7::resultText(c.code);
    EXPECT_NE(s.find(c.has), std::string::npos) << c.code << ": " << s;
  }
}

TEST(ResultText, MessageEndsWithTheCode) {
  EXPECT_EQ(vrn7::resultMessage(-1102), "The copies must be 1 to 999 (code -1102).");
  // Searching backwards from position 0 can match only at the start, making this a prefix test.
  EXPECT_EQ(vrn7::resultMessage(1005).rfind("The printer did not answer in time", 0), 0u);
  EXPECT_EQ(vrn7::resultMessage(-1, "not implemented"), "An unexpected error happened (code -1: not implemented).");
}

}  // namespace
