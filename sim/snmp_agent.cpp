// BER decoding of GetRequest and encoding of GetResponse, and the agent loop.
#include "snmp_agent.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "byte_order.h"
#include "simulator.h"

namespace vrn7sim {

namespace {

// Answers SNMP GetRequests over UDP. runSnmpAgent takes one datagram at a time: decodeSnmpGet
// parses it through nested Readers, the agent looks the requested OIDs up in a copy of the
// simulator's state, and encodeSnmpResponse builds the reply from the inside out. The community
// decides whether a reply is sent at all, and the snmp_ faults change, delay or hold back the
// answer. The constants below are BER tags, apart from kGenErr, which is an SNMP error status.
constexpr uint8_t kSequence = 0x30;
constexpr uint8_t kInteger = 0x02;
constexpr uint8_t kOctets = 0x04;
constexpr uint8_t kNull = 0x05;
constexpr uint8_t kOid = 0x06;
constexpr uint8_t kIpAddress = 0x40;
constexpr uint8_t kCounter32 = 0x41;
constexpr uint8_t kGauge32 = 0x42;
constexpr uint8_t kTimeTicks = 0x43;
constexpr uint8_t kCounter64 = 0x46;
constexpr uint8_t kUnsigned32 = 0x47;
constexpr uint8_t kNoSuchObject = 0x80;
constexpr uint8_t kGetRequest = 0xA0;
constexpr uint8_t kGetResponse = 0xA2;
constexpr int kGenErr = 5;

// A window [at, end) into b. Nested elements get Readers of their own over the same bytes, so a
// length inside cannot reach past its parent.
struct Reader {
  const std::vector<uint8_t>& b;
  size_t at;
  size_t end;
  // One TLV of the expected tag; its contents become [c_at, c_end).
  bool next(uint8_t tag, size_t& c_at, size_t& c_end) {
    // The bounds are tested as differences from end, so a large length cannot overflow. at moves
    // once the whole element is known to fit; a failed call leaves it in place.
    if (end - at < 2 || b[at] != tag) return false;
    size_t p = at + 1;
    size_t len = b[p++];
    // Long form: the low seven bits count the length bytes that follow, so 82 01 00 means 256. A
    // count of 0 is the indefinite form and is refused.
    if (len & 0x80) {
      const size_t n = len & 0x7F;
      if (n == 0 || n > 4 || end - p < n) return false;
      len = vrn7::getBeN(b, p, n);
      p += n;
    }
    if (end - p < len) return false;
    c_at = p;
    c_end = p + len;
    at = c_end;
    return true;
  }
  bool integer(int64_t& v) {
    size_t s, e;
    if (!next(kInteger, s, e) || e == s || e - s > 8) return false;
    // Starting from -1 or 0 supplies the sign for short values: FF 7F gives -129.
    v = (b[s] & 0x80) ? -1 : 0;
    for (size_t i = s; i < e; ++i) v = static_cast<int64_t>((static_cast<uint64_t>(v) << 8) | b[i]);
    return true;
  }
};

// Values under 128 take one byte; 300 becomes 82 01 2C.
void length(std::vector<uint8_t>& out, size_t n) {
  if (n < 0x80) {
    out.push_back(static_cast<uint8_t>(n));
    return;
  }
  std::vector<uint8_t> digits;
  for (; n > 0; n >>= 8) digits.insert(digits.begin(), static_cast<uint8_t>(n));
  out.push_back(static_cast<uint8_t>(0x80 | digits.size()));
  out.insert(out.end(), digits.begin(), digits.end());
}

std::vector<uint8_t> tlv(uint8_t tag, const std::vector<uint8_t>& contents) {
  std::vector<uint8_t> out{tag};
  length(out, contents.size());
  out.insert(out.end(), contents.begin(), contents.end());
  return out;
}

// 128 gives 00 80, because a lone 80 would read as -128; 0 keeps its one byte.
std::vector<uint8_t> signedContents(int64_t v) {
  std::vector<uint8_t> out;
  for (int i = 7; i >= 0; --i) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
  // Minimal two's complement: drop leading bytes that only repeat the sign.
  while (out.size() > 1 && ((out[0] == 0 && !(out[1] & 0x80)) || (out[0] == 0xFF && (out[1] & 0x80))))
    out.erase(out.begin());
  return out;
}

std::vector<uint8_t> unsignedContents(uint64_t v) {
  std::vector<uint8_t> out;
  for (int i = 7; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  while (out.size() > 1 && out[0] == 0) out.erase(out.begin());
  // A leading zero keeps the value from reading as negative: 200 is sent as 00 C8.
  if (out[0] & 0x80) out.insert(out.begin(), 0);
  return out;
}

std::vector<uint8_t> oidContents(const std::vector<uint32_t>& oid) {
  std::vector<uint8_t> out;
  // Seven bits per byte, high group first, with the top bit set on each byte but the last: 2699
  // becomes 95 0B.
  const auto base128 = [&](uint64_t v) {
    std::vector<uint8_t> d{static_cast<uint8_t>(v & 0x7F)};
    for (v >>= 7; v > 0; v >>= 7) d.insert(d.begin(), static_cast<uint8_t>(0x80 | (v & 0x7F)));
    out.insert(out.end(), d.begin(), d.end());
  };
  if (oid.empty()) return out;
  // The first two numbers share one value, so 1.3 becomes 43; a lone number counts as followed by
  // 0.
  base128(uint64_t{oid[0]} * 40 + (oid.size() > 1 ? oid[1] : 0));
  for (size_t i = 2; i < oid.size(); ++i) base128(oid[i]);
  return out;
}

// oid must come in empty, as that marks the first value as the one holding two numbers. The result
// is false for empty contents or when the last byte announces another.
bool decodeOid(const std::vector<uint8_t>& b, size_t s, size_t e, std::vector<uint32_t>& oid) {
  uint64_t v = 0;
  for (size_t i = s; i < e; ++i) {
    v = (v << 7) | (b[i] & 0x7F);
    // Keeps v under 2^38, so the next shift by seven stays inside 64 bits.
    if (v > 0xFFFFFFFFull * 40) return false;
    if (b[i] & 0x80) continue;
    if (oid.empty()) {
      // 43 splits into 1 and 3; 1079 is not below 80 and splits into 2 and 999.
      const uint64_t first = v < 80 ? v / 40 : 2;
      oid.push_back(static_cast<uint32_t>(first));
      oid.push_back(static_cast<uint32_t>(v - first * 40));
    } else {
      oid.push_back(static_cast<uint32_t>(v));
    }
    v = 0;
  }
  return !oid.empty() && s < e && !(b[e - 1] & 0x80);
}

std::vector<uint32_t> parseOidText(const std::string& text) {
  std::vector<uint32_t> oid;
  uint64_t v = 0;
  bool digit = false;
  // The added dot ends the last number. A dot without digits before it adds nothing, so ".1.3" and
  // "1.3" give the same result.
  for (char ch : text + ".") {
    if (ch >= '0' && ch <= '9') {
      v = v * 10 + static_cast<uint64_t>(ch - '0');
      digit = true;
    } else if (ch == '.' && digit) {
      oid.push_back(static_cast<uint32_t>(v));
      v = 0;
      digit = false;
    }
  }
  return oid;
}

}  // namespace

std::string oidText(const std::vector<uint32_t>& oid) {
  std::string s;
  for (size_t i = 0; i < oid.size(); ++i) {
    if (i) s += '.';
    s += std::to_string(oid[i]);
  }
  return s;
}

// The field order is fixed: version, community, then the PDU with request id, error status, error
// index and the variable list. Another PDU type gives an empty result, and so does a malformed
// entry in the list.
std::optional<SnmpGet> decodeSnmpGet(const std::vector<uint8_t>& m) {
  Reader top{m, 0, m.size()};
  size_t s, e;
  if (!top.next(kSequence, s, e)) return std::nullopt;
  Reader msg{m, s, e};
  SnmpGet get;
  int64_t v = 0;
  if (!msg.integer(v)) return std::nullopt;
  get.version = static_cast<int>(v);
  if (!msg.next(kOctets, s, e)) return std::nullopt;
  get.community.assign(m.begin() + static_cast<std::ptrdiff_t>(s), m.begin() + static_cast<std::ptrdiff_t>(e));
  if (!msg.next(kGetRequest, s, e)) return std::nullopt;
  Reader pdu{m, s, e};
  int64_t status = 0, index = 0;
  if (!pdu.integer(v) || !pdu.integer(status) || !pdu.integer(index)) return std::nullopt;
  get.request_id = static_cast<int32_t>(v);
  if (!pdu.next(kSequence, s, e)) return std::nullopt;
  Reader list{m, s, e};
  while (list.at < list.end) {
    if (!list.next(kSequence, s, e)) return std::nullopt;
    Reader bind{m, s, e};
    if (!bind.next(kOid, s, e)) return std::nullopt;
    std::vector<uint32_t> oid;
    if (!decodeOid(m, s, e, oid)) return std::nullopt;
    get.oids.push_back(std::move(oid));
  }
  return get;
}

// Throws when the value cannot be read as the integer, oid or unsigned type it is declared to be;
// runSnmpAgent turns that into genErr. For octets a missing or non-string value gives an empty
// string instead, and an unknown type gives NULL.
SnmpVarBind encodeStateValue(const std::vector<uint32_t>& oid, const nlohmann::json& object) {
  SnmpVarBind bind{oid, kNull, {}};
  const std::string type = object.value("type", "octets");
  const nlohmann::json& value = object.contains("value") ? object["value"] : nlohmann::json();
  if (type == "octets") {
    const std::string text = value.is_string() ? value.get<std::string>() : std::string();
    bind.tag = kOctets;
    bind.contents.assign(text.begin(), text.end());
  } else if (type == "integer") {
    bind.tag = kInteger;
    bind.contents = signedContents(value.get<int64_t>());
  } else if (type == "oid") {
    bind.tag = kOid;
    bind.contents = oidContents(parseOidText(value.get<std::string>()));
  } else if (type == "ipaddress") {
    bind.tag = kIpAddress;
    for (const auto& b : value) bind.contents.push_back(b.get<uint8_t>());
  } else if (type != "null") {
    static const std::map<std::string, uint8_t> kUnsignedTags = {{"counter32", kCounter32},
                                                                 {"gauge32", kGauge32},
                                                                 {"timeticks", kTimeTicks},
                                                                 {"counter64", kCounter64},
                                                                 {"unsigned32", kUnsigned32}};
    const auto it = kUnsignedTags.find(type);
    if (it != kUnsignedTags.end()) {
      bind.tag = it->second;
      bind.contents = unsignedContents(value.get<uint64_t>());
    }
  }
  return bind;
}

// Each length precedes its contents, so the innermost parts are encoded first. Version, community
// and request id are echoed, which lets the client match the reply to its request.
std::vector<uint8_t> encodeSnmpResponse(const SnmpGet& request, int error_status, int error_index,
                                        const std::vector<SnmpVarBind>& binds) {
  std::vector<uint8_t> list;
  for (const auto& b : binds) {
    auto one = tlv(kOid, oidContents(b.oid));
    const auto value = tlv(b.tag, b.contents);
    one.insert(one.end(), value.begin(), value.end());
    const auto seq = tlv(kSequence, one);
    list.insert(list.end(), seq.begin(), seq.end());
  }
  std::vector<uint8_t> pdu = tlv(kInteger, signedContents(request.request_id));
  for (const auto& part :
       {tlv(kInteger, signedContents(error_status)), tlv(kInteger, signedContents(error_index)), tlv(kSequence, list)})
    pdu.insert(pdu.end(), part.begin(), part.end());
  std::vector<uint8_t> msg = tlv(kInteger, signedContents(request.version));
  for (const auto& part :
       {tlv(kOctets, std::vector<uint8_t>(request.community.begin(), request.community.end())), tlv(kGetResponse, pdu)})
    msg.insert(msg.end(), part.begin(), part.end());
  return tlv(kSequence, msg);
}

void runSnmpAgent(Simulator& sim, int fd) {
  // Larger than the biggest UDP datagram, so none is cut short.
  std::vector<uint8_t> buffer(65536);
  while (!sim.stopping()) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    sockaddr_storage from{};
    socklen_t from_len = sizeof from;
    const ssize_t n = recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &from_len);
    if (n <= 0) continue;
    const auto get = decodeSnmpGet(std::vector<uint8_t>(buffer.begin(), buffer.begin() + n));
    LoggedRequest entry;
    entry.service = "snmp";
    if (!get) {
      entry.error = "not a GetRequest";
      sim.log(std::move(entry));
      continue;
    }
    // One copy serves the whole request: its objects come from the same moment, and handlers are
    // not held up during the encoding and the delay.
    const nlohmann::json state = sim.state();
    bool community_ok = false;
    try {
      community_ok = get->community == state.value("community", std::string("vorbet"));
      // Only whether it matched: the community is the agent's password.
      entry.community = community_ok ? "ok" : "wrong";
    } catch (const nlohmann::json::exception& e) {
      entry.error = std::string("state \"community\": ") + e.what();
    }
    if (!get->oids.empty()) entry.oid = oidText(get->oids.front());
    const Faults f = sim.getFaults();
    int error_status = f.snmp_error_status;
    int error_index = error_status != 0 ? 1 : 0;
    std::vector<SnmpVarBind> binds;
    if (community_ok && !f.snmp_no_varbinds) {
      for (const auto& oid : get->oids) {
        const std::string text = oidText(oid);
        try {
          // The order decides: a forced error, then the forced integer, then snmp_objects, which
          // can therefore replace the device ID, then device_id itself.
          if (f.snmp_error_status != 0) {
            binds.push_back({oid, kNull, {}});
          } else if (f.snmp_integer_value) {
            binds.push_back({oid, kInteger, signedContents(7)});
          } else if (state.contains("snmp_objects") && state["snmp_objects"].contains(text)) {
            binds.push_back(encodeStateValue(oid, state["snmp_objects"][text]));
          } else if (text == kDeviceIdOid && state.contains("device_id")) {
            binds.push_back(encodeStateValue(oid, {{"type", "octets"}, {"value", state["device_id"]}}));
          } else {
            binds.push_back({oid, kNoSuchObject, {}});
          }
        } catch (const std::exception& e) {
          // A state value that does not fit its type: genErr on that object, as an agent would.
          entry.error = "state object " + text + ": " + e.what();
          error_status = kGenErr;
          // Counts from 1 and is taken before binds is cleared: with two objects already encoded,
          // the third one failed and the index is 3.
          error_index = static_cast<int>(binds.size()) + 1;
          binds.clear();
          for (const auto& each : get->oids) binds.push_back({each, kNull, {}});
          break;
        }
      }
    }
    // Logged before the reply goes out, so a client that has its answer finds the request in
    // requests(); unanswered ones are logged too.
    sim.log(std::move(entry));

    // Agents stay silent on a wrong community, and so does this one.
    if (!community_ok || f.snmp_silent) continue;
    // Waits in short steps to notice a stop. The agent has a single thread, so the delay holds up
    // later requests as well.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(f.snmp_delay_ms);
    while (!sim.stopping() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto reply = encodeSnmpResponse(*get, error_status, error_index, binds);
    sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), from_len);
  }
}

}  // namespace vrn7sim
