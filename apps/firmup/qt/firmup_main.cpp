// VRN7FirmUp: updates the printer's firmware from a ".qwf" file.
#include "firmup_app.h"

int main(int argc, char** argv) { return vrn7::wizardqt::runWizardApp(argc, argv, vrn7::firmup::firmUpConfig()); }
