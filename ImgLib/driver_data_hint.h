// What to tell a user when a job cannot open its driver data: which file of which folder is
// missing and how to make the set. Every program prints it where an open of the data fails.
#ifndef VRN7_IMGLIB_DRIVER_DATA_HINT_H
#define VRN7_IMGLIB_DRIVER_DATA_HINT_H

#include <initializer_list>
#include <string>
#include <string_view>

namespace vrn7::img {

// The name of the program that writes the default set, as a user types it.
inline constexpr std::string_view kMakeDataCommand = "vrn7-mkdata --default";

// Empty when the driver folder holds the files every job reads (the settings file, the colour
// balance and chroma files) and the files named in `more`; else one line that names the folder or
// the first missing file, and says how to write the set or where VRN7_ROOT must point.
// Only the exported folder query is used, so programs that reach the pipeline through the
// shared library can build this file in.
std::string missingDriverData(std::initializer_list<std::string_view> more = {});

}  // namespace vrn7::img

#endif
