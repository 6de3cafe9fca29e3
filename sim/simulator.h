// A simulated printer on one loopback address: the job protocol on TCP, the
// device-ID object over SNMP, and whatever further TCP services are registered.
// Tests run it in-process; the vrn7sim program runs it from the command line.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "handlers.h"
#include "unique_fd.h"

namespace vrn7sim {

inline constexpr uint16_t kJobPort = 48000;
inline constexpr uint16_t kControlPort = 48001;
inline constexpr uint16_t kSnmpPort = 161;
inline constexpr uint16_t kRawPrintPort = 9100;
inline constexpr const char* kDeviceIdOid = "1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1";

// Ways to misbehave; each applies to every reply until changed.
struct Faults {
  int delay_ms = 0;                          // wait before each reply
  bool silent = false;                       // read requests, never answer
  bool close_after_request = false;          // close the connection instead of answering
  int64_t reset_after_bytes = -1;            // read this many request bytes, then reset the connection
  int64_t close_after_bytes = -1;            // send this many reply bytes, then close
  size_t segment_bytes = 0;                  // write replies in pieces of this size ...
  int segment_gap_ms = 0;                    // ... with this pause between them
  bool job_per_command = false;              // every reply command in a job of its own
  bool jobs_in_one_frame = false;            // all reply jobs of a request in one frame
  bool foreign_job_first = false;            // a reply job with another job id comes first
  std::vector<uint8_t> junk_before;          // bytes before the first frame
  std::vector<uint8_t> trailing_after;       // bytes after the last frame
  std::vector<uint8_t> trailing_in_frame;    // bytes after the last job inside its frame
  std::optional<uint32_t> result_code;       // written over the result of every reply payload
  std::optional<uint32_t> announced_length;  // written over the length of every frame
  bool extra_command = false;                // one reply command more than asked for
  // SNMP agent
  bool snmp_silent = false;
  int snmp_delay_ms = 0;
  int snmp_error_status = 0;
  bool snmp_no_varbinds = false;
  bool snmp_integer_value = false;  // an INTEGER in place of every value
};
void to_json(nlohmann::json& j, const Faults& f);
void from_json(const nlohmann::json& j, Faults& f);

struct LoggedRequest {
  std::string service;  // "job", "snmp", or a registered service's name
  uint32_t job_id = 0;
  std::vector<WireCommand> commands;
  std::string community;  // SNMP: "ok" or "wrong"; the community itself is a secret
  std::string oid;        // SNMP
  std::string error;      // why the request could not be read, if it could not
};
// Payloads as lower-case hex.
void to_json(nlohmann::json& j, const LoggedRequest& r);

struct Config {
  std::string address = "127.0.0.1";
  // Port per service ("job", "snmp", "control", ...); 0 picks a free port.
  std::map<std::string, uint16_t> ports;
  bool snmp = true;
  // Merged over the defaults of the handler groups.
  nlohmann::json state = nlohmann::json::object();
  Faults faults;
  // Every logged request is also appended here as one JSON line; empty: nowhere.
  std::string log_path;
};

class Simulator;

// One accepted TCP connection of a service.
class Connection {
 public:
  Connection(int fd, Simulator& sim);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // False once the peer closed, the read failed or the simulator stops.
  bool readExact(uint8_t* out, size_t n);
  int readByte();  // -1 at the end
  // What has arrived, at least one byte; 0 once the peer closed, the read failed or the
  // simulator stops.
  size_t readSome(uint8_t* out, size_t max);
  // Sends with the segment and early-close faults applied; false once closed.
  bool send(const std::vector<uint8_t>& bytes, const Faults& faults);
  bool sendPlain(const std::vector<uint8_t>& bytes);
  void Close();
  // Closes with a reset instead of an orderly end, so that the peer's sends fail.
  void reset();
  bool closed() const { return !fd_; }
  Simulator& sim() { return sim_; }

 private:
  vrn7::UniqueFd fd_;
  Simulator& sim_;
};

struct TcpService {
  std::string name;
  uint16_t default_port = 0;
  std::function<void(Connection&)> serve;  // runs on the connection's own thread
};

// Registers a TCP service for every simulator (the job protocol is one).
struct TcpServiceRegistration {
  explicit TcpServiceRegistration(TcpService service);
};
const std::vector<TcpService>& registeredServices();

class Simulator {
 public:
  explicit Simulator(Config config = {});
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Binds every service; false with `error` set when one cannot be bound.
  bool start(std::string* error = nullptr);
  void stop();
  bool stopping() const { return stopping_; }

  const std::string& address() const { return config_.address; }
  uint16_t port(const std::string& service) const;  // 0 when not listening

  void setFaults(const Faults& faults);
  Faults getFaults() const;

  // Wins over the built-in table for this simulator only.
  void setHandler(uint16_t request_code, Handler handler);
  std::optional<Handler> findHandler(uint16_t request_code) const;

  void log(LoggedRequest request);
  std::vector<LoggedRequest> requests() const;
  void clearRequests();

  template <typename F>
  decltype(auto) withState(F&& f) {
    std::lock_guard lock(state_mutex_);
    return f(state_);
  }
  nlohmann::json state() const;

 private:
  struct Listener;
  void acceptLoop(Listener& listener);
  void snmpLoop(int fd);
  bool bind(const std::string& name, uint16_t port, int type, vrn7::UniqueFd& fd, std::string* error);

  Config config_;
  std::atomic<bool> stopping_{false};
  bool started_ = false;
  mutable std::mutex mutex_;  // faults, handlers, log, connections
  Faults faults_;
  std::map<uint16_t, Handler> handlers_;
  std::vector<LoggedRequest> log_;
  mutable std::mutex state_mutex_;
  nlohmann::json state_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  vrn7::UniqueFd snmp_fd_;
  uint16_t snmp_port_ = 0;
  std::thread snmp_thread_;
  struct Worker;
  std::vector<std::unique_ptr<Worker>> workers_;
};

// Runs a handler on the locked state. A state value of a type the handler cannot read
// gives an empty result and `error` naming the request code, never an exception.
std::optional<std::vector<WireCommand>> callHandler(Simulator& sim, const Handler& handler, const WireCommand& request,
                                                    uint32_t job_id, const std::vector<WireCommand>& job,
                                                    std::string& error);

// 127.X.Y.Z with X, Y and Z in 1..254, from the process id and a random draw.
std::string randomLoopbackAddress();
// Starts on random loopback addresses until one is free; null with `error` set otherwise.
std::unique_ptr<Simulator> startOnLoopback(Config config, std::string* error = nullptr);

}  // namespace vrn7sim
