// Big-endian field access on reply and request payloads. Reads past the end give 0, which is
// what every reply reader of the printer protocol expects of a field the printer left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sequence_ref.h"

namespace ZdBidi::wire {

using Bytes = std::span<const uint8_t>;

inline Bytes AsSpan(SequenceRef<uint8_t> r) { return r.data == nullptr ? Bytes{} : Bytes(r.data, r.size); }
inline SequenceRef<uint8_t> AsRef(Bytes b) { return SequenceRef<uint8_t>(b.data(), b.size()); }

// True when n bytes lie wholly inside b from off; no overflow whatever the operands.
constexpr bool Has(Bytes b, uint64_t off, uint64_t n) {
  return off <= b.size() && n <= b.size() - off;
}

constexpr uint8_t Be8(Bytes b, size_t off) { return Has(b, off, 1) ? b[off] : 0; }

constexpr uint16_t Be16(Bytes b, size_t off) {
  if (!Has(b, off, 2)) return 0;
  return static_cast<uint16_t>((b[off] << 8) | b[off + 1]);
}

constexpr uint32_t Be32(Bytes b, size_t off) {
  if (!Has(b, off, 4)) return 0;
  return (uint32_t{b[off]} << 24) | (uint32_t{b[off + 1]} << 16) | (uint32_t{b[off + 2]} << 8) |
         uint32_t{b[off + 3]};
}

constexpr uint64_t Be64(Bytes b, size_t off) {
  if (!Has(b, off, 8)) return 0;
  return (uint64_t{Be32(b, off)} << 32) | Be32(b, off + 4);
}

// The bytes from off, at most n of them (empty when off is past the end).
constexpr Bytes Slice(Bytes b, size_t off, size_t n) {
  if (off >= b.size()) return {};
  return b.subspan(off, n < b.size() - off ? n : b.size() - off);
}

inline void PutBe16(std::vector<uint8_t>& v, size_t off, uint16_t x) {
  v[off] = static_cast<uint8_t>(x >> 8);
  v[off + 1] = static_cast<uint8_t>(x);
}

inline void PutBe32(std::vector<uint8_t>& v, size_t off, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[off + i] = static_cast<uint8_t>(x >> (24 - 8 * i));
}

inline void AppendBe32(std::vector<uint8_t>& v, uint32_t x) {
  v.resize(v.size() + 4);
  PutBe32(v, v.size() - 4, x);
}

// Sum of the data read as big-endian 32-bit words, the last one padded with zero bytes on the
// right; the printer checks EEPROM blocks and firmware parts with it.
inline uint32_t WordSum(Bytes data) {
  uint32_t sum = 0;
  for (size_t i = 0; i < data.size(); i += 4) {
    uint32_t w = 0;
    for (size_t k = 0; k < 4; ++k) w = (w << 8) | (i + k < data.size() ? data[i + k] : 0u);
    sum += w;
  }
  return sum;
}

}  // namespace ZdBidi::wire
