// Localized string tables of an application folder and the user's preferred language.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vrn7::ui {

// User-visible texts by key ("IDS_..."). A key without a text shows the key itself.
class Strings {
 public:
  virtual ~Strings() = default;
  virtual std::string text(std::string_view key) const = 0;
};

// One table: lines of "KEY" = "text"; with /* */ and // comments and the escapes \" \\ \n \t.
class StringTable : public Strings {
 public:
  // Adds the entries of one file's text over the ones held (a repeated key keeps the last text).
  // Returns false and leaves the table unchanged on a syntax error, described in *error.
  bool parse(std::string_view source, std::string* error = nullptr);
  // parse() of a file; false when it cannot be read, is larger than 4 MiB or does not parse.
  bool load(const std::string& path, std::string* error = nullptr);

  std::string text(std::string_view key) const override;
  bool contains(std::string_view key) const;
  std::size_t size() const { return texts_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> texts_;
};

using EnvLookup = std::function<const char*(const char*)>;

// The first preferred language from LANGUAGE (its first entry), else LC_ALL, LC_MESSAGES, LANG,
// without codeset or modifier ("zh_CN.UTF-8" gives "zh_CN"); "C", "POSIX" or nothing give "en".
std::string preferredLanguage(const EnvLookup& env);
std::string preferredLanguage();

// Language folders to look in, most specific first, ending with "en": "de_DE" gives de_DE, de, en;
// Chinese also gets its script form ("zh_CN" gives zh_CN, zh-Hans, zh, en).
std::vector<std::string> languageCandidates(std::string_view language);

}  // namespace vrn7::ui
