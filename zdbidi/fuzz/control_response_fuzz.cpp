// Arbitrary control-port bytes through the three response readers, the status, status-field and
// ink checks and the parts-log parser: they may refuse the bytes with the library's error, never
// crash, hang or allocate a length that was only announced.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "commands/log_commands.h"
#include "control_protocol.h"
#include "error.h"
#include "status_records.h"

namespace {

template <typename F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const ZdBidi::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ZdBidi;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Guarded([&] {
    const control::Response r = control::Response::Parse(SequenceRef<uint8_t>(data, size));
    Guarded([&] { control::InkCartridgeStatus::ParseResponse(r); });
    Guarded([&] {
      bool ok = false;
      LiveStatus::From(StatusBytes(control::LiveStatus::ParseResponse(r)), ok);
    });
    // The control facade's status-field check on any payload; what it takes, the reader takes.
    const StatusBytes payload(r.payload);
    if (StatusBytesInRange(payload)) {
      bool ok = false;
      RealtimeStatus::From(payload, ok);
      if (!ok) __builtin_trap();
    }
  });
  Guarded([&] {
    std::istringstream in(text);
    control::Response::Parse(in);
  });
  Guarded([&] {
    std::istringstream in(text);
    size_t handed = 0;
    commands::FetchPartsLogResponseParser parser(control::PartsLog::kResponse, [&](const uint8_t*, size_t n) {
      handed += n;
      return true;
    });
    control::Response::Parse(in,
                             [&](uint32_t code, const uint8_t* d, size_t n) { parser.OnResponsePayload(code, d, n); });
    parser.GetResponse();
  });
  return 0;
}
