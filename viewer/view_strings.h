// User-visible texts of the viewer: IDS_ keys looked up in a string table; a key without a text
// shows the key itself.
#ifndef VRN7_VIEWER_VIEW_STRINGS_H
#define VRN7_VIEWER_VIEW_STRINGS_H

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vrn7::viewer {

class Strings {
 public:
  virtual ~Strings() = default;
  virtual std::string text(const std::string& key) const = 0;
};

// A table of "KEY" = "text"; lines (the localized string-file format).
class TableStrings : public Strings {
 public:
  explicit TableStrings(std::map<std::string, std::string> table) : table_(std::move(table)) {}
  std::string text(const std::string& key) const override;
  const std::map<std::string, std::string>& table() const { return table_; }

 private:
  std::map<std::string, std::string> table_;
};

// Parses a string file; nullopt with *error set (line and reason) for a malformed one.
std::optional<std::map<std::string, std::string>> ParseStringsFile(std::string_view text, std::string* error);

}  // namespace vrn7::viewer

#endif
