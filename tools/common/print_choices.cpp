/*
 * Turns the ink and resolution words typed by users into record numbers, and builds the help and
 * error texts from the same tables. A caller picks a table through one of the span functions and
 * passes it to the others. Parsing, summary and usage lines therefore cannot disagree about what
 * is accepted.
 */
#include "print_choices.h"

#include <algorithm>
#include <cstdio>

namespace vrn7::cli {
namespace {

constexpr Choice kInk[] = {
    {"colour", 0, "colour only"},
    {"white", 1, "white only"},
    {"white-colour", 2, "white and colour"},
    {"black", 3, "black only"},
};
constexpr Choice kOptionResolution[] = {
    {"600", 0, "600 dpi (colour-only jobs; needs setup mode bit 0 in the settings file)"},
    {"1200", 1, "1200 dpi"},
};
// The null name marks a value reached only by typing 1, so code that reads names must test for
// null first.
constexpr Choice kOutputResolution[] = {
    {"600", 0, "600 dpi"},
    {nullptr, 1, "600 dpi, second form"},
    {"300", 2, "300 dpi"},
    {"1200", 3, "1200 dpi"},
};

}  // namespace

std::span<const Choice> inkChoices() { return kInk; }
std::span<const Choice> optionResolutionChoices() { return kOptionResolution; }
std::span<const Choice> outputResolutionChoices() { return kOutputResolution; }

bool parseChoice(std::span<const Choice> choices, std::string_view text, int& value) {
  // Names first: a dpi such as "600" must not be read as a record number.
  for (const Choice& c : choices) {
    if (c.name != nullptr && text == c.name) {
      value = c.value;
      return true;
    }
  }
  // Compares text, so only the plain spelling matches: "3" is found, "03" is not. On failure
  // `value` stays unchanged.
  for (const Choice& c : choices) {
    if (text == std::to_string(c.value)) {
      value = c.value;
      return true;
    }
  }
  return false;
}

// The table must not be empty, because front() is read at once. The output resolutions give
// "600|300|1200 or 0..3".
std::string choiceSummary(std::span<const Choice> choices) {
  std::string names;
  int low = choices.front().value, high = low;
  for (const Choice& c : choices) {
    if (c.name != nullptr) names += (names.empty() ? "" : "|") + std::string(c.name);
    low = std::min(low, c.value);
    high = std::max(high, c.value);
  }
  return names + " or " + std::to_string(low) + ".." + std::to_string(high);
}

std::string choiceLines(std::span<const Choice> choices, int indent) {
  std::string s;
  for (const Choice& c : choices) {
    std::string word =
        c.name != nullptr ? std::string(c.name) + " (" + std::to_string(c.value) + ")" : std::to_string(c.value);
    // Pads to 18 columns but keeps at least two spaces; "white-colour (2)" has 16 characters and
    // just fits.
    word.resize(std::max<std::size_t>(word.size() + 2, 18), ' ');
    s += std::string(static_cast<std::size_t>(indent), ' ') + word + c.says + "\n";
  }
  return s;
}

bool choiceOption(const char* tool, const char* option, const char* text, std::span<const Choice> choices, int& value) {
  if (parseChoice(choices, text, value)) return true;
  std::fprintf(stderr, "%s: %s takes %s, not \"%s\"; see %s --help\n", tool, option, choiceSummary(choices).c_str(),
               text, tool);
  return false;
}

}  // namespace vrn7::cli
