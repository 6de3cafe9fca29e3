// Arbitrary reply payloads through every reply parser of the command set. The first byte picks
// the parser; a parser may refuse the bytes with its error, never crash or read outside them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "commands/eeprom_commands.h"
#include "commands/firmware_commands.h"
#include "commands/head_commands.h"
#include "commands/identification_commands.h"
#include "commands/log_commands.h"
#include "commands/network_commands.h"
#include "commands/reply_json.h"
#include "error.h"
#include "status_json.h"

namespace {

using namespace ZdBidi;
using namespace ZdBidi::commands;

std::vector<Vrn7Job> AsReplies(uint16_t code, const std::vector<uint8_t>& payload) {
  Vrn7Job job;
  job.commands.push_back(Command{code, payload});
  return {job};
}

template <typename T>
void ParseAndRender(const std::vector<uint8_t>& payload) {
  (void)RenderJson(json(T().ParseResponse(payload)));
}

void Parse(uint8_t which, const std::vector<uint8_t>& p) {
  switch (which % 20) {
    case 0: ParseAndRender<FetchFirmwareVersion>(p); break;
    case 1: ParseAndRender<FetchFirmwareVersionForVrn9>(p); break;
    case 2: ParseAndRender<FetchIdentifiers>(p); break;
    case 3: ParseAndRender<FetchLocalTime>(p); break;
    case 4: ParseAndRender<FetchCirculationSchedule>(p); break;
    case 5: ParseAndRender<FetchHumidifySchedule>(p); break;
    case 6: FetchHostName().ParseResponse(p); break;
    case 7: FetchIpAddressConfiguration().ParseResponse(p); break;
    case 8: FetchHumidifyExtension().ParseResponse(p); break;
    case 9: (void)RenderJson(json(FetchStatus::ParseResponse(AsReplies(p.empty() ? 0x57 : 0x3c, p)))); break;
    case 10: (void)RenderJson(json(FetchInkCartridgeStatus::ParseResponse(AsReplies(0x5d, p)).second)); break;
    case 11: LoadEepromBlockData::ParseResponse(AsReplies(0x07, p)); break;
    case 12: ListEepromBlocks::ParseResponse(AsReplies(0x26, p)); break;
    case 13: StoreEepromBlockData::ParseResponse(AsReplies(0x09, p)); break;
    case 14:
      (void)RenderJson(json(FetchPolyesterPrintingExpirationTime::ParseResponse(AsReplies(0x60, p)).second));
      break;
    case 15: UpdateFirmwareVrnCommand(nullptr, 0).ParseResponse(AsReplies(0x30, p)); break;
    case 16: StartPrint(nullptr, 0).ParseResponse(p); break;
    case 17: {
      // The same bytes as a run of log chunks: each chunk is its length byte and that many bytes.
      FetchLogResponseParser parser([](const uint8_t*, size_t) { return true; });
      for (size_t off = 0; off < p.size();) {
        const size_t n = p[off];
        const size_t end = off + 1 + n < p.size() ? off + 1 + n : p.size();
        parser.OnCommand(Command{kLogChunkReply, std::vector<uint8_t>(p.begin() + off + 1, p.begin() + end)});
        off = end;
      }
      break;
    }
    default: {
      // The parts log in pieces whose sizes come from the bytes themselves.
      FetchPartsLogResponseParser parser(kPartsLogReplyVrn7, [](const uint8_t*, size_t) { return true; });
      for (size_t off = 0; off < p.size();) {
        const size_t n = std::min<size_t>(p.size() - off, 1 + p[off] % 64);
        parser.OnResponsePayload(kPartsLogReplyVrn7, p.data() + off, n);
        off += n;
      }
      parser.OnResponsePayload(kPartsLogReplyVrn7, nullptr, 0);
      (void)RenderJson(json(parser.GetResponse()));
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> payload(data + 1, data + size);
  try {
    Parse(data[0], payload);
  } catch (const Error&) {
  }
  return 0;
}
