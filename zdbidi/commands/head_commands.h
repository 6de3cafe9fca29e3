// Commands that write print-head settings and drive the printer's mechanics. Each answers with
// a result code only (StartPrint adds one value); all but ExecuteMaintenanceMode run in
// maintenance mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/command.h"
#include "zdbidi.h"

namespace ZdBidi::commands {

enum class Resolution : uint8_t {};      // 0 or 1: which of the two print resolutions
enum class PrintHead : uint8_t {};       // 0 colour, 1 white, 2 special
enum class PrintHeadIndex : uint8_t {};  // 0 or 1: which head of a head group

// Largest V-rating the printer takes, plus one.
inline constexpr uint32_t kVRatingLimit = 18;
// Serial numbers of print heads fill an 8-byte field.
inline constexpr size_t kHeadSerialSize = 8;

class ExecuteMaintenanceMode : public UpdateCommand<ExecuteMaintenanceMode> {
 public:
  static constexpr CommandDefinition kDefinition{false, 0x16, 0x30};
  std::vector<uint8_t> CreateRequestPayload() const;
};

class UpdateFiringAdjustment : public UpdateCommand<UpdateFiringAdjustment> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x2e, 0x22};
  UpdateFiringAdjustment(Resolution resolution, PrintHead head);  // back to the printer's default
  UpdateFiringAdjustment(Resolution resolution, PrintHead head, uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4);
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  Resolution resolution_;
  PrintHead head_;
  uint8_t reset_;
  uint8_t values_[4];
};

class UpdateFiringAdjustmentWithIndex : public UpdateCommand<UpdateFiringAdjustmentWithIndex> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x30, 0x22};
  UpdateFiringAdjustmentWithIndex(Resolution resolution, PrintHead head, PrintHeadIndex index);
  UpdateFiringAdjustmentWithIndex(Resolution resolution, PrintHead head, PrintHeadIndex index, uint8_t v1, uint8_t v2,
                                  uint8_t v3, uint8_t v4);
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  Resolution resolution_;
  PrintHead head_;
  PrintHeadIndex index_;
  uint8_t reset_;
  uint8_t values_[4];
};

class UpdateVRating : public UpdateCommand<UpdateVRating> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x48, 0x34};
  UpdateVRating(zdbidi_print_head_t head, uint32_t rating) : head_(head), rating_(rating) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  zdbidi_print_head_t head_;
  uint32_t rating_;
};

class UpdateVRatingWithIndex : public UpdateCommand<UpdateVRatingWithIndex> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x31, 0x34};
  UpdateVRatingWithIndex(PrintHead head, PrintHeadIndex index, uint32_t rating)
      : head_(head), index_(index), rating_(rating) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  PrintHead head_;
  PrintHeadIndex index_;
  uint32_t rating_;
};

class UpdateVRatingAdjustment : public UpdateCommand<UpdateVRatingAdjustment> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x74, 0x61};
  explicit UpdateVRatingAdjustment(PrintHead head);
  UpdateVRatingAdjustment(PrintHead head, uint8_t v1, uint8_t v2);
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  PrintHead head_;
  uint8_t reset_;
  uint8_t values_[2];
};

// The class names carry the printer documentation's spelling.
class UpdatePrintHeadSeialNumber : public UpdateCommand<UpdatePrintHeadSeialNumber> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x88, 0x58};
  UpdatePrintHeadSeialNumber(zdbidi_print_head_t head, std::string_view serial) : head_(head), serial_(serial) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  zdbidi_print_head_t head_;
  std::string_view serial_;
};

class UpdatePrintHeadSeialNumberWithIndex : public UpdateCommand<UpdatePrintHeadSeialNumberWithIndex> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x32, 0x58};
  UpdatePrintHeadSeialNumberWithIndex(PrintHead head, PrintHeadIndex index, std::string_view serial)
      : head_(head), index_(index), serial_(serial) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  PrintHead head_;
  PrintHeadIndex index_;
  std::string_view serial_;
};

class UpdateWhiteColorAlignment : public UpdateCommand<UpdateWhiteColorAlignment> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x3f, 0x23};
  explicit UpdateWhiteColorAlignment(Resolution resolution);
  UpdateWhiteColorAlignment(Resolution resolution, int8_t x, int8_t y);
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  uint8_t reset_;
  Resolution resolution_;
  int8_t x_, y_;
};

class UpdateSameHeadsAlignment : public UpdateCommand<UpdateSameHeadsAlignment> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x9d, 0x67};
  UpdateSameHeadsAlignment(Resolution resolution, PrintHead head);
  UpdateSameHeadsAlignment(Resolution resolution, PrintHead head, int8_t value);
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  uint8_t reset_;
  Resolution resolution_;
  PrintHead head_;
  int8_t value_;
};

class ExecuteCarriageSpeedAdjustment : public UpdateCommand<ExecuteCarriageSpeedAdjustment> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x35, 0x28};
  explicit ExecuteCarriageSpeedAdjustment(bool flag) : flag_(flag) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  bool flag_;
};

class UpdateCarriageRoundTripMisalignmentCorrection
    : public UpdateCommand<UpdateCarriageRoundTripMisalignmentCorrection> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x6d, 0x3d};
  UpdateCarriageRoundTripMisalignmentCorrection();
  UpdateCarriageRoundTripMisalignmentCorrection(int8_t v1, int8_t v2);
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  uint8_t reset_;
  int8_t values_[2];
};

class UpdateBeltPitchPrintHeadLengthCorrection : public UpdateCommand<UpdateBeltPitchPrintHeadLengthCorrection> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x72, 0x3e};
  UpdateBeltPitchPrintHeadLengthCorrection(int8_t v1, int8_t v2, int8_t v3, int8_t v4) : values_{v1, v2, v3, v4} {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  int8_t values_[4];
};

class AdjustPlatenHeight : public UpdateCommand<AdjustPlatenHeight> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0xa0, 0x6a};
  AdjustPlatenHeight(zdbidi_platen_height_t height, zdbidi_platen_height_timing_t timing)
      : height_(height), timing_(timing) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  zdbidi_platen_height_t height_;
  zdbidi_platen_height_timing_t timing_;
};

class DrivePlatenUnit : public UpdateCommand<DrivePlatenUnit> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0xa1, 0x6b};
  explicit DrivePlatenUnit(zdbidi_platen_unit_operation_t operation) : operation_(operation) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  zdbidi_platen_unit_operation_t operation_;
};

class PushButton : public UpdateCommand<PushButton> {
 public:
  static constexpr CommandDefinition kDefinition{true, 0xa2, 0x6c};
  explicit PushButton(zdbidi_push_button_t button) : button_(button) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  zdbidi_push_button_t button_;
};

class StartPrint {
 public:
  static constexpr CommandDefinition kDefinition{true, 0x89, 0x59};
  // The bytes are viewed, not copied: they must outlive CreateRequest.
  StartPrint(const uint8_t* data, size_t length) : data_(data), length_(length) {}
  CommandDefinition GetCommandDefinition() const { return kDefinition; }
  std::vector<uint8_t> CreateRequestPayload() const;
  // Result code and the value of reply bytes 4..7.
  std::pair<uint32_t, uint32_t> ParseResponse(Payload p) const;

 private:
  const uint8_t* data_;
  size_t length_;
};

}  // namespace ZdBidi::commands
