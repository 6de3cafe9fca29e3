// Property-list reader and auto-setting parser on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "auto_setting.h"
#include "settings_plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vrn7::img::plistInteger(std::string_view(reinterpret_cast<const char*>(data), size), "SetupMode");
  vrn7::img::parseAutoSetting(std::span(data, size));
  return 0;
}
