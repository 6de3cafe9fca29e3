/*
 * Turns a table's text into a map of keys to texts, and the locale settings of the environment
 * into the language folders to try. load() reads the file in blocks and gives the text to parse(),
 * which runs a Parser over a copy of the map and stores the copy back only on success. An error
 * travels up the same path: the Parser words the line and the cause, and load() puts the path in
 * front. Looking up a missing key is no error, as the key comes back as its own text.
 */
#include "string_table.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vrn7::ui {
namespace {

constexpr std::size_t kMaxTableBytes = 4u << 20;

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  // Reads entries until the input ends between two of them; an end anywhere inside an entry is an
  // error.
  bool run(std::map<std::string, std::string, std::less<>>& out, std::string* error) {
    for (;;) {
      if (!skipSpace()) return fail(error);
      if (pos_ >= s_.size()) return true;
      std::string key, value;
      if (!quoted(key)) return fail(error);
      if (!skipSpace() || !expect('=') || !skipSpace() || !quoted(value) || !skipSpace() || !expect(';'))
        return fail(error);
      out[std::move(key)] = std::move(value);
    }
  }

 private:
  bool fail(std::string* error) const {
    if (error) {
      std::ostringstream msg;
      msg << "line " << line_ << ": " << (why_ ? why_ : "syntax error");
      *error = msg.str();
    }
    return false;
  }
  // Every move goes through here so that line_ stays right for messages, also across comments and
  // texts that span lines.
  void advance() {
    if (s_[pos_] == '\n') ++line_;
    ++pos_;
  }
  // Skips blanks and comments; false on an unterminated block comment.
  bool skipSpace() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        advance();
      } else if (s_.substr(pos_, 2) == "//") {
        while (pos_ < s_.size() && s_[pos_] != '\n') advance();
      } else if (s_.substr(pos_, 2) == "/*") {
        std::size_t end = s_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) {
          why_ = "unterminated comment";
          return false;
        }
        while (pos_ < end + 2) advance();
      } else {
        break;
      }
    }
    return true;
  }
  bool expect(char c) {
    if (pos_ < s_.size() && s_[pos_] == c) {
      advance();
      return true;
    }
    why_ = c == '=' ? "expected '='" : "expected ';'";
    return false;
  }
  bool quoted(std::string& out) {
    if (pos_ >= s_.size() || s_[pos_] != '"') {
      why_ = "expected a quoted text";
      return false;
    }
    // A missing end quote is noticed only at the end of the input, so the line of the opening one
    // is kept for the message.
    const int startLine = line_;
    advance();
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      advance();
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) break;
      char e = s_[pos_];
      advance();
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        default: why_ = "unknown escape"; return false;
      }
    }
    why_ = "unterminated text";
    line_ = startLine;
    return false;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  int line_ = 1;
  const char* why_ = nullptr;
};

std::string normalise(std::string_view raw) {
  // "C.UTF-8" is cut to "C" and so gives "en"; "de_DE@euro" gives "de_DE".
  std::string_view lang = raw.substr(0, raw.find_first_of(".@"));
  if (lang.empty() || lang == "C" || lang == "POSIX") return "en";
  return std::string(lang);
}

}  // namespace

bool StringTable::parse(std::string_view source, std::string* error) {
  auto parsed = texts_;
  if (!Parser(source).run(parsed, error)) return false;
  texts_ = std::move(parsed);
  return true;
}

bool StringTable::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  std::string data;
  char buf[65536];
  // The last, short block makes read() fail but still leaves its length in gcount(), so both are
  // tested.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    data.append(buf, static_cast<std::size_t>(in.gcount()));
    if (data.size() > kMaxTableBytes) {
      if (error) *error = path + " is larger than 4 MiB";
      return false;
    }
  }
  if (in.bad()) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::string why;
  if (!parse(data, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  return true;
}

std::string StringTable::text(std::string_view key) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? std::string(key) : it->second;
}

bool StringTable::contains(std::string_view key) const { return texts_.find(key) != texts_.end(); }

std::string preferredLanguage(const EnvLookup& env) {
  if (const char* list = env("LANGUAGE"); list && *list) {
    std::string_view first(list);
    first = first.substr(0, first.find(':'));
    // A list such as ":de" has an empty first entry and falls through to the locale variables.
    if (!first.empty()) return normalise(first);
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = env(name); v && *v) return normalise(v);
  }
  return "en";
}

std::string preferredLanguage() {
  return preferredLanguage([](const char* name) { return std::getenv(name); });
}

std::vector<std::string> languageCandidates(std::string_view language) {
  std::vector<std::string> out;
  auto add = [&out](std::string s) {
    // A repeated name keeps its first place: "en_US" gives en_US, en, and the final "en" is
    // dropped.
    if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
  };
  std::string lang = normalise(language);
  add(lang);
  std::string base = lang.substr(0, lang.find_first_of("_-"));
  if (base == "zh") {
    // "zh_TW" gives zh_TW, zh-Hant, zh, en; a plain "zh" counts as simplified.
    bool traditional = lang.find("TW") != std::string::npos || lang.find("HK") != std::string::npos ||
                       lang.find("Hant") != std::string::npos;
    add(traditional ? "zh-Hant" : "zh-Hans");
  }
  add(base);
  add("en");
  return out;
}

}  // namespace vrn7::ui
