// One SNMPv2c GET and the typed value it returns.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "error.h"
#include "sequence_ref.h"

namespace ZdBidi::communications {

class Value {
 public:
  enum class Syntax : int32_t {
    Empty = 0,
    Integer = 1,
    Integer32 = 2,
    OctetString = 3,
    Oid = 4,
    Bits = 5,
    IpAddress = 6,
    Counter32 = 7,
    Gauge32 = 8,
    TimeTicks = 9,
    Counter64 = 10,
    Unsigned32 = 11,
    Opaque = 12,
    NoSuchObject = 13,
    NoSuchInstance = 14,
  };
  struct Impl;

  Value();
  explicit Value(std::unique_ptr<Impl> impl);
  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  static Value OfEmpty();
  static Value OfInteger(int32_t v);
  static Value OfInteger32(int32_t v);
  static Value OfOctetString(std::string_view v);
  static Value OfOid(SequenceRef<uint32_t> v);
  static Value OfBits(SequenceRef<uint8_t> v);
  static Value OfIpAddress(const std::array<uint8_t, 4>& v);
  static Value OfCounter32(uint32_t v);
  static Value OfGauge32(uint32_t v);
  static Value OfTimeTicks(uint32_t v);
  static Value OfCounter64(uint64_t v);
  static Value OfUnsigned32(uint32_t v);
  static Value OfOpaque(SequenceRef<uint8_t> v);
  static Value OfNoSuchObject();
  static Value OfNoSuchInstance();

  Syntax GetSyntax() const;
  // Each getter: the stored data when the syntax is its own, else null.
  const int32_t* GetInteger() const;
  const int32_t* GetInteger32() const;
  const std::string* GetOctetString() const;
  const std::vector<uint32_t>* GetOid() const;
  const std::vector<uint8_t>* GetBits() const;
  const std::array<uint8_t, 4>* GetIpAddress() const;
  const uint32_t* GetCounter32() const;
  const uint32_t* GetGauge32() const;
  const uint32_t* GetTimeTicks() const;
  const uint64_t* GetCounter64() const;
  const uint32_t* GetUnsigned32() const;

 private:
  std::unique_ptr<Impl> impl_;
};

struct GetResponse {
  std::vector<uint32_t> oid;
  Value value;
};

using GetResult = std::variant<GetResponse, ErrorCode>;

namespace mac::snmp {

inline constexpr size_t kMaxOidLength = 128;

class Snmp {
 public:
  GetResult Get(std::string_view host, std::string_view community, std::string_view oid, uint32_t timeout_ms) const;
  // With the agent's UDP port and the retry count (-1: the SNMP library's default).
  GetResult Get(std::string_view host, std::string_view community, std::string_view oid, uint32_t timeout_ms,
                uint16_t port, int retries) const;
};

// Numeric dotted text ("1.3.6.1", optional leading dot) to sub-identifiers; false when malformed.
bool ParseOid(std::string_view text, std::vector<uint32_t>& out);

}  // namespace mac::snmp
}  // namespace ZdBidi::communications
