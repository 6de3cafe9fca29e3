// The command lines of the programs: flags, options with a value, positionals and --help, read in
// the order given. The parser only sorts the arguments; what a value means and every message
// stay with the program, so each keeps its own wording and exit codes.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vrn7::cli {

struct CliOption {
  std::string_view name;  // as typed: "--ink"
  bool takesValue = false;
  // The option's value (the next argument, whatever it looks like), null for a flag. False ends
  // the reading (the callback has said why, or leaves that to the program).
  std::function<bool(const char* value)> take;
};

struct CommandLine {
  std::vector<CliOption> options;
  // Each argument that is no option, in order; false ends the reading as an option's callback
  // does. Unset: a positional is refused as an unknown option.
  std::function<bool(const char* arg)> positional;
  // Printed on standard output for --help or -h; null: those are unknown options too.
  const char* help = nullptr;
  // An unknown option goes to positional (a Qt program leaves it to Qt, the viewer takes it as
  // a file's name) instead of ending the reading.
  bool passUnknown = false;
  // "-5" is a positional, not an option.
  bool numbersArePositional = false;
  // Every argument after the first positional (or passed unknown option) is a positional.
  bool optionsFirst = false;
};

enum class CliStatus {
  kDone,     // every argument read
  kHelp,     // the help was printed: exit 0
  kUnknown,  // arg is no option of the program
  kNoValue,  // arg is the last argument and takes a value
  kRefused,  // a callback refused arg
};

struct CliResult {
  CliStatus status = CliStatus::kDone;
  const char* arg = nullptr;  // the argument the reading stopped at
  bool done() const { return status == CliStatus::kDone; }
};

// An argument the parser reads as an option: "-" alone is a positional (standard input by
// custom), and so is a negative number when the line says so.
inline bool looksLikeOption(const char* arg, bool numbersArePositional) {
  if (arg[0] != '-' || arg[1] == '\0') return false;
  return !(numbersArePositional && arg[1] >= '0' && arg[1] <= '9');
}

// Reads argv[1..argc-1].
inline CliResult parseCommandLine(const CommandLine& line, int argc, char** argv) {
  bool positionalsOnly = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const std::string_view a = arg;
    if (positionalsOnly || !looksLikeOption(arg, line.numbersArePositional)) {
      if (!line.positional) return {CliStatus::kUnknown, arg};
      if (!line.positional(arg)) return {CliStatus::kRefused, arg};
      positionalsOnly = line.optionsFirst;
      continue;
    }
    if (line.help != nullptr && (a == "--help" || a == "-h")) {
      std::fputs(line.help, stdout);
      return {CliStatus::kHelp, arg};
    }
    const CliOption* option = nullptr;
    for (const CliOption& o : line.options)
      if (o.name == a) option = &o;
    if (option == nullptr) {
      if (!line.passUnknown || !line.positional) return {CliStatus::kUnknown, arg};
      if (!line.positional(arg)) return {CliStatus::kRefused, arg};
      positionalsOnly = line.optionsFirst;
      continue;
    }
    const char* value = nullptr;
    if (option->takesValue) {
      if (i + 1 >= argc) return {CliStatus::kNoValue, arg};
      value = argv[++i];
    }
    if (option->take && !option->take(value)) return {CliStatus::kRefused, arg};
  }
  return {};
}

// The usual refusal of a command line: "<tool>: <why>; see <tool> --help" on standard error; 2.
inline int refuseUsage(const char* tool, const std::string& why) {
  std::fprintf(stderr, "%s: %s; see %s --help\n", tool, why.c_str(), tool);
  return 2;
}

// The usual end of a reading that stopped: 0 after the help; else 2, after "unknown option X" or
// "X needs a value" in that form (a refusal has said why already).
inline int usualEnd(const CliResult& r, const char* tool) {
  if (r.status == CliStatus::kHelp) return 0;
  if (r.status == CliStatus::kUnknown) return refuseUsage(tool, std::string("unknown option ") + r.arg);
  if (r.status == CliStatus::kNoValue) return refuseUsage(tool, std::string(r.arg) + " needs a value");
  return 2;
}

}  // namespace vrn7::cli
