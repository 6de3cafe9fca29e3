// Reply readers of the identification and status commands.
#include "commands/identification_commands.h"

#include <cstdio>
#include <initializer_list>
#include <optional>

#include "commands/wire.h"
#include "error.h"

namespace ZdBidi::commands {

namespace {

using wire::Be16;
using wire::Be32;

constexpr uint8_t kAllFirmwareComponents = 5;
constexpr size_t kFirmwareEntrySize = 16;
constexpr size_t kIdentifiersReplyMinimum = 46;
constexpr size_t kDigits18At = 4;
constexpr size_t kSerialAt = 22;
constexpr size_t kIdentifierTextSize = 18;
constexpr size_t kMacAt = 40;
constexpr size_t kInkReplyMinimum = 4 + kInkCartridgeCount * kInkCartridgeRecordSize;

template <typename Record>
struct ComponentField {
  uint16_t id;
  uint32_t Record::*field;
};

// Entries of 16 bytes after the result code: component id, 2 bytes, version word, 8 bytes.
template <typename Record>
Record ParseVersions(Payload p, std::initializer_list<ComponentField<Record>> table) {
  const wire::Bytes b = wire::AsSpan(p);
  VerifyResponse(b.size() >= 4 && (b.size() - 4) % kFirmwareEntrySize == 0);
  Record r{};
  r.result_code = Be32(b, 0);
  for (size_t off = 4; off < b.size(); off += kFirmwareEntrySize) {
    const uint16_t id = Be16(b, off);
    for (const auto& c : table)
      if (c.id == id) r.*(c.field) = Be32(b, off + 4);  // a repeated id: the later entry wins
  }
  return r;
}

std::string Text(wire::Bytes b, size_t off, size_t n) { return to_str(wire::AsRef(wire::Slice(b, off, n))); }

}  // namespace

std::vector<uint8_t> FetchFirmwareVersion::CreateRequestPayload() const { return {kAllFirmwareComponents}; }

FetchFirmwareVersionPayload FetchFirmwareVersion::ParseResponse(Payload p) const {
  using R = FetchFirmwareVersionPayload;
  return ParseVersions<R>(p, {{0x0100, &R::main_pcb_firmware},
                              {0x0200, &R::maintenance_pcb_firmware_color},
                              {0x0201, &R::maintenance_pcb_firmware_white},
                              {0x0300, &R::message_data},
                              {0x0400, &R::font_data},
                              {0x0500, &R::test_print_data},
                              {0x0600, &R::head_firmware_color},
                              {0x0601, &R::head_firmware_white},
                              {0x0700, &R::lcd_firmware},
                              {0x0800, &R::bottle_firmware}});
}

std::vector<uint8_t> FetchFirmwareVersionForVrn9::CreateRequestPayload() const { return {kAllFirmwareComponents}; }

FetchFirmwareVersionForVrn9Payload FetchFirmwareVersionForVrn9::ParseResponse(Payload p) const {
  using R = FetchFirmwareVersionForVrn9Payload;
  return ParseVersions<R>(p, {{0x0100, &R::main_pcb_firmware},
                              {0x0200, &R::actuator_pcb_firmware_1},
                              {0x0201, &R::actuator_pcb_firmware_2},
                              {0x0202, &R::actuator_pcb_firmware_3},
                              {0x0300, &R::message_data},
                              {0x0400, &R::font_data},
                              {0x0500, &R::test_print_data},
                              {0x0600, &R::head_firmware_color_a},
                              {0x0601, &R::head_firmware_color_b},
                              {0x0602, &R::head_firmware_white_a},
                              {0x0603, &R::head_firmware_white_b},
                              {0x0700, &R::lcd_firmware}});
}

Identifiers FetchIdentifiers::ParseResponse(Payload p) const {
  VerifyResponse(p.size >= kIdentifiersReplyMinimum);
  const wire::Bytes b = wire::AsSpan(p);
  Identifiers id;
  id.result_code = Be32(b, 0);
  id.digits_18_code = Text(b, kDigits18At, kIdentifierTextSize);
  id.serial_number = Text(b, kSerialAt, kIdentifierTextSize);
  char mac[18];
  std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", b[kMacAt], b[kMacAt + 1], b[kMacAt + 2],
                b[kMacAt + 3], b[kMacAt + 4], b[kMacAt + 5]);
  id.mac_address = mac;
  return id;
}

Vrn7RequestJob FetchStatus::CreateJob(uint32_t job_id) {
  Vrn7RequestJob job;
  job.start = JobStartForControlJob(job_id);
  job.commands = {MaintenanceModeRequest(), IdentifierRequest(), RealtimeStatusRequest()};
  job.end = JobEndForControlJob(job_id);
  return job;
}

FetchStatusResponse FetchStatus::ParseResponse(Replies replies) {
  const uint16_t identifiers_code = FetchIdentifiers::kDefinition.response_id;
  const uint16_t status_code = FetchRealtimeStatus::kDefinition.response_id;
  std::optional<Identifiers> ids;
  std::optional<RawStatusResponse> status;
  for (const Vrn7Job& job : replies) {
    for (const Command& c : job.commands) {
      if (c.code == identifiers_code) ids = FetchIdentifiers().ParseResponse(PayloadOf(c));
      if (c.code == status_code) status = FetchRealtimeStatus().ParseResponse(PayloadOf(c));
    }
  }
  if (ids && ids->result_code != 0) throw Error::FromResponseCode(ids->result_code);
  VerifyResponse(ids.has_value() && status.has_value());
  // A status the printer refused carries no record worth decoding.
  if (status->result_code != 0) throw Error::FromResponseCode(status->result_code);
  bool ok = false;
  RealtimeStatus record = RealtimeStatus::From(status->payload, ok);
  VerifyResponse(ok);
  return FetchStatusResponse{ids->result_code, ids->serial_number, std::move(record)};
}

Vrn7RequestJob FetchInkCartridgeStatus::CreateJob(uint32_t job_id) {
  Vrn7RequestJob job;
  job.start = JobStartForControlJob(job_id);
  job.commands = {InkCartridgeStatusRequest()};
  job.end = JobEndForControlJob(job_id);
  return job;
}

std::pair<uint32_t, CmykWhiteInkCartridgeStatus> FetchInkCartridgeStatus::ParseResponse(Replies replies) {
  const Payload p = PayloadOf(RequireReply(replies, kDefinition.response_id));
  VerifyResponse(p.size >= kInkReplyMinimum);
  return {Be32(wire::AsSpan(p), 0), ParseInkCartridgeStatusResponse(p)};
}

CmykWhiteInkCartridgeStatus ParseInkCartridgeStatusResponse(Payload payload) {
  return ParseInkCartridgeRecords(wire::Slice(wire::AsSpan(payload), 4, SIZE_MAX));
}

}  // namespace ZdBidi::commands
