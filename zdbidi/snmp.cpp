// SNMP GET through net-snmp's single-session interface, initialised once per
// process with its configuration files, persistent state and MIBs left alone.
#include "snmp.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <charconv>
#include <mutex>
#include <new>

namespace ZdBidi::communications {

using Data = std::variant<std::monostate, int32_t, uint32_t, uint64_t, std::string, std::vector<uint8_t>,
                          std::vector<uint32_t>, std::array<uint8_t, 4>>;

struct Value::Impl {
  Syntax syntax = Syntax::Empty;
  Data data;
};

namespace {

Value Make(Value::Syntax syntax, Data data) {
  return Value(std::make_unique<Value::Impl>(Value::Impl{syntax, std::move(data)}));
}

template <typename T>
const T* Get(const std::unique_ptr<Value::Impl>& impl, Value::Syntax syntax) {
  if (!impl || impl->syntax != syntax) return nullptr;
  return std::get_if<T>(&impl->data);
}

}  // namespace

Value::Value() : impl_(std::make_unique<Impl>()) {}
Value::Value(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Value::Value(const Value& other) : impl_(other.impl_ ? std::make_unique<Impl>(*other.impl_) : nullptr) {}
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) {
  if (this != &other) impl_ = other.impl_ ? std::make_unique<Impl>(*other.impl_) : nullptr;
  return *this;
}
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

Value Value::OfEmpty() { return Make(Syntax::Empty, {}); }
Value Value::OfInteger(int32_t v) { return Make(Syntax::Integer, v); }
Value Value::OfInteger32(int32_t v) { return Make(Syntax::Integer32, v); }
Value Value::OfOctetString(std::string_view v) { return Make(Syntax::OctetString, std::string(v)); }
Value Value::OfOid(SequenceRef<uint32_t> v) { return Make(Syntax::Oid, std::vector<uint32_t>(v.begin(), v.end())); }
Value Value::OfBits(SequenceRef<uint8_t> v) { return Make(Syntax::Bits, std::vector<uint8_t>(v.begin(), v.end())); }
Value Value::OfIpAddress(const std::array<uint8_t, 4>& v) { return Make(Syntax::IpAddress, v); }
Value Value::OfCounter32(uint32_t v) { return Make(Syntax::Counter32, v); }
Value Value::OfGauge32(uint32_t v) { return Make(Syntax::Gauge32, v); }
Value Value::OfTimeTicks(uint32_t v) { return Make(Syntax::TimeTicks, v); }
Value Value::OfCounter64(uint64_t v) { return Make(Syntax::Counter64, v); }
Value Value::OfUnsigned32(uint32_t v) { return Make(Syntax::Unsigned32, v); }
Value Value::OfOpaque(SequenceRef<uint8_t> v) { return Make(Syntax::Opaque, std::vector<uint8_t>(v.begin(), v.end())); }
Value Value::OfNoSuchObject() { return Make(Syntax::NoSuchObject, {}); }
Value Value::OfNoSuchInstance() { return Make(Syntax::NoSuchInstance, {}); }

Value::Syntax Value::GetSyntax() const { return impl_ ? impl_->syntax : Syntax::Empty; }
const int32_t* Value::GetInteger() const { return ZdBidi::communications::Get<int32_t>(impl_, Syntax::Integer); }
const int32_t* Value::GetInteger32() const { return ZdBidi::communications::Get<int32_t>(impl_, Syntax::Integer32); }
const std::string* Value::GetOctetString() const {
  return ZdBidi::communications::Get<std::string>(impl_, Syntax::OctetString);
}
const std::vector<uint32_t>* Value::GetOid() const {
  return ZdBidi::communications::Get<std::vector<uint32_t>>(impl_, Syntax::Oid);
}
const std::vector<uint8_t>* Value::GetBits() const {
  return ZdBidi::communications::Get<std::vector<uint8_t>>(impl_, Syntax::Bits);
}
const std::array<uint8_t, 4>* Value::GetIpAddress() const {
  return ZdBidi::communications::Get<std::array<uint8_t, 4>>(impl_, Syntax::IpAddress);
}
const uint32_t* Value::GetCounter32() const { return ZdBidi::communications::Get<uint32_t>(impl_, Syntax::Counter32); }
const uint32_t* Value::GetGauge32() const { return ZdBidi::communications::Get<uint32_t>(impl_, Syntax::Gauge32); }
const uint32_t* Value::GetTimeTicks() const { return ZdBidi::communications::Get<uint32_t>(impl_, Syntax::TimeTicks); }
const uint64_t* Value::GetCounter64() const { return ZdBidi::communications::Get<uint64_t>(impl_, Syntax::Counter64); }
const uint32_t* Value::GetUnsigned32() const {
  return ZdBidi::communications::Get<uint32_t>(impl_, Syntax::Unsigned32);
}

namespace mac::snmp {

namespace {

void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Nothing read from or written to the SNMP library's state and MIB folders.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_NO_TOKEN_WARNINGS, 1);
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIBDIRS, "");
    netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
    // Without a handler of its own the SNMP library writes its notices to stderr.
    netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
    // The full init_snmp() would read configuration, load MIBs and make folders under the
    // persistent directory even with the switches above; the session API needs none of it,
    // and snmp_sess_init() sets up the transports.
    netsnmp_session probe;
    snmp_sess_init(&probe);
  });
}

Value Convert(const netsnmp_variable_list& v) {
  const auto bytes = [&] { return SequenceRef<uint8_t>(v.val.string, v.val_len); };
  switch (v.type) {
    case ASN_INTEGER: return Value::OfInteger(static_cast<int32_t>(*v.val.integer));
    case ASN_BIT_STR: return Value::OfBits(SequenceRef<uint8_t>(v.val.bitstring, v.val_len));
    case ASN_OCTET_STR:
      return Value::OfOctetString(std::string_view(reinterpret_cast<const char*>(v.val.string), v.val_len));
    case ASN_OBJECT_ID: {
      std::vector<uint32_t> ids;
      for (size_t i = 0; i < v.val_len / sizeof(oid); ++i) ids.push_back(static_cast<uint32_t>(v.val.objid[i]));
      return Value::OfOid(ids);
    }
    case ASN_IPADDRESS: {
      std::array<uint8_t, 4> a{};
      for (size_t i = 0; i < a.size() && i < v.val_len; ++i) a[i] = v.val.string[i];
      return Value::OfIpAddress(a);
    }
    case ASN_COUNTER: return Value::OfCounter32(static_cast<uint32_t>(*v.val.integer));
    case ASN_GAUGE: return Value::OfGauge32(static_cast<uint32_t>(*v.val.integer));
    case ASN_TIMETICKS: return Value::OfTimeTicks(static_cast<uint32_t>(*v.val.integer));
    case ASN_OPAQUE: return Value::OfOpaque(bytes());
    case ASN_COUNTER64:
      return Value::OfCounter64((uint64_t{static_cast<uint32_t>(v.val.counter64->high)} << 32) |
                                static_cast<uint32_t>(v.val.counter64->low));
    case ASN_UINTEGER: return Value::OfUnsigned32(static_cast<uint32_t>(*v.val.integer));
    case SNMP_NOSUCHOBJECT: return Value::OfNoSuchObject();
    case SNMP_NOSUCHINSTANCE: return Value::OfNoSuchInstance();
    default: return Value::OfEmpty();
  }
}

struct SessionCloser {
  void operator()(void* s) const { snmp_sess_close(s); }
};
struct PduFree {
  void operator()(netsnmp_pdu* p) const { snmp_free_pdu(p); }
};

}  // namespace

bool ParseOid(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  if (!text.empty() && text.front() == '.') text.remove_prefix(1);
  if (text.empty()) return false;
  for (;;) {
    const size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    uint32_t v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return false;
    if (out.size() == kMaxOidLength) return false;
    out.push_back(v);
    if (dot == std::string_view::npos) return true;
    text.remove_prefix(dot + 1);
  }
}

GetResult Snmp::Get(std::string_view host, std::string_view community, std::string_view oid_text,
                    uint32_t timeout_ms) const {
  return Get(host, community, oid_text, timeout_ms, 161, -1);
}

GetResult Snmp::Get(std::string_view host, std::string_view community, std::string_view oid_text, uint32_t timeout_ms,
                    uint16_t port, int retries) const try {
  InitialiseOnce();
  std::string peer = "udp:" + std::string(host) + ":" + std::to_string(port);
  std::string community_bytes(community);
  netsnmp_session settings;
  snmp_sess_init(&settings);
  settings.version = SNMP_VERSION_2c;
  settings.peername = peer.data();
  settings.community = reinterpret_cast<u_char*>(community_bytes.data());
  settings.community_len = community_bytes.size();
  settings.timeout = static_cast<long>(timeout_ms) * 1000;
  if (retries >= 0) settings.retries = retries;
  std::unique_ptr<void, SessionCloser> session(snmp_sess_open(&settings));
  if (!session) return ErrorCode::OsError;

  std::vector<uint32_t> ids;
  if (!ParseOid(oid_text, ids)) return ErrorCode::InvalidArgument;
  oid name[kMaxOidLength];
  for (size_t i = 0; i < ids.size(); ++i) name[i] = ids[i];

  netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
  if (request == nullptr) return ErrorCode::OutOfMemory;
  if (snmp_add_null_var(request, name, ids.size()) == nullptr) {
    snmp_free_pdu(request);
    return ErrorCode::OutOfMemory;
  }
  netsnmp_pdu* raw_answer = nullptr;
  const int status = snmp_sess_synch_response(session.get(), request, &raw_answer);  // frees the request
  std::unique_ptr<netsnmp_pdu, PduFree> answer(raw_answer);
  if (status == STAT_TIMEOUT) return ErrorCode::Timeout;
  if (status != STAT_SUCCESS || !answer) return ErrorCode::OsError;
  if (answer->errstat != SNMP_ERR_NOERROR) return ErrorCode::CommunicationError;
  if (answer->variables == nullptr) return ErrorCode::Unknown;

  const netsnmp_variable_list& first = *answer->variables;
  GetResponse response;
  for (size_t i = 0; i < first.name_length; ++i) response.oid.push_back(static_cast<uint32_t>(first.name[i]));
  response.value = Convert(first);
  return response;
} catch (const std::bad_alloc&) {
  return ErrorCode::OutOfMemory;
}

}  // namespace mac::snmp
}  // namespace ZdBidi::communications
