// A scripted stand-in for the zdbidi_ functions: records every call with its arguments, returns
// the replies a test sets, and counts open handles and unfreed results so a test can check that
// an operation closed its printer and freed what it got.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zdbidi_table.h"

namespace vrn7::ui::testing {

struct ZdbidiReply {
  int32_t code = 0;                          // error record code; non-zero makes the call fail
  std::optional<std::string> text;           // char* results (JSON, host name); none gives ""
  std::vector<uint8_t> bytes;                // byte records, EEPROM block data
  int64_t value = 0;                         // bool, integer results
  std::vector<std::vector<uint8_t>> chunks;  // fetch_log: handed to the callback in order

  static ZdbidiReply failing(int32_t code) {
    ZdbidiReply r;
    r.code = code;
    return r;
  }
  static ZdbidiReply ofText(std::string text) {
    ZdbidiReply r;
    r.text = std::move(text);
    return r;
  }
  static ZdbidiReply ofBytes(std::vector<uint8_t> bytes) {
    ZdbidiReply r;
    r.bytes = std::move(bytes);
    return r;
  }
  static ZdbidiReply ofValue(int64_t value) {
    ZdbidiReply r;
    r.value = value;
    return r;
  }
  static ZdbidiReply ofChunks(std::vector<std::vector<uint8_t>> chunks) {
    ZdbidiReply r;
    r.chunks = std::move(chunks);
    return r;
  }
};

// One record of an update_firmware call, its bytes copied.
struct FirmwarePartSent {
  int32_t type = 0;
  uint32_t version = 0;
  std::vector<uint8_t> data;
  bool operator==(const FirmwarePartSent&) const = default;
};

struct ZdbidiCall {
  std::string function;  // without the prefix: "update_v_rating"
  std::string args;      // the arguments after the handle, as text: "1, 7"
  bool operator==(const ZdbidiCall&) const = default;
};

// One at a time: the table's functions reach the fake made last and still alive.
class FakeZdbidi {
 public:
  FakeZdbidi();
  ~FakeZdbidi();
  FakeZdbidi(const FakeZdbidi&) = delete;
  FakeZdbidi& operator=(const FakeZdbidi&) = delete;

  const ZdbidiTable& table() const;

  // The reply of every call of the function (function name without the prefix).
  void setReply(std::string_view function, ZdbidiReply reply);
  // Replies for the next calls, used before the standing one.
  void queueReply(std::string_view function, ZdbidiReply reply);

  const std::vector<ZdbidiCall>& calls() const { return calls_; }
  // The calls other than open, close and the free functions.
  std::vector<ZdbidiCall> operations() const;
  void clearCalls() { calls_.clear(); }
  // The records of every update_firmware call, in call order.
  const std::vector<std::vector<FirmwarePartSent>>& firmwareUpdates() const { return firmwareUpdates_; }
  std::size_t openHandles() const { return handles_.size(); }
  std::size_t unfreed() const { return allocations_.size(); }
  // Frees of pointers the fake did not hand out, closes of unknown handles.
  int misuse() const { return misuse_; }

  // Used by the table's functions.
  static FakeZdbidi& current();
  ZdbidiReply take(std::string_view function);
  void record(std::string_view function, std::string args) { calls_.push_back({std::string(function), args}); }
  zdbidi_printer_tag* openHandle();
  void closeHandle(zdbidi_printer_tag* p);
  bool isOpen(zdbidi_printer_tag* p) const { return handles_.count(p) != 0; }
  void* remember(void* allocation);
  bool forget(void* allocation);
  void noteMisuse() { ++misuse_; }
  void recordFirmware(const zdbidi_firmware_tag* parts, std::size_t count);

 private:
  std::map<std::string, ZdbidiReply, std::less<>> standing_;
  std::map<std::string, std::deque<ZdbidiReply>, std::less<>> queued_;
  std::vector<ZdbidiCall> calls_;
  std::vector<std::vector<FirmwarePartSent>> firmwareUpdates_;
  std::set<zdbidi_printer_tag*> handles_;
  std::set<void*> allocations_;
  std::uintptr_t nextHandle_ = 0x1000;
  int misuse_ = 0;
  FakeZdbidi* previous_ = nullptr;
};

}  // namespace vrn7::ui::testing
