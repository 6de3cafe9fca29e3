// Shared pieces of the pane tests: the built queue description as an in-memory host, and texts
// that show their key.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pane_host.h"
#include "pane_base.h"

namespace vrn7::pde::testing {

inline const std::vector<PpdOption>& builtQueueOptions() {
  static const std::vector<PpdOption> options = [] {
    std::string why;
    auto o = readPpdOptions(std::string(VRN7_PPD_DIR) + "/VRN7.ppd", &why);
    EXPECT_FALSE(o.empty()) << why;
    return o;
  }();
  return options;
}

// "[KEY]" for every key, so a test sees which text was asked for.
class KeyStrings : public Strings {
 public:
  std::string text(std::string_view key) const override { return "[" + std::string(key) + "]"; }
};

// A host over the built description with some choices already made.
inline OptionHost hostWith(std::initializer_list<std::pair<const char*, const char*>> chosen) {
  OptionHost host(builtQueueOptions());
  host.setPrinterId("VRN7");
  for (const auto& [k, v] : chosen) host.willChangePPDOptionKeyValue(k, v);
  return host;
}

}  // namespace vrn7::pde::testing
