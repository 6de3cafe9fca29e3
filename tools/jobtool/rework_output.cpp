// Failures and pending outputs of the job-file subcommands.
#include "rework_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "cli_number.h"

namespace vrn7::jobtool {

int Fail(const char* sub, const std::string& message, int status) {
  std::fprintf(stderr, "vrn7-jobtool %s: %s\n", sub, message.c_str());
  return status;
}

int ToolFail(const char* sub, int code, vrn7::jobfile::ToolKind tool) {
  return Fail(sub, std::string(vrn7::jobfile::ToolCodeText(code, tool)) + " (code " + std::to_string(code) + ")");
}

bool Args::Has(const std::string& flag) const { return std::find(flags.begin(), flags.end(), flag) != flags.end(); }

bool Args::Number(const char* sub, const char* name, long long lo, long long hi, int& out) const {
  const auto it = values.find(name);
  if (it == values.end()) {
    Fail(sub, std::string(name) + " N is required", kExitUsage);
    return false;
  }
  const std::string tool = std::string("vrn7-jobtool ") + sub;
  return vrn7::pagejob::NumberOption(tool.c_str(), name, it->second, lo, hi, out);
}

bool ParseArgs(const char* sub, int argc, char** argv, std::size_t files, const char* filesUsage,
               std::initializer_list<const char*> valueOptions, std::initializer_list<const char*> flagOptions,
               Args& args) {
  auto among = [](const std::string& a, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return a == n; });
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (among(a, valueOptions)) {
      if (i + 1 >= argc) {
        Fail(sub, a + " needs a value", kExitUsage);
        return false;
      }
      args.values[a] = argv[++i];
    } else if (among(a, flagOptions)) {
      args.flags.push_back(a);
    } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) {
      Fail(sub, "unknown option \"" + a + "\"", kExitUsage);
      return false;
    } else {
      args.files.push_back(argv[i]);
    }
  }
  if (args.files.size() != files) {
    Fail(sub, std::string("takes ") + filesUsage + " (--help shows the usage)", kExitUsage);
    return false;
  }
  return true;
}

int RunRework(const char* sub, vrn7::jobfile::ToolKind tool, const std::vector<const char*>& inputs,
              const std::vector<const char*>& outputs, const std::function<int(const std::vector<const char*>&)>& run) {
  for (const char* in : inputs)
    if (!CheckInput(sub, in)) return kExitFailure;
  std::vector<std::unique_ptr<PendingOutput>> pending;
  std::vector<const char*> paths;
  for (const char* out : outputs) {
    pending.push_back(std::make_unique<PendingOutput>(out));
    if (!pending.back()->Create(sub)) return kExitFailure;
    paths.push_back(pending.back()->path());
  }
  if (const int r = run(paths); r < 0) return ToolFail(sub, r, tool);
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (!pending[i]->Commit(sub)) {
      for (std::size_t k = 0; k < i; ++k) std::remove(outputs[k]);  // all outputs or none
      return kExitFailure;
    }
  }
  return 0;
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
