// Printer matching and pipe handling over the USB backend.
#include "usb_controller.h"

#include <algorithm>

#include "usb_descriptors.h"

namespace ZdBidi::communications::usb {

namespace {

constexpr uint8_t kPrinterInterface = 0;
constexpr ControlSetup kGetInterface{0x81, 0x0A, 0, kPrinterInterface};
constexpr std::chrono::milliseconds kControlTimeout{5000};

const InterfaceInfo* FindInterface(const DeviceInfo& info, uint8_t number) {
  for (const auto& i : info.interfaces)
    if (i.number == number) return &i;
  return nullptr;
}

bool IsPrinterInterface(const InterfaceInfo* i) {
  if (!i) return false;
  return std::any_of(i->alt_settings.begin(), i->alt_settings.end(),
                     [](const AltSetting& s) { return s.interface_class == kPrinterClass; });
}

}  // namespace

QLUSBDeviceController::QLUSBDeviceController(Environment environment, std::optional<std::string> vendor,
                                             std::optional<std::string> model, std::optional<std::string> serial)
    : env_(std::move(environment)),
      model_filter_(std::move(model)),
      serial_filter_(std::move(serial)),
      vendor_name_(std::move(vendor)) {}

QLUSBDeviceController::~QLUSBDeviceController() { ClosePipes(); }

Result QLUSBDeviceController::OpenUSBDevice() {
  cancel_ = false;
  std::vector<std::unique_ptr<Device>> devices;
  if (!env_.backend || env_.backend->Enumerate(devices) != kSuccess) {
    valid_ = false;
    return kNoMatchingDevice;
  }
  // Another client's hold is only seen once a device is claimed, before its model is
  // known: a held device ends the search only when no other device matches.
  bool busy = false;
  for (auto& d : devices) {
    if (inf_) break;
    if (DealWithDevice(std::move(d)) == kExclusiveAccess) busy = true;
  }
  valid_ = inf_.has_value();
  if (valid_) return kSuccess;
  return busy ? kExclusiveAccess : kNoMatchingDevice;
}

Result QLUSBDeviceController::DealWithDevice(std::unique_ptr<Device> device) {
  const DeviceInfo& info = device->Info();
  if (info.vendor_id == kHostVendorId) return kSuccess;
  // Printer-class requests go to printer-class interfaces only.
  const bool printer = IsPrinterInterface(FindInterface(info, kPrinterInterface));
  if (!printer && model_filter_) return kSuccess;
  std::unique_ptr<DeviceHandle> handle;
  if (device->Open(handle) != kSuccess || !handle) return kSuccess;
  if (printer) {
    // The kernel passes class requests to an interface only for its claimant.
    const Result r = handle->ClaimInterface(kPrinterInterface);
    if (r == kExclusiveAccess) return r;
    if (r != kSuccess) return kSuccess;
  }
  const auto device_id = printer ? RequestDeviceID(*handle) : std::nullopt;
  const auto model = printer ? RequestDeviceName(*handle) : std::nullopt;
  if (model_filter_ && model != model_filter_) return kSuccess;
  std::optional<std::string> serial;
  if (info.serial_index != 0) {
    std::string text;
    if (GetStringDescriptor(*handle, info.serial_index, text, kStringDescriptorCapacity, 0) == kSuccess)
      serial = std::move(text);
  }
  if (serial_filter_ && serial != serial_filter_) return kSuccess;
  vendor_name_ = printer ? RequestVendorName(*handle) : std::nullopt;
  if (printer) RequestDeviceCMD(*handle);  // the command-set list is not kept
  vendor_id_ = info.vendor_id;
  product_id_ = info.product_id;
  location_id_ = info.location_id;
  device_id_ = device_id;
  device_name_ = model;
  serial_number_ = serial;

  handle_ = std::move(handle);
  Result last = kSuccess;
  for (const auto& i : info.interfaces) {
    if (inf_) break;
    last = DealWithInterface(i);
  }
  if (!inf_) return Abandon(last == kExclusiveAccess ? kExclusiveAccess : kSuccess);

  uint8_t alt = 0;
  size_t got = 0;
  const Result r = handle_->Control(kGetInterface, std::span<uint8_t>(&alt, 1), got, kControlTimeout);
  if (r == kPipeStalled) {
    ClearEndpoints();
  } else if (r != kSuccess) {
    return Abandon(last == kExclusiveAccess ? kExclusiveAccess : kSuccess);
  } else if (alt != alt_setting_ && handle_->SetAltSetting(kPrinterInterface, alt_setting_) != kSuccess) {
    return Abandon(kSuccess);
  }
  device_ = std::move(device);
  return kSuccess;
}

Result QLUSBDeviceController::DealWithInterface(const InterfaceInfo& interface_info) {
  // Checked before claiming, so that the device's other functions keep their drivers.
  if (interface_info.number != kPrinterInterface || interface_info.alt_settings.empty()) return kSuccess;
  const Result r = handle_->ClaimInterface(interface_info.number);
  if (r == kExclusiveAccess) return r;
  if (r != kSuccess) return kSuccess;
  inf_ = interface_info.number;
  alt_setting_ = 0;
  const AltSetting* setting = &interface_info.alt_settings[0];
  if (setting->endpoints.empty()) {
    if (interface_info.alt_settings.size() < 2 || handle_->SetAltSetting(*inf_, 1) != kSuccess) {
      handle_->ReleaseInterface(*inf_);
      inf_.reset();
      return kSuccess;
    }
    alt_setting_ = 1;
    setting = &interface_info.alt_settings[1];
  }
  DealWithPipes(*setting);
  return kSuccess;
}

void QLUSBDeviceController::DealWithPipes(const AltSetting& setting) {
  bulk_in_.reset();
  bulk_out_.reset();
  int_in_.reset();
  num_pipes_ = uint8_t(std::min<size_t>(setting.endpoints.size(), 0xFF));
  for (const auto& e : setting.endpoints) {
    if (e.type == TransferType::Bulk && e.In() && !bulk_in_) {
      bulk_in_ = e;
      max_bulk_packet_size_ = e.max_packet_size;
    } else if (e.type == TransferType::Bulk && !e.In() && !bulk_out_) {
      bulk_out_ = e;
      max_bulk_packet_size_ = e.max_packet_size;
    } else if (e.type == TransferType::Interrupt && e.In() && !int_in_) {
      int_in_ = e;
      max_int_packet_size_ = e.max_packet_size;
    }
  }
}

Result QLUSBDeviceController::Abandon(Result result) {
  if (inf_) handle_->ReleaseInterface(*inf_);
  inf_.reset();
  handle_.reset();
  Forget();
  return result;
}

void QLUSBDeviceController::Forget() {
  bulk_in_.reset();
  bulk_out_.reset();
  int_in_.reset();
  num_pipes_ = 0;
  max_bulk_packet_size_ = 0;
  max_int_packet_size_ = 0;
  device_id_.reset();
  device_name_.reset();
  serial_number_.reset();
  vendor_id_.reset();
  product_id_.reset();
  location_id_.reset();
}

Result QLUSBDeviceController::ClearEndpointStall(const std::optional<Endpoint>& pipe) {
  if (!pipe || !handle_) return kSuccess;
  return handle_->ClearHalt(pipe->address);
}

void QLUSBDeviceController::ClearEndpoints() {
  ClearEndpointStall(bulk_in_);
  ClearEndpointStall(bulk_out_);
}

void QLUSBDeviceController::ClosePipes() {
  if (handle_ && inf_) {
    ClearEndpoints();
    handle_->ReleaseInterface(*inf_);
  }
  inf_.reset();
  handle_.reset();
  device_.reset();
  valid_ = false;
}

void QLUSBDeviceController::CloseUSBDevice() { ClosePipes(); }

Result QLUSBDeviceController::WritePipeWithBuffer(const uint8_t* data, size_t size, size_t& transferred) {
  transferred = 0;
  if (!inf_) return kSuccess;
  if (!bulk_out_) return kGeneralError;
  return handle_->BulkWrite(bulk_out_->address, data, size, transferred, kBulkWriteTimeout);
}

Result QLUSBDeviceController::WritePipeWithRetry(const uint8_t* data, size_t size) {
  const auto start = env_.clock->Now();
  size_t done = 0;
  int empty_writes = 0;
  for (;;) {
    size_t n = 0;
    const Result r = WritePipeWithBuffer(data + done, size - done, n);
    if (!inf_) return r;
    // Only the unsent rest goes again: resending the whole buffer would repeat bytes at the printer.
    done += std::min(n, size - done);
    if (r == kSuccess && done == size) return kSuccess;
    if (cancel_) return r == kSuccess ? kGeneralError : r;
    if (r != kSuccess && r != kTransactionTimeout) return r;
    if (env_.clock->Now() - start > kWriteRetryLimit) return kBadArgument;
    if (r == kSuccess && n == 0) {
      // Took nothing at once: without a pause this would spin for the whole limit.
      if (++empty_writes > kEmptyWriteRetries) return kBadArgument;
      env_.clock->SleepFor(kEmptyWritePause);
    }
  }
}

Result QLUSBDeviceController::ReadPipeToBuffer(uint8_t* data, size_t size, size_t& count) {
  count = 0;
  if (!inf_) return kSuccess;
  if (!bulk_in_) return kGeneralError;
  size_t n = 0;
  const Result r = handle_->BulkRead(bulk_in_->address, data, size, n, kBulkReadTimeout);
  count = std::min(n, size);
  // Bytes that arrived before the time-out are data, not to be read again.
  if (r == kTransactionTimeout && count > 0) return kSuccess;
  return r;
}

std::optional<std::vector<uint8_t>> QLUSBDeviceController::ReadPipeToBuffer(std::chrono::seconds no_data,
                                                                            std::chrono::seconds completion) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> chunk(std::max<size_t>(kCollectChunk, MaxPacketSize()));
  const auto start = env_.clock->Now();
  const auto result = [&]() -> std::optional<std::vector<uint8_t>> {
    if (out.empty()) return std::nullopt;
    return std::move(out);
  };
  for (;;) {
    if (cancel_) return std::nullopt;
    size_t n = 0;
    const Result r = ReadPipeToBuffer(chunk.data(), chunk.size(), n);
    // A quiet pipe is a read that brought nothing.
    if (r != kSuccess && r != kTransactionTimeout) return result();
    if (n > 0) {
      out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    } else if (!out.empty()) {
      return result();
    }
    const auto elapsed = env_.clock->Now() - start;
    if (elapsed > completion) return result();
    if (out.empty() && elapsed > no_data) return std::nullopt;
    env_.clock->SleepFor(kCollectPause);
  }
}

}  // namespace ZdBidi::communications::usb
