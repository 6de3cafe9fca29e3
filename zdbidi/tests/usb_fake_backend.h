// A scripted USB backend: devices with descriptors, device-ID bytes, string
// descriptors, claims held by another client for a while, and bulk transfers
// that return short, time out, fail or stall. Time is a hand-moved clock.
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "byte_order.h"
#include "usb_backend.h"

namespace ZdBidi::testing {

namespace usb = communications::usb;
using Millis = std::chrono::milliseconds;

// Time moves only when a sleep or a scripted transfer adds to it, so timeouts and retry loops can
// be tested without real waiting.
class FakeUsbClock final : public usb::Clock {
 public:
  TimePoint Now() override { return now; }
  // Returns at once. The wait is logged as asked for, so a test can check the single pauses as
  // well as their sum.
  void SleepFor(Millis d) override {
    sleeps.push_back(d);
    now += d;
  }
  // Covers sleeps and transfer times together, in whole milliseconds.
  Millis Elapsed() const { return std::chrono::duration_cast<Millis>(now - start); }

  // Must stay declared before `now`, which is initialised from it.
  const TimePoint start{std::chrono::hours(1)};
  TimePoint now = start;
  std::vector<Millis> sleeps;
};

// One bulk transfer as the device answers it.
struct BulkStep {
  std::vector<uint8_t> bytes;  // IN: what arrives
  usb::Result result = usb::kSuccess;
  Millis takes{0};
  // The default is cut to the write's length, so a step that leaves it alone takes the whole
  // write.
  size_t accept = SIZE_MAX;  // OUT: bytes taken before `result`
};

// Shared by the test, the backend and the open handles. A test can therefore change the script
// between calls and read the logs after the handle is gone.
struct FakeUsbDevice {
  usb::DeviceInfo info;
  std::optional<std::vector<uint8_t>> device_id;    // GET_DEVICE_ID reply; none: the request stalls
  std::map<uint8_t, std::vector<uint8_t>> strings;  // string descriptors as sent
  // Replaces the control requests above when set.
  std::function<usb::Result(const usb::ControlSetup&, std::span<uint8_t>, size_t&)> control;
  bool open_fails = false;
  // Compared with the fake clock, so a caller that sleeps between claim attempts gets through once
  // the clock reaches this point.
  std::optional<usb::Clock::TimePoint> held_until;  // another client holds interface 0
  usb::Result get_interface = usb::kSuccess;
  // Reported by the get-interface request and overwritten by SetAltSetting.
  uint8_t alt = 0;
  std::deque<BulkStep> in;   // empty: every read times out
  std::deque<BulkStep> out;  // empty: every write is taken whole
  // What the host did.
  std::vector<uint8_t> written;
  std::vector<usb::ControlSetup> controls;
  std::vector<uint8_t> cleared;  // endpoints, in order
  // Buffer sizes the host asked for, not the bytes it received.
  std::vector<size_t> read_sizes;
  std::vector<std::pair<uint8_t, uint8_t>> alt_sets;
  int write_calls = 0;
  int claims = 0;  // successful claims
  // Drops on release and when a handle is destroyed, while `claims` only grows.
  int held = 0;    // interfaces claimed now
  int open_handles = 0;
};

class FakeUsbHandle final : public usb::DeviceHandle {
 public:
  FakeUsbHandle(std::shared_ptr<FakeUsbDevice> d, std::shared_ptr<FakeUsbClock> clock)
      : d_(std::move(d)), clock_(std::move(clock)) {
    ++d_->open_handles;
  }
  // Interfaces still claimed are given back here, so `held` is right even if the owner closes
  // without releasing.
  ~FakeUsbHandle() override {
    d_->held -= int(claimed_.size());
    --d_->open_handles;
  }

  // The setup is logged before it is answered, so failed requests show up in `controls` too. `got`
  // is zeroed first, which means that a stall or a hook that leaves it alone reports no data.
  usb::Result Control(const usb::ControlSetup& s, std::span<uint8_t> data, size_t& got, Millis) override {
    d_->controls.push_back(s);
    got = 0;
    if (d_->control) return d_->control(s, data, got);
    // A short buffer is filled and counts as success: a 2-byte probe of an 8-byte descriptor gets
    // 2 bytes and `got` = 2.
    const auto copy = [&](const std::vector<uint8_t>& bytes) {
      got = std::min(bytes.size(), data.size());
      std::copy_n(bytes.begin(), got, data.begin());
      return usb::kSuccess;
    };
    if (s.request_type == 0xA1 && s.request == 0x00) return d_->device_id ? copy(*d_->device_id) : usb::kPipeStalled;
    if (s.request_type == 0x80 && s.request == 0x06) {
      // Only the low byte, the string index, selects the reply; the descriptor type in the high
      // byte is not looked at.
      const auto it = d_->strings.find(uint8_t(s.value & 0xFF));
      return it == d_->strings.end() ? usb::kPipeStalled : copy(it->second);
    }
    if (s.request_type == 0x81 && s.request == 0x0A) {
      if (d_->get_interface != usb::kSuccess) return d_->get_interface;
      return copy({d_->alt});
    }
    // Like a real device, the fake answers a request it does not support with a stall.
    return usb::kPipeStalled;
  }
  usb::Result ClaimInterface(uint8_t number) override {
    // Comes before the `held_until` check, so a handle that already has the interface is not
    // refused, and a repeated claim is not counted twice.
    if (std::find(claimed_.begin(), claimed_.end(), number) != claimed_.end()) return usb::kSuccess;
    if (d_->held_until && clock_->Now() < *d_->held_until) return usb::kExclusiveAccess;
    claimed_.push_back(number);
    ++d_->claims;
    ++d_->held;
    return usb::kSuccess;
  }
  usb::Result ReleaseInterface(uint8_t number) override {
    const auto it = std::find(claimed_.begin(), claimed_.end(), number);
    if (it == claimed_.end()) return usb::kBadArgument;
    claimed_.erase(it);
    --d_->held;
    return usb::kSuccess;
  }
  // Needs no prior claim. A later get-interface request sees the new value.
  usb::Result SetAltSetting(uint8_t itf, uint8_t alt) override {
    d_->alt_sets.emplace_back(itf, alt);
    d_->alt = alt;
    return usb::kSuccess;
  }
  // Accepted bytes are recorded even when the step fails. With `accept` = 100 and a timeout,
  // `done` is 100 and `written` grows by 100, so a caller that resends from the start leaves
  // duplicates there. The timeout argument has no effect.
  usb::Result BulkWrite(uint8_t, const uint8_t* data, size_t length, size_t& done, Millis) override {
    ++d_->write_calls;
    BulkStep step;
    if (!d_->out.empty()) {
      step = d_->out.front();
      d_->out.pop_front();
    }
    done = std::min(step.accept, length);
    d_->written.insert(d_->written.end(), data, data + done);
    clock_->now += step.takes;
    return step.result;
  }
  usb::Result BulkRead(uint8_t, uint8_t* data, size_t length, size_t& done, Millis timeout) override {
    d_->read_sizes.push_back(length);
    done = 0;
    if (d_->in.empty()) {
      // An unscripted read uses up its whole timeout on the clock, so a loop that waits for a
      // deadline comes to an end.
      clock_->now += timeout;
      return usb::kTransactionTimeout;
    }
    BulkStep step = std::move(d_->in.front());
    d_->in.pop_front();
    clock_->now += step.takes;
    done = std::min(step.bytes.size(), length);
    std::copy_n(step.bytes.begin(), done, data);
    // A 72-byte step read with a 64-byte buffer gives 64 bytes now and leaves 8 at the front of
    // the queue. The rest carries the default result and no delay, so the step's own result and
    // time go with the first part.
    if (done < step.bytes.size()) {  // the rest comes with the next read
      d_->in.push_front(BulkStep{std::vector<uint8_t>(step.bytes.begin() + std::ptrdiff_t(done), step.bytes.end())});
    }
    return step.result;
  }
  // Only logged; queued steps stay as they are.
  usb::Result ClearHalt(uint8_t endpoint) override {
    d_->cleared.push_back(endpoint);
    return usb::kSuccess;
  }

 private:
  std::shared_ptr<FakeUsbDevice> d_;
  std::shared_ptr<FakeUsbClock> clock_;
  std::vector<uint8_t> claimed_;
};

class FakeUsbBackend final : public usb::Backend {
 public:
  explicit FakeUsbBackend(std::shared_ptr<FakeUsbClock> clock) : clock_(std::move(clock)) {}
  // Counts failed calls too, and empties `out` before failing. The device list is read anew, so a
  // printer added between calls appears in the next one.
  usb::Result Enumerate(std::vector<std::unique_ptr<usb::Device>>& out) override {
    ++enumerations;
    out.clear();
    if (enumerate_result != usb::kSuccess) return enumerate_result;
    for (const auto& d : devices) out.push_back(std::make_unique<Entry>(d, clock_));
    return usb::kSuccess;
  }

  std::vector<std::shared_ptr<FakeUsbDevice>> devices;
  usb::Result enumerate_result = usb::kSuccess;
  int enumerations = 0;

 private:
  struct Entry final : usb::Device {
    Entry(std::shared_ptr<FakeUsbDevice> d, std::shared_ptr<FakeUsbClock> c) : d_(std::move(d)), c_(std::move(c)) {}
    const usb::DeviceInfo& Info() const override { return d_->info; }
    // On failure `handle` is left untouched. On success it shares ownership of the device and
    // clock, so it may outlive this entry.
    usb::Result Open(std::unique_ptr<usb::DeviceHandle>& handle) override {
      if (d_->open_fails) return usb::kNotPermitted;
      handle = std::make_unique<FakeUsbHandle>(d_, c_);
      return usb::kSuccess;
    }
    std::shared_ptr<FakeUsbDevice> d_;
    std::shared_ptr<FakeUsbClock> c_;
  };
  std::shared_ptr<FakeUsbClock> clock_;
};

// --- builders -------------------------------------------------------------

inline std::vector<uint8_t> DeviceIdReply(const std::string& text) {
  // The length counts its own two bytes: "MDL:A;" has 6 characters and gets prefix 8.
  const size_t length = text.size() + 2;
  std::vector<uint8_t> out(length);
  vrn7::putBe16(out, 0, uint16_t(length));
  std::copy(text.begin(), text.end(), out.begin() + 2);
  return out;
}

// Two header bytes plus two per unit, so "Q12" has length 8. The length byte has room for up to
// 126 units.
inline std::vector<uint8_t> StringDescriptor(const std::u16string& text) {
  std::vector<uint8_t> out{uint8_t(2 + 2 * text.size()), 3};
  for (char16_t c : text) vrn7::appendLe16(out, c);
  return out;
}

// Interface 0 of the printer class with bulk OUT 0x01 and bulk IN 0x82.
inline usb::DeviceInfo PrinterInfo(uint16_t in_packet = 512, uint16_t out_packet = 512) {
  usb::DeviceInfo info;
  info.vendor_id = 0x1234;
  info.product_id = 0x0735;
  // Must match the key under which AddPrinter stores the serial string.
  info.serial_index = 3;
  usb::AltSetting alt;
  alt.interface_class = usb::kPrinterClass;
  alt.endpoints = {{0x01, usb::TransferType::Bulk, out_packet, 0}, {0x82, usb::TransferType::Bulk, in_packet, 0}};
  info.interfaces.push_back({0, {alt}});
  return info;
}

struct FakeUsb {
  // Declared before `backend`, whose initialiser uses it. Handles, backend and Env() thus share
  // one clock.
  std::shared_ptr<FakeUsbClock> clock = std::make_shared<FakeUsbClock>();
  std::shared_ptr<FakeUsbBackend> backend = std::make_shared<FakeUsbBackend>(clock);

  usb::Environment Env() const { return {backend, clock}; }

  // A printer answering "MFG:<mfg>;MDL:<model>;" with the serial string given (none: no serial string).
  std::shared_ptr<FakeUsbDevice> AddPrinter(const std::string& model, std::optional<std::u16string> serial,
                                            uint16_t in_packet = 512) {
    auto d = std::make_shared<FakeUsbDevice>();
    // Only the IN packet size varies; OUT keeps 512.
    d->info = PrinterInfo(in_packet);
    d->device_id = DeviceIdReply("MFG:Quarnel;CMD:VRN,PNG;MDL:" + model + ";");
    if (serial) {
      d->strings[3] = StringDescriptor(*serial);
    } else {
      // Index 0 is how USB says that a device has no such string.
      d->info.serial_index = 0;
    }
    // The caller gets the same object that the backend lists, so later changes to it reach the
    // code under test.
    backend->devices.push_back(d);
    return d;
  }
};

}  // namespace ZdBidi::testing
