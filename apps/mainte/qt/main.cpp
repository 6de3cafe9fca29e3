// VRN7Mainte [--demo] [--screenshots DIR]: the maintenance menu and its tasks.
#include "demo_walk.h"
#include "mainte_app.h"
#include "mainte_demo.h"

int main(int argc, char** argv) {
  return vrn7::wizardqt::runDemoWizardApp(argc, argv, vrn7::mainteqt::mainteConfig(), vrn7::mainteqt::walkMainte);
}
