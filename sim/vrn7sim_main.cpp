// vrn7sim: a simulated printer on a loopback address, for people and scripts.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "command_line.h"
#include "simulator.h"

namespace {

// A test tool runs for minutes; anything past a month is a typing error.
constexpr long kMaxSeconds = 30L * 24 * 3600;

// A volatile sig_atomic_t is a type that a signal handler may write portably; the wait loop in
// main reads it.
volatile std::sig_atomic_t g_stop = 0;
// The handler does nothing but set the flag. Stopping the simulator and printing are left to main,
// since most library calls are not allowed in a handler.
void onSignal(int) { g_stop = 1; }

// The 2592000 and the default of 3600 are written out here; they have to be kept equal to
// kMaxSeconds and to the start value of max_seconds in main.
constexpr const char* kUsage =
    "usage: vrn7sim [--address 127.0.0.N] [--job-port N] [--control-port N] [--snmp-port N] [--no-snmp]\n"
    "               [--state FILE.json] [--log FILE.jsonl] [--max-seconds N]\n"
    "A simulated printer on a loopback address until SIGINT, SIGTERM or --max-seconds (default 3600).\n"
    "  --address      loopback address to listen on (default 127.0.0.1)\n"
    "  --*-port       port of a service; 0 picks a free one\n"
    "  --no-snmp      no SNMP agent\n"
    "  --state        JSON object merged over the printer's default state\n"
    "  --log          every request appended as one JSON line\n"
    "  --max-seconds  1 to 2592000\n";

// Returns the exit status for a refused command line, 2, which scripts can tell from the 1 of a
// simulator that does not start.
int usage(const std::string& why) {
  std::fprintf(stderr, "vrn7sim: %s (vrn7sim --help lists the options)\n", why.c_str());
  return 2;
}

// The whole file as text; false with `why` set for a folder or a file that cannot be read.
bool readFile(const std::string& path, std::string& out, std::string& why) {
  std::error_code ec;
  // A folder is tested for first, because opening one as a stream can succeed and fail only on
  // reading. The error_code form does not throw; a missing path gives false here and is reported
  // by the open below.
  if (std::filesystem::is_directory(path, ec)) {
    why = "cannot read " + path + ": it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // An empty file sets the fail bit on `text`, not on `in`, so it is returned as an empty string;
  // the JSON check in main then refuses it.
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    why = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  out = text.str();
  return true;
}

// Opens the log once at the start, so that a path that cannot be written fails now, not silently later.
bool canAppend(const std::string& path, std::string& why) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    why = "cannot write the log " + path + ": it is a folder";
    return false;
  }
  // Append mode creates a missing file and keeps the lines of an existing one.
  std::ofstream out(path, std::ios::app);
  if (!out) {
    why = "cannot write the log " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Takes a decimal number that fills the whole text: "80x" stops at the x and "" has no digits, so
// both fail and leave `out` as it was. A number too big for long is clamped by strtol and then
// fails the range. 0 is accepted and means a free port.
bool parsePort(const char* text, uint16_t& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0 || v > 65535) return false;
  out = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  vrn7sim::Config config;
  long max_seconds = 3600;
  // Each option's own refusal; the reading ends with it.
  std::string refusal;
  // Returns false in each case, so an option's callback can store its reason and fail in one
  // statement. The reason is printed in the kRefused case below.
  const auto refuse = [&refusal](std::string why) {
    refusal = std::move(why);
    return false;
  };
  const auto port = [&](const char* option, const char* service) {
    // `option` and `service` are captured by value because they are parameters that end when
    // `port` returns, while the callback runs later, during the parsing.
    return vrn7::cli::CliOption{option, true, [&config, &refuse, option, service](const char* v) {
                                  uint16_t p = 0;
                                  if (!parsePort(v, p))
                                    return refuse(std::string("bad ") + option + " " + v + " (0 to 65535)");
                                  config.ports[service] = p;
                                  return true;
                                }};
  };
  const vrn7::cli::CommandLine commandLine{
      {{"--no-snmp", false,
        [&](const char*) {
          config.snmp = false;
          return true;
        }},
       {"--address", true,
        [&](const char* v) {
          config.address = v;
          return true;
        }},
       port("--job-port", "job"),
       port("--control-port", "control"),
       port("--snmp-port", "snmp"),
       {"--state", true,
        [&](const char* v) {
          std::string text, why;
          if (!readFile(v, text, why)) return refuse(why);
          // Parsing with exceptions off gives a discarded value for bad text. Valid JSON that is
          // no object, such as 5 or [], is refused too, as the state is merged by its keys.
          config.state = nlohmann::json::parse(text, nullptr, false);
          if (config.state.is_discarded() || !config.state.is_object())
            return refuse(std::string("not a JSON object: ") + v);
          return true;
        }},
       {"--log", true,
        [&](const char* v) {
          std::string why;
          if (!canAppend(v, why)) return refuse(why);
          config.log_path = v;
          return true;
        }},
       {"--max-seconds", true,
        [&](const char* v) {
          char* end = nullptr;
          // strtol sets errno on overflow but does not clear it on success, so a value left by an
          // earlier call would refuse a good number.
          errno = 0;
          max_seconds = std::strtol(v, &end, 10);
          if (end == v || *end != '\0' || errno != 0 || max_seconds <= 0 || max_seconds > kMaxSeconds)
            return refuse(std::string("bad --max-seconds ") + v + " (1 to " + std::to_string(kMaxSeconds) + ")");
          return true;
        }}},
      nullptr,
      kUsage};
  const vrn7::cli::CliResult parsed = vrn7::cli::parseCommandLine(commandLine, argc, argv);
  switch (parsed.status) {
    case vrn7::cli::CliStatus::kDone: break;
    case vrn7::cli::CliStatus::kHelp: return 0;
    case vrn7::cli::CliStatus::kUnknown: return usage(std::string("unknown argument ") + parsed.arg);
    case vrn7::cli::CliStatus::kNoValue: return usage(std::string(parsed.arg) + " needs a value");
    case vrn7::cli::CliStatus::kRefused: return usage(refusal);
  }

  vrn7sim::Simulator sim(config);
  std::string error;
  // The state's types are checked here and not while the options are read, so a wrong type ends
  // with status 1.
  if (!sim.start(&error)) {
    std::fprintf(stderr, "vrn7sim: %s\n", error.c_str());
    return 1;
  }
  // Installed before the line below is printed, so a script that has read it can send SIGTERM at
  // once and still get an orderly stop.
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::printf("vrn7sim: listening on %s job %u control %u snmp %u for %ld s\n", sim.address().c_str(), sim.port("job"),
              sim.port("control"), sim.port("snmp"), max_seconds);
  // Output to a pipe is buffered in full; without the flush a reader would not see the ports until
  // the program ends.
  std::fflush(stdout);
  // Counts steps of a tenth of a second, 30 for a limit of 3 s, so a signal is noticed within
  // about one step.
  for (long tenths = 0; tenths < max_seconds * 10 && !g_stop; ++tenths) {
    struct timespec t {
      0, 100000000
    };
    nanosleep(&t, nullptr);
  }
  sim.stop();
  std::printf("vrn7sim: stopped after %zu requests\n", sim.requests().size());
  return 0;
}
