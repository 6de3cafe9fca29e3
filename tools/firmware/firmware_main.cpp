// vrn7-firmware SUBCOMMAND ...: firmware files for the printer, without the update wizard.
#include "subcommands.h"

int main(int argc, char** argv) { return vrn7::cli::subcommandMain("vrn7-firmware", argc, argv); }
