// The two fixed folders of the system, defined once. VRN7_ROOT, when set, puts both below a prefix
// so that tests, trials and users without root run the system out of a folder of their own.
#ifndef VRN7_IMGLIB_PATHS_H
#define VRN7_IMGLIB_PATHS_H

#include <span>
#include <string>
#include <string_view>

#include "sv_types.h"
#include "vrn7_export.h"

namespace vrn7::img {

inline constexpr std::string_view kDriverFolder = "/Library/Printers/Quarnel/ZD/";
inline constexpr std::string_view kCacheFolder = "/library/caches/com.quarnel.vrn7/";
inline constexpr const char* kRootVariable = "VRN7_ROOT";
inline constexpr std::string_view kSettingsFileName = "VRN7.plist";

// VRN7_ROOT without trailing slashes; empty when unset or empty.
std::string rootPrefix();
std::string driverFolder();  // ends in '/'
std::string cacheFolder();   // ends in '/'
std::string driverFile(std::string_view name);
std::string cacheFile(std::string_view name);

// Copies a path into a fixed field with its terminating zero. When it does not fit the field is
// left as the empty text and false is returned: a cut path would name another file.
bool copyPath(std::span<char> field, std::string_view path);
bool driverFilePath(std::span<char> field, std::string_view name);
bool cacheFilePath(std::span<char> field, std::string_view name);

// Sized form of SVGetDriverPath: the folder with its terminating zero, or false (empty text).
bool getDriverPath(std::span<char> buffer);

}  // namespace vrn7::img

// Writes the driver folder into a buffer of kSvPathSize bytes (the size of every path field);
// writes the empty text when VRN7_ROOT makes it longer than that.
VRN7_EXTERN_C VRN7_API void SVGetDriverPath(char* buffer);

#endif
