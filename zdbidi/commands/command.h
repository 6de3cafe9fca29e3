// Command framework of the job protocol: what a command class declares about itself, the
// control-job records, the request factories, and Vrn7Command<T>, which turns a command class
// into a request job and finds and decodes its reply.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "job_container.h"
#include "sequence_ref.h"

namespace ZdBidi::commands {

using Payload = SequenceRef<uint8_t>;
using Replies = SequenceRef<Vrn7Job>;

struct CommandDefinition {
  bool is_maintenance_mode_required = false;
  uint16_t request_id = 0;
  uint16_t response_id = 0;

  constexpr CommandDefinition() = default;
  constexpr explicit CommandDefinition(bool maintenance) : is_maintenance_mode_required(maintenance) {}
  constexpr explicit CommandDefinition(uint16_t request) : request_id(request) {}
  constexpr CommandDefinition(bool maintenance, uint16_t request, uint16_t response)
      : is_maintenance_mode_required(maintenance), request_id(request), response_id(response) {}

  constexpr CommandDefinition& SetIsMaintenanceModeRequired(bool v) {
    is_maintenance_mode_required = v;
    return *this;
  }
  constexpr CommandDefinition& SetRequestID(uint16_t v) {
    request_id = v;
    return *this;
  }
  constexpr CommandDefinition& SetResponseID(uint16_t v) {
    response_id = v;
    return *this;
  }
};

// Request codes of the factories below and the reply code of the maintenance-mode request.
inline constexpr uint16_t kMaintenanceModeRequest = 0x16;
inline constexpr uint16_t kMaintenanceModeReply = 0x30;
inline constexpr uint16_t kIdentifierRequest = 0x6c;
inline constexpr uint16_t kFetchLogRequest = 0x23;
inline constexpr uint16_t kRealtimeStatusRequest = 0x87;
inline constexpr uint16_t kListEepromBlocksRequest = 0x55;
inline constexpr uint16_t kLoadEepromBlockDataRequest = 0x1c;
inline constexpr uint16_t kStoreEepromBlockDataRequest = 0x17;
inline constexpr uint16_t kInkCartridgeStatusRequest = 0x8e;
inline constexpr uint16_t kFetchPartsLogRequest = 0x97;

// Control jobs carry type 0x0C and category 'C'.
inline constexpr uint8_t kControlJobType = 0x0C;
inline constexpr uint8_t kControlJobCategory = 0x43;
// Request payloads are at least this long; shorter ones are filled with zero bytes.
inline constexpr size_t kMinimumRequestPayload = 8;
// Update replies: result code and at least this many bytes; some commands take 8.
inline constexpr size_t kUpdateReplyMinimum = 16;
inline constexpr size_t kShortUpdateReplyMinimum = 8;

JobStart JobStartForControlJob(uint32_t job_id);
JobEnd JobEndForControlJob(uint32_t job_id);

RequestCommand MaintenanceModeRequest();
RequestCommand IdentifierRequest();
RequestCommand FetchLogRequest();
RequestCommand RealtimeStatusRequest();
RequestCommand ListEepromBlocksRequest();
RequestCommand LoadEepromBlockDataRequest(uint32_t block);
RequestCommand InkCartridgeStatusRequest();
RequestCommand FetchPartsLogRequest(uint32_t since, uint32_t value);
// StoreEepromBlockDataRequest lives beside EepromBlockData (log_commands.h).

// A request command that expects a reply; the payload is filled up to 8 bytes.
RequestCommand MakeRequest(uint16_t code, std::vector<uint8_t> payload);

// The first reply command with `code`, walking jobs and their commands in order; null if none.
const Command* FindReply(Replies replies, uint16_t code);
// The same, IncorrectResponse when there is none.
const Command& RequireReply(Replies replies, uint16_t code);
inline Payload PayloadOf(const Command& c) { return Payload(c.payload); }

// The result code of an update reply of at least `minimum` bytes (16 unless a command says 8).
uint32_t ParseUpdateResponse(Payload payload, size_t minimum = kUpdateReplyMinimum);

// Base of a command whose reply is an update reply: the definition comes from Self::kDefinition.
template <typename Self, size_t Minimum = kUpdateReplyMinimum>
struct UpdateCommand {
  CommandDefinition GetCommandDefinition() const { return Self::kDefinition; }
  uint32_t ParseResponse(Payload p) const { return ParseUpdateResponse(p, Minimum); }
};

// The job id of one operation: the steady clock in 10 ms units, modulo 0xFFFFFFFF.
uint32_t NewJobId();

template <typename T>
class Vrn7Command {
 public:
  using ResponseType = decltype(std::declval<const T&>().ParseResponse(Payload{}));

  explicit Vrn7Command(T command) : command_(std::move(command)) {}

  Vrn7RequestJob CreateRequest(uint32_t job_id) const {
    const CommandDefinition def = command_.GetCommandDefinition();
    Vrn7RequestJob job;
    job.start = JobStartForControlJob(job_id);
    if (def.is_maintenance_mode_required) job.commands.push_back(MaintenanceModeRequest());
    job.commands.push_back(MakeRequest(def.request_id, command_.CreateRequestPayload()));
    job.end = JobEndForControlJob(job_id);
    return job;
  }

  ResponseType ParseResponse(Replies replies) const {
    return command_.ParseResponse(PayloadOf(RequireReply(replies, command_.GetCommandDefinition().response_id)));
  }

  const T& Get() const { return command_; }

 private:
  T command_;
};

}  // namespace ZdBidi::commands
