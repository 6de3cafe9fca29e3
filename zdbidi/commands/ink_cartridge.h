// The printer's ink cartridge records: one 20-byte record per cartridge, six per printer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ZdBidi::commands {

// Both enumerations hold whatever 32-bit value the printer sent; only some values have a name.
enum class InkPouchStatus : uint32_t {
  Normal = 0,
  MaintenanceSolutionPouch = 1,
  FilterPouch = 2,
  Error = 3,
  BulkPouchLifeIsOver = 4,
};

enum class InkPouchCapacity : uint32_t {
  Pouch200cc = 1,
  Pouch500cc = 2,
  Pouch700cc = 3,
  Bulk10l = 4,
  Bulk60l = 5,
  Bottle2l = 6,
  Bottle20l = 7,
  Pouch350cc = 8,
};

struct InkCartridgeStatus {
  bool exists = false;
  InkPouchStatus status{};
  InkPouchCapacity capacity{};
  uint64_t remain = 0;  // remaining ink in the printer's own unit
  friend bool operator==(const InkCartridgeStatus&, const InkCartridgeStatus&) = default;
};

// Wire layout of one cartridge record.
inline constexpr size_t kInkCartridgeExistsOffset = 0;
inline constexpr size_t kInkCartridgeStatusOffset = 4;
inline constexpr size_t kInkCartridgeCapacityOffset = 8;
inline constexpr size_t kInkCartridgeRemainOffset = 12;
inline constexpr size_t kInkCartridgeRecordSize = 20;
inline constexpr size_t kInkCartridgeCount = 6;

struct CmykWhiteInkCartridgeStatus {
  InkCartridgeStatus cyan;
  InkCartridgeStatus magenta;
  InkCartridgeStatus yellow;
  InkCartridgeStatus black;
  InkCartridgeStatus white12;
  InkCartridgeStatus white34;
  friend bool operator==(const CmykWhiteInkCartridgeStatus&, const CmykWhiteInkCartridgeStatus&) = default;
};

// One cartridge from the bytes [begin, end): a field whose bytes do not lie wholly before end
// keeps 0. end may come before begin + 20 when the record is cut short.
InkCartridgeStatus ParseInkCartridgeStatus(const uint8_t* begin, const uint8_t* end);

// Six records back to back in the wire order black, yellow, cyan, magenta, white12, white34;
// each record's reading ends at the end of records.
CmykWhiteInkCartridgeStatus ParseInkCartridgeRecords(std::span<const uint8_t> records);

}  // namespace ZdBidi::commands
