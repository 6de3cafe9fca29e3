// The screenshots of one run of the viewer's --screenshots mode: each job gets its own PNG, and
// each printed line holds exactly one path, whatever the job files are called.
#ifndef VRN7_VIEWER_SHOT_NAMES_H
#define VRN7_VIEWER_SHOT_NAMES_H

#include <set>
#include <string>
#include <string_view>

namespace vrn7::viewer {

class ShotNames {
 public:
  // "<name>.png" for a job file: its name without the extension, each control character as '_';
  // a name already given in this run gets "-2", "-3" and so on.
  std::string take(const std::string& jobFile);

 private:
  std::set<std::string> taken_;
};

// The text with backslashes and control characters escaped (\\, \n, \t, \r, else \xNN), so that
// it stays on one line and its fields stay apart.
std::string escapeLine(std::string_view text);

}  // namespace vrn7::viewer

#endif
