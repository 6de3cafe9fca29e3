// Localized texts of the panes, looked up by key; a key without a text shows the key.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vrn7::pde {

class Strings {
 public:
  virtual ~Strings() = default;
  virtual std::string text(std::string_view key) const = 0;
};

// A "Localizable.strings" table: lines of "KEY" = "text"; with \" \\ \n escapes, // and /* */
// comments.
class StringsFile : public Strings {
 public:
  // False with *why filled when the file cannot be read or a line is malformed.
  bool load(const std::string& path, std::string* why);
  bool parse(std::string_view content, std::string* why);
  std::string text(std::string_view key) const override;
  const std::map<std::string, std::string, std::less<>>& table() const { return table_; }

 private:
  std::map<std::string, std::string, std::less<>> table_;
};

}  // namespace vrn7::pde
