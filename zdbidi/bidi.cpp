// The job-protocol facade: job id, connector, request, reply, printer result, result form.
#include "bidi.h"

#include <memory>
#include <utility>

#include "commands/firmware_commands.h"
#include "commands/identification_commands.h"
#include "commands/network_commands.h"
#include "commands/reply_json.h"
#include "connector_lookup.h"
#include "error.h"
#include "job_client.h"
#include "status_json.h"

namespace ZdBidi {

namespace {

using commands::Vrn7Command;

// Result codes come either alone, as the first of a pair, or as a record's field.
uint32_t ResultOf(uint32_t r) { return r; }
// More specialised than the record template below, so overload resolution picks it for pairs; the
// second member is left to the caller.
template <typename A, typename B>
uint32_t ResultOf(const std::pair<A, B>& r) {
  return r.first;
}
// Takes a record with a result_code field; a plain uint32_t goes to the non-template overload
// instead.
template <typename R>
uint32_t ResultOf(const R& r) {
  return r.result_code;
}

// Zero is success. Callers run this before they use the rest of a reply, so that a refused job
// ends in an exception and not in a half-filled answer.
void RaiseResult(uint32_t result) {
  if (result != 0) throw Error::FromResponseCode(result);
}

// One exchange: the connector is made before the job, so that a vanished queue (1001) is
// reported before a bad argument (1000); the client (and with it the connection) is gone before
// the reply is examined.
template <typename MakeJob, typename Parse>
auto Exchange(const Printer& printer, MakeJob&& make_job, Parse&& parse) {
  // One id is drawn per exchange and handed to make_job, which has to build the job with it.
  const uint32_t job_id = commands::NewJobId();
  auto client = std::make_unique<VrnJobClient>(printer.CreateConnector());
  const Vrn7RequestJob job = make_job(job_id);
  const std::vector<Vrn7Job> replies = client->Request(job);
  // If Request throws, the unique_ptr closes the client on the way out; this explicit reset covers
  // the normal path, before parse can throw.
  client.reset();
  return parse(commands::Replies(replies));
}

constexpr commands::PrintHead kColour{0};
constexpr commands::PrintHead kWhite{1};
constexpr commands::PrintHead kSpecial{2};

// Keeps the bit pattern: -1 becomes 0xFF and -128 becomes 0x80.
uint8_t Byte(int8_t v) { return static_cast<uint8_t>(v); }

}  // namespace

std::string CompactJson(const nlohmann::json& value) { return RenderJson(value); }

// Uses the same wrapped command to build the request and to parse the replies. The result code
// comes back unchecked, so a caller has to pass it to RaiseResult. The lambdas may capture by
// reference because Exchange finishes before cmd goes out of scope.
template <typename T>
auto Bidi::Run(T command) const {
  const Vrn7Command<T> cmd(std::move(command));
  return Exchange(
      printer_, [&](uint32_t id) { return cmd.CreateRequest(id); },
      [&](commands::Replies replies) { return cmd.ParseResponse(replies); });
}

// For commands where success is all the caller needs: ResultOf finds the code in whichever form
// the reply has, and a nonzero one is thrown.
template <typename T>
void Bidi::RunUpdate(T command) const {
  RaiseResult(ResultOf(Run(std::move(command))));
}

void Bidi::ExecuteMaintenanceMode() const { RunUpdate(commands::ExecuteMaintenanceMode{}); }

// Runs no job, unlike the fetches below: the answer comes from the queue's driver name. Without a
// name, or with another model code, driver stays ModelCode{0}; the second field is 0 in each case.
std::string Bidi::GetDeviceInfo() const {
  DeviceInfo info{ModelCode{0}, ModelCode{0}};
  if (const auto& name = printer_.PrinterName()) {
    const std::string code = communications::GetDriverModelCode(*name);
    if (code == "VRN7xx") {
      info.driver = ModelCode::Vrn7;
    } else if (code == "VRNmax") {
      info.driver = ModelCode::VrnMax;
    }
  }
  return CompactJsonOf(info);
}

std::string Bidi::FetchFirmwareVersion() const {
  const auto r = Run(commands::FetchFirmwareVersion{});
  // Checked before rendering, so a failed reply does not turn into JSON that looks valid.
  RaiseResult(r.result_code);
  return CompactJsonOf(r);
}

std::string Bidi::FetchFirmwareVersionForVrn9() const {
  const auto r = Run(commands::FetchFirmwareVersionForVrn9{});
  RaiseResult(r.result_code);
  return CompactJsonOf(r);
}

// Takes the same steps as Exchange, written out, and hands the reply list to ParseResponse
// directly. The connector is again made before the command receives the parts, so a lost queue is
// reported ahead of a bad part list.
void Bidi::UpdateFirmware(const zdbidi_firmware_tag* parts, size_t count) const {
  const uint32_t job_id = commands::NewJobId();
  auto client = std::make_unique<VrnJobClient>(printer_.CreateConnector());
  const commands::UpdateFirmwareVrnCommand cmd(parts, count);
  const Vrn7RequestJob job = cmd.CreateRequest(job_id);
  const std::vector<Vrn7Job> replies = client->Request(job);
  client.reset();
  RaiseResult(cmd.ParseResponse(replies));
}

// Does no result check of its own: whatever the parser returns is rendered.
std::string Bidi::FetchStatus() const {
  const auto r = Exchange(printer_, commands::FetchStatus::CreateJob, commands::FetchStatus::ParseResponse);
  return CompactJsonOf(r);
}

// Sends the same command as FetchIdentifiers but returns the bare serial number, not JSON.
std::string Bidi::FetchSerialNumber() const {
  const auto r = Run(commands::FetchIdentifiers{});
  RaiseResult(r.result_code);
  return r.serial_number;
}

std::string Bidi::FetchIdentifiers() const {
  const auto r = Run(commands::FetchIdentifiers{});
  RaiseResult(r.result_code);
  return CompactJsonOf(r);
}

std::string Bidi::FetchInkCartridgeStatus() const {
  const auto r = Exchange(printer_, commands::FetchInkCartridgeStatus::CreateJob,
                          commands::FetchInkCartridgeStatus::ParseResponse);
  // The parser returns a pair: the result code first, the record to render second.
  RaiseResult(r.first);
  return CompactJsonOf(r.second);
}

void Bidi::EmulatePressingPushButton(zdbidi_push_button_t button) const { RunUpdate(commands::PushButton(button)); }

// Returns the second number of the reply, and does so just when the first, the result code, is
// zero.
uint32_t Bidi::StartPrint(const uint8_t* data, size_t length) const {
  const auto r = Run(commands::StartPrint(data, length));
  RaiseResult(r.first);
  return r.second;
}

void Bidi::AdjustPlatenHeight(zdbidi_platen_height_t height, zdbidi_platen_height_timing_t timing) const {
  RunUpdate(commands::AdjustPlatenHeight(height, timing));
}

void Bidi::DrivePlatenUnit(zdbidi_platen_unit_operation_t operation) const {
  RunUpdate(commands::DrivePlatenUnit(operation));
}

void Bidi::ExecuteCarriageSpeedAdjustment(bool flag) const {
  RunUpdate(commands::ExecuteCarriageSpeedAdjustment(flag));
}

void Bidi::UpdateLocalTime(time_t now) const { RunUpdate(commands::UpdateLocalTime(now)); }

std::string Bidi::FetchLocalTime() const {
  const auto r = Run(commands::FetchLocalTime{});
  RaiseResult(r.result_code);
  return CompactJsonOf(r);
}

void Bidi::UpdateCirculationSchedule(zdbidi_circulation_schedule_tag& schedule) const {
  RunUpdate(commands::UpdateCirculationSchedule(schedule));
}

std::string Bidi::FetchCirculationSchedule() const {
  const auto r = Run(commands::FetchCirculationSchedule{});
  RaiseResult(r.result_code);
  return CompactJsonOf(r);
}

void Bidi::UpdateHumidifySchedule(zdbidi_humidify_schedule_tag& schedule) const {
  RunUpdate(commands::UpdateHumidifySchedule(schedule));
}

std::string Bidi::FetchHumidifySchedule() const {
  const auto r = Run(commands::FetchHumidifySchedule{});
  RaiseResult(r.result_code);
  return CompactJsonOf(r);
}

void Bidi::UpdateHumidifyExtension(zdbidi_humidify_extension_t& extension) const {
  RunUpdate(commands::UpdateHumidifyExtension(extension));
}

// Hands back the extension value itself, where the schedule fetches return JSON.
zdbidi_humidify_extension_t Bidi::FetchHumidifyExtension() const {
  const auto r = Run(commands::FetchHumidifyExtension{});
  RaiseResult(r.result_code);
  return r.extension;
}

void Bidi::UpdateIpAddressConfiguration(zdbidi_ip_address_configuration_t configuration) const {
  RunUpdate(commands::UpdateIpAddressConfiguration(configuration));
}

zdbidi_ip_address_configuration_t Bidi::FetchIpAddressConfiguration() const {
  const auto r = Run(commands::FetchIpAddressConfiguration{});
  RaiseResult(r.result_code);
  return static_cast<zdbidi_ip_address_configuration_t>(r.configuration);
}

void Bidi::UpdateIpv4Address(zdbidi_ipv4_address_set_tag addresses) const {
  RunUpdate(commands::UpdateIpv4Address(addresses));
}

void Bidi::UpdateHostName(std::string_view name) const { RunUpdate(commands::UpdateHostName(name)); }

std::string Bidi::FetchHostName() const {
  // Not const, so that the host name can be moved out below; a member of r is not moved by a plain
  // return.
  auto r = Run(commands::FetchHostName{});
  RaiseResult(r.result_code);
  return std::move(r.host_name);
}

void Bidi::UpdatePolyesterPrintingExpirationTime(const TimePoint& expiration, const TimePoint& printer_time) const {
  const auto r = Exchange(
      printer_,
      [&](uint32_t id) {
        // Binds both times, because Exchange supplies just the job id.
        return commands::UpdatePolyesterPrintingExpirationTime::CreateJob(id, expiration, printer_time);
      },
      commands::UpdatePolyesterPrintingExpirationTime::ParseResponse);
  // The parser's answer is the bare code here, with no record around it.
  RaiseResult(r);
}

std::string Bidi::FetchPolyesterPrintingExpirationTime() const {
  const auto r = Exchange(printer_, commands::FetchPolyesterPrintingExpirationTime::CreateJob,
                          commands::FetchPolyesterPrintingExpirationTime::ParseResponse);
  // The code is the first of the pair; the second is rendered once the code is known to be zero.
  RaiseResult(r.first);
  return CompactJsonOf(r.second);
}

void Bidi::UpdatePrintHeadSeialNumber(zdbidi_print_head_t head, std::string_view serial) const {
  RunUpdate(commands::UpdatePrintHeadSeialNumber(head, serial));
}

void Bidi::UpdatePrintHeadSeialNumberWithIndex(PrintHead head, PrintHeadIndex index, std::string_view serial) const {
  RunUpdate(commands::UpdatePrintHeadSeialNumberWithIndex(head, index, serial));
}

void Bidi::UpdateVRating(zdbidi_print_head_t head, uint32_t value) const {
  RunUpdate(commands::UpdateVRating(head, value));
}

void Bidi::UpdateVRatingWithIndex(PrintHead head, PrintHeadIndex index, uint32_t value) const {
  RunUpdate(commands::UpdateVRatingWithIndex(head, index, value));
}

// The signed values go out as their byte patterns, so -3 is passed on as 0xFD.
void Bidi::UpdateVRatingAdjustment(PrintHead head, int8_t first, int8_t second) const {
  RunUpdate(commands::UpdateVRatingAdjustment(head, Byte(first), Byte(second)));
}

// Leaving out the two values selects the command's reset form. The other reset methods work the
// same way, by calling a constructor without values.
void Bidi::ResetVRatingAdjustment(PrintHead head) const { RunUpdate(commands::UpdateVRatingAdjustment(head)); }

// The colour head takes its four values as fourth, second, first, third; the white and special
// heads as first, fourth, third, second. The adjustment pages pass (c, m, y, k) and (k, y, c, m),
// so the printer sees k, m, c, y either way.
void Bidi::UpdateColorFiringAdjustment(Resolution resolution, int8_t first, int8_t second, int8_t third,
                                       int8_t fourth) const {
  // Arguments 1, 2, 3, 4 leave as 4, 2, 1, 3. Changing this order without the calling pages would
  // give each ink another ink's value.
  RunUpdate(
      commands::UpdateFiringAdjustment(resolution, kColour, Byte(fourth), Byte(second), Byte(first), Byte(third)));
}

void Bidi::UpdateWhiteFiringAdjustment(Resolution resolution, int8_t first, int8_t second, int8_t third,
                                       int8_t fourth) const {
  // Arguments 1, 2, 3, 4 leave as 1, 4, 3, 2, so this order is not interchangeable with the colour
  // head's.
  RunUpdate(commands::UpdateFiringAdjustment(resolution, kWhite, Byte(first), Byte(fourth), Byte(third), Byte(second)));
}

// Resets the values of one resolution; the others need their own call.
void Bidi::ResetColorFiringAdjustment(Resolution resolution) const {
  RunUpdate(commands::UpdateFiringAdjustment(resolution, kColour));
}

void Bidi::ResetWhiteFiringAdjustment(Resolution resolution) const {
  RunUpdate(commands::UpdateFiringAdjustment(resolution, kWhite));
}

void Bidi::UpdateColorFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index, int8_t first,
                                                int8_t second, int8_t third, int8_t fourth) const {
  // The index goes before the values, which keep the colour order of the method without an index:
  // 4, 2, 1, 3 for arguments 1, 2, 3, 4.
  RunUpdate(commands::UpdateFiringAdjustmentWithIndex(resolution, kColour, index, Byte(fourth), Byte(second),
                                                      Byte(first), Byte(third)));
}

void Bidi::UpdateWhiteFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index, int8_t first,
                                                int8_t second, int8_t third, int8_t fourth) const {
  // Same value order as the white method without an index; the two must be changed together.
  RunUpdate(commands::UpdateFiringAdjustmentWithIndex(resolution, kWhite, index, Byte(first), Byte(fourth), Byte(third),
                                                      Byte(second)));
}

void Bidi::UpdateSpecialFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index, int8_t first,
                                                  int8_t second, int8_t third, int8_t fourth) const {
  // The special head shares the white head's order, not the colour head's.
  RunUpdate(commands::UpdateFiringAdjustmentWithIndex(resolution, kSpecial, index, Byte(first), Byte(fourth),
                                                      Byte(third), Byte(second)));
}

void Bidi::ResetColorFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index) const {
  RunUpdate(commands::UpdateFiringAdjustmentWithIndex(resolution, kColour, index));
}

void Bidi::ResetWhiteFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index) const {
  RunUpdate(commands::UpdateFiringAdjustmentWithIndex(resolution, kWhite, index));
}

void Bidi::ResetSpecialFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index) const {
  RunUpdate(commands::UpdateFiringAdjustmentWithIndex(resolution, kSpecial, index));
}

// The offsets are passed on signed, without the Byte conversion that the firing adjustments use.
void Bidi::UpdateWhiteColorAlignment(Resolution resolution, int8_t x, int8_t y) const {
  RunUpdate(commands::UpdateWhiteColorAlignment(resolution, x, y));
}

void Bidi::ResetWhiteColorAlignment(Resolution resolution) const {
  RunUpdate(commands::UpdateWhiteColorAlignment(resolution));
}

// The colour, white and special variants send one command and differ just in the head constant, so
// a wrong constant would adjust another head without any compile error.
void Bidi::UpdateColorHeadsAlignment(Resolution resolution, int8_t value) const {
  RunUpdate(commands::UpdateSameHeadsAlignment(resolution, kColour, value));
}

void Bidi::UpdateWhiteHeadsAlignment(Resolution resolution, int8_t value) const {
  RunUpdate(commands::UpdateSameHeadsAlignment(resolution, kWhite, value));
}

void Bidi::UpdateSpecialHeadsAlignment(Resolution resolution, int8_t value) const {
  RunUpdate(commands::UpdateSameHeadsAlignment(resolution, kSpecial, value));
}

// Without a value the same command becomes a reset for that head and resolution.
void Bidi::ResetColorHeadsAlignment(Resolution resolution) const {
  RunUpdate(commands::UpdateSameHeadsAlignment(resolution, kColour));
}

void Bidi::ResetWhiteHeadsAlignment(Resolution resolution) const {
  RunUpdate(commands::UpdateSameHeadsAlignment(resolution, kWhite));
}

void Bidi::ResetSpecialHeadsAlignment(Resolution resolution) const {
  RunUpdate(commands::UpdateSameHeadsAlignment(resolution, kSpecial));
}

void Bidi::UpdateCarriageRoundTripMisalignmentCorrection(int8_t first, int8_t second) const {
  RunUpdate(commands::UpdateCarriageRoundTripMisalignmentCorrection(first, second));
}

void Bidi::ResetCarriageRoundTripMisalignmentCorrection() const {
  RunUpdate(commands::UpdateCarriageRoundTripMisalignmentCorrection());
}

// The four values are passed on signed and in the order given, with no reordering like that of the
// firing adjustments.
void Bidi::UpdateBeltPitchPrintHeadLengthCorrection(int8_t first, int8_t second, int8_t third, int8_t fourth) const {
  RunUpdate(commands::UpdateBeltPitchPrintHeadLengthCorrection(first, second, third, fourth));
}

// Status replies carry their result in the first byte; the record decodes the whole payload.
template <typename Cmd>
std::vector<uint8_t> Bidi::FetchStatusPayload() const {
  // Not const, so that the payload can be moved out after the check instead of copied.
  auto r = Run(Cmd{});
  RaiseResult(r.result_code);
  return std::move(r.payload);
}

// Neither type can be deduced, so callers name both. The record must describe the reply of that
// very command: the compiler does not check that the two belong together.
template <typename Cmd, typename Record>
std::string Bidi::FetchStatusRecord() const {
  // Held in a named variable so that the bytes stay alive while the record is decoded from them.
  const std::vector<uint8_t> payload = FetchStatusPayload<Cmd>();
  bool ok = false;
  const Record record = Record::From(StatusBytes(payload), ok);
  // Decoding reports its success through ok, and that flag is verified before the record is
  // rendered.
  VerifyResponse(ok);
  return CompactJsonOf(record);
}

std::string Bidi::FetchRealtimeStatus() const {
  return FetchStatusRecord<commands::FetchRealtimeStatus, RealtimeStatus>();
}
std::string Bidi::FetchRealtimeStatusEx() const {
  return FetchStatusRecord<commands::FetchRealtimeStatusEx, RealtimeStatusEx>();
}
std::string Bidi::FetchRealtimeStatusVrn9() const {
  return FetchStatusRecord<commands::FetchRealtimeStatusVrn9, RealtimeStatusVrn9>();
}
std::string Bidi::FetchLiveStatus() const { return FetchStatusRecord<commands::FetchLiveStatus, LiveStatus>(); }
std::string Bidi::FetchLiveStatusVrn9() const {
  return FetchStatusRecord<commands::FetchLiveStatusVrn9, LiveStatusVrn9>();
}
// The raw variants still raise a nonzero result code; they just leave out the decoding and its
// check.
std::vector<uint8_t> Bidi::FetchRealtimeStatusRaw() const {
  return FetchStatusPayload<commands::FetchRealtimeStatus>();
}
std::vector<uint8_t> Bidi::FetchRealtimeStatusExRaw() const {
  return FetchStatusPayload<commands::FetchRealtimeStatusEx>();
}
std::vector<uint8_t> Bidi::FetchRealtimeStatusVrn9Raw() const {
  return FetchStatusPayload<commands::FetchRealtimeStatusVrn9>();
}

// Takes the log while it arrives instead of collecting replies first, so it cannot go through
// Exchange. The parser sees each command during Request, and whether the log was complete is
// judged after the connection is closed.
void Bidi::FetchLog(const LogCallback& callback) const {
  // Declared before the client, because the callback below refers to it for as long as the request
  // runs.
  commands::FetchLogResponseParser parser(callback);
  const uint32_t job_id = commands::NewJobId();
  auto client = std::make_unique<VrnJobClient>(printer_.CreateConnector());
  const Vrn7RequestJob job = commands::FetchLog::CreateJob(job_id);
  client->Request(job, CommandCallback([&parser](const Command& c) { parser.OnCommand(c); }));
  client.reset();
  VerifyResponse(parser.IsComplete());
}

// Differs from the Vrn9 variant just in the reply code that the parser is told to expect.
std::string Bidi::FetchPartsLog(const TimePoint& since, uint32_t value, const LogCallback& callback) const {
  return FetchPartsLogGeneric(commands::kPartsLogReplyVrn7, since, value, callback);
}

std::string Bidi::FetchPartsLogVrn9(const TimePoint& since, uint32_t value, const LogCallback& callback) const {
  return FetchPartsLogGeneric(commands::kPartsLogReplyVrn9, since, value, callback);
}

std::string Bidi::FetchPartsLogGeneric(uint32_t reply_code, const TimePoint& since, uint32_t value,
                                       const LogCallback& callback) const {
  commands::FetchPartsLogResponseParser parser(reply_code, callback);
  const uint32_t job_id = commands::NewJobId();
  auto client = std::make_unique<VrnJobClient>(printer_.CreateConnector());
  const Vrn7RequestJob job = commands::FetchPartsLog::CreateJob(job_id, since, value);
  // Receives pieces of reply payload with their code, and the parser gathers them; the reference
  // stays valid because Request returns before the parser is destroyed.
  client->Request(job, PieceCallback([&parser](uint32_t code, const uint8_t* data, size_t length) {
                    parser.OnResponsePayload(code, data, length);
                  }));
  client.reset();
  // Asked for after Request has returned, when no more pieces can come. The result is checked this
  // late, so the callback may already have been used when an error is raised.
  const commands::PartsLog log = parser.GetResponse();
  RaiseResult(log.result_code);
  return CompactJsonOf(log);
}

std::vector<EepromBlockInfo> Bidi::ListEepromBlocks() const {
  auto r = Exchange(printer_, commands::ListEepromBlocks::CreateJob,
                    [](commands::Replies replies) { return commands::ListEepromBlocks::ParseResponse(replies); });
  RaiseResult(r.result_code);
  // Moves the list out of the record; r is not const for this reason.
  return std::move(r.blocks);
}

// Returns the whole record, not JSON. Its result_code is then zero, since other values have been
// thrown.
commands::LoadedEepromBlock Bidi::LoadEepromBlockData(uint32_t block) const {
  auto r = Exchange(
      printer_, [block](uint32_t id) { return commands::LoadEepromBlockData::CreateJob(id, block); },
      commands::LoadEepromBlockData::ParseResponse);
  RaiseResult(r.result_code);
  return r;
}

void Bidi::StoreEepromBlockData(const EepromBlockData& block) const {
  // The block is captured by reference, which holds because the job is built before Exchange
  // returns.
  const auto r = Exchange(
      printer_, [&block](uint32_t id) { return commands::StoreEepromBlockData::CreateJob(id, block); },
      commands::StoreEepromBlockData::ParseResponse);
  // Just the code is used; the second part of the reply is dropped.
  RaiseResult(r.first);
}

}  // namespace ZdBidi
