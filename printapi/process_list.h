// "Is the viewer running?": the process list, read from /proc.
#pragma once

#include <string_view>

namespace vrn7::printapi {

// Command name of the job-file viewer, which must run for "FileOutput" queues.
inline constexpr std::string_view kViewerProcessName = "VRN7FileViewer";

// Process id of the first running process whose executable's or argv[0]'s base name equals
// `name` (the kernel's short name is cut to 15 characters, so it is not used); -1 when there is
// none or the process list cannot be read.
int GetProcessID(std::string_view name);

}  // namespace vrn7::printapi
