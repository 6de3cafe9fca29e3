/*
 * Keeps the list of subcommands and passes control to the one named in argv[1]. Entries are added
 * while static objects are initialised, before main calls subcommandMain.
 */
#include "subcommands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vrn7::cli {
namespace {

// A static inside the function is built on first use, so registering works whichever source file
// is initialised first.
std::vector<Subcommand>& registry() {
  static std::vector<Subcommand> subs;
  return subs;
}

void usage(const char* program, std::FILE* out) {
  std::fprintf(out, "usage: %s SUBCOMMAND ARGS...\n", program);
  // Sorts a copy, since registration order across source files is not fixed.
  auto subs = registry();
  std::sort(subs.begin(), subs.end(),
            [](const Subcommand& a, const Subcommand& b) { return std::strcmp(a.name, b.name) < 0; });
  for (const Subcommand& s : subs) std::fprintf(out, "  %s %s\n      %s\n", s.name, s.usage, s.what);
  std::fprintf(out, "A failed run prints one line, exits non-zero and leaves no output file.\n");
}

}  // namespace

bool registerSubcommand(const Subcommand& sub) {
  registry().push_back(sub);
  return true;
}

int subcommandMain(const char* program, int argc, char** argv) {
  if (argc < 2) {
    usage(program, stderr);
    return 2;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    usage(program, stdout);
    return 0;
  }
  for (const Subcommand& s : registry()) {
    // Shifts the arguments so that the subcommand sees its own name as argv[0].
    if (!std::strcmp(argv[1], s.name)) return s.run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "%s: unknown subcommand \"%s\" (--help lists them)\n", program, argv[1]);
  return 2;
}

}  // namespace vrn7::cli
