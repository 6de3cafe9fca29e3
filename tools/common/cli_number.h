// Whole-number options of the command-line tools: the whole text must be a decimal number in
// range (atoi reads "abc" as 0 and wraps what does not fit).
#ifndef VRN7_TOOLS_CLI_NUMBER_H
#define VRN7_TOOLS_CLI_NUMBER_H

#include <charconv>
#include <cstdio>
#include <cstring>

namespace vrn7::cli {

inline bool parseNumber(const char* text, long long lo, long long hi, long long& out) {
  const char* end = text + std::strlen(text);
  long long v = 0;
  const auto [stop, ec] = std::from_chars(text, end, v);
  if (ec != std::errc{} || stop != end || v < lo || v > hi) return false;
  out = v;
  return true;
}

// On failure prints one line "<tool>: <option> takes a whole number in lo..hi, not "<text>"".
template <typename T>
bool numberOption(const char* tool, const char* option, const char* text, long long lo, long long hi, T& out) {
  long long v = 0;
  if (!parseNumber(text, lo, hi, v)) {
    std::fprintf(stderr, "%s: %s takes a whole number in %lld..%lld, not \"%s\"\n", tool, option, lo, hi, text);
    return false;
  }
  out = static_cast<T>(v);
  return true;
}

}  // namespace vrn7::cli

// The page tools' own names for them.
namespace vrn7::pagejob {
using cli::numberOption;
using cli::parseNumber;
}  // namespace vrn7::pagejob

#endif
