/*
 * Reads the user-dirs file as plain text instead of running it through a shell. documentsFolder
 * picks the file and loads it, userDirOf walks its lines, and trimmed and unquoted clean each
 * piece. Environment variables are read through the lookup passed in; the overload without
 * arguments supplies the process's own.
 */
#include "user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace vrn7::ui {
namespace {

constexpr const char* kDocumentsKey = "XDG_DOCUMENTS_DIR";
// A longer file is parsed only up to this many bytes.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string homeFolder(const EnvLookup& env) {
  if (const char* home = env("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// The value inside the quotes with the shell escapes the file may use taken off.
std::optional<std::string> unquoted(std::string_view v) {
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
  v = v.substr(1, v.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The backslash goes and the next character is kept as it is: a\$b becomes a$b. A lone
    // backslash at the very end stays.
    if (v[i] == '\\' && i + 1 < v.size()) ++i;
    out.push_back(v[i]);
  }
  return out;
}

}  // namespace

std::optional<std::string> userDirOf(std::string_view text, std::string_view key, const std::string& home) {
  std::optional<std::string> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    // Cut before the checks below, so that a skipped line still shortens the text and the loop
    // ends.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || trimmed(line.substr(0, eq)) != key) continue;
    auto value = unquoted(trimmed(line.substr(eq + 1)));
    if (!value) continue;
    constexpr std::string_view kHome = "$HOME";
    // $HOME must be a whole path component. With home /home/u, "$HOME/Docs/" gives /home/u/Docs,
    // while "$HOMER/x" fits neither branch and leaves an earlier match standing.
    if (value->starts_with(kHome) && (value->size() == kHome.size() || (*value)[kHome.size()] == '/')) {
      std::string rest = value->substr(kHome.size());
      while (!rest.empty() && rest.back() == '/') rest.pop_back();
      found = home + rest;
    } else if (value->starts_with('/')) {
      found = *value;
    }
    // The last line that sets the key wins, as the shell reading the file would have it.
  }
  return found;
}

std::string documentsFolder(const EnvLookup& env) {
  if (const char* v = env(kDocumentsKey); v && *v) return v;
  const std::string home = homeFolder(env);
  const char* config = env("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, and ~/.config is used.
  const std::string file = (config && *config == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  if (std::ifstream in{file, std::ios::binary}) {
    std::string text(kMaxFileBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file makes read fail at its end, but gcount still tells what arrived; the cut
    // removes the zero padding.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (auto dir = userDirOf(text, kDocumentsKey, home)) return *dir;
  }
  return home + "/Documents";
}

std::string documentsFolder() {
  return documentsFolder([](const char* name) { return std::getenv(name); });
}

}  // namespace vrn7::ui
