// Output files of the vrn7-printer subcommands: written under a temporary name beside the final
// one and renamed only when complete, so a failed run leaves nothing behind (and an older file
// of the same name as it was).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace vrn7::cli {

class PendingFile {
 public:
  explicit PendingFile(std::filesystem::path target)
      : target_(std::move(target)),
        temp_(target_.parent_path() / ("." + target_.filename().string() + "." + std::to_string(::getpid()) + ".part")) {}
  ~PendingFile() {
    std::error_code ec;
    if (!kept_) std::filesystem::remove(temp_, ec);
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  const std::filesystem::path& temp() const { return temp_; }
  const std::filesystem::path& target() const { return target_; }
  bool keep() {
    std::error_code ec;
    std::filesystem::rename(temp_, target_, ec);
    kept_ = !ec;
    return kept_;
  }

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  bool kept_ = false;
};

}  // namespace vrn7::cli
