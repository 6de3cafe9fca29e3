// What the job-file subcommands share: arguments (files and "--name value" options), one-line
// failures, and outputs that exist under their names only once complete (pending_file.h: on a
// failure or an ending signal nothing is left).
#ifndef VRN7_TOOLS_JOBTOOL_REWORK_OUTPUT_H
#define VRN7_TOOLS_JOBTOOL_REWORK_OUTPUT_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "jobfile.h"

namespace vrn7::jobtool {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Prints "vrn7-jobtool SUB: message" and returns status.
int fail(const char* sub, const std::string& message, int status = kExitFailure);
// A tool's negative result code as one line.
int toolFail(const char* sub, int code, vrn7::jobfile::ToolKind tool);
// An input that is missing (unless missingOk: the loader then says so), a folder or no regular
// file (a FIFO, a device) fails here with one line, at once.
bool checkInput(const char* sub, const char* path, bool missingOk = false);

struct Args {
  std::vector<const char*> files;
  std::map<std::string, const char*> values;  // "--name" -> its text
  std::vector<std::string> flags;
  bool has(const std::string& flag) const;
  // A whole number option in lo..hi; false (one line printed) when missing or out of range.
  bool number(const char* sub, const char* name, long long lo, long long hi, int& out) const;
};
// files: how many plain arguments; valueOptions take a value, flagOptions none. Usage errors
// print one line and give false.
bool parseArgs(const char* sub, int argc, char** argv, std::size_t files, const char* filesUsage,
               std::initializer_list<const char*> valueOptions, std::initializer_list<const char*> flagOptions,
               Args& args);

// Checks the inputs, runs the tool on temporary outputs beside the targets (run gets their paths
// and returns the tool's code) and renames them onto the targets on success; a target may name
// an input (the input is replaced by the finished result), two outputs may not name one file.
// Exit status.
int runRework(const char* sub, vrn7::jobfile::ToolKind tool, const std::vector<const char*>& inputs,
              const std::vector<const char*>& outputs, const std::function<int(const std::vector<const char*>&)>& run);

}  // namespace vrn7::jobtool

#endif
