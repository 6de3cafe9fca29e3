// libFuzzer target: any bytes as a job file through a full and a header-only load, then the
// composite and a few layers rendered. The loader must answer a code, never crash or write past a buffer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "svq7_file.h"

namespace {
// Small platens load; larger ones fail early as an allocation, which keeps every run quick.
constexpr std::size_t kFuzzPlaneMemory = std::size_t{8} << 20;

const std::string& Path() {
  static const std::string p = (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : std::string("/tmp")) +
                               "/svq7_fuzz_" + std::to_string(getpid()) + ".svq7";
  return p;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(Path().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  for (bool headerOnly : {false, true}) {
    vrn7::jobfile::CSvq7File job(Path().c_str());
    job.SetPlaneMemoryLimit(kFuzzPlaneMemory);
    char message[vrn7::jobfile::kSvqMessageSize];
    unsigned int colour = 0;
    const int rc = job.LoadData(message, sizeof message, static_cast<int>(size % 4), &colour, headerOnly, true);
    if (rc != 0 || headerOnly) continue;
    // The composite and a few single layers: enough to reach every routine without rendering hundreds.
    job.ReShow(job.CompositeEntry(), false, colour);
    for (int e = 0; e < job.entryCount() && e < 3; ++e) job.ReShow(e, e == 1, colour);
  }
  return 0;
}
