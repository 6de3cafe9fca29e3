/*
 * Turns printer version texts into comparable numbers, tests input text against a set of permitted
 * characters, and writes dates from a letter pattern. The character test decodes both of its texts
 * into code points first, so multi-byte characters compare as wholes. The date writer walks its
 * pattern once, copying quoted text and punctuation and replacing each run of one letter with a
 * field.
 */
#include "mainte_text.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace vrn7::wizard {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Code points of a UTF-8 text; a byte that starts no valid sequence stands for itself, offset
// past the Unicode range so it only matches the same byte.
std::vector<char32_t> codePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length, and 0 marks a byte that can't start a sequence.
    // For C3 A9, C3 >> 5 is 6, so the length is 2, and the loop builds (3 << 6) | 0x29 = 0xE9.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // The length is tested before any continuation byte is read, so a sequence cut off at the end
    // of the text is not read past it.
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(0x110000 + b);
      // Only the one byte is skipped, so a valid character right after a broken lead byte is still
      // decoded.
      ++i;
    } else {
      out.push_back(cp);
      i += len;
    }
  }
  return out;
}

// Pads with zeros but never cuts: 7 at width 2 gives "07", 2024 at width 1 stays "2024".
std::string padded(long value, std::size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

}  // namespace

std::uint32_t versionValue(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text) {
    if (c == '.') continue;
    int d = hexDigit(c);
    if (d < 0) break;
    // Each digit shifts the earlier ones up by four bits, so "02.50.0000" becomes 0x02500000,
    // while "2.5" is just 0x25: the number of digits after the dots matters when values are
    // compared.
    value = (value << 4) | static_cast<std::uint32_t>(d);  // unsigned: older digits fall off the top
  }
  return value;
}

bool scanCharSet(std::string_view text, std::string_view set) {
  std::vector<char32_t> allowed = codePoints(set);
  for (char32_t c : codePoints(text)) {
    bool found = false;
    for (char32_t a : allowed) found = found || a == c;
    if (!found) return false;
  }
  return true;
}

std::string formatDate(std::chrono::system_clock::time_point when, std::string_view pattern) {
  const auto since = when.time_since_epoch();
  // Rounding down keeps the milliseconds non-negative before 1970 too: -0.25 s splits into -1 s
  // and 750 ms.
  auto secs = std::chrono::floor<std::chrono::seconds>(since);
  const long millis = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(since - secs).count());
  std::time_t t = static_cast<std::time_t>(secs.count());
  std::tm tm{};
  localtime_r(&t, &tm);

  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    if (c == '\'') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        out += '\'';
        i += 2;
        continue;
      }
      // Quoted text up to the closing quote; '' inside it is one quote.
      std::size_t k = i + 1;
      for (; k < pattern.size(); ++k) {
        if (pattern[k] != '\'') {
          out += pattern[k];
        } else if (k + 1 < pattern.size() && pattern[k + 1] == '\'') {
          out += '\'';
          ++k;
        } else {
          break;
        }
      }
      // Steps past the closing quote. If the quote is never closed, k is the pattern's size and
      // the outer loop ends.
      i = k + 1;
      continue;
    }
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      out += c;
      ++i;
      continue;
    }
    // n is the run length of the letter, which selects the field's width or form; "yyyyMM" is
    // therefore read as two fields.
    std::size_t n = 1;
    while (i + n < pattern.size() && pattern[i + n] == c) ++n;
    const long hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    switch (c) {
      case 'y': out += n == 2 ? padded((tm.tm_year + 1900) % 100, 2) : padded(tm.tm_year + 1900, n); break;
      case 'M':
        if (n >= 4)
          out += kMonths[tm.tm_mon];
        else if (n == 3)
          out += std::string(kMonths[tm.tm_mon]).substr(0, 3);
        else
          out += padded(tm.tm_mon + 1, n);
        break;
      case 'd': out += padded(tm.tm_mday, n); break;
      case 'H': out += padded(tm.tm_hour, n); break;
      case 'h': out += padded(hour12, n); break;
      case 'm': out += padded(tm.tm_min, n); break;
      case 's': out += padded(tm.tm_sec, n); break;
      // Cuts leading digits of the fraction without rounding: 47 ms is "047", so "SS" gives "04".
      case 'S': out += padded(millis, 3).substr(0, std::min<std::size_t>(n, 3)); break;
      case 'a': out += tm.tm_hour < 12 ? "AM" : "PM"; break;
      case 'E': out += n >= 4 ? std::string(kDays[tm.tm_wday]) : std::string(kDays[tm.tm_wday]).substr(0, 3); break;
      case 'Z': {
        long off = tm.tm_gmtoff / 60;
        out += off < 0 ? '-' : '+';
        // The sign is written first and then dropped, so that hours and minutes split cleanly:
        // -210 minutes becomes "-0330".
        off = off < 0 ? -off : off;
        out += padded(off / 60, 2) + padded(off % 60, 2);
        break;
      }
      default: out.append(n, c); break;
    }
    i += n;
  }
  return out;
}

}  // namespace vrn7::wizard
