// The test-side stream checker must report, never crash, whatever bytes an encoder fault produces.
#include <cstddef>
#include <cstdint>
#include <span>

#include "stream_checker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Most inputs fail at the lead-in; give the rest a valid lead-in so the walk goes deeper.
  std::vector<std::uint8_t> s(2432, 0);
  s.insert(s.end(), data, data + size);
  vrn7::test::checkStream(s);
  return 0;
}
