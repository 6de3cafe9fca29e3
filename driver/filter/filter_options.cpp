// Option lookup and the mapping of option values onto the job option record.
#include "filter_options.h"

#include "job_options.h"
#include "ppd_file.h"

#include <strings.h>

#include <cctype>
#include <climits>

namespace vrn7::filter {
namespace {

// Looks an option up in the parsed command-line text first and in the PPD's defaults second, then
// reads the text as a flag, a number or a choice index. The typed readers all go through
// GetOption, so they share one rule for absent and empty values. fillOption walks the job option
// table with these readers, and inputOf picks the page's source from the same resolution match.
// PPD and option text must be set before either runs.
constexpr const char* kNoneChoice = "None";

// Indexes of the resolution choices; "1200dpi" (1) is what every test below falls through to.
constexpr int kResolution600Dpi = 0;
constexpr int kResolution600Api = 2;
constexpr int kResolution1200Api = 3;

int matchResolution(const OptionSource& s) {
  return s.MatchOption(printapi::kResolutionKey, printapi::findJobOption(printapi::kResolutionKey)->choices);
}

}  // namespace

void OptionSource::ParseOptions(const char* text) {
  // cupsParseOptions adds to the array it is given, so the old one is freed and reset first; a
  // second call replaces the options instead of merging them.
  cupsFreeOptions(count_, options_);
  options_ = nullptr;
  count_ = cupsParseOptions(text ? text : "", 0, &options_);
}

void OptionSource::FreeOptions() {
  cupsFreeOptions(count_, options_);
  options_ = nullptr;
  count_ = 0;
  ppd_ = nullptr;
}

std::optional<std::string> OptionSource::GetOption(const char* name) const {
  if (!name) return std::string();
  if (const char* v = cupsGetOption(name, count_, options_)) return std::string(v);
  if (!ppd_) return std::nullopt;
  const ppd_option_t* option = findPpdOption(ppd_, name);
  if (!option || option->num_choices < 1) return std::nullopt;
  std::string def(option->defchoice);
  // Only the PPD default is cleared; "None" given on the command line is returned as it stands.
  if (def == kNoneChoice) def.clear();
  return def;
}

bool OptionSource::BooleanOption(const char* name) const {
  auto v = GetOption(name);
  if (!v) return false;
  return strcasecmp(v->c_str(), "off") != 0 && strcasecmp(v->c_str(), "no") != 0 &&
         strcasecmp(v->c_str(), "false") != 0;
}

int OptionSource::IntegerOption(const char* name) const {
  auto v = GetOption(name);
  return v ? leadingInteger(*v) : 0;
}

int OptionSource::MatchOption(const char* name, std::initializer_list<const char*> choices) const {
  return MatchOption(name, std::span<const char* const>(choices.begin(), choices.size()));
}

int OptionSource::MatchOption(const char* name, std::span<const char* const> choices) const {
  auto v = GetOption(name);
  if (!v) return kMatchAbsent;
  int i = 0;
  for (const char* c : choices) {
    if (*v == c) return i;
    ++i;
  }
  return kMatchNone;
}

int leadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Held one above INT_MAX so that a minus sign can still reach INT_MIN: "-9999999999" gives
    // -2147483648, while "9999999999" is brought down to 2147483647 below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

std::string_view cutArgument(std::string_view text) {
  if (text.size() <= kArgumentCut) return text;
  // text[n] is the first byte dropped. With a three-byte character at bytes 79 to 81, text[80] is
  // a continuation byte, so n steps back to 79 and the whole character goes.
  std::size_t n = kArgumentCut;
  // Back to the start of a UTF-8 character, so the name stays readable text.
  for (int back = 0; back < 3 && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80; ++back) --n;
  return text.substr(0, n);
}

_ZD_OPTION fillOption(const OptionSource& s, std::string_view copiesText, std::string_view title) {
  using printapi::OptionKind;
  _ZD_OPTION o{};
  int copies = leadingInteger(copiesText);
  const int maxCopies = printapi::findJobOption(printapi::kCopiesKey)->max;  // the most the check takes
  o.copies = static_cast<std::uint32_t>(copies > maxCopies || copies < 0 ? maxCopies : copies);
  printapi::setFieldText(o.jobName, cutArgument(title));
  for (const auto& row : printapi::jobOptionTable()) {
    if (!row.read) continue;
    switch (row.kind) {
      case OptionKind::Choice:
      // An absent or unmatched value is passed on as -1 or -2, with no default put in its place
      // here.
      case OptionKind::Machine: row.set(o, s.MatchOption(row.key, row.choices)); break;
      case OptionKind::Resolution: {
        const int res = matchResolution(s);
        row.set(o, (res == kResolution600Dpi || res == kResolution600Api) ? printapi::kResolution600
                                                                          : printapi::kResolution1200);
        break;
      }
      case OptionKind::Boolean: row.set(o, s.BooleanOption(row.key)); break;
      case OptionKind::Integer: row.set(o, s.IntegerOption(row.key)); break;
      case OptionKind::Transparent:
        // One value feeds two fields: "30" gives on and 30, "Off" gives off and 0, but "0" gives
        // on with 0.
        o.transColorOn = s.BooleanOption(row.key);
        row.set(o, s.IntegerOption(row.key));
        break;
      case OptionKind::Derived: break;
    }
  }
  // Set after the loop, so it holds whatever the rows wrote.
  o.transMode = printapi::kTransModeNone;
  return o;
}

PageInput inputOf(const OptionSource& s) {
  const int res = matchResolution(s);
  // An absent choice means the band file but an unmatched one means raster, though fillOption
  // records 1200 dpi for both.
  return (res == kResolution600Api || res == kResolution1200Api || res == kMatchAbsent) ? PageInput::BandFile
                                                                                        : PageInput::Raster;
}

}  // namespace vrn7::filter
