// VRN7Mainte: the maintenance menu and its tasks.
#include "mainte_app.h"

int main(int argc, char** argv) { return vrn7::wizardqt::runWizardApp(argc, argv, vrn7::mainteqt::mainteConfig()); }
