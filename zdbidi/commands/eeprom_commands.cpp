// Block list, load and store of the EEPROM commands.
#include "commands/eeprom_commands.h"

#include <limits>

#include "commands/wire.h"
#include "error.h"

namespace ZdBidi {

std::vector<uint8_t> EepromBlockData::Serialize() const {
  VerifyArgument(length <= std::numeric_limits<uint32_t>::max());
  VerifyArgument(length == 0 || data != nullptr);
  std::vector<uint8_t> out;
  out.reserve(16 + length);
  vrn7::appendBe32(out, word0);
  vrn7::appendBe32(out, word1);
  vrn7::appendBe32(out, static_cast<uint32_t>(length));
  if (length != 0) out.insert(out.end(), data, data + length);
  vrn7::appendBe32(out, commands::BlockChecksum(data, length));
  return out;
}

}  // namespace ZdBidi

namespace ZdBidi::commands {

namespace {
constexpr size_t kListHeaderSize = 16;
constexpr size_t kListEntrySize = 16;
constexpr size_t kListCountAt = 4;
constexpr size_t kLoadWord0At = 8;
constexpr size_t kLoadWord1At = 12;
constexpr size_t kLoadLengthAt = 16;
constexpr size_t kLoadDataAt = 20;
constexpr size_t kChecksumSize = 4;
constexpr size_t kStoreReplyMinimum = 16;

Vrn7RequestJob ControlJob(uint32_t job_id, std::vector<RequestCommand> commands) {
  Vrn7RequestJob job;
  job.start = JobStartForControlJob(job_id);
  job.commands = std::move(commands);
  job.end = JobEndForControlJob(job_id);
  return job;
}
}  // namespace

uint32_t BlockChecksum(const uint8_t* data, size_t length) {
  return data == nullptr ? 0 : vrn7::sumBe32(wire::Bytes(data, length));
}

RequestCommand StoreEepromBlockDataRequest(const EepromBlockData& block) {
  return MakeRequest(StoreEepromBlockData::kDefinition.request_id, block.Serialize());
}

ListEepromBlocksPayload ListEepromBlocks::ParseResponse(Payload p) const {
  const wire::Bytes b = wire::AsSpan(p);
  VerifyResponse(b.size() >= kListHeaderSize);
  ListEepromBlocksPayload r;
  r.result_code = wire::Be32(b, 0);
  const size_t count = b[kListCountAt];
  VerifyResponse(wire::Has(b, kListHeaderSize, kListEntrySize * uint64_t{count}));
  r.blocks.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t off = kListHeaderSize + kListEntrySize * i;
    r.blocks.push_back({wire::Be32(b, off), wire::Be32(b, off + 4), wire::Be32(b, off + 8)});
  }
  return r;
}

Vrn7RequestJob ListEepromBlocks::CreateJob(uint32_t job_id) { return ControlJob(job_id, {ListEepromBlocksRequest()}); }

ListEepromBlocksPayload ListEepromBlocks::ParseResponse(Replies replies) {
  return ListEepromBlocks().ParseResponse(PayloadOf(RequireReply(replies, kDefinition.response_id)));
}

Vrn7RequestJob LoadEepromBlockData::CreateJob(uint32_t job_id, uint32_t block) {
  return ControlJob(job_id, {LoadEepromBlockDataRequest(block)});
}

LoadedEepromBlock LoadEepromBlockData::ParseResponse(Replies replies) {
  const wire::Bytes b = wire::AsSpan(PayloadOf(RequireReply(replies, kDefinition.response_id)));
  VerifyResponse(b.size() >= 4);
  const uint32_t result = wire::Be32(b, 0);
  if (result != 0) throw Error::FromResponseCode(result);
  VerifyResponse(b.size() >= kLoadDataAt + kChecksumSize);
  const uint32_t n = wire::Be32(b, kLoadLengthAt);
  // 64-bit sum: a length near 2^32 must not wrap past the check.
  VerifyResponse(wire::Has(b, kLoadDataAt, uint64_t{n} + kChecksumSize));
  const wire::Bytes data = b.subspan(kLoadDataAt, n);
  VerifyResponse(vrn7::sumBe32(data) == wire::Be32(b, kLoadDataAt + n));
  return LoadedEepromBlock{result, wire::Be32(b, kLoadWord0At), wire::Be32(b, kLoadWord1At),
                           std::vector<uint8_t>(data.begin(), data.end())};
}

Vrn7RequestJob StoreEepromBlockData::CreateJob(uint32_t job_id, const EepromBlockData& block) {
  return ControlJob(job_id, {MaintenanceModeRequest(), StoreEepromBlockDataRequest(block)});
}

std::pair<uint32_t, uint32_t> StoreEepromBlockData::ParseResponse(Replies replies) {
  const wire::Bytes b = wire::AsSpan(PayloadOf(RequireReply(replies, kDefinition.response_id)));
  VerifyResponse(b.size() >= kStoreReplyMinimum);
  return {wire::Be32(b, 0), wire::Be32(b, 4)};
}

}  // namespace ZdBidi::commands
