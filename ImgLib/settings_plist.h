// Driver settings file "VRN7.plist": an XML property list read by a small reader of our own.
#ifndef VRN7_IMGLIB_SETTINGS_PLIST_H
#define VRN7_IMGLIB_SETTINGS_PLIST_H

#include <optional>
#include <string_view>

#include "vrn7_export.h"

// Bits of "SetupMode".
inline constexpr int kSetupMode600ForSingleInk = 0x1;  // 600 dpi for colour-only and black-only jobs
inline constexpr int kSetupModeZeroMinWhite = 0x2;     // a minimum white of 0

// Integer "SetupMode" of the driver settings file; 0 when the file is missing, unreadable, binary,
// not a property list, or has no such integer key.
VRN7_EXTERN_C VRN7_API int GetCustomMode(void);

namespace vrn7::img {

inline constexpr std::size_t kSettingsFileMax = 1 << 20;

// Integer value of `key` in the top-level dictionary of an XML property list; nullopt when the
// text is not one, the key is missing, its value is not an <integer> or does not fit an int.
std::optional<int> plistInteger(std::string_view xml, std::string_view key);

}  // namespace vrn7::img

#endif
