// The production USB backend over libusb-1.0, and the system environment.
#include <libusb.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "usb_backend.h"

namespace ZdBidi::communications::usb {

namespace {

// Translates libusb's negative error codes into the transport's own results, so callers never see
// a libusb number. Two codes collapse into kNoDevice, and a code without a case becomes
// kGeneralError. The distinction matters further up: BUSY becomes kExclusiveAccess, which the open
// retry waits on, and TIMEOUT becomes kTransactionTimeout, which the port's read loop repeats on.
Result FromLibusb(int error) {
  switch (error) {
    case LIBUSB_SUCCESS: return kSuccess;
    case LIBUSB_ERROR_BUSY: return kExclusiveAccess;
    case LIBUSB_ERROR_TIMEOUT: return kTransactionTimeout;
    case LIBUSB_ERROR_PIPE: return kPipeStalled;
    case LIBUSB_ERROR_OVERFLOW: return kOverrun;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND: return kNoDevice;
    case LIBUSB_ERROR_ACCESS: return kNotPermitted;
    case LIBUSB_ERROR_INVALID_PARAM: return kBadArgument;
    case LIBUSB_ERROR_IO: return kDeviceError;
    default: return kGeneralError;
  }
}

// libusb takes a timeout of 0 as "wait forever", so zero and negative durations are raised to 1
// ms. The upper bound keeps the narrowing cast from wrapping a huge duration into a short one.
unsigned int Millis(std::chrono::milliseconds timeout) {
  return static_cast<unsigned int>(std::clamp<int64_t>(timeout.count(), 1, std::numeric_limits<int>::max()));
}

// libusb's bulk length is a signed int; a larger request is cut to INT_MAX and the caller learns
// the real amount from the transferred count.
int Length(size_t length) { return static_cast<int>(std::min<size_t>(length, std::numeric_limits<int>::max())); }

// One libusb context per enumeration, kept alive by its devices and handles: libusb's
// own event thread then lives only while a port is open, not for the whole process.
class Context {
 public:
  // A constructor cannot return an error, so a failed init leaves the pointer null. Enumerate
  // tests Get() before using the context, and the destructor then skips libusb_exit.
  Context() {
    if (libusb_init(&context_) != LIBUSB_SUCCESS) context_ = nullptr;
  }
  ~Context() {
    if (context_) libusb_exit(context_);
  }
  // A copy would call libusb_exit a second time on the same context, so sharing goes through
  // shared_ptr<Context> instead.
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  libusb_context* Get() const { return context_; }

 private:
  libusb_context* context_ = nullptr;
};

// An open device that remembers which interfaces it claimed and which kernel drivers it displaced,
// so both can be undone in ReleaseInterface or at destruction. It owns the libusb handle and
// shares the context.
class LibusbHandle final : public DeviceHandle {
 public:
  LibusbHandle(std::shared_ptr<Context> context, libusb_device_handle* handle)
      : context_(std::move(context)), handle_(handle) {}
  ~LibusbHandle() override {
    // ReleaseInterface erases from claimed_, so the loop walks a copy; iterating the member itself
    // would use invalidated iterators. Releasing has to come before libusb_close, while the handle
    // is still valid. The context member is destroyed after this body and so outlives the close.
    for (uint8_t number : std::vector<uint8_t>(claimed_)) ReleaseInterface(number);
    libusb_close(handle_);
  }

  Result Control(const ControlSetup& setup, std::span<uint8_t> data, size_t& transferred,
                 std::chrono::milliseconds timeout) override {
    transferred = 0;
    // The length field of a USB setup packet has 16 bits, so a 70000-byte buffer is offered as
    // 65535 instead of wrapping to 4464.
    const uint16_t length = static_cast<uint16_t>(std::min<size_t>(data.size(), 0xFFFF));
    const int r = libusb_control_transfer(handle_, setup.request_type, setup.request, setup.value, setup.index,
                                          data.data(), length, Millis(timeout));
    // A non-negative return is the byte count, not a status, which is why it is not passed through
    // FromLibusb. A short reply is therefore a success with a smaller count.
    if (r < 0) return FromLibusb(r);
    transferred = static_cast<size_t>(r);
    return kSuccess;
  }

  Result ClaimInterface(uint8_t number) override {
    // Claiming twice is harmless and is not counted: a single release undoes it.
    if (std::find(claimed_.begin(), claimed_.end(), number) != claimed_.end()) return kSuccess;
    // The kernel's printer driver holds the interface until it is detached; it gets it back on release.
    bool detached = false;
    // Only 1 means a driver is bound. Zero, or an error such as a platform without kernel driver
    // support, goes straight on to the claim, which reports any real obstacle.
    if (libusb_kernel_driver_active(handle_, number) == 1) {
      const int d = libusb_detach_kernel_driver(handle_, number);
      // NOT_FOUND says no driver was attached after all, so the claim may go ahead, but detached
      // stays false and nothing is reattached later.
      if (d != LIBUSB_SUCCESS && d != LIBUSB_ERROR_NOT_FOUND) return FromLibusb(d);
      detached = d == LIBUSB_SUCCESS;
    }
    const int r = libusb_claim_interface(handle_, number);
    if (r != LIBUSB_SUCCESS) {
      // The claim failed, so the driver removed above is put back; otherwise the system would be
      // left without its printer driver.
      if (detached) libusb_attach_kernel_driver(handle_, number);
      return FromLibusb(r);
    }
    claimed_.push_back(number);
    if (detached) detached_.push_back(number);
    return kSuccess;
  }

  Result ReleaseInterface(uint8_t number) override {
    const auto it = std::find(claimed_.begin(), claimed_.end(), number);
    if (it == claimed_.end()) return kSuccess;
    // The entry goes before libusb is called, so a failed release is still forgotten here and a
    // second call returns kSuccess at once.
    claimed_.erase(it);
    const Result r = FromLibusb(libusb_release_interface(handle_, number));
    const auto d = std::find(detached_.begin(), detached_.end(), number);
    if (d != detached_.end()) {
      detached_.erase(d);
      // The kernel driver can bind only once the interface is free, so this follows the release.
      // The result returned is that of the release alone.
      libusb_attach_kernel_driver(handle_, number);
    }
    return r;
  }

  Result SetAltSetting(uint8_t interface_number, uint8_t alt_setting) override {
    return FromLibusb(libusb_set_interface_alt_setting(handle_, interface_number, alt_setting));
  }

  Result BulkWrite(uint8_t endpoint, const uint8_t* data, size_t length, size_t& transferred,
                   std::chrono::milliseconds timeout) override {
    // libusb does not write into an OUT buffer; its interface just is not const.
    return Bulk(endpoint, const_cast<uint8_t*>(data), length, transferred, timeout);
  }

  Result BulkRead(uint8_t endpoint, uint8_t* data, size_t length, size_t& transferred,
                  std::chrono::milliseconds timeout) override {
    return Bulk(endpoint, data, length, transferred, timeout);
  }

  Result ClearHalt(uint8_t endpoint) override { return FromLibusb(libusb_clear_halt(handle_, endpoint)); }

 private:
  Result Bulk(uint8_t endpoint, uint8_t* data, size_t length, size_t& transferred, std::chrono::milliseconds timeout) {
    int done = 0;
    const int r = libusb_bulk_transfer(handle_, endpoint, data, Length(length), &done, Millis(timeout));
    // A bulk transfer that times out may already have moved some bytes, so the count is filled in
    // on failure as well. Callers can look at it together with the error.
    transferred = done > 0 ? static_cast<size_t>(done) : 0;
    return FromLibusb(r);
  }

  std::shared_ptr<Context> context_;
  libusb_device_handle* handle_;
  std::vector<uint8_t> claimed_;
  std::vector<uint8_t> detached_;
};

// The low two bits of the endpoint attributes hold the transfer type; the cast relies on
// TransferType using the USB numbering, for example 2 for bulk.
TransferType TypeOf(uint8_t attributes) { return static_cast<TransferType>(attributes & LIBUSB_TRANSFER_TYPE_MASK); }

// Takes a snapshot of the descriptors without opening the device. Failures are not reported:
// whatever could not be read keeps its default, so an unconfigured device comes back with an empty
// interface list.
DeviceInfo Describe(libusb_device* device) {
  DeviceInfo info;
  libusb_device_descriptor d{};
  if (libusb_get_device_descriptor(device, &d) == LIBUSB_SUCCESS) {
    info.vendor_id = d.idVendor;
    info.product_id = d.idProduct;
    info.device_class = d.bDeviceClass;
    info.serial_index = d.iSerialNumber;
  }
  // Bus in the top byte, then one nibble per hub port on the way to the device.
  uint8_t ports[8];
  const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
  info.location_id = uint32_t{libusb_get_bus_number(device)} << 24;
  // Bus 1, hub port 2, then port 3 gives 0x01000000 | 0x00200000 | 0x00030000 = 0x01230000. Six
  // nibbles fill the lower 24 bits, so deeper ports are dropped, and a negative depth from an
  // error skips the loop.
  for (int i = 0; i < depth && i < 6; ++i) info.location_id |= uint32_t(ports[i] & 0x0F) << (20 - 4 * i);
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS || !config) return info;
  for (int i = 0; i < config->bNumInterfaces; ++i) {
    const libusb_interface& itf = config->interface[i];
    // The next line reads altsetting[0], which needs at least one entry.
    if (itf.num_altsetting <= 0) continue;
    InterfaceInfo out;
    out.number = itf.altsetting[0].bInterfaceNumber;
    for (int a = 0; a < itf.num_altsetting; ++a) {
      const libusb_interface_descriptor& alt = itf.altsetting[a];
      AltSetting s;
      s.interface_class = alt.bInterfaceClass;
      for (int e = 0; e < alt.bNumEndpoints; ++e) {
        const libusb_endpoint_descriptor& ep = alt.endpoint[e];
        s.endpoints.push_back(Endpoint{ep.bEndpointAddress, TypeOf(ep.bmAttributes), ep.wMaxPacketSize, ep.bInterval});
      }
      out.alt_settings.push_back(std::move(s));
    }
    info.interfaces.push_back(std::move(out));
  }
  // Everything needed has been copied into info by now; no pointer into the descriptor survives
  // this call.
  libusb_free_config_descriptor(config);
  return info;
}

// Holds its own libusb reference, so it stays valid after Enumerate frees the list, and passes its
// context on to each handle it opens. A handle can therefore outlive the device object it came
// from.
class LibusbDevice final : public Device {
 public:
  LibusbDevice(std::shared_ptr<Context> context, libusb_device* device)
      : context_(std::move(context)), device_(libusb_ref_device(device)), info_(Describe(device)) {}
  ~LibusbDevice() override { libusb_unref_device(device_); }
  const DeviceInfo& Info() const override { return info_; }
  Result Open(std::unique_ptr<DeviceHandle>& handle) override {
    libusb_device_handle* h = nullptr;
    const int r = libusb_open(device_, &h);
    // A null handle with a success code is turned into a general error, so kSuccess always comes
    // with a usable handle.
    if (r != LIBUSB_SUCCESS || !h) return FromLibusb(r == LIBUSB_SUCCESS ? LIBUSB_ERROR_OTHER : r);
    handle = std::make_unique<LibusbHandle>(context_, h);
    return kSuccess;
  }

 private:
  std::shared_ptr<Context> context_;
  libusb_device* device_;
  DeviceInfo info_;
};

class LibusbBackend final : public Backend {
 public:
  Result Enumerate(std::vector<std::unique_ptr<Device>>& devices) override {
    devices.clear();
    // Each call makes a new context, so devices from an earlier enumeration keep working on
    // theirs. If no device is found, the last reference goes on return and the context closes.
    auto context = std::make_shared<Context>();
    if (!context->Get()) return kGeneralError;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(context->Get(), &list);
    if (n < 0) return FromLibusb(static_cast<int>(n));
    for (ssize_t i = 0; i < n; ++i) devices.push_back(std::make_unique<LibusbDevice>(context, list[i]));
    // The 1 drops the list's reference on each device; those taken by the LibusbDevice objects
    // remain.
    libusb_free_device_list(list, 1);
    return kSuccess;
  }
};

// The steady clock never jumps when the system time is changed, so deadlines and retry limits stay
// correct.
class SteadyClock final : public Clock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void SleepFor(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

std::shared_ptr<Backend> CreateLibusbBackend() { return std::make_shared<LibusbBackend>(); }

namespace {

// A static inside a function is built on first use, which keeps the mutex usable even from another
// file's static initializers.
std::mutex& OverrideMutex() {
  static std::mutex m;
  return m;
}
// Must be touched only with OverrideMutex held, as both callers below do, since it hands out a
// reference to shared state.
std::optional<Environment>& Override() {
  static std::optional<Environment> environment;
  return environment;
}

}  // namespace

Environment SystemEnvironment() {
  {
    std::lock_guard lock(OverrideMutex());
    // The copy is made while the lock is held, so a concurrent SetSystemEnvironment cannot replace
    // the value halfway through.
    if (Override()) return *Override();
  }
  // Built once, on the first call that finds no override, and shared by later callers.
  static const Environment environment{std::make_shared<LibusbBackend>(), std::make_shared<SteadyClock>()};
  return environment;
}

// An empty optional brings back the libusb environment. Ports that already exist keep the
// environment they were built with.
void SetSystemEnvironment(std::optional<Environment> environment) {
  std::lock_guard lock(OverrideMutex());
  Override() = std::move(environment);
}

}  // namespace ZdBidi::communications::usb
