// Control-job records, request factories and the reply search shared by all commands.
#include "commands/command.h"

#include <chrono>

#include "commands/wire.h"
#include "error.h"

namespace ZdBidi::commands {

JobStart JobStartForControlJob(uint32_t job_id) { return JobStart{kControlJobType, kControlJobCategory, job_id}; }

JobEnd JobEndForControlJob(uint32_t job_id) { return JobEnd{0, job_id}; }

RequestCommand MakeRequest(uint16_t code, std::vector<uint8_t> payload) {
  if (payload.size() < kMinimumRequestPayload) payload.resize(kMinimumRequestPayload, 0);
  return RequestCommand{Command{code, std::move(payload)}, true};
}

RequestCommand MaintenanceModeRequest() { return MakeRequest(kMaintenanceModeRequest, {}); }
RequestCommand IdentifierRequest() { return MakeRequest(kIdentifierRequest, {}); }
RequestCommand FetchLogRequest() { return MakeRequest(kFetchLogRequest, {}); }
RequestCommand RealtimeStatusRequest() { return MakeRequest(kRealtimeStatusRequest, {}); }
RequestCommand ListEepromBlocksRequest() { return MakeRequest(kListEepromBlocksRequest, {}); }
RequestCommand InkCartridgeStatusRequest() { return MakeRequest(kInkCartridgeStatusRequest, {}); }

RequestCommand LoadEepromBlockDataRequest(uint32_t block) {
  std::vector<uint8_t> p(8, 0);
  vrn7::putBe32(p, 0, block);
  return MakeRequest(kLoadEepromBlockDataRequest, std::move(p));
}

RequestCommand FetchPartsLogRequest(uint32_t since, uint32_t value) {
  std::vector<uint8_t> p(8, 0);
  vrn7::putBe32(p, 0, since);
  vrn7::putBe32(p, 4, value);
  return MakeRequest(kFetchPartsLogRequest, std::move(p));
}

const Command* FindReply(Replies replies, uint16_t code) {
  for (const Vrn7Job& job : replies)
    for (const Command& c : job.commands)
      if (c.code == code) return &c;
  return nullptr;
}

const Command& RequireReply(Replies replies, uint16_t code) {
  const Command* c = FindReply(replies, code);
  if (c == nullptr) throw Error::IncorrectResponse();
  return *c;
}

uint32_t ParseUpdateResponse(Payload payload, size_t minimum) {
  VerifyResponse(payload.size >= minimum);
  return wire::Be32(wire::AsSpan(payload), 0);
}

uint32_t NewJobId() {
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ns / 10000000) % 0xFFFFFFFFu);
}

}  // namespace ZdBidi::commands
