// vrn7-ppd TEMPLATE OUT PCFILE FILTER: one queue description from its template (the build runs it).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "pending_file.h"
#include "queue_description.h"

// Reads the whole template, lets writeQueueDescription fill it in, and writes the result to a
// temporary path that is committed to OUT as the last step. A failure before the commit returns 1
// without having asked for OUT to be replaced; a wrong argument count returns 2.
int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: vrn7-ppd TEMPLATE OUT PCFILE FILTER\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "vrn7-ppd: cannot read %s\n", argv[1]);
    return 1;
  }
  const auto description = vrn7::ppd::writeQueueDescription(text.str(), {argv[3], argv[4]});
  if (!description) {
    std::fprintf(stderr, "vrn7-ppd: %s: %s\n", argv[1], description.message().c_str());
    return 1;
  }
  vrn7::PendingFile out;
  if (vrn7::Status made = out.create(argv[2]); !made) {
    std::fprintf(stderr, "vrn7-ppd: %s\n", made.message().c_str());
    return 1;
  }
  std::ofstream file(out.tempPath(), std::ios::binary | std::ios::trunc);
  file << *description;
  // Closing flushes the buffered text, so the stream is tested only afterwards; a full disk may
  // show up no earlier than here.
  file.close();
  if (!file) {
    std::fprintf(stderr, "vrn7-ppd: cannot write %s\n", out.tempPath().c_str());
    return 1;
  }
  if (vrn7::Status kept = out.commit(); !kept) {
    std::fprintf(stderr, "vrn7-ppd: %s\n", kept.message().c_str());
    return 1;
  }
  return 0;
}
