// VRN7Useful's choices: which help page fits the user's language, and where the pages are.
#ifndef VRN7_LAUNCHER_HELP_PAGE_H
#define VRN7_LAUNCHER_HELP_PAGE_H

#include <filesystem>
#include <string_view>

#include "services.h"

namespace vrn7::launcher {

// The page for the first preferred language ("ja", "zh_CN", "de_DE", ...), by prefix; English
// for anything not in the table.
std::string_view helpPageFor(std::string_view language);

// The "Useful" folder beside the launcher: its real path without the last two components
// (<root>/bin/VRN7Useful gives <root>/Useful).
std::filesystem::path helpFolder(const std::filesystem::path& program);

// Opens folder/page with the opener (one argument, no shell). The launcher ends with 0 whatever
// happens: the opener reports a missing page, if anything does.
void openHelp(std::string_view language, const std::filesystem::path& program, ui::UrlOpener& opener);

}  // namespace vrn7::launcher

#endif
