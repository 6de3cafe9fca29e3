// Helpers shared by the command and status tests.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "error.h"

namespace ZdBidi::testing {

// The code of the ZdBidi::Error that f throws; 0 when it throws nothing.
inline int ErrorCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.Code();
  }
  return 0;
}

// Bytes that differ from their neighbours and are never zero, so that a field read from the
// wrong offset or in the wrong byte order shows at once.
inline std::vector<uint8_t> DistinctBytes(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 31 + 7) % 255 + 1);
  return v;
}

inline uint64_t BeAt(const std::vector<uint8_t>& v, size_t off, size_t width) {
  uint64_t x = 0;
  for (size_t i = 0; i < width; ++i) x = (x << 8) | v.at(off + i);
  return x;
}

}  // namespace ZdBidi::testing
