// Automatic setting: fills the data-file paths, halftoning type and ink-limit values of a job's
// _OUTPUT_INFO from the driver folder before the pipeline opens; and the small library queries.
#ifndef VRN7_IMGLIB_AUTO_SETTING_H
#define VRN7_IMGLIB_AUTO_SETTING_H

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "sv_types.h"
#include "vrn7_export.h"

inline constexpr int kImgLibVersion = 17;

extern "C" {
// 0; -522 the auto-setting file cannot be opened; -521 it is not a valid auto-setting file.
// Nothing happens when autoSettingOn is 0. Paths and halftoning type are set before the file is read.
VRN7_API int SVAutoSetting(_OUTPUT_INFO* out);
// Processor brand text (48 bytes, cleared first), or the 12-byte vendor text on older processors.
VRN7_API void GetCpuID(char* out);
VRN7_API int GetInfoVersion(void);
}

namespace vrn7::img {

inline constexpr std::size_t kAutoSettingSize = 160;
inline constexpr std::string_view kAutoSettingMagic{"Sulvan AutoSetting File\0", 24};
inline constexpr std::uint32_t kAutoSettingVersion = 5;
// Auto-setting file fields (little-endian).
inline constexpr std::size_t kAutoSettingOffVersion = 32;
inline constexpr std::size_t kAutoSettingOffBaseInkLimit = 108;
inline constexpr std::size_t kAutoSettingOffFixedInkLimit = 112;
inline constexpr std::size_t kAutoSettingOffFixedBlackFactor = 116;
inline constexpr std::size_t kAutoSettingOffBlackFactors = 120;  // ten, by highlight level

// Data-file names the automatic setting chooses (file names only, without the folder).
struct AutoSettingFiles {
  std::string_view lut;
  std::string_view calibration;
  std::string_view improve;
  std::string_view autoSetting;
};
AutoSettingFiles chooseAutoSettingFiles(const _OUTPUT_INFO& out);

// Ink values of a valid 160-byte auto-setting file; nullopt when it is not one.
struct AutoSettingValues {
  std::int32_t baseInkLimit;
  std::int32_t fixedInkLimit;
  float fixedBlackFactor;
  float blackFactorByHighlight[10];
};
std::optional<AutoSettingValues> parseAutoSetting(std::span<const std::uint8_t> file);

}  // namespace vrn7::img

#endif
