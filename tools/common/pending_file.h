// An output file that appears under its name only when it is complete: it is written beside the
// target under a temporary name and renamed at the end. Until then a failure, the destructor or
// SIGTERM, SIGINT or SIGHUP take the temporary file away, so nothing half written is left.
#ifndef VRN7_TOOLS_PENDING_FILE_H
#define VRN7_TOOLS_PENDING_FILE_H

#include <string>

namespace vrn7::cli {

class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Makes the empty temporary file "<target>.XXXXXX" (mode as a plain create). False with `why`
  // set to one line when the target is a folder or the file cannot be made.
  bool create(const std::string& target, std::string& why);
  const std::string& tempPath() const { return temp_; }
  const std::string& target() const { return target_; }
  // Renames the temporary file to the target; false with `why` set (the temporary file is gone).
  bool commit(std::string& why);
  // Takes the temporary file away now.
  void discard();

 private:
  std::string target_, temp_;
  int slot_ = -1;  // in the signal handler's list
};

}  // namespace vrn7::cli

#endif
