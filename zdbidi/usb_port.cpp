// Busy retry, write entry and the read retry of the USB transport.
#include "usb_port.h"

#include <algorithm>
#include <cstdint>

#include "error.h"

namespace ZdBidi::communications {

namespace usb {

namespace {

// Returned for an empty write, and also by WriteDevice when the open fails, so the two cases look
// alike to its caller.
constexpr Result kNoData = 1;
constexpr std::chrono::seconds kReadNoData{3};
constexpr std::chrono::seconds kReadCompletion{3};
constexpr std::chrono::seconds kTrashNoData{0};

}  // namespace

// env_ takes a copy before the controller's initializer moves the argument away. This depends on
// env_ being declared first in the class.
USBCommunicator::USBCommunicator(Environment environment, std::optional<std::string> vendor,
                                 std::optional<std::string> model, std::optional<std::string> serial)
    : env_(environment),
      controller_(std::make_unique<QLUSBDeviceController>(std::move(environment), std::move(vendor), std::move(model),
                                                          std::move(serial))) {}

USBCommunicator::USBCommunicator(Environment environment) : env_(std::move(environment)) {}

// Only kExclusiveAccess is retried; any other result returns at once. The limit is tested after a
// failed try and before the pause, so the total can exceed it: with instant tries and exact
// pauses, the try at 3000 ms is still not past the limit, and the one at 3300 ms is the last.
Result USBCommunicator::OpenUSBDevice() {
  if (!controller_) return kSuccess;
  const auto start = env_.clock->Now();
  for (;;) {
    const Result r = controller_->OpenUSBDevice();
    if (r != kExclusiveAccess) return r;
    if (env_.clock->Now() - start > kBusyRetryLimit) return r;
    env_.clock->SleepFor(kBusyRetryPause);
  }
}

void USBCommunicator::CloseUSBDevice() {
  if (controller_) controller_->CloseUSBDevice();
}

std::optional<std::string> USBCommunicator::GetIEEE1284DeviceIDString() const {
  if (!controller_) return std::nullopt;
  return controller_->IEEE1284DeviceID();
}

// The empty check comes first, so no data gives 1 even without a controller. With data but no
// controller the call reports success and sends nothing.
Result USBCommunicator::WriteOpenedDevice(const uint8_t* data, size_t size) {
  if (!data || size == 0) return kNoData;
  if (!controller_) return kSuccess;
  return controller_->WritePipeWithRetry(data, size);
}

Result USBCommunicator::ReadPipeToBuffer(uint8_t* data, size_t size, size_t& count) {
  // Zeroed up front so the count is defined when there is no controller to set it.
  count = 0;
  if (!controller_) return kSuccess;
  return controller_->ReadPipeToBuffer(data, size, count);
}

uint32_t USBCommunicator::MaxPacketSize() const { return controller_ ? controller_->MaxPacketSize() : 0; }

std::optional<std::vector<uint8_t>> USBCommunicator::ReadOpenedDevice() {
  if (!controller_) return std::nullopt;
  return controller_->ReadPipeToBuffer(kReadNoData, kReadCompletion);
}

void USBCommunicator::ReleaseTrashDataOpenedDevice() {
  // Reads with a no-data wait of zero and throws the result away, so an idle printer is not given
  // the three seconds that ReadOpenedDevice allows.
  if (controller_) controller_->ReadPipeToBuffer(kTrashNoData, kReadCompletion);
}

Result USBCommunicator::WriteDevice(const std::vector<uint8_t>& data) {
  if (OpenUSBDevice() != kSuccess) return kNoData;
  // The result is kept across the close, so the caller sees how the write went.
  const Result r = WriteOpenedDevice(data.data(), data.size());
  CloseUSBDevice();
  return r;
}

std::optional<std::vector<uint8_t>> USBCommunicator::ReadDevice() {
  if (OpenUSBDevice() != kSuccess) return std::nullopt;
  auto bytes = ReadOpenedDevice();
  CloseUSBDevice();
  return bytes;
}

std::optional<std::vector<uint8_t>> USBCommunicator::WriteAndReadDevice(const std::vector<uint8_t>& data) {
  if (OpenUSBDevice() != kSuccess) return std::nullopt;
  std::optional<std::vector<uint8_t>> bytes;
  // A reply is read only after a successful write; otherwise the result stays empty. Both steps
  // share one open, and the close follows either way.
  if (WriteOpenedDevice(data.data(), data.size()) == kSuccess) bytes = ReadOpenedDevice();
  CloseUSBDevice();
  return bytes;
}

}  // namespace usb

namespace mac {

namespace {

// Building a std::string from null is undefined, so null becomes an empty optional. An empty text
// stays a present value and is passed on as a filter.
std::optional<std::string> Text(const char* s) {
  if (!s) return std::nullopt;
  return std::string(s);
}

}  // namespace

// Member order matters: clock is copied out before environment is moved into communicator, and
// deadline then reads that clock. The deadline is fixed before Open runs, so time spent on the
// busy retry counts against the exchange limit.
struct UsbPort::Impl {
  Impl(usb::Environment environment, std::optional<std::string> vendor, std::optional<std::string> model,
       std::optional<std::string> serial)
      : clock(environment.clock),
        communicator(std::move(environment), std::move(vendor), std::move(model), std::move(serial)),
        deadline(clock->Now() + kUsbExchangeLimit) {}
  explicit Impl(usb::Environment environment)
      : clock(environment.clock), communicator(std::move(environment)), deadline(clock->Now() + kUsbExchangeLimit) {}

  void Open() {
    // Reached only after the retry has run out. Other open failures are dropped here, and show up
    // later through the results of the reads, writes or device ID request.
    if (communicator.OpenUSBDevice() == usb::kExclusiveAccess) throw UsbPortBusyException();
  }

  std::shared_ptr<usb::Clock> clock;
  usb::USBCommunicator communicator;
  usb::Clock::TimePoint deadline;
};

UsbPort::UsbPort(const char* vendor, const char* model, const char* serial, usb::Environment environment)
    : impl_(std::make_unique<Impl>(std::move(environment), Text(vendor), Text(model), Text(serial))) {
  impl_->Open();
}

UsbPort::UsbPort(usb::Environment environment) : impl_(std::make_unique<Impl>(std::move(environment))) {
  impl_->Open();
}

// If Open throws in a constructor this destructor does not run; only impl_ is destroyed.
UsbPort::~UsbPort() { impl_->communicator.CloseUSBDevice(); }

std::string UsbPort::GetIEEE1284DeviceID() const {
  auto id = impl_->communicator.GetIEEE1284DeviceIDString();
  if (!id) throw Error::UnsupportedPrinter(nullptr);
  return *id;
}

bool UsbPort::Write(const uint8_t* data, size_t size) {
  return impl_->communicator.WriteOpenedDevice(data, size) == usb::kSuccess;
}

// Repeats a read only while it times out. Any other result ends the loop at once, with ok telling
// success from failure and the count returned in both cases. When it throws, ok is left untouched.
uint32_t UsbPort::Read(uint8_t* data, size_t size, bool& ok) {
  auto& clock = *impl_->clock;
  // Keeps the count within the 32-bit return value.
  size = std::min<size_t>(size, UINT32_MAX);
  for (int attempt = 1; attempt <= kReadAttempts; ++attempt) {
    const auto begin = clock.Now();
    // A printer trickling bytes cannot hold one exchange forever.
    if (begin >= impl_->deadline) break;
    size_t count = 0;
    const usb::Result r = impl_->communicator.ReadPipeToBuffer(data, size, count);
    if (r != usb::kTransactionTimeout) {
      ok = r == usb::kSuccess;
      return static_cast<uint32_t>(count);
    }
    if (attempt == kReadAttempts) break;
    const auto next = begin + kReadAttemptSpacing;
    const auto now = clock.Now();
    // Attempts are spaced from start to start: one that timed out after 200 ms is followed by a
    // 300 ms pause, one that took over 500 ms by none. Rounding up keeps the next attempt from
    // starting early.
    if (next > now) clock.SleepFor(std::chrono::ceil<std::chrono::milliseconds>(next - now));
  }
  throw TimeoutException(kNoDataToRead);
}

size_t UsbPort::MaxPacketSize() const { return impl_->communicator.MaxPacketSize(); }

}  // namespace mac
}  // namespace ZdBidi::communications
