// vrn7-printer SUBCOMMAND ...: lists the printer queues, reads status and logs, analyses a log dump.
#include "subcommands.h"

int main(int argc, char** argv) { return vrn7::cli::subcommandMain("vrn7-printer", argc, argv); }
