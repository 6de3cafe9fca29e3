// Job and frame bytes as the simulated printer sees them.
#include "sim_wire.h"

#include <algorithm>
#include <array>

namespace vrn7sim {

namespace {

// Turns bytes from a connection into a command code and payload, and converts between a job's
// bytes and a SimJob in both directions. Reading takes two steps: readWireFrame cuts one "@@"
// frame off the stream, and readJobBytes parses a frame's payload into a job's commands. Writing
// mirrors this, with writeJobBytes producing a body that writeFrame can wrap. The functions keep
// no state between calls.
constexpr std::array<uint8_t, 5> kOpen = {0x1B, 0x7C, 0x31, 0x30, 0x40};
constexpr std::array<uint8_t, 5> kClose = {0x1B, 0x7C, 0x31, 0x30, 0x24};

// at must stay at or below b.size(), or left() wraps to a huge count; readJobBytes therefore tests
// before each advance.
struct Cursor {
  const std::vector<uint8_t>& b;
  size_t at = 0;
  size_t left() const { return b.size() - at; }
  bool has(size_t n) const { return left() >= n; }
};

}  // namespace

std::optional<SimJob> readJobBytes(const std::vector<uint8_t>& body, std::string& error) {
  const auto start = std::search(body.begin(), body.end(), kOpen.begin(), kOpen.end());
  if (start == body.end()) {
    error = "no start record";
    return std::nullopt;
  }
  Cursor c{body, static_cast<size_t>(start - body.begin())};
  if (!c.has(32)) {
    error = "short start record";
    return std::nullopt;
  }
  SimJob job;
  job.type = body[c.at + 5];
  job.category = body[c.at + 6];
  job.job_id = getBE32(body, c.at + 8);
  c.at += 32;
  // Zero padding is skipped before each record; then '#' starts a command, and another byte has to
  // open the end record.
  for (;;) {
    while (c.has(1) && body[c.at] == 0) ++c.at;
    if (!c.has(1)) {
      error = "no end record";
      return std::nullopt;
    }
    if (body[c.at] != '#') break;
    if (!c.has(8) || body[c.at + 1] != '#') {
      error = "bad command header";
      return std::nullopt;
    }
    WireCommand cmd;
    cmd.code = getBE16(body, c.at + 2);
    const uint32_t len = getBE32(body, c.at + 4);
    c.at += 8;
    if (len > c.left()) {
      error = "command runs past the frame";
      return std::nullopt;
    }
    cmd.payload.assign(body.begin() + static_cast<std::ptrdiff_t>(c.at),
                       body.begin() + static_cast<std::ptrdiff_t>(c.at + len));
    c.at += len;
    job.commands.push_back(std::move(cmd));
  }
  if (!c.has(16) || !std::equal(kClose.begin(), kClose.end(), body.begin() + static_cast<std::ptrdiff_t>(c.at))) {
    error = "bad end record";
    return std::nullopt;
  }
  return job;
}

bool readWireFrame(Connection& c, uint32_t max_length, WireCommand& frame, LoggedRequest& entry) {
  int previous = -1;
  size_t read = 0;
  for (;;) {
    const int b = c.readByte();
    if (b < 0) return false;
    ++read;
    if (previous == '@' && b == '@') break;
    // The current '@' is left out of the count because it may open the marker, so 65536 stray
    // bytes followed by "@@" still pass.
    if (read - (b == '@' ? 1 : 0) > kSimMaxStrayBytes) {
      entry.error = "no frame marker";
      return false;
    }
    previous = b;
  }
  std::vector<uint8_t> header(6);
  if (!c.readExact(header.data(), header.size())) return false;
  frame.code = getBE16(header, 0);
  const uint32_t length = getBE32(header, 2);
  // Tested before the resize, so an oversized length allocates nothing.
  if (length > max_length) {
    entry.error = "frame too long";
    return false;
  }
  frame.payload.resize(length);
  return c.readExact(frame.payload.data(), frame.payload.size());
}

std::vector<uint8_t> writeJobBytes(const SimJob& job) {
  std::vector<uint8_t> out(32, 0);
  std::copy(kOpen.begin(), kOpen.end(), out.begin());
  out[5] = job.type;
  out[6] = job.category;
  putBE32(out, 8, job.job_id);
  for (const auto& cmd : job.commands) {
    const size_t at = out.size();
    out.push_back('#');
    out.push_back('#');
    // Each offset is the vector's current end, so putBE16 and putBE32 have to extend it.
    putBE16(out, at + 2, cmd.code);
    putBE32(out, at + 4, static_cast<uint32_t>(cmd.payload.size()));
    out.insert(out.end(), cmd.payload.begin(), cmd.payload.end());
  }
  const size_t end = out.size();
  out.insert(out.end(), kClose.begin(), kClose.end());
  out.resize(end + 16, 0);
  putBE32(out, end + 8, job.job_id);
  return out;
}

std::vector<uint8_t> writeFrame(const std::vector<uint8_t>& body, std::optional<uint32_t> announced) {
  std::vector<uint8_t> out = {'@', '@', 0, 0};
  // With announced set the body still goes out whole, so a 100-byte body can claim to be 5000
  // bytes long.
  putBE32(out, 4, announced.value_or(static_cast<uint32_t>(body.size())));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace vrn7sim
