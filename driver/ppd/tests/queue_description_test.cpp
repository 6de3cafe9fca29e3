// The queue description from its template: every numbered option offers exactly the range of the
// option table, the template holds no numbered choice of its own, and a range line of a key
// without a range fails the build rather than writing a description without its choices.
#include "queue_description.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "job_options.h"
#include "printer_list.h"

namespace vrn7::ppd {
namespace {

using printapi::OptionKind;

// Checks the built descriptions and the line rules of writeQueueDescription. The first test reads
// the template and both built files, then compares the numbered choices of each integer option the
// filter reads with the range in jobOptionTable. The second feeds small templates straight to
// writeQueueDescription and compares the whole output or the error text. The built files must
// exist under VRN7_PPD_DIR before the first test runs, and an empty read fails it at once.
std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The numbers offered as choices of `key`, in the file's order.
std::vector<int> numberedChoices(const std::string& text, const std::string& key) {
  std::vector<int> out;
  // The key goes into the pattern as it is, so it must hold no regex special characters. The line
  // must end in an empty quoted value, as in *SvMask 3/3: "".
  const std::regex line("^\\*" + key + " (-?[0-9]+)/(-?[0-9]+): \"\"$");
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    // A line whose value and label differ, such as 3/4, is dropped here, so the gap shows up in
    // the caller's comparison with the full range.
    if (std::regex_match(l, m, line) && m[1] == m[2]) out.push_back(std::stoi(m[1]));
  }
  return out;
}

TEST(QueueDescription, NumberedOptionsOfferTheTablesRange) {
  const std::string tmpl = readText(VRN7_PPD_TEMPLATE);
  ASSERT_FALSE(tmpl.empty());
  // Counts the options compared over both variants. Without the final check against 2 x 16, a
  // table with no integer rows would pass with nothing tested.
  int numbered = 0;
  for (const char* variant : {"VRN7", "VRN7FileOutput"}) {
    const std::string built = readText(std::string(VRN7_PPD_DIR) + "/" + variant + ".ppd");
    ASSERT_FALSE(built.empty()) << variant;
    for (const auto& row : printapi::jobOptionTable()) {
      if (row.kind != OptionKind::Integer || !row.read) continue;
      SCOPED_TRACE(std::string(variant) + " " + row.key);
      std::vector<int> range;
      for (int n = row.min; n <= row.max; ++n) range.push_back(n);
      // Compares order as well as content: a range of 1 to 3 must appear as 1, 2, 3, with no
      // number missing or repeated.
      EXPECT_EQ(numberedChoices(built, row.key), range);
      // The template leaves every number to the table.
      EXPECT_TRUE(numberedChoices(tmpl, row.key).empty());
      // The newlines on both sides require the placeholder to stand alone on its line.
      EXPECT_NE(tmpl.find(std::string("\n@RANGE ") + row.key + "@\n"), std::string::npos);
      ++numbered;
    }
    EXPECT_NE(built.find(std::string("*NickName: \"") + printapi::kModelName + "\""), std::string::npos);
    // Searches the whole built file, so a description may hold no @ sign at all, even outside a
    // placeholder.
    EXPECT_EQ(built.find('@'), std::string::npos) << "a placeholder was left";
  }
  EXPECT_EQ(numbered, 2 * 16);
}

TEST(QueueDescription, TemplateLines) {
  struct Case {
    const char* what;
    std::string tmpl;
    // No value means the call must fail; the message must then contain the text in why.
    std::optional<std::string> expected;
    const char* why;
  };
  // Range lines each end in a newline even when the template does not, as the negative case shows,
  // while the names case keeps its missing final newline.
  const Case cases[] = {
      {"names", "*PCFileName: \"@PCFILE@\"\n*ModelName: \"@MODEL@\"\n*cupsFilter2: \"x 100 @FILTER@\"",
       std::string("*PCFileName: \"A.PPD\"\n*ModelName: \"") + printapi::kModelName + "\"\n*cupsFilter2: \"x 100 F\"",
       nullptr},
      {"a range", "*OpenUI *SvMask/Mask: PickOne\n@RANGE SvMask@\n*CloseUI: *SvMask\n",
       "*OpenUI *SvMask/Mask: PickOne\n*SvMask 1/1: \"\"\n*SvMask 2/2: \"\"\n*SvMask 3/3: \"\"\n*SvMask 4/4: \"\"\n"
       "*SvMask 5/5: \"\"\n*CloseUI: *SvMask\n",
       nullptr},
      {"negative numbers", "@RANGE SvBlackBalance@",
       "*SvBlackBalance -5/-5: \"\"\n*SvBlackBalance -4/-4: \"\"\n*SvBlackBalance -3/-3: \"\"\n"
       "*SvBlackBalance -2/-2: \"\"\n*SvBlackBalance -1/-1: \"\"\n*SvBlackBalance 0/0: \"\"\n"
       "*SvBlackBalance 1/1: \"\"\n*SvBlackBalance 2/2: \"\"\n*SvBlackBalance 3/3: \"\"\n"
       "*SvBlackBalance 4/4: \"\"\n*SvBlackBalance 5/5: \"\"\n",
       nullptr},
      {"an unknown key", "@RANGE SvNothing@\n", std::nullopt, "SvNothing"},
      {"a key of named choices", "@RANGE SvInk@\n", std::nullopt, "SvInk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = writeQueueDescription(c.tmpl, {"A.PPD", "F"});
    // Stops the test on a mismatch, so expected is known to hold a value where it is read below.
    ASSERT_EQ(out.ok(), c.expected.has_value());
    if (out) {
      EXPECT_EQ(*out, *c.expected);
    }
    if (c.why) {
      EXPECT_NE(out.message().find(c.why), std::string::npos) << out.message();
    }
  }
}

}  // namespace
}  // namespace vrn7::ppd
