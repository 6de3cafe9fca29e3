// The firmware-file check: length, marker, model code, CRC over the checked range, and the
// ranges of the components that may be sent.
#include "firmware_file.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "byte_order.h"

namespace vrn7::firmware {

namespace {

constexpr uint16_t kCrcPolynomial = 0x1021;
constexpr uint16_t kCrcInitial = 0xFFFF;

// Entry i is what eight shifts make of byte i placed in the top half of the register. For i = 1
// the value 0x0100 reaches 0x8000 after seven shifts, and the eighth gives 0x10000 ^ 0x1021 =
// 0x11021; the cast drops the carry and leaves 0x1021.
constexpr std::array<uint16_t, 256> makeCrcTable() {
  std::array<uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned c = i << 8;
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x8000) ? (c << 1) ^ kCrcPolynomial : c << 1;
    t[i] = static_cast<uint16_t>(c);
  }
  return t;
}
constexpr std::array<uint16_t, 256> kCrcTable = makeCrcTable();

// Reads at fixed offsets without a length check, so the caller must first make sure that the whole
// header is there. The complement is cast back to a byte because ~ works on a promoted int: a
// stored 0xAE gives 0x51, the letter Q.
bool modelMatches(std::span<const uint8_t> data) {
  for (size_t i = 0; i < header::kModelSize; ++i)
    if (static_cast<uint8_t>(~data[header::kModelAt + i]) != static_cast<uint8_t>(header::kModelCode[i])) return false;
  return true;
}

// Offsets and lengths are 32-bit fields of a file of at most kMaxFileSize bytes: 64-bit sums
// cannot wrap.
bool inside(uint64_t start, uint64_t length, uint64_t begin, uint64_t end) {
  return start >= begin && start + length <= end;
}

}  // namespace

std::string formatVersion(uint32_t version) {
  char text[16];
  std::snprintf(text, sizeof text, "%01X.%02X.%04X", (version >> 24) & 0xFu, (version >> 16) & 0xFFu,
                version & 0xFFFFu);
  return text;
}

uint16_t crc16(std::span<const uint8_t> data) {
  uint16_t c = kCrcInitial;
  // The register's high byte, combined with the data byte, picks the table entry, which replaces
  // eight single-bit steps. Empty input leaves 0xFFFF, whose complement is 0.
  for (const uint8_t b : data) c = static_cast<uint16_t>((c << 8) ^ kCrcTable[((c >> 8) ^ b) & 0xFF]);
  return static_cast<uint16_t>(~c);
}

const char* describe(Fault fault) {
  switch (fault) {
    case Fault::None: return "a firmware file for this printer";
    case Fault::NoPath: return "no file given";
    case Fault::NotFound: return "no such file";
    case Fault::Folder: return "a folder, not a file";
    case Fault::NotRegular: return "not a regular file";
    case Fault::Unreadable: return "the file cannot be read";
    case Fault::TooLarge: return "larger than any firmware file";
    case Fault::TooShort: return "shorter than a firmware file header";
    case Fault::Model: return "made for another printer model";
    case Fault::Marker: return "no firmware file format marker";
    case Fault::RangeOutside: return "the checked range does not lie within the file";
    case Fault::Checksum: return "the checksum does not match the checked range";
    case Fault::ComponentOutside: return "a component runs past the end of the file";
    case Fault::ComponentUnchecked: return "a component lies outside the checked range";
  }
  return "unknown fault";
}

uint32_t FirmwareFile::componentSize(size_t index) const {
  // The index is not checked and must be below kComponentCount. The length test covers a
  // default-made FirmwareFile, which has no header to read.
  return data.size() >= header::kSize ? getBe32(data, kComponents[index].sizeAt) : 0;
}

std::span<const uint8_t> FirmwareFile::componentBytes(size_t index) const {
  if (data.size() < header::kSize) return {};
  // The range is tested again here because data is a public member and may have changed since the
  // check. The returned span points into data and is valid only as long as that vector keeps its
  // buffer.
  const uint64_t offset = getBe32(data, kComponents[index].offsetAt);
  const uint64_t size = componentSize(index);
  if (size == 0 || !inside(offset, size, 0, data.size())) return {};
  return std::span<const uint8_t>(data).subspan(static_cast<size_t>(offset), static_cast<size_t>(size));
}

CheckResult checkBytes(std::vector<uint8_t> data) {
  const auto fail = [](Fault f) { return CheckResult{f, {}}; };
  // The size tests come first because each later step reads header fields at fixed offsets.
  if (data.size() > kMaxFileSize) return fail(Fault::TooLarge);
  if (data.size() < header::kSize) return fail(Fault::TooShort);
  if (!modelMatches(data)) return fail(Fault::Model);
  if (getBe16(data, header::kMarkerAt) != header::kFormatMarker) return fail(Fault::Marker);
  const uint64_t start = getBe32(data, header::kRangeStartAt);
  const uint64_t length = getBe32(data, header::kRangeLengthAt);
  // A length equal to the file size is refused even with start 0, where inside alone would accept
  // it.
  if (length >= data.size() || !inside(start, length, 0, data.size())) return fail(Fault::RangeOutside);
  const auto range = std::span<const uint8_t>(data).subspan(static_cast<size_t>(start), static_cast<size_t>(length));
  // Only the high half of the 32-bit field is compared: 0xD64EBEEF stands for the CRC 0xD64E.
  if (crc16(range) != getBe32(data, header::kChecksumAt) >> 16) return fail(Fault::Checksum);
  // What is sent must be what the CRC vouched for; a component of size 0 is one the file lacks.
  for (const Component& c : kComponents) {
    const uint64_t offset = getBe32(data, c.offsetAt), size = getBe32(data, c.sizeAt);
    if (size == 0) continue;
    // This test precedes the narrower one so that a component past the end of the file gets its
    // own fault; the checked range already lies within the file.
    if (!inside(offset, size, 0, data.size())) return fail(Fault::ComponentOutside);
    if (!inside(offset, size, start, start + length)) return fail(Fault::ComponentUnchecked);
  }
  CheckResult r;
  // The versions must be read before the move on the next line, which takes the bytes out of data.
  for (size_t i = 0; i < kComponentCount; ++i) r.file.versions[i] = getBe32(data, kComponents[i].versionAt);
  r.file.data = std::move(data);
  return r;
}

CheckResult checkFile(const std::filesystem::path& path) {
  const auto fail = [](Fault f) { return CheckResult{f, {}}; };
  if (path.empty()) return fail(Fault::NoPath);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // Tested before ec, since the library may set an error code for a missing path too.
  if (status.type() == std::filesystem::file_type::not_found) return fail(Fault::NotFound);
  if (ec) return fail(Fault::Unreadable);
  if (status.type() == std::filesystem::file_type::directory) return fail(Fault::Folder);
  // A pipe or a device could block or never end.
  if (status.type() != std::filesystem::file_type::regular) return fail(Fault::NotRegular);
  // On failure file_size returns the largest value and sets ec. Such a file is not called too
  // large; opening and reading it decide.
  if (std::filesystem::file_size(path, ec) > kMaxFileSize && !ec) return fail(Fault::TooLarge);
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(Fault::Unreadable);
  // Read one byte past the cap, so that a file grown since the status call is still refused.
  std::vector<uint8_t> data;
  constexpr size_t kChunk = 1 << 20;
  while (data.size() <= kMaxFileSize) {
    const size_t had = data.size();
    data.resize(had + kChunk);
    in.read(reinterpret_cast<char*>(data.data() + had), kChunk);
    // A short read is trimmed to the bytes that arrived. A file of exactly 1 MiB needs a second
    // read, which adds nothing and ends the loop.
    data.resize(had + static_cast<size_t>(in.gcount()));
    if (!in) break;
  }
  // Reaching the end sets only the end and fail bits, so bad() singles out a real read error.
  if (in.bad()) return fail(Fault::Unreadable);
  return checkBytes(std::move(data));
}

}  // namespace vrn7::firmware
