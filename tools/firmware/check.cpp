// vrn7-firmware check FILE: whether FILE is a firmware file for this printer, and the versions
// of the components it carries.
#include <cstdio>

#include "firmware_file.h"
#include "subcommands.h"

namespace {

constexpr const char* kTool = "vrn7-firmware check";

// argv[0] is the subcommand's name, so argc is 2 for exactly one FILE. Returns 2 for a wrong
// command line, 1 for a refused file and 0 otherwise.
int run(int argc, char** argv) {
  // A lone "-" passes as a file name; only a dash with more text after it counts as an option.
  if (argc != 2 || (argv[1][0] == '-' && argv[1][1])) {
    std::fprintf(stderr, "usage: %s FILE\n", kTool);
    return 2;
  }
  const char* path = argv[1];
  const vrn7::firmware::CheckResult r = vrn7::firmware::checkFile(path);
  if (!r.ok()) {
    std::fprintf(stderr, "%s: %s: not a firmware file (%d): %s\n", kTool, path, r.Code(),
                 vrn7::firmware::describe(r.fault));
    return 1;
  }
  std::printf("file: %s\n", path);
  for (size_t i = 0; i < vrn7::firmware::kComponentCount; ++i) {
    const uint32_t size = r.file.componentSize(i);
    std::printf("%s: %s", vrn7::firmware::kComponents[i].name,
                vrn7::firmware::formatVersion(r.file.versions[i]).c_str());
    // A component of size 0 still gets its version printed, with a note in place of the byte
    // count.
    if (size == 0) {
      std::printf(" (not in the file)\n");
    } else {
      std::printf(" (%u bytes)\n", size);
    }
  }
  std::printf("verdict: %s\n", vrn7::firmware::describe(r.fault));
  return 0;
}

}  // namespace

VRN7_SUBCOMMAND(check, {"check", "FILE", "checks a firmware file (.qwf) and prints the versions it carries", run});
