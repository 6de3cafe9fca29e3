// The print queues of the model that a caller may print to, and the two online tests that decide
// it: an ICMP echo for a network printer, the print server's state reasons for a USB one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vrn7::printapi {

constexpr int kEnumStopped = -1304;  // the callback asked to stop

inline constexpr const char* kModelName = "Quarnel VRN-7";
inline constexpr const char* kFileOutputSuffix = "_FileOutput";
// Longest queue id or address that PrinterGetID and PrinterGetIP copy (and the NUL).
constexpr size_t kPrinterTextBytes = 260;

struct PrinterEntry {
  std::string displayName;  // the queue's description, else its name
  std::string id;           // the queue name
  std::string makeAndModel;
  std::string deviceUri;
  bool remote = false;  // shared by another host
};

class PrinterSource {
 public:
  virtual ~PrinterSource() = default;
  // In the print server's order; empty when it cannot be asked.
  virtual std::vector<PrinterEntry> printers() const = 0;
};

// The queues of the print server libcups is pointed at.
class CupsPrinterSource final : public PrinterSource {
 public:
  std::vector<PrinterEntry> printers() const override;
};

struct OnlineTests {
  std::function<bool(const std::string& address)> lan;
  std::function<bool(const std::string& queueId)> usb;
};
OnlineTests realOnlineTests();

// Hands the display name of every usable queue to `next` in list order: of the model, local, and
// online unless its id ends in "_FileOutput". 0, or kEnumStopped when `next` returned false.
int enumPrinters(const std::function<bool(const std::string&)>& next, const PrinterSource& source,
                 const OnlineTests& tests);

std::optional<PrinterEntry> PrinterGet(const char* name, const PrinterSource& source);
std::optional<PrinterEntry> PrinterGet(const char* name);
// Copy the queue id or the address of the queue shown as `name` into `out` (kPrinterTextBytes,
// NUL-terminated, cut to fit); an unknown name leaves `out` empty.
void PrinterGetID(char* out, const char* name);
void PrinterGetIP(char* out, const char* name);
// The host of the device URI without port or IPv6 brackets; empty for "usb" and for a URI with
// no network location.
std::string PrinterGetAddress(const PrinterEntry& printer);

bool PrinterIsOnlineLAN(const std::string& address);
bool PrinterIsOnlineUSB(const std::string& queueId);
// 1 when the text is a numeric address that answers an echo (queue names are never looked up).
int CheckIpAddress(const char* text);

}  // namespace vrn7::printapi
