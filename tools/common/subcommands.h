// Programs made of subcommands (vrn7-jobtool, vrn7-printer): each subcommand lives in a file of its
// own and registers itself, so adding one touches nothing else.
#ifndef VRN7_TOOLS_SUBCOMMANDS_H
#define VRN7_TOOLS_SUBCOMMANDS_H

namespace vrn7::cli {

struct Subcommand {
  const char* name;
  const char* usage;  // the arguments after the name, e.g. "JOB [--json]"
  const char* what;   // one line for the overview
  // argv[0] is the subcommand's name. Returns the exit status.
  int (*run)(int argc, char** argv);
};

bool registerSubcommand(const Subcommand& sub);

// The whole main of such a program: --help lists the subcommands, an unknown one is a usage error (2).
int subcommandMain(const char* program, int argc, char** argv);

}  // namespace vrn7::cli

// VRN7_SUBCOMMAND(id, {"name", "usage", "what", run}) at namespace scope of a subcommand file.
#define VRN7_SUBCOMMAND(id, ...) static const bool vrn7_subcommand_##id = ::vrn7::cli::registerSubcommand(__VA_ARGS__)

#endif
