// Failures and pending outputs of the job-file subcommands.
#include "rework_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tool_frame.h"

namespace vrn7::jobtool {

int Fail(const char* sub, const std::string& message, int status) {
  std::fprintf(stderr, "vrn7-jobtool %s: %s\n", sub, message.c_str());
  return status;
}

int ToolFail(const char* sub, int code) {
  return Fail(sub, std::string(vrn7::jobfile::ToolCodeText(code)) + " (code " + std::to_string(code) + ")");
}

bool CheckInput(const char* sub, const char* path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    Fail(sub, std::string("cannot read \"") + path + "\": no such file");
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    Fail(sub, std::string("\"") + path + "\" is a folder, not a job file");
    return false;
  }
  return true;
}

PendingOutput::~PendingOutput() {
  if (!committed_ && !temp_.empty()) std::remove(temp_.c_str());
}

bool PendingOutput::Create(const char* sub) {
  std::error_code ec;
  if (std::filesystem::is_directory(target_, ec)) {
    Fail(sub, "\"" + target_ + "\" is a folder");
    return false;
  }
  std::string name = target_ + ".XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    Fail(sub, "cannot write \"" + target_ + "\": " + std::strerror(errno));
    return false;
  }
  // mkstemp makes the file private; the finished job gets the mode a new file would get.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  temp_ = name;
  return true;
}

bool PendingOutput::Commit(const char* sub) {
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail(sub, "cannot write \"" + target_ + "\": " + std::strerror(errno));
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace vrn7::jobtool
