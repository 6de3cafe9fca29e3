// vrn7-jobtool SUBCOMMAND ...: reads and reworks job files (".svq7") without the GUI.
#include "subcommands.h"

int main(int argc, char** argv) { return vrn7::cli::subcommandMain("vrn7-jobtool", argc, argv); }
