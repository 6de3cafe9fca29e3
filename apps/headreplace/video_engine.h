// Whether the video guide may start the web engine at all. Under root the engine does not run
// inside its sandbox and ends the whole program when it is started there (exit 1, the reason on
// standard error only). This program never switches the sandbox off by itself: under root the
// video plays only for a user who switched it off (QTWEBENGINE_DISABLE_SANDBOX=1, or
// --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS); everyone else gets the page without the video,
// with the link that opens it in a browser.
#pragma once

#include "string_table.h"

namespace vrn7::headreplace {

bool videoEngineMayStart(bool root, const ui::EnvLookup& env);

}  // namespace vrn7::headreplace
