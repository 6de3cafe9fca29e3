// Ink and resolution on the tools' command lines, the same way in every tool: a name (or the
// dpi) or the job record's own number. The numbers differ between records (the job option
// record has 0 600 dpi, 1 1200 dpi; the output record 0..3), so each record has its table.
#ifndef VRN7_TOOLS_PRINT_CHOICES_H
#define VRN7_TOOLS_PRINT_CHOICES_H

#include <span>
#include <string>
#include <string_view>

namespace vrn7::cli {

struct Choice {
  const char* name;  // the word users type; null for a value reached by its number only
  int value;         // the record's number, also accepted as typed
  const char* says;  // for the usage text
};

// colour, white, white-colour, black (0..3), in both records.
std::span<const Choice> inkChoices();
// 600, 1200 (0, 1): the job option record.
std::span<const Choice> optionResolutionChoices();
// 600 (0; 1 its second form), 300 (2), 1200 (3): the output record.
std::span<const Choice> outputResolutionChoices();

// The value for a name or a number of the table; false for anything else.
bool parseChoice(std::span<const Choice> choices, std::string_view text, int& value);

// "colour|white|white-colour|black or 0..3"
std::string choiceSummary(std::span<const Choice> choices);
// One usage line per choice, "      colour (0)  colour only", indented by `indent` spaces.
std::string choiceLines(std::span<const Choice> choices, int indent);

// On failure prints one line "<tool>: <option> takes <summary>, not "<text>"; see <tool> --help".
bool choiceOption(const char* tool, const char* option, const char* text, std::span<const Choice> choices, int& value);

}  // namespace vrn7::cli

#endif
