// Version comparison, update records, message keys and page exits of the firmware update.
#include "update_plan.h"

#include "error.h"

namespace vrn7::firmware {

namespace {

// Positions in the library's version list.
enum ListEntry : size_t {
  kMain = 0,
  kMaintenanceColor = 1,
  kMaintenanceWhite = 2,
  kMessage = 3,
  kTestPrint = 5,
  kHeadColor = 6,
  kHeadWhite = 7,
  kLcd = 8,
};

uint32_t pair(uint32_t a, uint32_t b) { return a == b ? a : 0; }

// Communication codes of the library.
constexpr int Code(ZdBidi::ErrorCode c) { return static_cast<int>(c); }
constexpr int kPrinterNotFound = Code(ZdBidi::ErrorCode::PrinterNotFound);
constexpr int kUnsupportedPrinter = Code(ZdBidi::ErrorCode::UnsupportedPrinter);
constexpr int kNotConnected = Code(ZdBidi::ErrorCode::PrinterNotConnected);
constexpr int kAccessDenied = Code(ZdBidi::ErrorCode::AccessDenied);
constexpr int kTimeOut = Code(ZdBidi::ErrorCode::Timeout);
constexpr int kIncorrectResponse = Code(ZdBidi::ErrorCode::IncorrectResponse);
constexpr int kOutOfMemory = Code(ZdBidi::ErrorCode::OutOfMemory);
constexpr int kUsbPortBusy = Code(ZdBidi::ErrorCode::UsbPortBusy);
constexpr int kSystemError = Code(ZdBidi::ErrorCode::SystemError);
constexpr int kCommunicationError = Code(ZdBidi::ErrorCode::CommunicationError);
// The printer's own codes.
constexpr int kDeviceError = 6;
constexpr int kEepromWriteError = 7;

bool notReadyForMaintenance(int code) { return code == 1 || (code >= 14 && code <= 18); }

std::vector<VersionChange> changes(const FirmwareFile& file, const Versions& printer, bool offered) {
  std::vector<VersionChange> out;
  for (size_t i = 0; i < kComponentCount; ++i)
    if (isOffered(file, printer, i) == offered) out.push_back({i, printer[i], file.versions[i]});
  return out;
}

PageExit exitForError(int code) {
  if (operationErrorKey(code) != nullptr) return {PageExit::Kind::Alert, code, {}, false};
  if (const char* key = communicationErrorKey(code)) return {PageExit::Kind::Finish, code, key, true};
  return {};
}

}  // namespace

bool supportedVariant(std::string_view digits18Code) {
  constexpr std::string_view kVariant = "QVRN746H";
  if (digits18Code.size() < kVariant.size()) return false;
  for (size_t i = 0; i < kVariant.size(); ++i) {
    const char c = digits18Code[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != kVariant[i]) return false;
  }
  return true;
}

Versions printerVersions(const VersionList& list) {
  return {list[kMain],
          pair(list[kMaintenanceColor], list[kMaintenanceWhite]),
          list[kMessage],
          list[kTestPrint],
          pair(list[kHeadColor], list[kHeadWhite]),
          list[kLcd]};
}

bool isOffered(const FirmwareFile& file, const Versions& printer, size_t index) {
  return file.componentSize(index) != 0 && printer[index] < file.versions[index];
}

bool anyOffered(const FirmwareFile& file, const Versions& printer) {
  for (size_t i = 0; i < kComponentCount; ++i)
    if (isOffered(file, printer, i)) return true;
  return false;
}

std::vector<VersionChange> updateList(const FirmwareFile& file, const Versions& printer) {
  return changes(file, printer, true);
}

std::vector<VersionChange> reserveList(const FirmwareFile& file, const Versions& printer) {
  return changes(file, printer, false);
}

std::string changeText(const VersionChange& change) {
  return formatVersion(change.printer) + " -> " + formatVersion(change.file);
}

UpdateListTexts makeUpdateListTexts(const FirmwareFile& file, const Versions& printer,
                                    const std::function<std::string(const char* key)>& text) {
  UpdateListTexts out;
  const auto add = [&](const std::vector<VersionChange>& changes) {
    for (const VersionChange& c : changes) {
      out.names += "\n    " + text(kComponents[c.component].nameKey);
      out.versions += "\n" + changeText(c);
    }
  };
  const auto update = updateList(file, printer), reserve = reserveList(file, printer);
  if (!update.empty()) {
    out.names = text("IDS_1TIME_2");
    add(update);
  }
  if (!reserve.empty()) {
    out.names += "\n\n" + text("IDS_1TIME_3");
    out.versions += "\n\n";
    add(reserve);
  }
  return out;
}

std::vector<zdbidi_firmware_tag> updateParts(const FirmwareFile& file, const Versions& printer) {
  std::vector<zdbidi_firmware_tag> parts;
  for (size_t i = 0; i < kComponentCount; ++i) {
    if (!isOffered(file, printer, i)) continue;
    const auto bytes = file.componentBytes(i);
    if (bytes.empty()) continue;  // never for a checked file
    parts.push_back({static_cast<int32_t>(kComponents[i].kind), 0, file.mainVersion(),
                     static_cast<uint32_t>(bytes.size()), bytes.data()});
  }
  return parts;
}

int updateResult(int callCode) {
  switch (callCode) {
    case kNotConnected:
    case kTimeOut:
    case kIncorrectResponse:
    case kCommunicationError: return 0;
    default: return callCode;
  }
}

const char* operationErrorKey(int code) {
  if (notReadyForMaintenance(code)) return "IDS_ERR_MAINTE";
  if (code == kUsbPortBusy) return "IDS_ERR_USB_BUSY";
  return nullptr;
}

const char* communicationErrorKey(int code) {
  if (code == 0 || operationErrorKey(code) != nullptr) return nullptr;
  switch (code) {
    case kDeviceError: return "IDS_ERR_DEVICE";
    case kEepromWriteError: return "IDS_ERR_EEPROM_WRITE";
    case kPrinterNotFound:
    case kUnsupportedPrinter:
    case kNotConnected:
    case kAccessDenied:
    case kOutOfMemory:
    case kSystemError: return "IDS_ERR_UNEXPECTED_ERROR";
    default: return "IDS_ERR_COMMU_1";
  }
}

const char* errorKey(int code) {
  if (const char* key = operationErrorKey(code)) return key;
  if (code == kNotFirmwareFile) return "IDS_ERR_NOTQWF";
  if (code == kUnsupportedVariant) return "IDS_ERR_SUPPORT";
  return communicationErrorKey(code);
}

PageExit leavePrinterPage(int code, const FirmwareFile& file, const Versions& printer) {
  if (code == kUnsupportedVariant) return {PageExit::Kind::Alert, code, {}, false};
  if (code != 0) return exitForError(code);
  if (!anyOffered(file, printer)) return {PageExit::Kind::Finish, 0, "IDS_ALREADY400", false};
  return {};
}

PageExit leaveUpdatePage(int code) { return exitForError(code); }

PageExit leaveConfirmPage(bool demo, int code, const FirmwareFile& file, const Versions& printer) {
  if (demo) return {};
  if (operationErrorKey(code) != nullptr) return {PageExit::Kind::Alert, code, {}, false};
  if (code == 0 && !anyOffered(file, printer)) return {};
  return {PageExit::Kind::Finish, code, "IDS_FAILED", true};
}

}  // namespace vrn7::firmware
