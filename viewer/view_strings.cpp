// String tables of the viewer.
#include "view_strings.h"

#include <cctype>

namespace vrn7::viewer {

// Finds user texts by key and reads the string files that hold them. ParseStringsFile leads a
// Cursor through key, equals sign, text and semicolon, skipping blanks and comments between them,
// and stops at the first error with its line. The resulting map has the form TableStrings is built
// from. A lookup that finds no entry, or an empty text, answers with the key itself.
std::string TableStrings::text(const std::string& key) const {
  const auto it = table_.find(key);
  return it == table_.end() || it->second.empty() ? key : it->second;
}

namespace {

class Cursor {
 public:
  // Keeps a view, not a copy: the text must outlive the cursor.
  explicit Cursor(std::string_view t) : t_(t) {}
  bool done() const { return i_ >= t_.size(); }
  int line() const { return line_; }
  char peek() const { return done() ? '\0' : t_[i_]; }
  // Does not test for the end, so callers check done or peek first.
  void next() {
    if (t_[i_] == '\n') ++line_;
    ++i_;
  }
  // Skips blanks and comments; false for a comment that never ends.
  bool skip() {
    while (!done()) {
      if (std::isspace(static_cast<unsigned char>(peek()))) {
        next();
      } else if (t_.substr(i_, 2) == "//") {
        while (!done() && peek() != '\n') next();
      } else if (t_.substr(i_, 2) == "/*") {
        const std::size_t end = t_.find("*/", i_ + 2);
        if (end == std::string_view::npos) return false;
        while (i_ < end + 2) next();
      } else {
        break;
      }
    }
    return true;
  }
  std::optional<std::string> quoted() {
    if (peek() != '"') return std::nullopt;
    next();
    std::string s;
    while (!done() && peek() != '"') {
      char c = peek();
      next();
      if (c == '\\') {
        if (done()) return std::nullopt;
        const char e = peek();
        next();
        // An escaped character other than n or t stands for itself, which covers the quote and the
        // backslash.
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
      }
      s.push_back(c);
    }
    if (done()) return std::nullopt;
    next();
    return s;
  }

 private:
  std::string_view t_;
  std::size_t i_ = 0;
  int line_ = 1;
};

}  // namespace

std::optional<std::map<std::string, std::string>> ParseStringsFile(std::string_view text, std::string* error) {
  std::map<std::string, std::string> out;
  Cursor c(text);
  auto fail = [&](const char* what) -> std::optional<std::map<std::string, std::string>> {
    if (error) *error = "line " + std::to_string(c.line()) + ": " + what;
    return std::nullopt;
  };
  while (true) {
    if (!c.skip()) return fail("comment without end");
    if (c.done()) break;
    auto key = c.quoted();
    if (!key) return fail("expected a quoted key");
    if (!c.skip() || c.peek() != '=') return fail("expected '='");
    c.next();
    if (!c.skip()) return fail("comment without end");
    auto value = c.quoted();
    if (!value) return fail("expected a quoted text");
    if (!c.skip() || c.peek() != ';') return fail("expected ';'");
    c.next();
    // A key that occurs twice keeps its last text.
    out[*key] = *value;
  }
  return out;
}

}  // namespace vrn7::viewer
