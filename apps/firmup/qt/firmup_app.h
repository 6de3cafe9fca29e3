// What VRN7FirmUp runs on: its one page set for code -1 and the printer checks of the sheet.
#pragma once

#include "demo_walk.h"
#include "wizard_host.h"

namespace vrn7::firmup {

wizardqt::WizardAppConfig firmUpConfig();

// The demo walk: the file page, then Close. With a firmware file given on the command line it
// goes on with Next to the finish page (success or "already up to date") and ends with Finish.
bool walkFirmUp(wizardqt::WizardHost& host, wizardqt::DemoShots& shots);

}  // namespace vrn7::firmup
