// The raw print port: what a print queue's socket backend sends, one job per connection, kept
// byte for byte in state "print_jobs" (binary values) and logged as a "print" request.
#include <vector>

#include "simulator.h"

namespace vrn7sim {
namespace {

constexpr size_t kMaxJobBytes = 64u << 20;  // a test job is far smaller; more is dropped and logged

void servePrint(Connection& c) {
  std::vector<uint8_t> job;
  std::vector<uint8_t> buf(65536);
  LoggedRequest entry;
  entry.service = "print";
  while (size_t n = c.readSome(buf.data(), buf.size())) {
    if (job.size() + n > kMaxJobBytes) {
      entry.error = "job larger than " + std::to_string(kMaxJobBytes) + " bytes";
      c.sim().log(std::move(entry));
      return;
    }
    job.insert(job.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
  }
  if (job.empty()) return;  // a connection test of the backend, no job
  c.sim().withState([&](nlohmann::json& s) {
    if (!s.contains("print_jobs") || !s["print_jobs"].is_array()) s["print_jobs"] = nlohmann::json::array();
    s["print_jobs"].push_back(nlohmann::json::binary(std::move(job)));
  });
  c.sim().log(std::move(entry));
}

const TcpServiceRegistration kPrintService{TcpService{"print", kRawPrintPort, servePrint}};

}  // namespace
}  // namespace vrn7sim
