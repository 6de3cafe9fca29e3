// Arbitrary bytes as a pane strings table: parsed or refused, and every key read back.
#include <cstdint>
#include <string_view>

#include "pane_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vrn7::pde::StringsFile s;
  std::string why;
  if (s.parse(std::string_view(reinterpret_cast<const char*>(data), size), &why))
    for (const auto& [k, v] : s.table())
      if (s.text(k) != v) __builtin_trap();
  return 0;
}
