// VRN7FirmUp [--demo] [--screenshots DIR] [FILE.qwf]: updates the printer's firmware from a ".qwf" file.
#include "firmup_app.h"

int main(int argc, char** argv) {
  return vrn7::wizardqt::runDemoWizardApp(argc, argv, vrn7::firmup::firmUpConfig(), vrn7::firmup::walkFirmUp);
}
