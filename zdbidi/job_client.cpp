// Job protocol over the connector's transport; transport exceptions become error codes here.
#include "job_client.h"

#include <stdexcept>

#include "basic_stream.h"
#include "error.h"
#include "network_settings.h"

namespace ZdBidi {

using communications::InterfaceKind;
using communications::TimeoutException;
using communications::UsbPortBusyException;

// Takes sole ownership of the connector. It must not be null, because the methods below
// dereference it directly.
VrnJobClient::VrnJobClient(std::unique_ptr<communications::Connector> connector) : connector_(std::move(connector)) {}

size_t VrnJobClient::MaxPacketSize() const {
  // A reported size of 0 is replaced by 512, so the USB readers below are always built with a
  // non-zero size.
  const size_t size = connector_->MaxPacketSize();
  return size == 0 ? kDefaultUsbPacketSize : size;
}

// Runs the callable that fits the connector's interface and turns the transport exceptions caught
// here into Error values, whether they arise while opening, sending or reading. The RequestVia
// methods are public and do not pass through here, so a direct caller gets neither the connection
// check nor this translation.
template <typename Usb, typename Net>
auto VrnJobClient::Dispatch(Usb&& usb, Net&& net) {
  if (!connector_->IsConnected()) throw Error::PrinterNotConnected(nullptr);
  switch (connector_->Interface()) {
    case InterfaceKind::Usb: try { return usb();
      } catch (const UsbPortBusyException&) {
        throw Error::UsbPortBusy(nullptr);
      } catch (const TimeoutException&) {
        throw Error::Timeout(nullptr);
      }
    case InterfaceKind::Network: try { return net();
      } catch (const TimeoutException&) {
        throw Error::Timeout(nullptr);
      }
  }
  // Reached only for an interface value outside the two cases, since both of them return or throw.
  throw std::domain_error("Invalid protocol type.");
}

std::vector<Vrn7Job> VrnJobClient::Request(const Vrn7RequestJob& job) {
  return Dispatch([&] { return RequestViaUsb(job); }, [&] { return RequestViaVrn7NetworkBidi(job); });
}

void VrnJobClient::Request(const Vrn7RequestJob& job, const CommandCallback& callback) {
  Dispatch([&] { RequestViaUsb(job, callback); }, [&] { RequestViaVrn7NetworkBidi(job, callback); });
}

void VrnJobClient::Request(const Vrn7RequestJob& job, const PieceCallback& callback) {
  Dispatch([&] { RequestViaUsb(job, callback); }, [&] { RequestViaVrn7NetworkBidi(job, callback); });
}

// Sends the whole request before any reply is read. The caller must keep the returned stream alive
// while its BasicInputStream is in use, since that reader is given only a raw pointer.
std::unique_ptr<communications::Stream> VrnJobClient::OpenAndSend(const Vrn7RequestJob& job, bool network) {
  auto stream = network ? connector_->OpenNetwork(communications::kJobPort) : connector_->OpenUsb();
  // The frame is put around the padded job, so its announced length includes the padding.
  const auto bytes = network ? SerializeAsVrn7NetworkBidi(job.Serialize()) : job.Serialize();
  if (!stream->SendData(bytes.data(), bytes.size())) throw Error::CommunicationError(nullptr);
  return stream;
}

namespace {

// Keeps the jobs with the request's id until they hold `expected` commands.
void Collect(std::vector<Vrn7Job>& out, std::vector<Vrn7Job> jobs, uint32_t job_id, size_t& received) {
  for (auto& j : jobs) {
    // Jobs with another id are dropped uncounted, so the caller's loop reads on until enough
    // matching commands arrive or a read throws.
    if (j.start.job_id != job_id) continue;
    // Counts commands, not jobs, and must come before the move below. With two replies required, a
    // job holding one leaves the count at 1 and the caller reads another job.
    received += j.commands.size();
    out.push_back(std::move(j));
  }
}

}  // namespace

std::vector<Vrn7Job> VrnJobClient::RequestViaUsb(const Vrn7RequestJob& job) {
  auto stream = OpenAndSend(job, false);
  // Built once, outside the loop, so that bytes it has buffered beyond one job are still there for
  // the next.
  BasicInputStream in(stream.get(), MaxPacketSize());
  std::vector<Vrn7Job> out;
  size_t received = 0;
  while (received < job.RequiredResponseCount()) {
    std::vector<Vrn7Job> one;
    one.push_back(ParseVrn7Job(in));
    Collect(out, std::move(one), job.start.job_id, received);
  }
  return out;
}

std::vector<Vrn7Job> VrnJobClient::RequestViaVrn7NetworkBidi(const Vrn7RequestJob& job) {
  auto stream = OpenAndSend(job, true);
  std::vector<Vrn7Job> out;
  // With no reply expected the method ends here without reading; the request has already been
  // sent.
  if (job.RequiredResponseCount() == 0) return out;
  BasicInputStream in(stream.get(), kNetworkReadBuffer);
  size_t received = 0;
  while (received < job.RequiredResponseCount()) Collect(out, ParseVrn7NetworkBidi(in), job.start.job_id, received);
  return out;
}

void VrnJobClient::RequestViaUsb(const Vrn7RequestJob& job, const CommandCallback& callback) {
  auto stream = OpenAndSend(job, false);
  BasicInputStream in(stream.get(), MaxPacketSize());
  // Each pass walks one job and adds the commands handed to the callback, 0 for a job with another
  // id. Callbacks already made stand even if a later read throws.
  for (size_t received = 0; received < job.RequiredResponseCount();)
    received += WalkVrn7Job(job.start.job_id, in, callback);
}

void VrnJobClient::RequestViaUsb(const Vrn7RequestJob& job, const PieceCallback& callback) {
  auto stream = OpenAndSend(job, false);
  BasicInputStream in(stream.get(), MaxPacketSize());
  // The walk counts whole commands, however many pieces each was delivered in.
  for (size_t received = 0; received < job.RequiredResponseCount();)
    received += WalkVrn7Job(job.start.job_id, in, callback);
}

void VrnJobClient::RequestViaVrn7NetworkBidi(const Vrn7RequestJob& job, const CommandCallback& callback) {
  auto stream = OpenAndSend(job, true);
  BasicInputStream in(stream.get(), kNetworkReadBuffer);
  // Each pass consumes one whole frame, which may hold several jobs.
  for (size_t received = 0; received < job.RequiredResponseCount();)
    received += WalkVrn7NetworkBidi(job.start.job_id, in, callback);
}

void VrnJobClient::RequestViaVrn7NetworkBidi(const Vrn7RequestJob& job, const PieceCallback& callback) {
  auto stream = OpenAndSend(job, true);
  BasicInputStream in(stream.get(), kNetworkReadBuffer);
  for (size_t received = 0; received < job.RequiredResponseCount();)
    received += WalkVrn7NetworkBidi(job.start.job_id, in, callback);
}

}  // namespace ZdBidi
