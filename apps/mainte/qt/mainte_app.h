// What VRN7Mainte runs on: its page sets, remote selection on the session bus and the printer
// checks of the delegate.
#pragma once

#include "wizard_host.h"

namespace vrn7::mainteqt {

wizardqt::WizardAppConfig mainteConfig();

}  // namespace vrn7::mainteqt
