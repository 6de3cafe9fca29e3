// Big-endian field access on reply and request payloads. Reads past the end give 0, which is
// what every reply reader of the printer protocol expects of a field the printer left out;
// writes go through base's byte_order.h directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "byte_order.h"
#include "sequence_ref.h"

namespace ZdBidi::wire {

using Bytes = std::span<const uint8_t>;

inline Bytes AsSpan(SequenceRef<uint8_t> r) { return r.data == nullptr ? Bytes{} : Bytes(r.data, r.size); }
inline SequenceRef<uint8_t> AsRef(Bytes b) { return SequenceRef<uint8_t>(b.data(), b.size()); }

// True when n bytes lie wholly inside b from off; no overflow whatever the operands.
constexpr bool Has(Bytes b, uint64_t off, uint64_t n) { return off <= b.size() && n <= b.size() - off; }

constexpr uint8_t Be8(Bytes b, size_t off) { return Has(b, off, 1) ? b[off] : 0; }

constexpr uint16_t Be16(Bytes b, size_t off) {
  if (!Has(b, off, 2)) return 0;
  return vrn7::getBe16(b, off);
}

constexpr uint32_t Be32(Bytes b, size_t off) {
  if (!Has(b, off, 4)) return 0;
  return vrn7::getBe32(b, off);
}

constexpr uint64_t Be64(Bytes b, size_t off) {
  if (!Has(b, off, 8)) return 0;
  return vrn7::getBe64(b, off);
}

// The bytes from off, at most n of them (empty when off is past the end).
constexpr Bytes Slice(Bytes b, size_t off, size_t n) {
  if (off >= b.size()) return {};
  return b.subspan(off, n < b.size() - off ? n : b.size() - off);
}

}  // namespace ZdBidi::wire
