// The library's error code raised by a call, 0 when it returns.
#pragma once

#include <cstdint>
#include <functional>

#include "error.h"

namespace ZdBidi::testing {

inline int32_t CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.Code();
  }
  return 0;
}

}  // namespace ZdBidi::testing
