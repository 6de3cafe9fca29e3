// Control-port exchanges and the facade over them.
#include "network_control.h"

#include <utility>

#include "basic_stream.h"
#include "bidi.h"
#include "commands/value_json.h"
#include "commands/reply_json.h"
#include "error.h"
#include "network_settings.h"
#include "status_json.h"
#include "status_records.h"

namespace ZdBidi {

NetworkControlClient::NetworkControlClient(std::unique_ptr<communications::Connector> connector)
    : connector_(std::move(connector)) {}

template <typename Read>
auto NetworkControlClient::Exchange(const control::Request& request, Read&& read) {
  if (!connector_->IsConnected()) throw Error::PrinterNotConnected();
  // USB printers never reach the network.
  if (connector_->Interface() != communications::InterfaceKind::Network) throw Error::UnsupportedPrinter();
  try {
    const std::unique_ptr<communications::Stream> stream = connector_->OpenNetwork(communications::kControlPort);
    const std::vector<uint8_t> bytes = request.Serialize();
    if (!stream->SendData(bytes.data(), bytes.size())) throw Error::CommunicationError();
    BasicInputStream input(stream.get(), kControlReadBuffer);
    return read(static_cast<std::istream&>(input));
  } catch (const communications::TimeoutException&) {
    // Reported as the library's own time-out, as the job protocol does.
    throw Error::Timeout();
  }
}

control::Response NetworkControlClient::Request(const control::Request& request) {
  return Exchange(request, [](std::istream& in) { return control::Response::Parse(in); });
}

void NetworkControlClient::Request(const control::Request& request, const control::PieceCallback& callback) {
  Exchange(request, [&](std::istream& in) { control::Response::Parse(in, callback); });
}

template <typename Req>
std::vector<uint8_t> NetworkControl::FetchPayload() const {
  NetworkControlClient client(printer_.CreateConnector());
  return Req::ParseResponse(client.Request(Req::CreateRequest()));
}

template <typename Req, typename Record>
std::string NetworkControl::FetchRecord() const {
  const std::vector<uint8_t> payload = FetchPayload<Req>();
  bool ok = false;
  const Record record = Record::From(StatusBytes(payload), ok);
  // No result byte on this port: the record's own fields are all that tells a status.
  VerifyResponse(ok && StatusBytesInRange(StatusBytes(payload)));
  return CompactJsonOf(record);
}

std::string NetworkControl::FetchRealtimeStatus() const {
  return FetchRecord<control::RealtimeStatus, ZdBidi::RealtimeStatus>();
}
std::string NetworkControl::FetchRealtimeStatusEx() const {
  return FetchRecord<control::RealtimeStatusEx, ZdBidi::RealtimeStatusEx>();
}
std::string NetworkControl::FetchRealtimeStatusVrn9() const {
  return FetchRecord<control::RealtimeStatusVrn9, ZdBidi::RealtimeStatusVrn9>();
}
std::string NetworkControl::FetchLiveStatus() const { return FetchRecord<control::LiveStatus, ZdBidi::LiveStatus>(); }
std::string NetworkControl::FetchLiveStatusVrn9() const {
  return FetchRecord<control::LiveStatusVrn9, ZdBidi::LiveStatusVrn9>();
}
std::vector<uint8_t> NetworkControl::FetchRealtimeStatusRaw() const { return FetchPayload<control::RealtimeStatus>(); }
std::vector<uint8_t> NetworkControl::FetchRealtimeStatusExRaw() const {
  return FetchPayload<control::RealtimeStatusEx>();
}
std::vector<uint8_t> NetworkControl::FetchRealtimeStatusVrn9Raw() const {
  return FetchPayload<control::RealtimeStatusVrn9>();
}

std::string NetworkControl::FetchPartsLog(const commands::TimePoint& since, uint32_t value,
                                          const commands::LogCallback& callback) const {
  commands::FetchPartsLogResponseParser parser(control::PartsLog::kResponse, callback);
  NetworkControlClient client(printer_.CreateConnector());
  client.Request(
      control::PartsLog::CreateRequest(commands::PrinterClockOfRequestTime(since), value),
      [&parser](uint32_t code, const uint8_t* data, size_t length) { parser.OnResponsePayload(code, data, length); });
  const commands::PartsLog log = parser.GetResponse();
  if (log.result_code != 0) throw Error::FromResponseCode(log.result_code);
  return CompactJsonOf(log);
}

std::string NetworkControl::FetchInkCartridgeStatus() const {
  NetworkControlClient client(printer_.CreateConnector());
  return CompactJsonOf(
      control::InkCartridgeStatus::ParseResponse(client.Request(control::InkCartridgeStatus::CreateRequest())));
}

}  // namespace ZdBidi
