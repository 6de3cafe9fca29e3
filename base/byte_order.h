// Explicit byte order at named offsets. Job data and the printer's wire are big-endian; the driver
// data files are little-endian. Every access is bounds-checked by the span (debug builds) and by
// the callers' own length checks.
#ifndef VRN7_BASE_BYTE_ORDER_H
#define VRN7_BASE_BYTE_ORDER_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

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
