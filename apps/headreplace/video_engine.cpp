/*
 * Weighs the user and two environment variables; under root only the exact value "1" or the
 * separate word "--no-sandbox" gives true, so "--no-sandbox=1" does not count.
 */
#include "video_engine.h"

#include <sstream>
#include <string>

namespace vrn7::headreplace {

bool videoEngineMayStart(bool root, const ui::EnvLookup& env) {
  if (!root) return true;
  const char* off = env("QTWEBENGINE_DISABLE_SANDBOX");
  if (off && std::string(off) == "1") return true;
  const char* flags = env("QTWEBENGINE_CHROMIUM_FLAGS");
  std::istringstream words(flags ? flags : "");
  for (std::string w; words >> w;)
    if (w == "--no-sandbox") return true;
  return false;
}

}  // namespace vrn7::headreplace
