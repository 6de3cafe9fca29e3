// Arbitrary text as a white-volume table, then the factor of a spread of colours.
#include <string_view>

#include "white_volume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vrn7::img::whitevolume::Table t;
  if (vrn7::img::whitevolume::parse({reinterpret_cast<const char*>(data), size}, t) < 0) return 0;
  unsigned sum = 0;
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 51) sum += unsigned(vrn7::img::whitevolume::factor(t, r, g, b));
  sum += unsigned(vrn7::img::whitevolume::factor(t, 255, 0, 1));
  return sum > 0xFFFFFFF ? 0 : 0;
}
