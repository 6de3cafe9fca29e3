// What VRN7HeadReplace runs on: its page sets with the video addresses of its settings, the
// printer checks of the sheet, and the command line of a demo run.
#pragma once

#include "demo_walk.h"
#include "wizard_host.h"

namespace vrn7::headreplaceqt {

wizardqt::WizardAppConfig headReplaceConfig();

// The pages the screenshot walk (--demo --screenshots DIR) shows, in order: the whole chain
// for the colour head, steps 1 to 27 (the head replacement's five, the carriage speed's two,
// then V-rating, firing adjustment, platen feed and print position).
inline constexpr int kScreenshotPages = 27;

// Walks the host's window from its first page to the last with Next (answering Yes on each
// result page), saving a screenshot of each page, and ends with Finish; false when a page did
// not show or could not be saved, or the program did not end from Finish.
bool walkHeadReplace(wizardqt::WizardHost& host, wizardqt::DemoShots& shots);

// With --screenshots among the arguments: offscreen, software pictures and the web engine quiet
// (each only where the environment does not say otherwise).
void prepareScreenshotRun(int argc, char** argv);

}  // namespace vrn7::headreplaceqt
