// The application folder: <root>/bin/<App> and <root>/Resources/ with the string tables
// (<language>.lproj/Localizable.strings), images, test jobs and help pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "string_table.h"

namespace vrn7::ui {

// Resources read by name ("FireColor_1200.svq7"); the models see only this.
class Resources {
 public:
  virtual ~Resources() = default;
  // The whole resource, or nothing when it is missing, unreadable or larger than maxBytes.
  virtual std::optional<std::vector<std::uint8_t>> read(std::string_view fileName,
                                                        std::size_t maxBytes = 64u << 20) const = 0;
};

class Bundle : public Resources {
 public:
  explicit Bundle(std::filesystem::path root, std::string language = preferredLanguage());

  // The folder of the running program (/proc/self/exe) one level up: bin/<App> lives in it.
  static std::optional<Bundle> ofRunningProgram();
  static std::filesystem::path rootOf(const std::filesystem::path& executable);

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path resourcesFolder() const { return root_ / "Resources"; }
  const std::string& language() const { return language_; }

  // Path of a resource: the language folders first (most specific first), then Resources/ itself.
  // Names with a path separator or ".." are refused.
  std::optional<std::filesystem::path> resource(std::string_view fileName) const;
  std::optional<std::vector<std::uint8_t>> read(std::string_view fileName,
                                                std::size_t maxBytes = 64u << 20) const override;

  // English, then the preferred language's folders over it, so a text missing in a translation
  // falls back to English and a key missing everywhere shows the key. Problems go to *errors.
  StringTable loadStrings(std::vector<std::string>* errors = nullptr) const;

 private:
  std::filesystem::path root_;
  std::string language_;
};

}  // namespace vrn7::ui
