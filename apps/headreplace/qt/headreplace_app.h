// What VRN7HeadReplace runs on: its page sets with the video addresses of its settings, the
// printer checks of the sheet, and the command line of a demo run.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "wizard_host.h"

namespace vrn7::headreplaceqt {

wizardqt::WizardAppConfig headReplaceConfig();

// --demo: demo mode from the start, as if "Virtual Printer" had been chosen remotely.
// --screenshots DIR: also walk through the first pages, save one PNG per page in DIR, print
// each path written on a line and end (demo mode implied).
struct CommandLine {
  bool demo = false;
  QString screenshots;
};
// Nothing, with the reason in *error, for an argument it does not know.
std::optional<CommandLine> parseCommandLine(const QStringList& arguments, QString* error);

// The pages the screenshot walk shows, in order: the head replacement's five, the carriage
// speed's two and the first of the chain after them.
inline constexpr int kScreenshotPages = 8;

// Walks the host's window from its first page, saving a screenshot of each page in folder;
// the paths written, in order, or nothing when a page did not show or could not be saved.
std::optional<QStringList> walkForScreenshots(wizardqt::WizardHost& host, const QString& folder, QString* error);

}  // namespace vrn7::headreplaceqt
