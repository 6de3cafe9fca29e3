// Frames of the control port: "@@", a 16-bit code, a 32-bit length and the payload, all
// big-endian, one request and one response per connection. A response's code is its request's
// plus 0x100.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <vector>

#include "commands/ink_cartridge.h"
#include "sequence_ref.h"

namespace ZdBidi::control {

inline constexpr uint8_t kFrameMark = 0x40;  // '@', twice
inline constexpr size_t kHeaderSize = 8;
inline constexpr uint16_t kResponseOffset = 0x100;
// Bytes skipped at most while looking for "@@"; a peer sending more is not speaking this protocol.
inline constexpr size_t kMaxStrayBytes = 64 * 1024;
// Largest payload read into memory; larger announced lengths are malformed responses. The
// payload is read in slices, so memory follows the bytes that really arrive.
inline constexpr uint32_t kMaxPayload = 64u << 20;
inline constexpr size_t kReadSlice = 1u << 20;
inline constexpr size_t kPieceSize = 1024;

inline constexpr uint16_t kRealtimeStatusRequest = 7;
inline constexpr uint16_t kInkCartridgeStatusRequest = 9;
inline constexpr uint16_t kRealtimeStatusExRequest = 10;
inline constexpr uint16_t kPartsLogRequest = 11;
inline constexpr uint16_t kLiveStatusRequest = 12;
inline constexpr uint16_t kRealtimeStatusVrn9Request = 13;
inline constexpr uint16_t kLiveStatusVrn9Request = 14;
// Ink cartridge responses: result word and six 20-byte records.
inline constexpr size_t kInkCartridgeResponseMinimum = 124;

// (code, bytes, length) per piece, then (code, nullptr, 0).
using PieceCallback = std::function<void(uint32_t code, const uint8_t* data, size_t length)>;

struct Request {
  uint16_t code = 0;
  std::vector<uint8_t> payload;

  std::vector<uint8_t> Serialize() const;
};

struct Response {
  uint16_t code = 0;
  std::vector<uint8_t> payload;

  // Stray bytes before "@@" are skipped; input that ends inside the header or the payload is
  // IncorrectResponse. Bytes after the frame are not read.
  static Response Parse(SequenceRef<uint8_t> bytes);
  static Response Parse(std::istream& input);
  static void Parse(std::istream& input, const PieceCallback& callback);
};

// The four-zero-byte status requests; the response's payload is handed back undecoded.
template <uint16_t Code>
struct StatusRequest {
  static constexpr uint16_t kRequest = Code;
  static constexpr uint16_t kResponse = Code + kResponseOffset;
  static Request CreateRequest() { return Request{Code, std::vector<uint8_t>(4, 0)}; }
  // IncorrectResponse for a response to another request.
  static std::vector<uint8_t> ParseResponse(Response response);
};

using RealtimeStatus = StatusRequest<kRealtimeStatusRequest>;
using RealtimeStatusEx = StatusRequest<kRealtimeStatusExRequest>;
using LiveStatus = StatusRequest<kLiveStatusRequest>;
using RealtimeStatusVrn9 = StatusRequest<kRealtimeStatusVrn9Request>;
using LiveStatusVrn9 = StatusRequest<kLiveStatusVrn9Request>;

struct InkCartridgeStatus {
  static constexpr uint16_t kResponse = kInkCartridgeStatusRequest + kResponseOffset;
  static Request CreateRequest() { return Request{kInkCartridgeStatusRequest, std::vector<uint8_t>(4, 0)}; }
  // The first four bytes are skipped, not read as a result.
  static commands::CmykWhiteInkCartridgeStatus ParseResponse(const Response& response);
};

struct PartsLog {
  static constexpr uint16_t kResponse = kPartsLogRequest + kResponseOffset;
  // `since` in printer-clock seconds.
  static Request CreateRequest(uint32_t since, uint32_t value);
};

}  // namespace ZdBidi::control
