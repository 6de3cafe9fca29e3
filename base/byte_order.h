// Explicit byte order at named offsets. Job data and the printer's wire are big-endian; the driver
// data files are little-endian. Every access is bounds-checked by the span (debug builds) and by
// the callers' own length checks.
#ifndef VRN7_BASE_BYTE_ORDER_H
#define VRN7_BASE_BYTE_ORDER_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vrn7 {

inline void putBe16(std::span<std::uint8_t> out, std::size_t off, std::uint16_t v) {
  out[off] = static_cast<std::uint8_t>(v >> 8);
  out[off + 1] = static_cast<std::uint8_t>(v);
}
inline void putBe32(std::span<std::uint8_t> out, std::size_t off, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[off + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
// The low three bytes of v, low byte first (a colour 0x00BBGGRR as R, G, B).
inline void putLe24(std::span<std::uint8_t> out, std::size_t off, std::uint32_t v) {
  for (int i = 0; i < 3; ++i) out[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putLe32(std::span<std::uint8_t> out, std::size_t off, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint16_t getBe16(std::span<const std::uint8_t> in, std::size_t off) {
  return static_cast<std::uint16_t>(in[off] << 8 | in[off + 1]);
}
inline std::uint32_t getBe32(std::span<const std::uint8_t> in, std::size_t off) {
  return std::uint32_t(in[off]) << 24 | std::uint32_t(in[off + 1]) << 16 | std::uint32_t(in[off + 2]) << 8 |
         std::uint32_t(in[off + 3]);
}
inline std::uint16_t getLe16(std::span<const std::uint8_t> in, std::size_t off) {
  return static_cast<std::uint16_t>(in[off] | in[off + 1] << 8);
}
inline std::uint32_t getLe24(std::span<const std::uint8_t> in, std::size_t off) {
  return std::uint32_t(in[off]) | std::uint32_t(in[off + 1]) << 8 | std::uint32_t(in[off + 2]) << 16;
}
inline std::uint32_t getLe32(std::span<const std::uint8_t> in, std::size_t off) {
  return std::uint32_t(in[off]) | std::uint32_t(in[off + 1]) << 8 | std::uint32_t(in[off + 2]) << 16 |
         std::uint32_t(in[off + 3]) << 24;
}
inline float getFloatLe(std::span<const std::uint8_t> in, std::size_t off) {
  return std::bit_cast<float>(getLe32(in, off));
}
inline void putBe64(std::span<std::uint8_t> out, std::size_t off, std::uint64_t v) {
  putBe32(out, off, static_cast<std::uint32_t>(v >> 32));
  putBe32(out, off + 4, static_cast<std::uint32_t>(v));
}
inline std::uint64_t getBe64(std::span<const std::uint8_t> in, std::size_t off) {
  return std::uint64_t{getBe32(in, off)} << 32 | getBe32(in, off + 4);
}
// A big-endian field whose width (0 to 8 bytes) the record gives: counters, lengths of
// length-prefixed values.
inline std::uint64_t getBeN(std::span<const std::uint8_t> in, std::size_t off, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v = v << 8 | in[off + i];
  return v;
}
inline void putLe16(std::span<std::uint8_t> out, std::size_t off, std::uint16_t v) {
  out[off] = static_cast<std::uint8_t>(v);
  out[off + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putFloatLe(std::span<std::uint8_t> out, std::size_t off, float v) {
  putLe32(out, off, std::bit_cast<std::uint32_t>(v));
}
inline void appendLe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.resize(out.size() + 2);
  putLe16(out, out.size() - 2, v);
}
inline void appendBe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.resize(out.size() + 2);
  putBe16(out, out.size() - 2, v);
}
inline void appendBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.resize(out.size() + 4);
  putBe32(out, out.size() - 4, v);
}
// Sum of the data read as big-endian 32-bit words, the last one padded with zero bytes on the
// right: the printer's check of EEPROM blocks and firmware parts.
inline std::uint32_t sumBe32(std::span<const std::uint8_t> data) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < data.size(); i += 4) {
    std::uint8_t word[4] = {};
    for (std::size_t k = 0; k < 4 && i + k < data.size(); ++k) word[k] = data[i + k];
    sum += getBe32(word, 0);
  }
  return sum;
}
// The host's own order, for the job time of the start and end records (x86-64: little-endian).
inline void putNative32(std::span<std::uint8_t> out, std::size_t off, std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little)
    putLe32(out, off, v);
  else
    putBe32(out, off, v);
}
inline std::uint32_t getNative32(std::span<const std::uint8_t> in, std::size_t off) {
  if constexpr (std::endian::native == std::endian::little)
    return getLe32(in, off);
  else
    return getBe32(in, off);
}

}  // namespace vrn7

#endif
