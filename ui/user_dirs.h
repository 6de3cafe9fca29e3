// The user's Documents folder as the XDG user-dirs setting names it: XDG_DOCUMENTS_DIR from the
// environment, else from $XDG_CONFIG_HOME/user-dirs.dirs (~/.config by default), else
// $HOME/Documents.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vrn7::ui {

using EnvLookup = std::function<const char*(const char* name)>;

std::string documentsFolder(const EnvLookup& env);
std::string documentsFolder();

// The value of `key` in the text of a user-dirs.dirs file ("$HOME/..." or an absolute path in
// double quotes); none when the file does not set it to one of those.
std::optional<std::string> userDirOf(std::string_view fileText, std::string_view key, const std::string& home);

}  // namespace vrn7::ui
