// Output files of the vrn7-printer subcommands: written under a temporary name beside the final
// one and renamed only when complete (pending_file.h), so a failed or interrupted run leaves
// nothing behind (and an older file of the same name as it was).
#pragma once

#include <filesystem>
#include <string>

#include "pending_file.h"

namespace vrn7::cli {

class PendingFile {
 public:
  // A target whose temporary file cannot be made gets an empty temp(): the writer then fails.
  explicit PendingFile(std::filesystem::path target) : target_(std::move(target)) {
    if (file_.create(target_.string())) temp_ = file_.tempPath();
  }

  const std::filesystem::path& temp() const { return temp_; }
  const std::filesystem::path& target() const { return target_; }
  bool keep() { return !temp_.empty() && file_.commit().ok(); }

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  vrn7::PendingFile file_;
};

}  // namespace vrn7::cli
