// The demo walk of VRN7Mainte: the menu, then the first page of each task it offers, each
// reached from the menu with Next and left with Back; Close on the menu ends it.
#pragma once

#include "demo_walk.h"

namespace vrn7::mainteqt {

bool walkMainte(wizardqt::WizardHost& host, wizardqt::DemoShots& shots);

}  // namespace vrn7::mainteqt
