// Helpers shared by the command and status tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "error.h"
#include "job_container.h"

namespace ZdBidi::testing {

// The code of the ZdBidi::Error that f throws; 0 when it throws nothing.
inline int ErrorCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.Code();
  }
  return 0;
}

// Bytes that differ from their neighbours and are never zero, so that a field read from the
// wrong offset or in the wrong byte order shows at once.
inline std::vector<uint8_t> DistinctBytes(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 31 + 7) % 255 + 1);
  return v;
}

inline uint64_t BeAt(const std::vector<uint8_t>& v, size_t off, size_t width) {
  uint64_t x = 0;
  for (size_t i = 0; i < width; ++i) x = (x << 8) | v.at(off + i);
  return x;
}

// "01 02 ff" -> bytes.
inline std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> out;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) out.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
  return out;
}

inline std::string HexOf(const std::vector<uint8_t>& bytes) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, i == 0 ? "%02x" : " %02x", bytes[i]);
    out += buf;
  }
  return out;
}

// A reply payload of `size` bytes that starts with the big-endian result code.
inline std::vector<uint8_t> ResultPayload(uint32_t result, size_t size) {
  std::vector<uint8_t> p(size < 4 ? 4 : size, 0);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(result >> (24 - 8 * i));
  p.resize(size);
  return p;
}

inline Vrn7Job ReplyJob(std::vector<Command> commands, uint32_t job_id = 7) {
  Vrn7Job job;
  job.start = JobStart{0x0C, 0x43, job_id};
  job.commands = std::move(commands);
  job.end = JobEnd{0, job_id};
  return job;
}

inline std::vector<uint16_t> CodesOf(const Vrn7RequestJob& job) {
  std::vector<uint16_t> codes;
  for (const auto& c : job.commands) codes.push_back(c.command.code);
  return codes;
}

}  // namespace ZdBidi::testing
