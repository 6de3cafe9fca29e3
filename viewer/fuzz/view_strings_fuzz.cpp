// String files of the viewer: any bytes parse or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "view_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto table = vrn7::viewer::ParseStringsFile(
      std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!table && error.empty()) __builtin_trap();
  return 0;
}
