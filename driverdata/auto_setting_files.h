// Builders of the automatic-setting files (".sva") and the driver settings file "VRN7.plist".
#ifndef VRN7_DATAGEN_AUTO_SETTING_FILES_H
#define VRN7_DATAGEN_AUTO_SETTING_FILES_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "imglib_colour.h"

namespace vrn7::datagen {

struct AutoSettingValues {
  std::int32_t baseInkLimit;   // percent
  std::int32_t fixedInkLimit;  // percent, for outputOption 1
  float fixedBlackFactor;
  std::array<float, 10> blackFactorByHighlight;
  std::uint32_t version = img::kAutoSettingVersion;
};

// The 160 bytes of an auto-setting file.
std::vector<std::uint8_t> autoSettingBytes(const AutoSettingValues& values);

// The values shipped in the four files, by file name ("VRN7.sva", "VRN7_HR.sva", ...).
struct AutoSettingFile {
  std::string_view name;
  AutoSettingValues values;
};
std::vector<AutoSettingFile> defaultAutoSettingFiles();

// An XML property list with one integer key "SetupMode".
std::string settingsPlist(int setupMode);

}  // namespace vrn7::datagen

#endif
