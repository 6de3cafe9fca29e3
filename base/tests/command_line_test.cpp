/*
 * Runs parseCommandLine over a table of argument lists and checks what comes back, what the
 * callbacks saw and what was printed. Each Case becomes a Line, whose callbacks append to one
 * string, so the order of calls and the point where reading stopped can be compared as text.
 * Separate tests take a CommandLine with nothing set, and the exit codes and stderr lines that
 * usualEnd gives for a result.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using vrn7::cli::CliStatus;

struct Case {
  const char* name;
  std::vector<const char*> args;  // after the program's name
  CliStatus status;
  // EXPECT_STREQ takes two null pointers as equal and null against a string as different, so null
  // here demands that the result names no argument.
  const char* stoppedAt;  // null: no argument
  // Each callback adds a word and a closing space, so a callback that runs after the stop shows up
  // as extra text.
  const char* seen;       // what the callbacks got, in order
  // The rows fill these three switches by position: "false, true" at the end of a row sets
  // numbersArePositional. Changing their order would compile and quietly change what the rows
  // test.
  bool passUnknown = false;
  bool numbersArePositional = false;
  bool optionsFirst = false;
};

// --flag, --value V (refuses "bad"), positionals (refuses "stop"), a help text.
struct Line {
  std::string seen;
  // The callbacks stored here capture this, so a Line must stay where it was built; those in a
  // copy would still append to the first object's string.
  vrn7::cli::CommandLine line;

  explicit Line(const Case& c) {
    line.options = {{"--flag", false,
                     [this](const char* v) {
                       // A flag must be called with null. No row expects "flag-with-value", so a
                       // flag that is handed a value fails the comparison.
                       seen += v == nullptr ? "flag " : "flag-with-value ";
                       return true;
                     }},
                    {"--value", true, [this](const char* v) {
                       // Recorded before the refusal: "--value bad" leaves "value=bad " in the
                       // trace although the callback returns false.
                       seen += std::string("value=") + v + " ";
                       return std::string(v) != "bad";
                     }}};
    line.positional = [this](const char* a) {
      seen += std::string("pos=") + a + " ";
      return std::string(a) != "stop";
    };
    line.help = "usage: prog [--flag] [--value V] FILE...\n";
    line.passUnknown = c.passUnknown;
    line.numbersArePositional = c.numbersArePositional;
    line.optionsFirst = c.optionsFirst;
  }
};

// To read a row, follow its arguments: "--flag --nope --value 1" runs the flag, stops at "--nope"
// and never reaches the value, so the trace is just "flag ". With optionsFirst, "--flag a --flag
// --nope" reads one option; from "a" on, everything arrives as a positional.
const Case kCases[] = {
    {"nothing", {}, CliStatus::kDone, nullptr, ""},
    {"in order", {"a", "--flag", "--value", "1", "b"}, CliStatus::kDone, nullptr, "pos=a flag value=1 pos=b "},
    {"value looks like an option", {"--value", "--flag"}, CliStatus::kDone, nullptr, "value=--flag "},
    {"value may be empty", {"--value", ""}, CliStatus::kDone, nullptr, "value= "},
    {"lone dash is a positional", {"-"}, CliStatus::kDone, nullptr, "pos=- "},
    {"empty argument is a positional", {""}, CliStatus::kDone, nullptr, "pos= "},
    {"unknown option stops before later ones",
     {"--flag", "--nope", "--value", "1"},
     CliStatus::kUnknown,
     "--nope",
     "flag "},
    {"prefix of an option is unknown", {"--fl"}, CliStatus::kUnknown, "--fl", ""},
    {"option with =value is unknown", {"--value=1"}, CliStatus::kUnknown, "--value=1", ""},
    {"negative number is an option", {"-5"}, CliStatus::kUnknown, "-5", ""},
    {"negative number as positional", {"-5", "--flag"}, CliStatus::kDone, nullptr, "pos=-5 flag ", false, true},
    {"double dash never a number", {"--5"}, CliStatus::kUnknown, "--5", "", false, true},
    {"missing value", {"a", "--value"}, CliStatus::kNoValue, "--value", "pos=a "},
    {"refused value stops", {"--value", "bad", "--flag"}, CliStatus::kRefused, "--value", "value=bad "},
    {"refused positional stops", {"stop", "later"}, CliStatus::kRefused, "stop", "pos=stop "},
    {"help wherever an option may stand", {"a", "-h", "--nope"}, CliStatus::kHelp, "-h", "pos=a "},
    {"help as a value is the value", {"--value", "--help"}, CliStatus::kDone, nullptr, "value=--help "},
    {"unknown passed on", {"--nope", "-x", "--flag"}, CliStatus::kDone, nullptr, "pos=--nope pos=-x flag ", true},
    {"options first",
     {"--flag", "a", "--flag", "--nope"},
     CliStatus::kDone,
     nullptr,
     "flag pos=a pos=--flag pos=--nope ",
     false,
     false,
     true},
    {"options first ends at a passed unknown",
     {"-x", "--value", "1"},
     CliStatus::kDone,
     nullptr,
     "pos=-x pos=--value pos=1 ",
     true,
     false,
     true},
};

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, ReadsInOrderAndStopsAtTheFirstFault) {
  const Case& c = GetParam();
  Line l(c);
  std::vector<char*> argv{const_cast<char*>("prog")};
  // The casts only fit argv's type. The strings are literals, so the parser must not write into
  // them.
  for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
  // The help text goes to stdout. The capture ends before the expectations run, so it holds what
  // the parser printed and nothing else.
  testing::internal::CaptureStdout();
  const vrn7::cli::CliResult r = vrn7::cli::parseCommandLine(l.line, static_cast<int>(argv.size()), argv.data());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(r.status, c.status);
  EXPECT_STREQ(r.arg, c.stoppedAt);
  EXPECT_EQ(l.seen, c.seen);
  // Help prints exactly the given text; every other status must leave stdout empty.
  EXPECT_EQ(out, c.status == CliStatus::kHelp ? l.line.help : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, ::testing::ValuesIn(kCases), [](const auto& param) {
  std::string n = param.param.name;
  // Test names may hold only letters, digits and underscores: "refused value stops" becomes
  // "refused_value_stops". Row names that differ only in punctuation would therefore clash. The
  // cast matters because isalnum is undefined for a negative char.
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(CommandLine, WithoutHelpTextOrPositionalsBothAreUnknown) {
  vrn7::cli::CommandLine line;
  std::vector<char*> help{const_cast<char*>("prog"), const_cast<char*>("--help")};
  EXPECT_EQ(vrn7::cli::parseCommandLine(line, 2, help.data()).status, CliStatus::kUnknown);
  std::vector<char*> file{const_cast<char*>("prog"), const_cast<char*>("file")};
  const auto r = vrn7::cli::parseCommandLine(line, 2, file.data());
  EXPECT_EQ(r.status, CliStatus::kUnknown);
  EXPECT_STREQ(r.arg, "file");
}

TEST(CommandLine, UsualEndSaysOneLineAndExits) {
  struct End {
    CliStatus status;
    const char* arg;
    int exit;
    const char* line;
  };
  // All three errors exit with 2, but kRefused prints nothing, which leaves it to the refusing
  // callback to say why.
  const End ends[] = {
      {CliStatus::kHelp, "--help", 0, ""},
      {CliStatus::kUnknown, "--nope", 2, "tool: unknown option --nope; see tool --help\n"},
      {CliStatus::kNoValue, "--ink", 2, "tool: --ink needs a value; see tool --help\n"},
      {CliStatus::kRefused, "--ink", 2, ""},
  };
  for (const End& e : ends) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(vrn7::cli::usualEnd({e.status, e.arg}, "tool"), e.exit) << e.arg;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), e.line);
  }
}

}  // namespace
