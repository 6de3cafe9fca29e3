// Builds and damages firmware files for tests.
#include "qwf_writer.h"

#include <fstream>
#include <stdexcept>

#include "byte_order.h"

namespace vrn7::firmware::qwf {

namespace {
constexpr uint16_t kUnreadChecksumHalf = 0xBEEF;  // the low half of the checksum field
}

QwfContents sampleContents(const Versions& versions, size_t fill) {
  QwfContents c;
  c.versions = versions;
  for (size_t i = 0; i < kComponentCount; ++i) {
    c.components[i].resize(fill);
    // The pattern depends on both position and component, so bytes taken from the wrong component
    // show up: byte 4 of component 1 is 28 + 31 + 1 = 60. The version then overwrites the first
    // four bytes if there is room for it.
    for (size_t k = 0; k < fill; ++k) c.components[i][k] = static_cast<uint8_t>(k * 7 + i * 31 + 1);
    if (fill >= 4) putBe32(c.components[i], 0, versions[i]);
  }
  return c;
}

// A field written past the end is a fault of the test, not a damaged file.
void putBe16(std::vector<uint8_t>& data, size_t offset, uint16_t value) {
  // The offset is compared first because the unsigned subtraction would wrap for an offset beyond
  // the end.
  if (offset >= data.size() || data.size() - offset < 2) throw std::out_of_range("qwf field past the end");
  vrn7::putBe16(data, offset, value);
}

void putBe32(std::vector<uint8_t>& data, size_t offset, uint32_t value) {
  if (offset >= data.size() || data.size() - offset < 4) throw std::out_of_range("qwf field past the end");
  vrn7::putBe32(data, offset, value);
}

std::vector<uint8_t> buildQwf(const QwfContents& contents) {
  std::vector<uint8_t> data(header::kSize, 0);
  putBe16(data, header::kMarkerAt, header::kFormatMarker);
  for (size_t i = 0; i < header::kModelSize; ++i)
    data[header::kModelAt + i] = static_cast<uint8_t>(~static_cast<uint8_t>(header::kModelCode[i]));
  for (size_t i = 0; i < kComponentCount; ++i) {
    const Component& c = kComponents[i];
    const auto& bytes = contents.components[i];
    putBe32(data, c.versionAt, contents.versions[i]);
    // The offset is the current end of data, so it must be taken before the bytes are appended.
    // With 24-byte components the first starts at 960 and the second at 984.
    putBe32(data, c.offsetAt, bytes.empty() ? 0 : static_cast<uint32_t>(data.size()));
    putBe32(data, c.sizeAt, static_cast<uint32_t>(bytes.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  putBe32(data, header::kRangeStartAt, static_cast<uint32_t>(header::kSize));
  // Measured before the trailing bytes are added, which keeps them out of the range. Six 24-byte
  // components give a length of 144.
  putBe32(data, header::kRangeLengthAt, static_cast<uint32_t>(data.size() - header::kSize));
  for (size_t k = 0; k < contents.trailing; ++k) data.push_back(static_cast<uint8_t>(0xA5 ^ k));
  // A nonzero low half makes a check that compares the whole field fail on a valid file.
  putBe16(data, header::kChecksumAt + 2, kUnreadChecksumHalf);
  reseal(data);
  return data;
}

void reseal(std::vector<uint8_t>& data) {
  // Without a full header there are no range fields to read, so data cut short on purpose stays as
  // it is.
  if (data.size() < header::kSize) return;
  const uint64_t start = vrn7::getBe32(data, header::kRangeStartAt);
  const uint64_t length = vrn7::getBe32(data, header::kRangeLengthAt);
  if (start + length > data.size()) return;
  putBe16(data, header::kChecksumAt,
          crc16(std::span<const uint8_t>(data).subspan(static_cast<size_t>(start), static_cast<size_t>(length))));
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace vrn7::firmware::qwf
