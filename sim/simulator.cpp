// Listeners, connection threads, request log and shared state of the simulator.
#include "simulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "snmp_agent.h"

namespace vrn7sim {

namespace {

// Runs the simulated printer's sockets: start builds the JSON state, binds each registered TCP
// service and the SNMP port, and starts one thread per listener. Each accepted connection gets its
// own thread, which runs the service's serve function on a Connection; stop sets a flag that the
// waiting loops poll and then joins the threads. mutex_ guards the log, the handlers and the
// connection threads, while state_mutex_ guards the JSON state that handlers read and change
// through callHandler. Services must be registered before start, which copies the list.
constexpr int kPollMs = 50;  // how often blocked threads look at the stop flag

// Function-local, so the vector exists by the time a static TcpServiceRegistration in another
// source file first uses it, whatever the initialization order.
std::vector<TcpService>& services() {
  static std::vector<TcpService> services;
  return services;
}

template <typename T>
void field(const nlohmann::json& j, const char* key, T& out) {
  if (j.contains(key)) j.at(key).get_to(out);
}

// Chosen over the plain overload for std::optional members. A null, like a missing key, leaves the
// member as it is.
template <typename T>
void field(const nlohmann::json& j, const char* key, std::optional<T>& out) {
  if (j.contains(key) && !j.at(key).is_null()) out = j.at(key).get<T>();
}

const char* kindOf(const nlohmann::json& v) {
  if (v.is_number()) return "number";  // integer and floating values convert into each other
  return v.type_name();
}

// The first key of `state` whose value is of another kind than its default, as a message;
// empty when every value fits. Handlers read their keys with the defaults' types.
std::string mismatchedKey(const nlohmann::json& defaults, const nlohmann::json& state, const std::string& path) {
  for (const auto& [key, fallback] : defaults.items()) {
    // A null default accepts a value of any kind. Keys missing from state are passed over, which
    // includes those that a null in the configuration removed during the merge.
    if (!state.contains(key) || fallback.is_null()) continue;
    const nlohmann::json& given = state.at(key);
    const std::string where = path.empty() ? key : path + "." + key;
    if (std::strcmp(kindOf(given), kindOf(fallback)) != 0)
      return "state \"" + where + "\": " + kindOf(fallback) + " expected, " + kindOf(given) + " given";
    if (fallback.is_object()) {
      if (std::string inner = mismatchedKey(fallback, given, where); !inner.empty()) return inner;
    }
  }
  return {};
}

template <typename T>
nlohmann::json optional(const std::optional<T>& v) {
  return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

}  // namespace

// Keys must match those in from_json, so that written faults read back the same; an empty optional
// is written as null, which from_json leaves empty.
void to_json(nlohmann::json& j, const Faults& f) {
  j = {{"delay_ms", f.delay_ms},
       {"silent", f.silent},
       {"close_after_request", f.close_after_request},
       {"reset_after_bytes", f.reset_after_bytes},
       {"close_after_bytes", f.close_after_bytes},
       {"segment_bytes", f.segment_bytes},
       {"segment_gap_ms", f.segment_gap_ms},
       {"job_per_command", f.job_per_command},
       {"jobs_in_one_frame", f.jobs_in_one_frame},
       {"foreign_job_first", f.foreign_job_first},
       {"junk_before", f.junk_before},
       {"trailing_after", f.trailing_after},
       {"trailing_in_frame", f.trailing_in_frame},
       {"result_code", optional(f.result_code)},
       {"announced_length", optional(f.announced_length)},
       {"extra_command", f.extra_command},
       {"snmp_silent", f.snmp_silent},
       {"snmp_delay_ms", f.snmp_delay_ms},
       {"snmp_error_status", f.snmp_error_status},
       {"snmp_no_varbinds", f.snmp_no_varbinds},
       {"snmp_integer_value", f.snmp_integer_value}};
}

// Missing keys keep what f already holds, so a caller that starts from a default Faults can name
// just the ones it wants.
void from_json(const nlohmann::json& j, Faults& f) {
  field(j, "delay_ms", f.delay_ms);
  field(j, "silent", f.silent);
  field(j, "close_after_request", f.close_after_request);
  field(j, "reset_after_bytes", f.reset_after_bytes);
  field(j, "close_after_bytes", f.close_after_bytes);
  field(j, "segment_bytes", f.segment_bytes);
  field(j, "segment_gap_ms", f.segment_gap_ms);
  field(j, "job_per_command", f.job_per_command);
  field(j, "jobs_in_one_frame", f.jobs_in_one_frame);
  field(j, "foreign_job_first", f.foreign_job_first);
  field(j, "junk_before", f.junk_before);
  field(j, "trailing_after", f.trailing_after);
  field(j, "trailing_in_frame", f.trailing_in_frame);
  field(j, "result_code", f.result_code);
  field(j, "announced_length", f.announced_length);
  field(j, "extra_command", f.extra_command);
  field(j, "snmp_silent", f.snmp_silent);
  field(j, "snmp_delay_ms", f.snmp_delay_ms);
  field(j, "snmp_error_status", f.snmp_error_status);
  field(j, "snmp_no_varbinds", f.snmp_no_varbinds);
  field(j, "snmp_integer_value", f.snmp_integer_value);
}

TcpServiceRegistration::TcpServiceRegistration(TcpService service) { services().push_back(std::move(service)); }
const std::vector<TcpService>& registeredServices() { return services(); }

// --- Connection -------------------------------------------------------------

Connection::Connection(int fd, Simulator& sim) : fd_(fd), sim_(sim) {}
Connection::~Connection() { Close(); }

void Connection::Close() { fd_.reset(); }

// Lingering with a zero timeout makes the close drop unsent data and send RST instead of FIN, so
// the option has to be set before Close.
void Connection::reset() {
  if (!fd_) return;
  const linger hard{1, 0};
  setsockopt(fd_.get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  Close();
}

// Waits in polls of 50 ms so that a stop is seen even while the peer stays quiet; there is no
// other time limit. Bytes read before a failure stay in out, and an n of 0 succeeds at once, even
// on a closed connection.
bool Connection::readExact(uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (!fd_ || sim_.stopping()) return false;
    pollfd p{fd_.get(), POLLIN, 0};
    const int r = poll(&p, 1, kPollMs);
    if (r < 0 && errno != EINTR) return false;
    if (r <= 0) continue;
    const ssize_t k = recv(fd_.get(), out + done, n - done, 0);
    if (k == 0) return false;
    if (k < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return false;
    }
    done += static_cast<size_t>(k);
  }
  return true;
}

size_t Connection::readSome(uint8_t* out, size_t max) {
  for (;;) {
    if (!fd_ || sim_.stopping()) return 0;
    pollfd p{fd_.get(), POLLIN, 0};
    const int r = poll(&p, 1, kPollMs);
    if (r < 0 && errno != EINTR) return 0;
    if (r <= 0) continue;
    const ssize_t k = recv(fd_.get(), out, max, 0);
    if (k > 0) return static_cast<size_t>(k);
    if (k == 0) return 0;
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return 0;
  }
}

int Connection::readByte() {
  uint8_t b = 0;
  return readExact(&b, 1) ? b : -1;
}

bool Connection::sendPlain(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (!fd_ || sim_.stopping()) return false;
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error; without it SIGPIPE could
    // end the whole process.
    const ssize_t k = ::send(fd_.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (k > 0) {
      done += static_cast<size_t>(k);
      continue;
    }
    if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      pollfd p{fd_.get(), POLLOUT, 0};
      poll(&p, 1, kPollMs);
      continue;
    }
    return false;
  }
  return true;
}

namespace {

void pause(const Simulator& sim, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!sim.stopping() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 10)));
}

}  // namespace

// With 100 bytes, close_after_bytes 40 and segment_bytes 16, pieces of 16, 16 and 8 go out, then
// the connection closes and the result is false. A limit equal to or above the reply's size cuts
// nothing and leaves the connection open. The count starts anew with each call.
bool Connection::send(const std::vector<uint8_t>& bytes, const Faults& faults) {
  size_t limit = bytes.size();
  const bool cut = faults.close_after_bytes >= 0 && static_cast<size_t>(faults.close_after_bytes) < limit;
  if (cut) limit = static_cast<size_t>(faults.close_after_bytes);
  const size_t piece = faults.segment_bytes > 0 ? faults.segment_bytes : limit;
  for (size_t at = 0; at < limit; at += piece) {
    if (at > 0 && faults.segment_gap_ms > 0) pause(sim_, faults.segment_gap_ms);
    const size_t n = std::min(piece, limit - at);
    if (!sendPlain(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(at + n))))
      return false;
  }
  if (cut) {
    Close();
    return false;
  }
  return true;
}

// --- Simulator ---------------------------------------------------------------

struct Simulator::Listener {
  TcpService service;
  vrn7::UniqueFd fd;
  uint16_t port = 0;
  std::thread thread;
};

// Held by pointer, so the address the thread uses to set done stays valid when workers_ grows.
struct Simulator::Worker {
  std::thread thread;
  std::atomic<bool> done{false};
};

Simulator::Simulator(Config config) : config_(std::move(config)), faults_(config_.faults) {}

Simulator::~Simulator() { stop(); }

bool Simulator::bind(const std::string& name, uint16_t port, int type, vrn7::UniqueFd& fd, std::string* error) {
  // The message is built before fd.reset(), whose close could overwrite errno.
  const auto fail = [&](const char* what) {
    if (error)
      *error = name + ": " + what + " " + config_.address + ":" + std::to_string(port) + ": " + std::strerror(errno);
    fd.reset();
    return false;
  };
  fd.reset(socket(AF_INET, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return fail("socket");
  const int one = 1;
  // Lets a restarted simulator bind a port whose old connections are still in TIME_WAIT.
  if (type == SOCK_STREAM) setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (inet_pton(AF_INET, config_.address.c_str(), &a.sin_addr) != 1) {
    errno = EINVAL;
    return fail("address");
  }
  if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return fail("bind");
  if (type == SOCK_STREAM && listen(fd.get(), 16) != 0) return fail("listen");
  return true;
}

// State and validation come first, then the sockets, then the threads, so a failed check or bind
// has no threads to join. After stop() it may be called again: the state is rebuilt from the
// defaults, while the log and the handlers remain.
bool Simulator::start(std::string* error) {
  if (started_) return true;
  {
    nlohmann::json s = nlohmann::json::object();
    s["device_id"] = "MFG:Quarnel;CMD:VRN7;MDL:VRN-735;CLS:PRINTER;DES:Quarnel VRN-735;";
    s["community"] = "vorbet";
    HandlerTable::builtin().applyDefaults(s);
    const nlohmann::json defaults = s;
    // Merge patch rules apply: objects merge key by key, arrays are replaced whole, and null
    // removes a key.
    s.merge_patch(config_.state);
    std::string bad = mismatchedKey(defaults, s, "");
    if (bad.empty() && s.contains("faults")) {
      try {
        // Replaces config_.faults as a whole: faults the state does not name return to their
        // struct defaults.
        faults_ = s["faults"].get<Faults>();
      } catch (const nlohmann::json::exception& e) {
        bad = std::string("state \"faults\": ") + e.what();
      }
    }
    if (!bad.empty()) {
      if (error) *error = bad;
      return false;
    }
    std::lock_guard lock(state_mutex_);
    state_ = std::move(s);
  }
  const auto port_of = [&](const std::string& name, uint16_t fallback) {
    const auto it = config_.ports.find(name);
    return it == config_.ports.end() ? fallback : it->second;
  };
  const auto bound_port = [](int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
  };
  const auto undo = [&] {
    listeners_.clear();
    snmp_fd_.reset();
    return false;
  };
  for (const auto& service : registeredServices()) {
    auto l = std::make_unique<Listener>();
    l->service = service;
    if (!bind(service.name, port_of(service.name, service.default_port), SOCK_STREAM, l->fd, error)) return undo();
    l->port = bound_port(l->fd.get());
    listeners_.push_back(std::move(l));
  }
  if (config_.snmp) {
    if (!bind("snmp", port_of("snmp", kSnmpPort), SOCK_DGRAM, snmp_fd_, error)) return undo();
    snmp_port_ = bound_port(snmp_fd_.get());
  }
  // Cleared before the threads start; after an earlier stop() it is still true and the loops would
  // end at once.
  stopping_ = false;
  for (auto& l : listeners_) l->thread = std::thread([this, raw = l.get()] { acceptLoop(*raw); });
  if (snmp_fd_) snmp_thread_ = std::thread([this] { runSnmpAgent(*this, snmp_fd_.get()); });
  started_ = true;
  return true;
}

// Accept threads are joined first, so that no new worker can be added once workers_ is taken. A
// service thread must not call this, as it would try to join itself.
void Simulator::stop() {
  if (!started_) return;
  stopping_ = true;
  for (auto& l : listeners_) {
    if (l->thread.joinable()) l->thread.join();
    l->fd.reset();
  }
  listeners_.clear();
  if (snmp_thread_.joinable()) snmp_thread_.join();
  snmp_fd_.reset();
  std::vector<std::unique_ptr<Worker>> workers;
  {
    // Swapped out so that the joins run without mutex_: a connection thread may need it for log()
    // or getFaults() before it can finish.
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& w : workers)
    if (w->thread.joinable()) w->thread.join();
  started_ = false;
}

void Simulator::acceptLoop(Listener& listener) {
  while (!stopping_) {
    pollfd p{listener.fd.get(), POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    const int fd = accept4(listener.fd.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) continue;
    auto worker = std::make_unique<Worker>();
    Worker* raw = worker.get();
    std::lock_guard lock(mutex_);
    // Finished connection threads are joined as new ones arrive.
    std::erase_if(workers_, [](std::unique_ptr<Worker>& w) {
      // done is set by the thread's last statement, so this join returns quickly although mutex_
      // is held.
      if (!w->done) return false;
      w->thread.join();
      return true;
    });
    // serve is copied because stop() destroys the listeners before it joins the connection
    // threads. The inner scope closes the connection before done is set. serve has to catch its
    // own exceptions, since one that leaves a thread function terminates the program.
    raw->thread = std::thread([this, fd, raw, serve = listener.service.serve] {
      {
        Connection c(fd, *this);
        serve(c);
      }
      raw->done = true;
    });
    workers_.push_back(std::move(worker));
  }
}

uint16_t Simulator::port(const std::string& service) const {
  // snmp_port_ keeps its value after stop(), so the descriptor decides whether the port is
  // reported.
  if (service == "snmp") return snmp_fd_ ? snmp_port_ : 0;
  for (const auto& l : listeners_)
    if (l->service.name == service) return l->port;
  return 0;
}

void Simulator::setFaults(const Faults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

Faults Simulator::getFaults() const {
  std::lock_guard lock(mutex_);
  return faults_;
}

void Simulator::setHandler(uint16_t request_code, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[request_code] = std::move(handler);
}

// Returns a copy, so the handler can run after mutex_ is released, even if setHandler replaces it
// meanwhile.
std::optional<Handler> Simulator::findHandler(uint16_t request_code) const {
  {
    std::lock_guard lock(mutex_);
    const auto it = handlers_.find(request_code);
    if (it != handlers_.end()) return it->second;
  }
  if (const Handler* h = HandlerTable::builtin().find(request_code)) return *h;
  return std::nullopt;
}

void to_json(nlohmann::json& j, const LoggedRequest& r) {
  nlohmann::json commands = nlohmann::json::array();
  for (const auto& c : r.commands) {
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : c.payload) hex += {kHex[b >> 4], kHex[b & 15]};
    commands.push_back({{"code", c.code}, {"payload", hex}});
  }
  j = {{"service", r.service},     {"job_id", r.job_id}, {"commands", commands},
       {"community", r.community}, {"oid", r.oid},       {"error", r.error}};
}

// The file is opened and closed for each entry under the lock, so lines of concurrent connections
// do not mix and each is written out when log returns.
void Simulator::log(LoggedRequest request) {
  std::lock_guard lock(mutex_);
  if (!config_.log_path.empty()) {
    std::ofstream out(config_.log_path, std::ios::app);
    out << nlohmann::json(request).dump() << '\n';
  }
  log_.push_back(std::move(request));
}

std::vector<LoggedRequest> Simulator::requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void Simulator::clearRequests() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

nlohmann::json Simulator::state() const {
  std::lock_guard lock(state_mutex_);
  return state_;
}

// The handler runs with state_mutex_ held, so it must not call state() or withState() on the same
// simulator: the mutex is not recursive. Changes made before an exception stay in the state.
std::optional<std::vector<WireCommand>> callHandler(Simulator& sim, const Handler& handler, const WireCommand& request,
                                                    uint32_t job_id, const std::vector<WireCommand>& job,
                                                    std::string& error) {
  try {
    return sim.withState([&](nlohmann::json& state) {
      HandlerContext ctx{state, job_id, job};
      return handler(request, ctx);
    });
  } catch (const std::exception& e) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02x", request.code);
    error = std::string("handler ") + code + ": " + e.what();
    return std::nullopt;
  }
}

// The generator is shared by the threads of the process, so a draw holds the lock. There are 254
// cubed, about 16 million, possible addresses.
std::string randomLoopbackAddress() {
  static std::mt19937 rng(std::random_device{}() ^ static_cast<unsigned>(getpid()) * 2654435761u);
  static std::mutex m;
  std::lock_guard lock(m);
  std::uniform_int_distribution<int> d(1, 254);
  return "127." + std::to_string(d(rng)) + "." + std::to_string(d(rng)) + "." + std::to_string(d(rng));
}

// Builds a fresh Simulator for each of up to 20 addresses. A failure that does not depend on the
// address, such as a state value of the wrong kind, repeats each time. After a success, error may
// still hold text from an earlier attempt, so test the pointer.
std::unique_ptr<Simulator> startOnLoopback(Config config, std::string* error) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    config.address = randomLoopbackAddress();
    auto sim = std::make_unique<Simulator>(config);
    if (sim->start(error)) return sim;
  }
  return nullptr;
}

}  // namespace vrn7sim
