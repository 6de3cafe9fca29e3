// Strings for the viewer's tests: a key shows as T(key), so a test sees what was looked up; a text
// that is no key comes back unchanged, as from the real table.
#ifndef VRN7_VIEWER_TESTS_FAKE_STRINGS_H
#define VRN7_VIEWER_TESTS_FAKE_STRINGS_H

#include "job_settings.h"

namespace vrn7::viewer::test {

class FakeStrings : public Strings {
 public:
  std::string text(std::string_view key) const override {
    return key.rfind("IDS_", 0) == 0 ? "T(" + std::string(key) + ")" : std::string(key);
  }
};

}  // namespace vrn7::viewer::test

#endif
