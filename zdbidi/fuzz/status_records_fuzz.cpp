// Arbitrary status payloads through the five readers and their JSON: a reader may report a short
// payload, never crash or read outside it; the rendered text is always produced. The first byte
// picks the reader (rendering is slow enough under the sanitizers to do one per run).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "error.h"
#include "status_json.h"
#include "status_records.h"

namespace {

template <typename Record>
void ReadAndRender(const std::vector<uint8_t>& payload) {
  bool ok = false;
  const Record r = Record::From(payload, ok);
  const std::string text = ZdBidi::RenderJson(ZdBidi::json(r));
  if (text.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ZdBidi;
  if (size == 0) return 0;
  const std::vector<uint8_t> payload(data + 1, data + size);
  switch (data[0] % 5) {
    case 0: ReadAndRender<RealtimeStatus>(payload); break;
    case 1: ReadAndRender<RealtimeStatusEx>(payload); break;
    case 2: ReadAndRender<LiveStatus>(payload); break;
    case 3: ReadAndRender<RealtimeStatusVrn9>(payload); break;
    default: ReadAndRender<LiveStatusVrn9>(payload); break;
  }
  try {
    commands::ParseRealtimeStatusResponse(payload);
  } catch (const Error&) {
  }
  return 0;
}
