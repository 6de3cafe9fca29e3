// Feeds arbitrary bytes to the ".svqm" reader (text and file forms) and diffuses a short line
// with whatever parameters it accepts.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "qm13.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vrn7::img;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  HalftoneParams fromText;
  const bool parsed = parseHalftoneText(text, fromText) == HalftoneParse::kOk;
  static const std::string path = "/tmp/svqm_fuzz." + std::to_string(getpid());
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const auto fromFile = readHalftoneFile(path);
  // Making a state copies ten matrices: diffuse with a sixteenth of the inputs only, so that the
  // reader itself gets most of the runs.
  if (!parsed || !fromFile || size % 16 != 0) return 0;
  Qm13 q(37, *fromFile);
  std::uint16_t in[5][37];
  std::uint8_t out[5][10] = {};
  std::uint16_t* planes[5];
  std::uint8_t* outs[5];
  for (int p = 0; p < 5; ++p) {
    for (int x = 0; x < 37; ++x) in[p][x] = static_cast<std::uint16_t>((x * 1771 + p * 9001) % 0xFF01);
    planes[p] = in[p];
    outs[p] = out[p];
  }
  static constexpr int kAll[] = {kQmK, kQmC, kQmM, kQmY, kQmW};
  for (int line = 0; line < 4; ++line) {
    q.write(kAll, line & 1 ? QmQuantiser::kTwoBit : QmQuantiser::kOneBit, false, planes, outs, 37);
  }
  return 0;
}
