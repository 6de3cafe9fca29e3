// XML property-list reader, just enough for the driver settings file: the top-level dictionary,
// keys, integers, and skipping of every other value (nested ones included).
#include "settings_plist.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

#include "paths.h"

namespace vrn7::img {
namespace {

// The name is a view into the text being parsed, so a token must not outlive that buffer. Text is
// handed out raw, with its entities undecoded.
struct Token {
  enum Kind { kStart, kEnd, kEmpty, kText, kEof, kError } kind;
  std::string_view name;  // tag name, or the text
};

class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}

  Token next() {
    while (true) {
      if (pos_ >= s_.size()) return {Token::kEof, {}};
      if (s_[pos_] != '<') {
        const std::size_t end = s_.find('<', pos_);
        const std::string_view text =
            s_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
        pos_ = end == std::string_view::npos ? s_.size() : end;
        // Indentation between elements is dropped, so the parser can expect a tag directly after a
        // tag.
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
        return {Token::kText, text};
      }
      // The comment test must precede the one for "<!", which would end a comment at the first '>'
      // inside it. An unterminated construct also returns true and is told apart by failed_.
      if (skip("<?", "?>") || skip("<!--", "-->") || skip("<!", ">")) {
        if (failed_) return {Token::kError, {}};
        continue;
      }
      const std::size_t close = s_.find('>', pos_);
      if (close == std::string_view::npos) return {Token::kError, {}};
      std::string_view tag = s_.substr(pos_ + 1, close - pos_ - 1);
      pos_ = close + 1;
      Token::Kind kind = Token::kStart;
      if (!tag.empty() && tag.front() == '/') {
        kind = Token::kEnd;
        tag.remove_prefix(1);
      } else if (!tag.empty() && tag.back() == '/') {
        kind = Token::kEmpty;
        tag.remove_suffix(1);
      }
      // Attributes are cut off here: <plist version="1.0"> yields the name plist. <true/> has lost
      // its slash by now and yields true as kEmpty.
      const std::size_t nameEnd = tag.find_first_of(" \t\r\n");
      const std::string_view name = tag.substr(0, nameEnd);
      if (name.empty()) return {Token::kError, {}};
      return {kind, name};
    }
  }

 private:
  bool skip(std::string_view open, std::string_view close) {
    if (s_.substr(pos_, open.size()) != open) return false;
    const std::size_t end = s_.find(close, pos_ + open.size());
    if (end == std::string_view::npos) {
      failed_ = true;
      pos_ = s_.size();
    } else {
      pos_ = end + close.size();
    }
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

// Skips the rest of a value whose start tag was just read.
bool skipValue(Lexer& lx, std::string_view name) {
  int depth = 1;
  while (depth > 0) {
    const Token t = lx.next();
    if (t.kind == Token::kEof || t.kind == Token::kError) return false;
    if (t.kind == Token::kStart) ++depth;
    if (t.kind == Token::kEnd) --depth;
    // Only the end tag that closes the value itself is compared by name; inner ones just count.
    // <array><dict></dict></array> takes depth from 1 to 2, 1 and 0.
    if (depth == 0 && t.name != name) return false;
  }
  return true;
}

// Text up to the end tag of `name`; decodes the five predefined entities.
std::optional<std::string> elementText(Lexer& lx, std::string_view name) {
  std::string text;
  // An element that is empty or holds only blanks yields no text token, so its end tag comes first
  // and the result is an empty string.
  Token t = lx.next();
  if (t.kind == Token::kText) {
    std::string_view s = t.name;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] != '&') {
        text += s[i];
        continue;
      }
      static constexpr std::pair<std::string_view, char> kEntities[] = {{"&amp;", '&'},
                                                                        {"&lt;", '<'},
                                                                        {"&gt;", '>'},
                                                                        {"&quot;", '"'},
                                                                        {"&apos;", '\''}};
      bool known = false;
      for (const auto& [ent, ch] : kEntities)
        if (s.substr(i, ent.size()) == ent) {
          text += ch;
          // The loop's own ++i steps over the last character. Decoding is a single pass, so
          // "&amp;lt;" gives the text "&lt;" and not '<'.
          i += ent.size() - 1;
          known = true;
          break;
        }
      // Any other '&', numeric references included, makes the whole element unreadable.
      if (!known) return std::nullopt;
    }
    t = lx.next();
  }
  if (t.kind != Token::kEnd || t.name != name) return std::nullopt;
  return text;
}

std::optional<int> parseInteger(std::string_view s) {
  while (!s.empty() && std::string_view(" \t\r\n").find(s.front()) != std::string_view::npos) s.remove_prefix(1);
  while (!s.empty() && std::string_view(" \t\r\n").find(s.back()) != std::string_view::npos) s.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be a number that fits an int: "12a" stops early, and an overflow sets ec.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

}  // namespace

// Walks the key and value pairs of the top-level dictionary and stops at the first match, so a
// later duplicate is not seen and the text after the match is not checked. Binary property lists,
// which begin with "bplist", are refused.
std::optional<int> plistInteger(std::string_view xml, std::string_view key) {
  if (xml.substr(0, 6) == "bplist") return std::nullopt;
  if (xml.substr(0, 3) == "\xEF\xBB\xBF") xml.remove_prefix(3);
  Lexer lx(xml);
  Token t = lx.next();
  if (t.kind != Token::kStart || t.name != "plist") return std::nullopt;
  t = lx.next();
  if (t.kind != Token::kStart || t.name != "dict") return std::nullopt;
  while (true) {
    t = lx.next();
    if (t.kind == Token::kEnd && t.name == "dict") return std::nullopt;
    if (t.kind != Token::kStart || t.name != "key") return std::nullopt;
    const auto name = elementText(lx, "key");
    if (!name) return std::nullopt;
    const Token v = lx.next();
    if (v.kind == Token::kEmpty) {
      // Values such as <true/> have no end tag to skip to; for the wanted key they count as not an
      // integer.
      if (*name == key) return std::nullopt;
      continue;
    }
    if (v.kind != Token::kStart) return std::nullopt;
    if (*name == key) {
      if (v.name != "integer") return std::nullopt;
      const auto text = elementText(lx, "integer");
      return text ? parseInteger(*text) : std::nullopt;
    }
    // Skipping the value as a whole keeps keys of nested dictionaries from being taken for
    // top-level ones.
    if (!skipValue(lx, v.name)) return std::nullopt;
  }
}

}  // namespace vrn7::img

// The result is 0 when the file can't be opened, is too large or holds no readable integer for the
// key, so callers can't tell these cases from a stored 0.
int GetCustomMode(void) {
  using namespace vrn7::img;
  std::ifstream in(driverFile(kSettingsFileName), std::ios::binary);
  if (!in) return 0;
  std::string text;
  // One byte more than the limit is requested, so that a larger file shows up in gcount. A shorter
  // file ends the read early, and gcount still gives its true length.
  text.resize(kSettingsFileMax + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got > kSettingsFileMax) return 0;  // no settings file is that large
  text.resize(got);
  return plistInteger(text, "SetupMode").value_or(0);
}
