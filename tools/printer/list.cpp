// vrn7-printer list: the display name of every usable queue of the model, one per line.
#include <cstdio>

#include "printer_api.h"
#include "subcommands.h"

namespace {

unsigned char printName(const char* name) {
  std::printf("%s\n", name);
  return 1;
}

int run(int argc, char**) {
  if (argc != 1) {
    std::fprintf(stderr, "vrn7-printer list: takes no arguments\n");
    return 2;
  }
  const int r = ZDEnumPrinters(printName);
  if (r != 0) {
    std::fprintf(stderr, "vrn7-printer list: listing failed (%d)\n", r);
    return 1;
  }
  return 0;
}

}  // namespace

VRN7_SUBCOMMAND(list, {"list", "", "lists the queues of the model that are online (and file-output queues)", run});
