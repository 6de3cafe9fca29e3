// Firmware files for tests: a valid ".qwf" built from versions and component bytes, and the
// means to damage one field at a time, with or without a matching checksum.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "firmware_file.h"

namespace vrn7::firmware::qwf {

struct QwfContents {
  Versions versions{};
  // Bytes of each component in table order; empty ones are written with size 0.
  std::array<std::vector<uint8_t>, kComponentCount> components;
  // Bytes after the checked range, which the checksum does not cover.
  size_t trailing = 16;
};

// Contents with every component present: `fill` bytes (at least 4) per component, an image that
// begins with its own version, big-endian, as the simulated printer reads it, then a pattern
// that differs per component.
QwfContents sampleContents(const Versions& versions, size_t fill = 64);

// Header, then the components one after another, all of them inside the checked range, which
// begins right after the header; then `trailing` bytes.
std::vector<uint8_t> buildQwf(const QwfContents& contents);

void putBe16(std::vector<uint8_t>& data, size_t offset, uint16_t value);
void putBe32(std::vector<uint8_t>& data, size_t offset, uint32_t value);
// Writes the CRC of the range the header names into the checksum field (a range outside the
// data is left as it is), so that a file damaged elsewhere still has a right checksum.
void reseal(std::vector<uint8_t>& data);

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& data);

}  // namespace vrn7::firmware::qwf
