// Feeds arbitrary bytes to the trans-file reader and asks for lines in increasing order.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "trans_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process id keeps parallel fuzzer processes off each other's file; later runs overwrite it.
  static const std::string path = "/tmp/trans_file_fuzz." + std::to_string(getpid());
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  int err = 0;
  void* h = OpenSVApplyTransFileParam(const_cast<char*>(path.c_str()), 1, &err);
  if (!h) return 0;
  const int width = vrn7::img::handleOf<vrn7::img::transfile::Reader>(h)->width();
  for (int line = 0; line < 64; ++line) {
    int len = 0;
    unsigned char* mask = nullptr;
    // A negative result ends the walk early, yet the handle is still closed below.
    if (SVGetTransFile(h, line, &len, &mask) < 0) break;
    if (mask) {
      unsigned sum = 0;
      // The sum is discarded: reading the bytes lets a memory checker catch a mask shorter than
      // the smaller of len and width.
      for (int i = 0; i < len && i < width; ++i) sum += mask[i];
      (void)sum;
    }
  }
  CloseSVApplyTransFileParam(h);
  return 0;
}
