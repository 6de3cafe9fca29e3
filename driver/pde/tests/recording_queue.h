// A queue of a private print server over the built queue description, with the recording filter
// in place of the real one, so a test sees the options a job reaches the filter with. The
// description stays as "vrn7-recording.ppd" in the server's folder for further queues.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cupsd.h"

namespace vrn7::pde::testing {

inline bool addRecordingQueue(testsupport::Cupsd& cupsd, const std::string& queue, std::string* why) {
  std::ifstream in(std::string(VRN7_PPD_DIR) + "/VRN7.ppd");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string ppd = ss.str();
  const std::string filter = " VRN7Filter\"";
  const auto at = ppd.find(filter);
  if (at == std::string::npos) {
    *why = "the built queue description names no VRN7Filter";
    return false;
  }
  ppd.replace(at, filter.size(), " " + cupsd.recordingFilter() + "\"");
  const std::filesystem::path path = cupsd.dir() / "vrn7-recording.ppd";
  std::ofstream(path) << ppd;
  if (cupsd.addQueue(queue, path.string(), "", why)) return true;
  *why += cupsd.errorLog();
  return false;
}

}  // namespace vrn7::pde::testing
