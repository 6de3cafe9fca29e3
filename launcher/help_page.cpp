#include "help_page.h"

#include <array>
#include <string>

namespace vrn7::launcher {
namespace {

struct Row {
  std::string_view prefix;
  std::string_view page;
};

// Tried in order, case-sensitively. Simplified Chinese comes as "zh-Hans..." from a language tag
// and as "zh_CN" / "zh-CN" from the locale variables; "zh-Hant" and "zh_TW" stay English.
constexpr std::array<Row, 8> kPages{{
    {"ja", "UsefulTools_JPN.html"},
    {"zh-Hans", "UsefulTools_CHI.html"},
    {"zh_CN", "UsefulTools_CHI.html"},
    {"zh-CN", "UsefulTools_CHI.html"},
    {"de", "UsefulTools_GER.html"},
    {"fr", "UsefulTools_FRE.html"},
    {"es", "UsefulTools_SPA.html"},
    {"it", "UsefulTools_ITA.html"},
}};

constexpr std::string_view kEnglish = "UsefulTools_ENG.html";

}  // namespace

std::string_view helpPageFor(std::string_view language) {
  for (const Row& row : kPages) {
    if (language.starts_with(row.prefix)) return row.page;
  }
  return kEnglish;
}

std::filesystem::path helpFolder(const std::filesystem::path& program) {
  return program.parent_path().parent_path() / "Useful";
}

void openHelp(std::string_view language, const std::filesystem::path& program, ui::UrlOpener& opener) {
  opener.open((helpFolder(program) / std::string(helpPageFor(language))).string());
}

}  // namespace vrn7::launcher
