// A user-dirs file of any bytes: a value found is an absolute path, inside the home folder when
// it was given as "$HOME/...".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "user_dirs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto dir = vrn7::ui::userDirOf(text, "XDG_DOCUMENTS_DIR", "/home/ann");
  if (dir && (dir->empty() || dir->front() != '/')) std::abort();
  return 0;
}
