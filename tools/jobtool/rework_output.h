// What the job-file subcommands share: one-line failures, and an output file that exists under
// its name only once it is complete (written beside it under a temporary name, renamed at the end).
#ifndef VRN7_TOOLS_JOBTOOL_REWORK_OUTPUT_H
#define VRN7_TOOLS_JOBTOOL_REWORK_OUTPUT_H

#include <string>

namespace vrn7::jobtool {

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Prints "vrn7-jobtool SUB: message" and returns status.
int Fail(const char* sub, const std::string& message, int status = kExitFailure);
// A tool's negative result code as one line.
int ToolFail(const char* sub, int code);
// An input that is missing or a folder fails here with one line.
bool CheckInput(const char* sub, const char* path);

class PendingOutput {
 public:
  explicit PendingOutput(std::string target) : target_(std::move(target)) {}
  ~PendingOutput();
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  // Creates the temporary file beside the target; false with one line printed.
  bool Create(const char* sub);
  const char* path() const { return temp_.c_str(); }
  // Moves the finished file onto the target; false with one line printed (the temporary goes).
  bool Commit(const char* sub);

 private:
  std::string target_;
  std::string temp_;
  bool committed_ = false;
};

}  // namespace vrn7::jobtool

#endif
