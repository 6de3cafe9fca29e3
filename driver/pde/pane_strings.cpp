/*
 * Reads a table of quoted key and text pairs into a map and answers lookups from it. load hands
 * the whole file to parse, which walks the content with one index that both helpers advance by
 * reference. Entries go into the table as they are read, so those before a malformed one stay, and
 * a second load adds to the first.
 */
#include "pane_strings.h"

#include <fstream>
#include <sstream>

namespace vrn7::pde {
namespace {

void SkipSpaceAndComments(std::string_view s, std::size_t& i) {
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r') {
      ++i;
    } else if (s.substr(i, 2) == "//") {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (s.substr(i, 2) == "/*") {
      auto end = s.find("*/", i + 2);
      // An unclosed block comment swallows the rest of the content and is not an error.
      i = end == std::string_view::npos ? s.size() : end + 2;
    } else {
      return;
    }
  }
}

// On success i stands just past the closing quote; false when there is no opening quote or the
// text ends too early.
bool QuotedText(std::string_view s, std::size_t& i, std::string& out) {
  if (i >= s.size() || s[i] != '"') return false;
  ++i;
  out.clear();
  while (i < s.size() && s[i] != '"') {
    char c = s[i++];
    if (c == '\\') {
      if (i >= s.size()) return false;
      char e = s[i++];
      // Any other escaped character stands for itself, which covers \" and \\.
      c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    out += c;
  }
  if (i >= s.size()) return false;
  ++i;
  return true;
}

}  // namespace

bool StringsFile::load(const std::string& path, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (why) *why = "cannot read " + path;
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), why);
}

bool StringsFile::parse(std::string_view s, std::string* why) {
  std::size_t i = 0;
  std::string key, value;
  while (true) {
    SkipSpaceAndComments(s, i);
    if (i >= s.size()) return true;
    // Errors report where the entry began: for "A" = "x"; B that is byte 11, the B.
    const std::size_t start = i;
    bool ok = QuotedText(s, i, key);
    if (ok) {
      SkipSpaceAndComments(s, i);
      ok = i < s.size() && s[i++] == '=';
    }
    if (ok) {
      SkipSpaceAndComments(s, i);
      ok = QuotedText(s, i, value);
    }
    if (ok) {
      SkipSpaceAndComments(s, i);
      ok = i < s.size() && s[i++] == ';';
    }
    if (!ok) {
      if (why) *why = "malformed string entry at byte " + std::to_string(start);
      return false;
    }
    // A repeated key takes its last text.
    table_[key] = value;
  }
}

std::string StringsFile::text(std::string_view key) const {
  auto it = table_.find(key);
  return it == table_.end() ? std::string(key) : it->second;
}

}  // namespace vrn7::pde
