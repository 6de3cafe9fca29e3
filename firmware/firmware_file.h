// Firmware files (".qwf"): the integrity and model check made before anything reaches the
// printer, and the versions and bytes of the six components a file carries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vrn7::firmware {

// Result code of the applications for a file that is not a firmware file for this printer.
constexpr int kNotFirmwareFile = -211;

// Header fields; every multi-byte field is big-endian, offsets from the start of the file.
namespace header {
constexpr size_t kMarkerAt = 114;
constexpr size_t kModelAt = 116;
constexpr size_t kRangeStartAt = 284;
constexpr size_t kRangeLengthAt = 332;
constexpr size_t kChecksumAt = 384;  // CRC in the high 16 bits, the low 16 bits unused
constexpr size_t kSize = 960;        // every field read lies below this
constexpr uint16_t kFormatMarker = 0x0400;
constexpr char kModelCode[] = "QVRN746";  // stored with every bit inverted
constexpr size_t kModelSize = sizeof(kModelCode) - 1;
}  // namespace header

// The whole file is read into memory; a larger one is refused.
constexpr uint64_t kMaxFileSize = uint64_t{64} << 20;

struct Component {
  const char* name;     // for people, in English
  uint32_t kind;        // component code of the update command
  const char* nameKey;  // localisation key of the name
  size_t versionAt, offsetAt, sizeAt;
};

constexpr size_t kComponentCount = 6;
// In this order everywhere: file versions, printer versions, update lists and the update itself.
inline constexpr std::array<Component, kComponentCount> kComponents{{
    {"main firmware", 1, "IDS_FIRM_MAIN", 416, 604, 648},
    {"maintenance firmware", 2, "IDS_FIRM_MENT", 436, 672, 692},
    {"message data", 3, "IDS_FIRM_MESSAGE", 484, 716, 736},
    {"test print data", 5, "IDS_FIRM_TEST", 528, 756, 816},
    {"head firmware", 6, "IDS_FIRM_HEAD", 556, 860, 896},
    {"LCD firmware", 7, "IDS_FIRM_LCD", 580, 916, 956},
}};

// One version per component, in table order. A version word holds the major version in bits 24
// to 27, the minor in bits 16 to 23 and the build in bits 0 to 15.
using Versions = std::array<uint32_t, kComponentCount>;

// "2.50.0000": major, minor and build in hexadecimal with one, two and four digits.
std::string formatVersion(uint32_t version);

// CRC-16 with polynomial 0x1021, initial value 0xFFFF, no reflection, final complement.
uint16_t crc16(std::span<const uint8_t> data);

enum class Fault {
  None,
  NoPath,
  NotFound,
  Folder,
  NotRegular,
  Unreadable,
  TooLarge,
  TooShort,
  Model,
  Marker,
  RangeOutside,
  Checksum,
  ComponentOutside,    // a component's bytes run past the end of the file
  ComponentUnchecked,  // a component's bytes lie outside the CRC-checked range
};
// One line for people, e.g. "the checksum does not match the checked range".
const char* describe(Fault fault);

// A file that passed the check: its bytes, kept for the update, and its versions.
struct FirmwareFile {
  std::vector<uint8_t> data;
  Versions versions{};

  uint32_t mainVersion() const { return versions[0]; }
  uint32_t componentSize(size_t index) const;
  // The component's bytes; empty when the file carries none (size 0) or they are not in `data`.
  std::span<const uint8_t> componentBytes(size_t index) const;
};

struct CheckResult {
  Fault fault = Fault::None;
  FirmwareFile file;  // filled only when the check passed

  bool ok() const { return fault == Fault::None; }
  int Code() const { return ok() ? 0 : kNotFirmwareFile; }
};

// The check of a file's bytes; also the whole check once the file is read.
CheckResult checkBytes(std::vector<uint8_t> data);
// Reads the file (a regular file of at most kMaxFileSize bytes) and checks it.
CheckResult checkFile(const std::filesystem::path& path);

}  // namespace vrn7::firmware
