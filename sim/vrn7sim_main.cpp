// vrn7sim: a simulated printer on a loopback address, for people and scripts.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "simulator.h"

namespace {

// A test tool runs for minutes; anything past a month is a typing error.
constexpr long kMaxSeconds = 30L * 24 * 3600;

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

int Usage(const char* why) {
  std::fprintf(stderr,
               "vrn7sim: %s\nusage: vrn7sim [--address 127.0.0.N] [--job-port N] [--control-port N] "
               "[--snmp-port N] [--no-snmp] [--state FILE.json] [--log FILE.jsonl] [--max-seconds N]\n",
               why);
  return 2;
}

bool ParsePort(const char* text, uint16_t& out) {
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
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    const auto port = [&](const char* service) {
      uint16_t p = 0;
      if (!next || !ParsePort(next, p)) return false;
      config.ports[service] = p;
      ++i;
      return true;
    };
    if (a == "--address" && next) {
      config.address = next;
      ++i;
    } else if (a == "--job-port") {
      if (!port("job")) return Usage("bad --job-port");
    } else if (a == "--control-port") {
      if (!port("control")) return Usage("bad --control-port");
    } else if (a == "--snmp-port") {
      if (!port("snmp")) return Usage("bad --snmp-port");
    } else if (a == "--no-snmp") {
      config.snmp = false;
    } else if (a == "--state" && next) {
      std::ifstream in(next);
      if (!in) return Usage((std::string("cannot read ") + next).c_str());
      config.state = nlohmann::json::parse(in, nullptr, false);
      if (config.state.is_discarded() || !config.state.is_object())
        return Usage((std::string("not a JSON object: ") + next).c_str());
      ++i;
    } else if (a == "--log" && next) {
      config.log_path = next;
      ++i;
    } else if (a == "--max-seconds" && next) {
      char* end = nullptr;
      max_seconds = std::strtol(next, &end, 10);
      if (end == next || *end != '\0' || max_seconds <= 0 || max_seconds > kMaxSeconds)
        return Usage(("bad --max-seconds " + std::string(next) + " (1 to " + std::to_string(kMaxSeconds) + ")").c_str());
      ++i;
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }

  vrn7sim::Simulator sim(config);
  std::string error;
  if (!sim.Start(&error)) {
    std::fprintf(stderr, "vrn7sim: %s\n", error.c_str());
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("vrn7sim: listening on %s job %u control %u snmp %u for %ld s\n", sim.Address().c_str(),
              sim.Port("job"), sim.Port("control"), sim.Port("snmp"), max_seconds);
  std::fflush(stdout);
  for (long tenths = 0; tenths < max_seconds * 10 && !g_stop; ++tenths) {
    struct timespec t{0, 100000000};
    nanosleep(&t, nullptr);
  }
  sim.Stop();
  std::printf("vrn7sim: stopped after %zu requests\n", sim.Requests().size());
  return 0;
}
