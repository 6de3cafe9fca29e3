// The job protocol: a request job in a frame, answered by reply jobs with its job id.
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "sim_wire.h"
#include "simulator.h"

namespace vrn7sim {

namespace {

// Empty with `error` set when a handler fails on the state it finds.
std::optional<std::vector<WireCommand>> answer(Simulator& sim, const SimJob& job, std::string& error) {
  std::vector<WireCommand> replies;
  for (const auto& cmd : job.commands) {
    const auto handler = sim.findHandler(cmd.code);
    if (!handler) continue;
    auto r = callHandler(sim, *handler, cmd, job.job_id, job.commands, error);
    if (!r) return std::nullopt;
    for (auto& one : *r) replies.push_back(std::move(one));
  }
  return replies;
}

std::vector<uint8_t> replyBytes(const SimJob& request, std::vector<WireCommand> replies, const Faults& f) {
  if (f.extra_command && !replies.empty()) replies.push_back(replies.back());
  if (f.result_code) {
    for (auto& r : replies) putBE32(r.payload, 0, *f.result_code);
  }
  std::vector<SimJob> jobs;
  const auto job_of = [&](uint32_t id, std::vector<WireCommand> cmds) {
    SimJob j;
    j.job_id = id;
    j.type = request.type;
    j.category = request.category;
    j.commands = std::move(cmds);
    return j;
  };
  if (f.foreign_job_first) jobs.push_back(job_of(request.job_id ^ 0x5A5A5A5Au, replies));
  if (f.job_per_command) {
    for (auto& r : replies) jobs.push_back(job_of(request.job_id, {r}));
  } else {
    jobs.push_back(job_of(request.job_id, replies));
  }
  std::vector<std::vector<uint8_t>> bodies;
  for (const auto& j : jobs) {
    auto bytes = writeJobBytes(j);
    if (f.jobs_in_one_frame && !bodies.empty()) {
      bodies.back().insert(bodies.back().end(), bytes.begin(), bytes.end());
    } else {
      bodies.push_back(std::move(bytes));
    }
  }
  bodies.back().insert(bodies.back().end(), f.trailing_in_frame.begin(), f.trailing_in_frame.end());
  std::vector<uint8_t> out = f.junk_before;
  for (const auto& b : bodies) {
    const auto frame = writeFrame(b, f.announced_length);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  out.insert(out.end(), f.trailing_after.begin(), f.trailing_after.end());
  return out;
}

// Takes some of the request and then resets, while the client is still sending.
void resetMidRequest(Connection& c, int64_t bytes) {
  std::vector<uint8_t> sink(static_cast<size_t>(bytes));
  c.readExact(sink.data(), sink.size());
  c.reset();
}

void serveJobs(Connection& c) {
  Simulator& sim = c.sim();
  for (;;) {
    if (const int64_t reset = sim.getFaults().reset_after_bytes; reset >= 0) {
      LoggedRequest entry;
      entry.service = "job";
      entry.error = "reset by fault";
      sim.log(std::move(entry));
      return resetMidRequest(c, reset);
    }
    LoggedRequest entry;
    entry.service = "job";
    WireCommand frame;
    if (!readWireFrame(c, kSimMaxFrame, frame, entry)) {
      if (!entry.error.empty()) sim.log(std::move(entry));
      return;
    }
    const auto job = readJobBytes(frame.payload, entry.error);
    if (!job) {
      sim.log(std::move(entry));
      return;
    }
    entry.job_id = job->job_id;
    entry.commands = job->commands;
    const Faults f = sim.getFaults();
    if (f.close_after_request) {
      sim.log(std::move(entry));
      return;
    }
    auto replies = answer(sim, *job, entry.error);
    sim.log(std::move(entry));
    // A handler that cannot answer from the state ends the connection: the client sees a
    // failure at once instead of waiting for a reply, and the log says why.
    if (!replies) return;
    if (f.silent || replies->empty()) continue;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(f.delay_ms);
    while (!sim.stopping() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!c.send(replyBytes(*job, std::move(*replies), f), f)) return;
  }
}

const TcpServiceRegistration kJobService{TcpService{"job", kJobPort, serveJobs}};

// Bytes of one job as a USB printer takes them from its bulk pipe: no frame, the start record,
// commands, the end record. Empty at the end of the connection or with `error` set.
std::optional<std::vector<uint8_t>> readRawJob(Connection& c, std::string& error) {
  static constexpr uint8_t kOpen[] = {0x1B, 0x7C, 0x31, 0x30, 0x40};
  constexpr size_t kStartSize = 32, kEndSize = 16, kCommandHeader = 8;
  std::vector<uint8_t> job;
  size_t matched = 0, read = 0;
  while (matched < sizeof(kOpen)) {
    const int b = c.readByte();
    if (b < 0) return std::nullopt;
    matched = b == kOpen[matched] ? matched + 1 : (b == kOpen[0] ? 1 : 0);
    if (++read - matched > kSimMaxStrayBytes) {
      error = "no start record";
      return std::nullopt;
    }
  }
  job.assign(kOpen, kOpen + sizeof(kOpen));
  job.resize(kStartSize);
  if (!c.readExact(job.data() + sizeof(kOpen), kStartSize - sizeof(kOpen))) return std::nullopt;
  for (;;) {
    const int b = c.readByte();
    if (b < 0) return std::nullopt;
    job.push_back(static_cast<uint8_t>(b));
    if (b == 0) continue;  // padding
    const size_t at = job.size() - 1;
    if (b == '#') {
      job.resize(at + kCommandHeader);
      if (!c.readExact(job.data() + at + 1, kCommandHeader - 1)) return std::nullopt;
      const uint32_t length = getBE32(job, at + 4);
      if (length > kSimMaxFrame || job.size() + length > kSimMaxFrame) {
        error = "job too long";
        return std::nullopt;
      }
      job.resize(at + kCommandHeader + length);
      if (!c.readExact(job.data() + at + kCommandHeader, length)) return std::nullopt;
    } else {
      job.resize(at + kEndSize);
      if (!c.readExact(job.data() + at + 1, kEndSize - 1)) return std::nullopt;
      return job;
    }
  }
}

// The job protocol as it runs over USB, carried by a TCP connection: a host-side stand-in for
// the USB transport moves the bulk pipes' bytes over it unchanged.
void serveUsbJobs(Connection& c) {
  Simulator& sim = c.sim();
  for (;;) {
    LoggedRequest entry;
    entry.service = "usb";
    const auto bytes = readRawJob(c, entry.error);
    if (!bytes) {
      if (!entry.error.empty()) sim.log(std::move(entry));
      return;
    }
    const auto job = readJobBytes(*bytes, entry.error);
    if (!job) {
      sim.log(std::move(entry));
      return;
    }
    entry.job_id = job->job_id;
    entry.commands = job->commands;
    auto replies = answer(sim, *job, entry.error);
    sim.log(std::move(entry));
    if (!replies) return;
    if (replies->empty()) continue;
    SimJob reply;
    reply.job_id = job->job_id;
    reply.type = job->type;
    reply.category = job->category;
    reply.commands = std::move(*replies);
    if (!c.sendPlain(writeJobBytes(reply))) return;
  }
}

// No printer port of its own: a free one unless the configuration names one.
const TcpServiceRegistration kUsbService{TcpService{"usb", 0, serveUsbJobs}};

}  // namespace
}  // namespace vrn7sim
