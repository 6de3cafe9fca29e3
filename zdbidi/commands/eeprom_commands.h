// The printer's EEPROM blocks: listed, loaded and stored, each block guarded by a checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "commands/command.h"

namespace ZdBidi {

// One entry of the block list, carried as the printer gives it.
struct EepromBlockInfo {
  uint32_t word0 = 0;
  uint32_t word1 = 0;
  uint64_t word2 = 0;
};

// A block to store; the data is viewed, not copied.
struct EepromBlockData {
  uint32_t word0 = 0;
  uint32_t word1 = 0;
  const uint8_t* data = nullptr;
  size_t length = 0;

  // word0, word1, n, the n data bytes and their checksum; big-endian. More than 2^32-1 bytes,
  // or a length without data, is InvalidArgument.
  std::vector<uint8_t> Serialize() const;
};

}  // namespace ZdBidi

namespace ZdBidi::commands {

// Sum of the data as big-endian 32-bit words, the last completed with zero bytes.
uint32_t BlockChecksum(const uint8_t* data, size_t length);

struct ListEepromBlocksPayload {
  uint32_t result_code = 0;
  std::vector<EepromBlockInfo> blocks;
};

struct LoadedEepromBlock {
  uint32_t result_code = 0;
  uint32_t word0 = 0;
  uint32_t word1 = 0;
  std::vector<uint8_t> data;
};

RequestCommand StoreEepromBlockDataRequest(const EepromBlockData& block);

class ListEepromBlocks {
 public:
  static constexpr CommandDefinition kDefinition{false, 0x55, 0x26};
  CommandDefinition GetCommandDefinition() const { return kDefinition; }
  std::vector<uint8_t> CreateRequestPayload() const { return std::vector<uint8_t>(8, 0); }
  ListEepromBlocksPayload ParseResponse(Payload p) const;

  static Vrn7RequestJob CreateJob(uint32_t job_id);
  static ListEepromBlocksPayload ParseResponse(Replies replies);
};

struct LoadEepromBlockData {
  static constexpr CommandDefinition kDefinition{false, 0x1c, 0x07};
  static Vrn7RequestJob CreateJob(uint32_t job_id, uint32_t block);
  // Raises a non-zero result code itself; a block whose checksum does not match is discarded.
  static LoadedEepromBlock ParseResponse(Replies replies);
};

struct StoreEepromBlockData {
  static constexpr CommandDefinition kDefinition{true, 0x17, 0x09};
  static Vrn7RequestJob CreateJob(uint32_t job_id, const EepromBlockData& block);
  // Result code and the value of reply bytes 4..7.
  static std::pair<uint32_t, uint32_t> ParseResponse(Replies replies);
};

}  // namespace ZdBidi::commands
