// The missing-data line of every program.
#include "driver_data_hint.h"

#include <sys/stat.h>

#include <vector>

#include "calibration.h"
#include "lut_adjust.h"
#include "paths.h"
#include "sv_types.h"

namespace vrn7::img {
namespace {

// stat follows symbolic links, so a link to a folder counts; a failed stat, even for lack of
// permission, reads as absent.
bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string howToMake() {
  // The string_view constants become std::string first, since operator+ does not join the two
  // types.
  return std::string("; write the default set with `") + std::string(kMakeDataCommand) + "` (as root), or set " +
         kRootVariable + " to a folder that holds " + std::string(kDriverFolder.substr(1));
}

}  // namespace

// Checks run from path to folder to files, and the first failure alone is reported.
std::string missingDriverData(std::initializer_list<std::string_view> more) {
  char buffer[kSvPathSize];
  SVGetDriverPath(buffer);
  const std::string folder = buffer;
  if (folder.empty()) return std::string("the driver folder's path is too long (") + kRootVariable + ")";
  if (!isFolder(folder)) return "no driver data: the folder " + folder + " is missing" + howToMake();
  std::vector<std::string_view> names{kSettingsFileName, calibration::kBalanceFileName, lutadjust::kChromaFileName};
  names.insert(names.end(), more);
  // An empty name, as whitevolume::fileName gives for a level without a table, is skipped; joined
  // to the folder it would name the folder itself and fail isFile.
  for (std::string_view name : names)
    if (!name.empty() && !isFile(folder + std::string(name)))
      return "driver data missing: " + folder + std::string(name) + " is not there" + howToMake();
  return "";
}

}  // namespace vrn7::img
