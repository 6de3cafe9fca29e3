// Arbitrary bytes as the colour-balance file, applied to four ramps at every balance setting.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "calibration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/balance_fuzz." + std::to_string(getpid());
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  using vrn7::img::calibration::Curve;
  for (int b = -5; b <= 5; b += 5) {
    Curve c, m, y, k;
    for (int i = 0; i < 256; ++i) c[size_t(i)] = m[size_t(i)] = y[size_t(i)] = k[size_t(i)] = uint16_t(i * 255);
    vrn7::img::calibration::applyBalance(path, c, m, y, k, b, -b, b, -b);
  }
  return 0;
}
