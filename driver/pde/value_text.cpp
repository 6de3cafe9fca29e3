/*
 * Converts control values to option texts and back: switches to words, slider positions and
 * colours to decimal numbers. Both colour readers go through integerOfText, so a text without a
 * leading number counts as 0, which is black.
 */
#include "value_text.h"

#include <strings.h>

#include <charconv>
#include <cstdio>

namespace vrn7::pde {
namespace {

bool equalsAnyNoCase(std::string_view v, std::initializer_list<const char*> words) {
  for (const char* w : words) {
    std::string_view s(w);
    // Equal sizes are required first, so a mere beginning of a word does not match and strncasecmp
    // stays inside the view, which need not end in a null.
    if (v.size() == s.size() && strncasecmp(v.data(), w, s.size()) == 0) return true;
  }
  return false;
}

// The mask keeps the result to one byte, so it cannot spill into a neighbouring colour in
// colorText.
unsigned component(double c) { return static_cast<unsigned>(static_cast<long>(c * 255.0)) & 0xFFu; }

}  // namespace

bool isTrueText(std::string_view v) { return equalsAnyNoCase(v, {"On", "Yes", "True"}); }
bool isFalseText(std::string_view v) { return equalsAnyNoCase(v, {"Off", "No", "False"}); }
std::string booleanText(bool on) { return on ? "True" : "False"; }

std::string sliderText(double position) {
  const long v = static_cast<long>(position > 0 ? position + 0.5 : position - 0.5);
  return std::to_string(v);
}

long integerOfText(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
  // from_chars accepts a minus sign but neither a plus nor leading blanks.
  if (i < v.size() && v[i] == '+') ++i;
  long out = 0;
  auto r = std::from_chars(v.data() + i, v.data() + v.size(), out);
  return r.ec == std::errc() ? out : 0;
}

std::string colorText(const Rgb& c) {
  const unsigned v = component(c.red) | component(c.green) << 8 | component(c.blue) << 16;
  return std::to_string(v);
}

Rgb colorOfText(std::string_view text) {
  const long v = integerOfText(text);
  return {static_cast<double>(v & 0xFF) / 255.0, static_cast<double>((v >> 8) & 0xFF) / 255.0,
          static_cast<double>((v >> 16) & 0xFF) / 255.0};
}

std::string hexColorText(std::string_view text) {
  const long v = integerOfText(text);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", static_cast<unsigned>(v & 0xFF),
                static_cast<unsigned>((v >> 8) & 0xFF), static_cast<unsigned>((v >> 16) & 0xFF));
  return buf;
}

}  // namespace vrn7::pde
