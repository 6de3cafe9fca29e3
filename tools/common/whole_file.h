// What the tools that write one output file share: the command line "TOOL OUT" with --help, and
// a file that appears whole under its name or not at all (see pending_file.h), so that a failure
// or a signal leaves no partial file behind.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "pending_file.h"
#include "unique_fd.h"

namespace vrn7::tools {

// False with `why` set to one line; nothing is left behind then.
inline bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& why) {
  PendingFile file;
  if (Status made = file.create(path); !made) {
    why = made.message();
    return false;
  }
  UniqueFd fd(::open(file.tempPath().c_str(), O_WRONLY | O_CLOEXEC));
  int err = fd ? 0 : errno;
  for (size_t done = 0; err == 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) err = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (fd.close() != 0 && err == 0) err = errno;
  if (err != 0) {
    why = "cannot write " + path + ": " + std::strerror(err);
    return false;
  }
  Status kept = file.commit();
  if (!kept) why = kept.message();
  return kept.ok();
}
// The command line "TOOL OUT": the path, or the exit status to end with (--help: the usage on
// standard output and 0; anything else but one path: one line on standard error and 2).
inline std::optional<int> outputPathArgument(int argc, char** argv, const char* tool, const char* usage,
                                             std::string& path) {
  const auto refuse = [tool](const std::string& why) { return vrn7::cli::refuseUsage(tool, why); };
  std::vector<std::string> given;
  const vrn7::cli::CommandLine commandLine{{},
                                           [&](const char* arg) {
                                             given.emplace_back(arg);
                                             return true;
                                           },
                                           // --help only on its own, as these tools have always read it.
                                           argc == 2 ? usage : nullptr};
  const vrn7::cli::CliResult parsed = vrn7::cli::parseCommandLine(commandLine, argc, argv);
  if (parsed.status == vrn7::cli::CliStatus::kHelp) return 0;
  if (!parsed.done()) return refuse(std::string("unknown option ") + parsed.arg);
  if (given.empty()) return refuse("no output file given");
  if (given.size() > 1) return refuse("one output file only");
  if (given[0].empty()) return refuse("the output file name is empty");
  path = given[0];
  return std::nullopt;
}

}  // namespace vrn7::tools
