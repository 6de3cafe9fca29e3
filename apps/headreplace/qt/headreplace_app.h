// What VRN7HeadReplace runs on: its page sets with the video addresses of its settings, the
// printer checks of the sheet, and the command line of a demo run.
#pragma once

#include "demo_walk.h"
#include "wizard_host.h"

namespace vrn7::headreplaceqt {

wizardqt::WizardAppConfig headReplaceConfig();

// The pages the screenshot walk (--demo --screenshots DIR) shows, in order: the head
// replacement's five, the carriage speed's two and the first of the chain after them.
inline constexpr int kScreenshotPages = 8;

// Walks the host's window from its first page, saving a screenshot of each page; false when a
// page did not show or could not be saved.
bool walkHeadReplace(wizardqt::WizardHost& host, wizardqt::DemoShots& shots);

// With --screenshots among the arguments: offscreen, software pictures, the web engine quiet and,
// under root, without its sandbox (each only where the environment does not say otherwise).
void prepareScreenshotRun(int argc, char** argv);

}  // namespace vrn7::headreplaceqt
