// What VRN7FirmUp runs on: its one page set for code -1 and the printer checks of the sheet.
#pragma once

#include "demo_walk.h"
#include "wizard_host.h"

namespace vrn7::firmup {

wizardqt::WizardAppConfig firmUpConfig();

// The demo walk: the file page, the first page (every later one needs a firmware file).
bool walkFirmUp(wizardqt::WizardHost& host, wizardqt::DemoShots& shots);

}  // namespace vrn7::firmup
