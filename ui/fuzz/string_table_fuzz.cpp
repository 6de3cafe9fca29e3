// String tables from any bytes: parse or refuse, and a refused text leaves the table as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vrn7::ui::StringTable table;
  if (!table.parse("\"IDS_BASE\" = \"base\";")) std::abort();
  std::string error;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!table.parse(text, &error)) {
    if (error.empty() || table.size() != 1) std::abort();
  }
  if (!table.contains("IDS_BASE")) std::abort();
  return 0;
}
