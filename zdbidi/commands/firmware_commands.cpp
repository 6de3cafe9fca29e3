// Firmware part commands and the acknowledgement of the update.
#include "commands/firmware_commands.h"

#include "commands/eeprom_commands.h"
#include "commands/wire.h"
#include "error.h"

namespace ZdBidi::commands {

namespace {
constexpr size_t kPartHeaderSize = 12;
constexpr size_t kPartSizeAt = 4;
constexpr size_t kPartVersionAt = 8;
constexpr size_t kAckMinimum = 16;
constexpr int64_t kMaxPartType = 0xFF;

RequestCommand PartCommand(const zdbidi_firmware_tag& part) {
  const int64_t type = static_cast<int64_t>(part.type);
  VerifyArgument(type >= 0 && type <= kMaxPartType);
  VerifyArgument(part.reserved == 0);
  VerifyArgument(part.size != 0 && part.data != nullptr);
  const auto* data = reinterpret_cast<const uint8_t*>(part.data);
  std::vector<uint8_t> p(kPartHeaderSize, 0);
  p[0] = static_cast<uint8_t>(type);
  vrn7::putBe32(p, kPartSizeAt, part.size);
  vrn7::putBe32(p, kPartVersionAt, part.version);
  p.insert(p.end(), data, data + part.size);
  vrn7::appendBe32(p, BlockChecksum(data, part.size));
  return RequestCommand{Command{kFirmwarePartRequest, std::move(p)}, false};
}
}  // namespace

Vrn7RequestJob UpdateFirmwareVrnCommand::CreateRequest(uint32_t job_id) const {
  VerifyArgument(count_ == 0 || parts_ != nullptr);
  Vrn7RequestJob job;
  job.start = JobStartForControlJob(job_id);
  job.commands.push_back(MaintenanceModeRequest());
  for (size_t i = 0; i < count_; ++i) job.commands.push_back(PartCommand(parts_[i]));
  job.end = JobEndForControlJob(job_id);
  return job;
}

uint32_t UpdateFirmwareVrnCommand::ParseResponse(Replies replies) const {
  return ParseUpdateResponse(PayloadOf(RequireReply(replies, kMaintenanceModeReply)), kAckMinimum);
}

}  // namespace ZdBidi::commands
