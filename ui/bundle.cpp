/*
 * Finds files under the application folder and reads them into memory. A lookup stops at the first
 * folder holding the file, and read() goes through resource(), so both settle on the same one.
 * String tables work differently: those of all candidate languages are merged into one.
 */
#include "bundle.h"

#include <fstream>
#include <system_error>

namespace vrn7::ui {

namespace fs = std::filesystem;

Bundle::Bundle(fs::path root, std::string language) : root_(std::move(root)), language_(std::move(language)) {}

// Purely a path operation: "/opt/x/bin/App" loses "App", then "bin", and gives "/opt/x".
fs::path Bundle::rootOf(const fs::path& executable) { return executable.parent_path().parent_path(); }

std::optional<Bundle> Bundle::ofRunningProgram() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  return Bundle(rootOf(exe));
}

std::optional<fs::path> Bundle::resource(std::string_view fileName) const {
  if (fileName.empty() || fileName.find('/') != std::string_view::npos || fileName == "." || fileName == "..")
    return std::nullopt;
  std::vector<fs::path> folders;
  for (const std::string& lang : languageCandidates(language_))
    folders.push_back(resourcesFolder() / (lang + ".lproj"));
  folders.push_back(resourcesFolder());
  std::error_code ec;
  for (const fs::path& folder : folders) {
    fs::path p = folder / fs::path(std::string(fileName));
    // With the error_code overload a missing language folder counts as no match instead of
    // throwing.
    if (fs::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Bundle::read(std::string_view fileName, std::size_t maxBytes) const {
  auto path = resource(fileName);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> data;
  char buf[65536];
  // The last read usually comes up short and fails, so gcount() rescues the tail: 70000 bytes
  // arrive as 65536, then 4464.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    auto n = static_cast<std::size_t>(in.gcount());
    // Tested before appending, so a file of exactly maxBytes still passes.
    if (data.size() + n > maxBytes) return std::nullopt;
    data.insert(data.end(), buf, buf + n);
  }
  if (in.bad()) return std::nullopt;
  return data;
}

StringTable Bundle::loadStrings(std::vector<std::string>* errors) const {
  StringTable table;
  std::vector<std::string> langs = languageCandidates(language_);
  std::error_code ec;
  // Least specific first, so the more specific texts win.
  for (auto it = langs.rbegin(); it != langs.rend(); ++it) {
    fs::path p = resourcesFolder() / (*it + ".lproj") / "Localizable.strings";
    if (!fs::exists(p, ec)) continue;
    std::string why;
    if (!table.load(p.string(), &why) && errors) errors->push_back(why);
  }
  return table;
}

}  // namespace vrn7::ui
