// The control port: "@@", code, length and payload each way. Each request is answered by the
// job-protocol handler of the same data, so both ports report the same printer state.
//
// State "control.reply_codes" ({"<request code>": code}) answers a request under another code.
#include <chrono>
#include <string>
#include <thread>

#include "control_handlers.h"
#include "sim_wire.h"
#include "simulator.h"

namespace vrn7sim {
namespace {

constexpr uint16_t kResponseOffset = 0x100;
constexpr uint32_t kResultUnknownRequest = 0x0000000E;
constexpr uint32_t kMaxControlPayload = 1u << 20;

struct Route {
  uint16_t control;
  uint16_t job;
};

// Control request code -> the job-protocol request that carries the same data.
constexpr Route kRoutes[] = {
    {7, 0x87},   // realtime status
    {9, 0x8e},   // ink cartridges
    {10, 0x8f},  // extended realtime status
    {11, 0x97},  // parts log
    {12, 0x98},  // live status
    {13, 0xa4},  // realtime status, Vrn9 layout
    {14, 0xa5},  // live status, Vrn9 layout
};

// The unknown-request answer also stands for a handler that failed on the state (`error` set):
// four bytes are never a record, so the client reports a bad reply.
std::vector<uint8_t> answer(Simulator& sim, const WireCommand& request, std::string& error) {
  if (const ControlHandler* own = findControlHandler(request.code)) {
    return sim.withState([&](nlohmann::json& state) {
      try {
        return (*own)(request, state);
      } catch (const nlohmann::json::exception& e) {
        error = "control request " + std::to_string(request.code) + ": " + e.what();
        return resultPayload(kResultUnknownRequest, 4);
      }
    });
  }
  for (const Route& r : kRoutes) {
    if (r.control != request.code) continue;
    const auto handler = sim.findHandler(r.job);
    if (!handler) break;
    const std::vector<WireCommand> job_request{WireCommand{r.job, request.payload}};
    const auto replies = callHandler(sim, *handler, job_request.front(), 0, job_request, error);
    if (!replies || replies->empty()) break;
    return replies->front().payload;
  }
  return resultPayload(kResultUnknownRequest, 4);
}

uint16_t replyCode(Simulator& sim, uint16_t request_code, std::string& error) {
  const auto usual = static_cast<uint16_t>(request_code + kResponseOffset);
  return sim.withState([&](nlohmann::json& state) -> uint16_t {
    try {
      const auto& codes =
          state.value("control", nlohmann::json::object()).value("reply_codes", nlohmann::json::object());
      const std::string key = std::to_string(request_code);
      if (codes.contains(key)) return codes[key].get<uint16_t>();
    } catch (const nlohmann::json::exception& e) {
      error = std::string("control.reply_codes: ") + e.what();
    }
    return usual;
  });
}

std::vector<uint8_t> frame(uint16_t code, const std::vector<uint8_t>& payload, const Faults& f) {
  std::vector<uint8_t> out = f.junk_before;
  const size_t at = out.size();
  out.resize(at + 8);
  out[at] = '@';
  out[at + 1] = '@';
  putBE16(out, at + 2, code);
  putBE32(out, at + 4, f.announced_length.value_or(static_cast<uint32_t>(payload.size())));
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), f.trailing_after.begin(), f.trailing_after.end());
  return out;
}

void serveControl(Connection& c) {
  Simulator& sim = c.sim();
  for (;;) {
    LoggedRequest entry;
    entry.service = "control";
    WireCommand request;
    if (!readWireFrame(c, kMaxControlPayload, request, entry)) {
      if (!entry.error.empty()) sim.log(std::move(entry));
      return;
    }
    entry.commands = {request};
    const Faults f = sim.getFaults();
    std::vector<uint8_t> payload;
    uint16_t reply_code = 0;
    if (!f.close_after_request && !f.silent) {
      payload = answer(sim, request, entry.error);
      if (f.result_code && payload.size() >= 4) putBE32(payload, 0, *f.result_code);
      reply_code = replyCode(sim, request.code, entry.error);
    }
    sim.log(std::move(entry));
    if (f.close_after_request) return;
    if (f.silent) continue;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(f.delay_ms);
    while (!sim.stopping() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!c.send(frame(reply_code, payload, f), f)) return;
  }
}

const TcpServiceRegistration kControl{TcpService{"control", kControlPort, serveControl}};

}  // namespace
}  // namespace vrn7sim
