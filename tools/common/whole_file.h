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

#include "pending_file.h"
#include "unique_fd.h"

namespace vrn7::tools {

// False with `why` set to one line; nothing is left behind then.
inline bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& why) {
  PendingFile file;
  if (!file.create(path, why)) return false;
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
  return file.commit(why);
}
// The command line "TOOL OUT": the path, or the exit status to end with (--help: the usage on
// standard output and 0; anything else but one path: one line on standard error and 2).
inline std::optional<int> OutputPathArgument(int argc, char** argv, const char* tool, const char* usage,
                                             std::string& path) {
  const auto refuse = [tool](const std::string& why) {
    std::fprintf(stderr, "%s: %s; see %s --help\n", tool, why.c_str(), tool);
    return 2;
  };
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(usage, stdout);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' && argv[i][1] != '\0') return refuse(std::string("unknown option ") + argv[i]);
  }
  if (argc < 2) return refuse("no output file given");
  if (argc > 2) return refuse("one output file only");
  if (argv[1][0] == '\0') return refuse("the output file name is empty");
  path = argv[1];
  return std::nullopt;
}

}  // namespace vrn7::tools
