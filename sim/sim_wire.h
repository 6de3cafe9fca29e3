// The simulator's own reading and writing of jobs and frames, kept apart from
// the library's so that a framing fault on one side shows up in the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "handlers.h"
#include "simulator.h"

namespace vrn7sim {

inline constexpr uint32_t kSimMaxFrame = 64u << 20;
// Bytes a service skips at most while looking for "@@"; more is not a host of this printer.
inline constexpr size_t kSimMaxStrayBytes = 64 * 1024;

// One "@@" frame of either port: the marker, a 16-bit field (zero on the job port, the request
// code on the control port), a length of at most `max_length` and that many bytes, read into
// `frame`. False at the end of the connection, or with `entry.error` set when no marker comes
// within the stray-byte limit or the length is over `max_length`.
bool readWireFrame(Connection& c, uint32_t max_length, WireCommand& frame, LoggedRequest& entry);

struct SimJob {
  uint32_t job_id = 0;
  uint8_t type = 0x0C;
  uint8_t category = 0x43;
  std::vector<WireCommand> commands;
};

// One job from the body of a frame (lead-in, trailer and padding zeros allowed).
// Empty result with `error` set when the bytes are not a job.
std::optional<SimJob> readJobBytes(const std::vector<uint8_t>& body, std::string& error);

// Start record, commands, end record; nothing around them.
std::vector<uint8_t> writeJobBytes(const SimJob& job);
// "@@", zero field, length (or `announced` in its place), body.
std::vector<uint8_t> writeFrame(const std::vector<uint8_t>& body, std::optional<uint32_t> announced = {});

}  // namespace vrn7sim
