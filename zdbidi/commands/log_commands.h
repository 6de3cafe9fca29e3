// The printer log, delivered as numbered chunks, and the parts log, one long reply streamed in
// pieces. Both hand their bytes to a callback while the reply is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/shared_types.h"

namespace ZdBidi::commands {

inline constexpr uint16_t kLogChunkReply = 0x06;
inline constexpr uint16_t kPartsLogReplyVrn7 = 0x61;
inline constexpr uint16_t kPartsLogReplyVrn9 = 0x70;
inline constexpr size_t kLogChunkHeaderSize = 16;
inline constexpr size_t kPartsLogHeaderSize = 36;
// Out-of-turn chunks held at most; a printer that sends more is not sending one log.
inline constexpr size_t kMaxCachedLogChunks = 4096;
inline constexpr size_t kMaxCachedLogBytes = size_t{64} << 20;

// Receives log bytes; false asks for no more (the transfer itself goes on).
using LogCallback = std::function<bool(const uint8_t* data, size_t length)>;

struct FetchLogResponse {
  uint32_t result_code = 0;  // not examined by the log reader
  uint32_t index = 0;
  uint32_t length = 0;
  bool final = false;
  Payload data;  // views the chunk's payload
};

class FetchLogResponseParser {
 public:
  explicit FetchLogResponseParser(LogCallback callback) : callback_(std::move(callback)) {}

  // Takes every reply command of the log request, in arrival order.
  void OnCommand(const Command& command);
  bool IsComplete() const { return complete_; }

  static FetchLogResponse ParsePayload(Payload payload);

 private:
  struct CachedChunk {
    bool final = false;
    std::vector<uint8_t> data;  // the job client reuses a command's storage: keep a copy
  };
  void HandOn(const uint8_t* data, size_t length);
  void Drain();

  LogCallback callback_;
  uint64_t next_index_ = 0;
  std::map<uint64_t, CachedChunk> cache_;
  size_t cached_bytes_ = 0;
  bool complete_ = false;
  bool callback_stopped_ = false;
};

struct FetchLog {
  static Vrn7RequestJob CreateJob(uint32_t job_id);
};

struct PartsLog {
  uint32_t result_code = 0;
  uint64_t log_size = 0;  // log bytes handed to the callback
  std::string digits_18_code;
  std::string serial_number;
};

class FetchPartsLogResponseParser {
 public:
  FetchPartsLogResponseParser(uint32_t response_id, LogCallback callback)
      : response_id_(response_id), callback_(std::move(callback)) {}

  // The pieces of the reply commands as the job client's piecewise walker delivers them.
  void OnResponsePayload(uint32_t code, const uint8_t* data, size_t length);
  // IncorrectResponse when no reply with the expected code has arrived.
  PartsLog GetResponse() const;

 private:
  void OnPiece(const uint8_t* data, size_t length);
  void DecodeHeader();

  uint32_t response_id_;
  LogCallback callback_;
  uint8_t header_[kPartsLogHeaderSize] = {};
  size_t header_filled_ = 0;
  bool header_done_ = false;
  bool replied_ = false;
  PartsLog response_;
};

struct FetchPartsLog {
  static Vrn7RequestJob CreateJob(uint32_t job_id, TimePoint since, uint32_t value);
};

}  // namespace ZdBidi::commands
