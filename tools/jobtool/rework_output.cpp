// Failures and pending outputs of the job-file subcommands.
#include "rework_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli_number.h"
#include "command_line.h"
#include "pending_file.h"
#include "unique_fd.h"

namespace vrn7::jobtool {

// Takes a subcommand from argv to finished output files. parseArgs fills an Args whose options are
// still text, Args::number turns one of them into a range-checked int, and runRework checks the
// files, lets the tool write to temporary paths and commits those once it has succeeded. fail
// prints to stderr and hands back the exit status, so a caller can report and return in one
// statement.
int fail(const char* sub, const std::string& message, int status) {
  std::fprintf(stderr, "vrn7-jobtool %s: %s\n", sub, message.c_str());
  return status;
}

int toolFail(const char* sub, int code, vrn7::jobfile::ToolKind tool) {
  return fail(sub, std::string(vrn7::jobfile::ToolCodeText(code, tool)) + " (code " + std::to_string(code) + ")");
}

bool Args::has(const std::string& flag) const { return std::find(flags.begin(), flags.end(), flag) != flags.end(); }

bool Args::number(const char* sub, const char* name, long long lo, long long hi, int& out) const {
  const auto it = values.find(name);
  if (it == values.end()) {
    fail(sub, std::string(name) + " N is required", kExitUsage);
    return false;
  }
  // Gives numberOption the same "vrn7-jobtool SUB" prefix that fail prints.
  const std::string tool = std::string("vrn7-jobtool ") + sub;
  return vrn7::pagejob::numberOption(tool.c_str(), name, it->second, lo, hi, out);
}

bool parseArgs(const char* sub, int argc, char** argv, std::size_t files, const char* filesUsage,
               std::initializer_list<const char*> valueOptions, std::initializer_list<const char*> flagOptions,
               Args& args) {
  vrn7::cli::CommandLine commandLine;
  // Each handler is called after its loop pass has ended, so it copies name; args can be a
  // reference because parsing finishes inside this function. A repeated option overwrites its
  // entry, so the last value counts.
  for (const char* name : valueOptions)
    commandLine.options.push_back({name, true, [&args, name](const char* v) {
                                     args.values[name] = v;
                                     return true;
                                   }});
  for (const char* name : flagOptions)
    commandLine.options.push_back({name, false, [&args, name](const char*) {
                                     args.flags.push_back(name);
                                     return true;
                                   }});
  commandLine.positional = [&args](const char* arg) {
    args.files.push_back(arg);
    return true;
  };
  commandLine.numbersArePositional = true;  // a negative number is a value, not an option
  const vrn7::cli::CliResult parsed = vrn7::cli::parseCommandLine(commandLine, argc, argv);
  // Needs its own test first, as the next one reports whatever else stopped the parse as an
  // unknown option.
  if (parsed.status == vrn7::cli::CliStatus::kNoValue) {
    fail(sub, std::string(parsed.arg) + " needs a value", kExitUsage);
    return false;
  }
  if (!parsed.done()) {
    fail(sub, "unknown option \"" + std::string(parsed.arg) + "\"", kExitUsage);
    return false;
  }
  if (args.files.size() != files) {
    fail(sub, std::string("takes ") + filesUsage + " (--help shows the usage)", kExitUsage);
    return false;
  }
  return true;
}

int runRework(const char* sub, vrn7::jobfile::ToolKind tool, const std::vector<const char*>& inputs,
              const std::vector<const char*>& outputs, const std::function<int(const std::vector<const char*>&)>& run) {
  // Inputs come first, so a bad one ends the run before any temporary file is made.
  for (const char* in : inputs)
    if (!checkInput(sub, in)) return kExitFailure;
  // Compares each pair once: three outputs give 0-1, 0-2 and 1-2.
  for (std::size_t i = 0; i < outputs.size(); ++i)
    for (std::size_t k = i + 1; k < outputs.size(); ++k)
      if (vrn7::sameFile(outputs[i], outputs[k]))
        return fail(
            sub,
            std::string("\"") + outputs[i] + "\" and \"" + outputs[k] + "\" name one file: each output needs its own",
            kExitUsage);
  // The objects sit on the heap, so growing this vector does not move the ones whose path text is
  // borrowed in paths.
  std::vector<std::unique_ptr<vrn7::PendingFile>> pending;
  std::vector<const char*> paths;
  for (const char* out : outputs) {
    pending.push_back(std::make_unique<vrn7::PendingFile>());
    if (vrn7::Status made = pending.back()->create(out); !made) return fail(sub, made.message());
    paths.push_back(pending.back()->tempPath().c_str());
  }
  // A negative code returns before any commit, so the targets keep what they held.
  if (const int r = run(paths); r < 0) return toolFail(sub, r, tool);
  for (auto& p : pending)
    if (vrn7::Status kept = p->commit(); !kept) return fail(sub, kept.message());
  return 0;
}

bool checkInput(const char* sub, const char* path, bool missingOk) {
  // O_NONBLOCK lets the open of a FIFO without a writer return at once instead of waiting for one.
  const vrn7::UniqueFd fd(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0) {
    // errno belongs to whichever call failed, since fstat is not reached after a failed open.
    if (errno == ENOENT && missingOk) return true;
    const char* why = errno == ENOENT ? "no such file" : std::strerror(errno);
    fail(sub, std::string("cannot read \"") + path + "\": " + why);
    return false;
  }
  // A folder can be opened read-only, so only its mode tells it apart.
  if (S_ISDIR(st.st_mode)) {
    fail(sub, std::string("\"") + path + "\" is a folder, not a job file");
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    fail(sub, std::string("\"") + path + "\" is not a regular file (a FIFO or a device), not a job file");
    return false;
  }
  return true;
}

}  // namespace vrn7::jobtool
