// What VRN7FirmUp runs on: its one page set for code -1 and the printer checks of the sheet.
#pragma once

#include "wizard_host.h"

namespace vrn7::firmup {

wizardqt::WizardAppConfig firmUpConfig();

}  // namespace vrn7::firmup
