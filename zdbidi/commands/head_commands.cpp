// Request payloads of the head and mechanics commands.
#include "commands/head_commands.h"

#include <algorithm>

#include "commands/wire.h"
#include "error.h"

namespace ZdBidi::commands {

namespace {

constexpr uint8_t kReset = 1;
constexpr uint8_t kKeep = 0;
// Heads a command without an index takes (colour, white), and with one (also special).
constexpr uint32_t kHeadsWithoutIndex = 2;
constexpr uint32_t kHeadsWithIndex = 3;
constexpr uint32_t kIndexes = 2;
constexpr uint32_t kResolutions = 2;

uint8_t U8(Resolution v) { return static_cast<uint8_t>(v); }
uint8_t U8(PrintHead v) { return static_cast<uint8_t>(v); }
uint8_t U8(PrintHeadIndex v) { return static_cast<uint8_t>(v); }
uint8_t U8(int8_t v) { return static_cast<uint8_t>(v); }  // two's complement byte
template <typename E>
uint8_t LowByte(E v) {
  return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFF);
}

void PutSerial(std::vector<uint8_t>& p, size_t off, std::string_view serial) {
  VerifyArgument(serial.size() <= kHeadSerialSize);
  std::copy(serial.begin(), serial.end(), p.begin() + static_cast<std::ptrdiff_t>(off));
}

}  // namespace

std::vector<uint8_t> ExecuteMaintenanceMode::CreateRequestPayload() const { return std::vector<uint8_t>(8, 0); }

UpdateFiringAdjustment::UpdateFiringAdjustment(Resolution resolution, PrintHead head)
    : resolution_(resolution), head_(head), reset_(kReset), values_{0, 0, 0, 0} {}

UpdateFiringAdjustment::UpdateFiringAdjustment(Resolution resolution, PrintHead head, uint8_t v1, uint8_t v2,
                                               uint8_t v3, uint8_t v4)
    : resolution_(resolution), head_(head), reset_(kKeep), values_{v1, v2, v3, v4} {}

std::vector<uint8_t> UpdateFiringAdjustment::CreateRequestPayload() const {
  return {U8(resolution_), U8(head_), reset_, values_[0], values_[1], values_[2], values_[3], 0};
}

UpdateFiringAdjustmentWithIndex::UpdateFiringAdjustmentWithIndex(Resolution resolution, PrintHead head,
                                                                 PrintHeadIndex index)
    : resolution_(resolution), head_(head), index_(index), reset_(kReset), values_{0, 0, 0, 0} {}

UpdateFiringAdjustmentWithIndex::UpdateFiringAdjustmentWithIndex(Resolution resolution, PrintHead head,
                                                                 PrintHeadIndex index, uint8_t v1, uint8_t v2,
                                                                 uint8_t v3, uint8_t v4)
    : resolution_(resolution), head_(head), index_(index), reset_(kKeep), values_{v1, v2, v3, v4} {}

std::vector<uint8_t> UpdateFiringAdjustmentWithIndex::CreateRequestPayload() const {
  return {U8(resolution_), U8(head_), U8(index_), reset_, values_[0], values_[1], values_[2], values_[3]};
}

std::vector<uint8_t> UpdateVRating::CreateRequestPayload() const {
  const uint32_t head = static_cast<uint32_t>(head_);
  VerifyArgument(head < kHeadsWithoutIndex);
  VerifyArgument(rating_ < kVRatingLimit);
  std::vector<uint8_t> p(8, 0);
  vrn7::putBe32(p, 0, head);
  vrn7::putBe32(p, 4, rating_);
  return p;
}

std::vector<uint8_t> UpdateVRatingWithIndex::CreateRequestPayload() const {
  VerifyArgument(U8(head_) < kHeadsWithIndex);
  VerifyArgument(U8(index_) < kIndexes);
  VerifyArgument(rating_ < kVRatingLimit);
  std::vector<uint8_t> p(16, 0);
  p[3] = U8(head_);
  p[7] = U8(index_);
  vrn7::putBe32(p, 8, rating_);
  return p;
}

UpdateVRatingAdjustment::UpdateVRatingAdjustment(PrintHead head) : head_(head), reset_(kReset), values_{0, 0} {}

UpdateVRatingAdjustment::UpdateVRatingAdjustment(PrintHead head, uint8_t v1, uint8_t v2)
    : head_(head), reset_(kKeep), values_{v1, v2} {}

std::vector<uint8_t> UpdateVRatingAdjustment::CreateRequestPayload() const {
  return {U8(head_), reset_, values_[0], values_[1], 0, 0, 0, 0};
}

std::vector<uint8_t> UpdatePrintHeadSeialNumber::CreateRequestPayload() const {
  const uint32_t head = static_cast<uint32_t>(head_);
  VerifyArgument(head < kHeadsWithoutIndex);
  std::vector<uint8_t> p(12, 0);
  vrn7::putBe32(p, 0, head);
  PutSerial(p, 4, serial_);
  return p;
}

std::vector<uint8_t> UpdatePrintHeadSeialNumberWithIndex::CreateRequestPayload() const {
  VerifyArgument(U8(head_) < kHeadsWithIndex);
  VerifyArgument(U8(index_) < kIndexes);
  std::vector<uint8_t> p(16, 0);
  p[3] = U8(head_);
  p[7] = U8(index_);
  PutSerial(p, 8, serial_);
  return p;
}

UpdateWhiteColorAlignment::UpdateWhiteColorAlignment(Resolution resolution)
    : reset_(kReset), resolution_(resolution), x_(0), y_(0) {}

UpdateWhiteColorAlignment::UpdateWhiteColorAlignment(Resolution resolution, int8_t x, int8_t y)
    : reset_(kKeep), resolution_(resolution), x_(x), y_(y) {}

std::vector<uint8_t> UpdateWhiteColorAlignment::CreateRequestPayload() const {
  VerifyArgument(U8(resolution_) < kResolutions);
  const uint8_t resolution = U8(resolution_) == 1 ? 1 : 0;
  return {resolution, reset_, U8(x_), U8(y_), 0, 0, 0, 0};
}

UpdateSameHeadsAlignment::UpdateSameHeadsAlignment(Resolution resolution, PrintHead head)
    : reset_(kReset), resolution_(resolution), head_(head), value_(0) {}

UpdateSameHeadsAlignment::UpdateSameHeadsAlignment(Resolution resolution, PrintHead head, int8_t value)
    : reset_(kKeep), resolution_(resolution), head_(head), value_(value) {}

std::vector<uint8_t> UpdateSameHeadsAlignment::CreateRequestPayload() const {
  VerifyArgument(U8(resolution_) < kResolutions);
  VerifyArgument(U8(head_) < kHeadsWithIndex);
  return {U8(resolution_), U8(head_), reset_, U8(value_), 0, 0, 0, 0};
}

std::vector<uint8_t> ExecuteCarriageSpeedAdjustment::CreateRequestPayload() const {
  std::vector<uint8_t> p(16, 0);
  p[0] = flag_ ? 1 : 0;
  return p;
}

UpdateCarriageRoundTripMisalignmentCorrection::UpdateCarriageRoundTripMisalignmentCorrection()
    : reset_(kReset), values_{0, 0} {}

UpdateCarriageRoundTripMisalignmentCorrection::UpdateCarriageRoundTripMisalignmentCorrection(int8_t v1, int8_t v2)
    : reset_(kKeep), values_{v1, v2} {}

std::vector<uint8_t> UpdateCarriageRoundTripMisalignmentCorrection::CreateRequestPayload() const {
  return {reset_, U8(values_[0]), U8(values_[1]), 0, 0, 0, 0, 0};
}

std::vector<uint8_t> UpdateBeltPitchPrintHeadLengthCorrection::CreateRequestPayload() const {
  return {U8(values_[0]), U8(values_[1]), U8(values_[2]), U8(values_[3]), 0, 0, 0, 0};
}

std::vector<uint8_t> AdjustPlatenHeight::CreateRequestPayload() const {
  std::vector<uint8_t> p(16, 0);
  p[0] = LowByte(height_);
  p[1] = LowByte(timing_);
  return p;
}

std::vector<uint8_t> DrivePlatenUnit::CreateRequestPayload() const {
  std::vector<uint8_t> p(16, 0);
  p[0] = LowByte(operation_);
  return p;
}

std::vector<uint8_t> PushButton::CreateRequestPayload() const {
  std::vector<uint8_t> p(8, 0);
  p[0] = LowByte(button_);
  return p;
}

std::vector<uint8_t> StartPrint::CreateRequestPayload() const {
  if (data_ == nullptr) return {};
  return std::vector<uint8_t>(data_, data_ + length_);
}

std::pair<uint32_t, uint32_t> StartPrint::ParseResponse(Payload p) const {
  const uint32_t result = ParseUpdateResponse(p);
  return {result, wire::Be32(wire::AsSpan(p), 4)};
}

}  // namespace ZdBidi::commands
