/*
 * Builds a table of functions that act as the printer library without a printer. An operation
 * finds the living FakeZdbidi through g_current, records its name and arguments, takes the next
 * reply set for that name, fills the error record and turns the reply into its return type.
 * Opening makes a handle that later operations look up, and closing removes it. Memory given to
 * the caller is remembered until a free function gets it, and the destructor releases what is
 * left.
 */
#include "fake_zdbidi.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace vrn7::ui::testing {
namespace {

// The table holds plain functions with no object argument, so the instance they serve has to be
// found here.
FakeZdbidi* g_current = nullptr;

// Argument formatting for the call record.
void put(std::ostream& o, const char* s) {
  if (s)
    o << '"' << s << '"';
  else
    o << "null";
}
void put(std::ostream& o, bool b) { o << (b ? "true" : "false"); }
template <class T>
requires std::is_integral_v<T>
void put(std::ostream& o, T v) { o << static_cast<long long>(v); }
void put(std::ostream& o, const zdbidi_ipv4_address_set_tag& a) {
  auto octets = [&o](uint32_t w) {
    // Written in the order the bytes lie in memory, whatever the byte order of the machine.
    const auto* b = reinterpret_cast<const uint8_t*>(&w);
    o << int(b[0]) << '.' << int(b[1]) << '.' << int(b[2]) << '.' << int(b[3]);
  };
  octets(a.address);
  o << '/';
  octets(a.subnet_mask);
  o << '/';
  octets(a.gateway);
}
void put(std::ostream& o, const zdbidi_circulation_schedule_tag& s) {
  o << '[';
  // No more than 8 entries are read, even when count says more.
  for (int i = 0; i < s.count && i < 8; ++i)
    o << (i ? " " : "") << int(s.entries[i].hour) << ':' << int(s.entries[i].minute) << '=' << s.entries[i].mode;
  o << ']';
}
// Only presence is written for this and the pointers below, as an address would differ between
// runs and could not be compared.
void put(std::ostream& o, const zdbidi_firmware_tag* parts) { o << (parts ? "parts" : "null"); }
void put(std::ostream& o, const uint8_t* data) { o << (data ? "data" : "null"); }
void put(std::ostream& o, zdbidi_log_callback_t cb) { o << (cb ? "callback" : "null"); }
void put(std::ostream& o, void* user) { o << (user ? "user" : "null"); }

// Everything after the handle and before the error record.
template <class... A>
std::string format(A... a) {
  std::ostringstream o;
  bool first = true;
  auto one = [&](auto v) {
    using T = decltype(v);
    if constexpr (std::is_same_v<T, zdbidi_printer_tag*> || std::is_same_v<T, zdbidi_error_tag*>) {
      return;
    } else {
      if (!first) o << ", ";
      first = false;
      put(o, v);
    }
  };
  (one(a), ...);
  return o.str();
}

// The argument of type T (the handle, the error record), or null.
template <class T, class... A>
T argOf(A... a) {
  T found = nullptr;
  auto one = [&](auto v) {
    if constexpr (std::is_same_v<decltype(v), T>) found = v;
  };
  (one(a), ...);
  return found;
}

// Allocated with malloc because fake_free() releases with free, and remembered so the destructor
// can release it if the caller does not.
char* copyText(FakeZdbidi& f, const std::string& s) {
  char* t = static_cast<char*>(std::malloc(s.size() + 1));
  std::memcpy(t, s.c_str(), s.size() + 1);
  return static_cast<char*>(f.remember(t));
}

// Makes the return value of an operation. A failed one yields null, no bytes, false or zero,
// whatever the reply holds.
template <class R>
R result(FakeZdbidi& f, const ZdbidiReply& r, bool ok) {
  if constexpr (std::is_same_v<R, void>) {
    return;
  } else if constexpr (std::is_same_v<R, char*>) {
    return ok ? copyText(f, r.text.value_or("")) : nullptr;
  } else if constexpr (std::is_same_v<R, zdbidi_bytes_tag>) {
    if (!ok || r.bytes.empty()) return zdbidi_bytes_tag{0, nullptr};
    auto* b = static_cast<uint8_t*>(f.remember(std::malloc(r.bytes.size())));
    std::memcpy(b, r.bytes.data(), r.bytes.size());
    return zdbidi_bytes_tag{r.bytes.size(), b};
  } else if constexpr (std::is_same_v<R, zdbidi_eeprom_block_data_tag*>) {
    if (!ok) return nullptr;
    // Record and data in one allocation, so one free releases both.
    void* mem = std::calloc(1, sizeof(zdbidi_eeprom_block_data_tag) + r.bytes.size() + 1);
    auto* block = static_cast<zdbidi_eeprom_block_data_tag*>(mem);
    block->length = r.bytes.size();
    block->data = static_cast<uint8_t*>(mem) + sizeof(zdbidi_eeprom_block_data_tag);
    if (!r.bytes.empty()) std::memcpy(block->data, r.bytes.data(), r.bytes.size());
    return static_cast<zdbidi_eeprom_block_data_tag*>(f.remember(block));
  } else if constexpr (std::is_same_v<R, bool>) {
    return ok;
  } else {
    return ok ? static_cast<R>(r.value) : R{};
  }
}

// Every operation taking a handle: the reply's code, or 1000 "printer" for a missing or closed one.
template <class R, class... A>
R operation(const char* name, A... a) {
  FakeZdbidi& f = FakeZdbidi::current();
  f.record(name, format(a...));
  // Compiled only for operations with a firmware argument; the parts are found by their type, and
  // so is their count, the size_t argument.
  if constexpr ((std::is_same_v<A, const zdbidi_firmware_tag*> || ...)) {
    const zdbidi_firmware_tag* parts = nullptr;
    std::size_t count = 0;
    auto one = [&](auto v) {
      if constexpr (std::is_same_v<decltype(v), const zdbidi_firmware_tag*>) parts = v;
      if constexpr (std::is_same_v<decltype(v), std::size_t>) count = v;
    };
    (one(a), ...);
    f.recordFirmware(parts, count);
  }
  // Taken before the handle is checked, so a call on a closed handle uses up a queued reply too.
  ZdbidiReply r = f.take(name);
  auto* e = argOf<zdbidi_error_tag*>(a...);
  auto* p = argOf<zdbidi_printer_tag*>(a...);
  zdbidi_error_tag err{r.code, nullptr};
  // Overrides the reply's code, so that result() below sees a failure as well.
  if (!f.isOpen(p)) err = {1000, "printer"};
  if (e) *e = err;
  // The argument count is tested first because asking for element 1 of too short a tuple would not
  // compile. The callback gets the argument after it as its user pointer, and chunks are passed on
  // until it returns false.
  if constexpr (sizeof...(A) == 4) {
    auto args = std::make_tuple(a...);
    if constexpr (std::is_same_v<std::tuple_element_t<1, decltype(args)>, zdbidi_log_callback_t>) {
      auto cb = std::get<1>(args);
      if (err.code == 0 && cb)
        for (const auto& chunk : r.chunks)
          if (!cb(std::get<2>(args), chunk.data(), chunk.size())) break;
    }
  }
  return result<R>(f, r, err.code == 0);
}

zdbidi_printer_tag* fake_open(const char* name, zdbidi_error_tag* e, const char* function) {
  FakeZdbidi& f = FakeZdbidi::current();
  f.record(function, format(name));
  ZdbidiReply r = f.take(function);
  zdbidi_error_tag err{r.code, nullptr};
  // A missing name wins over the reply's code, and the call has used up its reply all the same.
  if (!name) err = {1000, "printer_name"};
  if (e) *e = err;
  return err.code == 0 ? f.openHandle() : nullptr;
}

zdbidi_printer_tag* fake_open_printer(const char* name, zdbidi_error_tag* e) {
  return fake_open(name, e, "open_printer");
}
zdbidi_printer_tag* fake_open_network_printer(const char* name, zdbidi_error_tag* e) {
  return fake_open(name, e, "open_network_printer");
}
void fake_close_printer(zdbidi_printer_tag* p) {
  FakeZdbidi& f = FakeZdbidi::current();
  f.record("close_printer", "");
  if (p) f.closeHandle(p);
}
void fake_free(const char* function, void* pointer) {
  FakeZdbidi& f = FakeZdbidi::current();
  f.record(function, "");
  if (pointer && !f.forget(pointer)) f.noteMisuse();
  std::free(pointer);
}
void fake_free_string(char* t) { fake_free("free_string", t); }
void fake_free_bytes(uint8_t* b) { fake_free("free_bytes", b); }
void fake_free_eeprom_block_data(zdbidi_eeprom_block_data_tag* block) { fake_free("free_eeprom_block_data", block); }

#define VRN7_UNPACK(...) __VA_ARGS__
#define VRN7_FAKE_OPERATION(name, result, params, args) \
  result fake_##name params { return operation<result>(#name, VRN7_UNPACK args); }
VRN7_ZDBIDI_OPERATIONS(VRN7_FAKE_OPERATION)
#undef VRN7_FAKE_OPERATION

const ZdbidiTable kFakeTable = {
#define VRN7_FAKE_ENTRY(name, result, params, args) &fake_##name,
    VRN7_ZDBIDI_FUNCTIONS(VRN7_FAKE_ENTRY)
#undef VRN7_FAKE_ENTRY
};

}  // namespace

// Instances nest: the newest one gets the calls, and its destructor hands them back to the one
// before, so they must be destroyed in reverse order of creation.
FakeZdbidi::FakeZdbidi() : previous_(g_current) { g_current = this; }

FakeZdbidi::~FakeZdbidi() {
  for (void* a : allocations_) std::free(a);
  g_current = previous_;
}

const ZdbidiTable& FakeZdbidi::table() const { return kFakeTable; }

FakeZdbidi& FakeZdbidi::current() {
  if (!g_current) throw std::logic_error("a zdbidi_ function of the fake table was called with no FakeZdbidi alive");
  return *g_current;
}

// Adds one entry per call, empty when parts is null. The data is copied, as the caller may release
// it after the call.
void FakeZdbidi::recordFirmware(const zdbidi_firmware_tag* parts, std::size_t count) {
  std::vector<FirmwarePartSent> sent;
  for (std::size_t i = 0; parts && i < count; ++i)
    sent.push_back(
        {parts[i].type, parts[i].version,
         parts[i].data ? std::vector<uint8_t>(parts[i].data, parts[i].data + parts[i].size) : std::vector<uint8_t>{}});
  firmwareUpdates_.push_back(std::move(sent));
}

void FakeZdbidi::setReply(std::string_view function, ZdbidiReply reply) {
  standing_[std::string(function)] = std::move(reply);
}

void FakeZdbidi::queueReply(std::string_view function, ZdbidiReply reply) {
  queued_[std::string(function)].push_back(std::move(reply));
}

// Queued replies go first, once each, then the standing one as often as asked, then a default one.
// With A standing and B queued, three calls get B, A, A.
ZdbidiReply FakeZdbidi::take(std::string_view function) {
  if (auto q = queued_.find(function); q != queued_.end() && !q->second.empty()) {
    ZdbidiReply r = std::move(q->second.front());
    q->second.pop_front();
    return r;
  }
  if (auto s = standing_.find(function); s != standing_.end()) return s->second;
  return {};
}

std::vector<ZdbidiCall> FakeZdbidi::operations() const {
  static const std::set<std::string, std::less<>> handling = {
#define VRN7_FAKE_NAME(name, result, params, args) #name,
      VRN7_ZDBIDI_HANDLING(VRN7_FAKE_NAME)
#undef VRN7_FAKE_NAME
  };
  std::vector<ZdbidiCall> out;
  for (const ZdbidiCall& c : calls_)
    if (!handling.count(c.function)) out.push_back(c);
  return out;
}

zdbidi_printer_tag* FakeZdbidi::openHandle() {
  // An invented number that is compared here and not dereferenced. It grows with each handle, so a
  // closed one is not given out again.
  auto* p = reinterpret_cast<zdbidi_printer_tag*>(nextHandle_);
  nextHandle_ += 0x10;
  handles_.insert(p);
  return p;
}

void FakeZdbidi::closeHandle(zdbidi_printer_tag* p) {
  // A second close, or one of a handle that openHandle() did not make, counts as misuse.
  if (!handles_.erase(p)) ++misuse_;
}

void* FakeZdbidi::remember(void* allocation) {
  allocations_.insert(allocation);
  return allocation;
}

bool FakeZdbidi::forget(void* allocation) { return allocations_.erase(allocation) != 0; }

}  // namespace vrn7::ui::testing
