// Jobs of the printer protocol: start record, "##" commands, end record, and
// the frame that wraps a job on the network job port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <vector>

#include "sequence_ref.h"

namespace ZdBidi {

inline constexpr size_t kJobStartSize = 32;
inline constexpr size_t kJobEndSize = 16;
inline constexpr size_t kCommandHeaderSize = 8;
inline constexpr size_t kFrameHeaderSize = 8;
inline constexpr size_t kRequestLeadIn = 2432;
inline constexpr size_t kRequestBlock = 2048;
inline constexpr size_t kPieceSize = 1024;

// Largest payload of one command and largest network frame body accepted from
// the printer; a larger announced length is a malformed reply.
inline constexpr uint32_t kMaxCommandPayload = 64u << 20;
inline constexpr uint32_t kMaxFrameLength = 64u << 20;

// Bytes skipped at most while looking for a start marker or "@@"; a peer sending more is not
// speaking this protocol, and the search must not run on until the exchange times out.
inline constexpr size_t kMaxStrayBytes = 64 * 1024;
inline constexpr uint8_t kStartMarker[5] = {0x1B, 0x7C, 0x31, 0x30, 0x40};
inline constexpr uint8_t kEndMarker[5] = {0x1B, 0x7C, 0x31, 0x30, 0x24};
inline constexpr uint8_t kCommandMark = 0x23;  // '#', twice
inline constexpr uint8_t kFrameMark = 0x40;    // '@', twice

struct JobStart {
  uint8_t type = 0;
  uint8_t category = 0;
  uint32_t job_id = 0;
  std::vector<uint8_t> Serialize() const;
  bool operator==(const JobStart&) const = default;
};

struct JobEnd {
  uint8_t type = 0;
  uint32_t job_id = 0;
  std::vector<uint8_t> Serialize() const;
  bool operator==(const JobEnd&) const = default;
};

struct Command {
  uint16_t code = 0;
  std::vector<uint8_t> payload;
  std::vector<uint8_t> Serialize() const;
  bool operator==(const Command&) const = default;
};

struct RequestCommand {
  Command command;
  bool expects_response = false;
};

struct Vrn7Job {
  JobStart start;
  std::vector<Command> commands;
  JobEnd end;
  std::vector<uint8_t> Serialize() const;
};

struct Vrn7RequestJob {
  JobStart start;
  std::vector<RequestCommand> commands;
  JobEnd end;
  std::vector<uint8_t> Serialize() const;
  size_t RequiredResponseCount() const;
};

void copy_as_big_endian(uint16_t value, std::vector<uint8_t>& output);
void copy_as_big_endian(uint32_t value, std::vector<uint8_t>& output);

std::vector<uint8_t> SerializeAsVrn7NetworkBidi(const std::vector<uint8_t>& job_bytes);

using CommandCallback = std::function<void(const Command&)>;
// (code, bytes, length) per piece of at most kPieceSize, then (code, nullptr, 0).
using PieceCallback = std::function<void(uint32_t code, const uint8_t* data, size_t length)>;

// Readers; every malformed or truncated input throws IncorrectResponse, and
// whatever the stream's buffer raises while refilling passes through.
std::vector<Vrn7Job> ParseVrn7Job(const std::vector<uint8_t>& bytes);
Vrn7Job ParseVrn7Job(std::istream& in);
size_t WalkVrn7Job(uint32_t job_id, std::istream& in, const CommandCallback& callback);
size_t WalkVrn7Job(uint32_t job_id, std::istream& in, const PieceCallback& callback);

std::vector<uint8_t> ParseVrn7NetworkBidi(const std::vector<uint8_t>& bytes);
std::vector<Vrn7Job> ParseVrn7NetworkBidi(std::istream& in);
// Walks every job of one frame; returns the number of commands handed over.
size_t WalkVrn7NetworkBidi(uint32_t job_id, std::istream& in, const CommandCallback& callback);
size_t WalkVrn7NetworkBidi(uint32_t job_id, std::istream& in, const PieceCallback& callback);

}  // namespace ZdBidi
