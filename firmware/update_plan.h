// The rules of the firmware update wizard that need no window: which components are older on
// the printer, what is sent, the message key of each result code, and where each page leads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "firmware_file.h"
#include "zdbidi.h"

namespace vrn7::firmware {

// Result code of a printer of another variant.
constexpr int kUnsupportedVariant = -231;
// What demo mode takes the printer's versions to be (0.01.0000).
constexpr uint32_t kDemoPrinterVersion = 0x00010000;

// The printer's 18-digit model and serial code names the supported variant when, in upper case,
// it begins with "QVRN746H".
bool supportedVariant(std::string_view digits18Code);

// The library's version list, in the order of its members: main, maintenance colour and white,
// message, font, test print, head colour and white, LCD, bottle.
constexpr size_t kVersionListSize = 10;
using VersionList = std::array<uint32_t, kVersionListSize>;

// The printer's versions in component order. A board pair that disagrees counts as 0, older than
// any file version, so that component is always offered.
Versions printerVersions(const VersionList& list);

// A component is offered when the file carries it (size not 0) and the printer's version is lower.
bool isOffered(const FirmwareFile& file, const Versions& printer, size_t index);
bool anyOffered(const FirmwareFile& file, const Versions& printer);

struct VersionChange {
  size_t component;  // index into kComponents
  uint32_t printer, file;
};
// The offered components, then the others, each in table order.
std::vector<VersionChange> updateList(const FirmwareFile& file, const Versions& printer);
std::vector<VersionChange> reserveList(const FirmwareFile& file, const Versions& printer);
// "1.02.0003 -> 2.51.0000": the printer's version, then the file's.
std::string changeText(const VersionChange& change);

// The two texts of the update list page, side by side line by line: the names (a heading, then
// "\n    " and each name) and their version changes ("\n" and each change), first the offered
// components, then after a blank line the others. `text` gives the text of a localisation key.
struct UpdateListTexts {
  std::string names, versions;
};
UpdateListTexts makeUpdateListTexts(const FirmwareFile& file, const Versions& printer,
                                    const std::function<std::string(const char* key)>& text);

// The records of the one update call: the offered components in table order, each carrying the
// file's main version. They view `file.data`, which must outlive them.
std::vector<zdbidi_firmware_tag> updateParts(const FirmwareFile& file, const Versions& printer);

// The update call's code as the wizard takes it. The printer restarts once it has the parts,
// and the cut it causes (no connection, time-out, broken reply, communication error) means the
// parts were sent: 0. Refusals before anything was sent keep their code.
int updateResult(int callCode);

// Message keys of VRN7FirmUp; null when the code has none of that kind.
const char* operationErrorKey(int code);
const char* communicationErrorKey(int code);
// The key of the alert: the operation key, else the file and variant keys, else the
// communication key.
const char* errorKey(int code);

// Where leaving a page leads.
struct PageExit {
  enum class Kind {
    Alert,   // show the alert for `code` and stay on the page
    Finish,  // go to the finish page showing `key`; with `startOver` it offers Next to page 0
    Next,    // move on to the next page
  };
  Kind kind = Kind::Next;
  int code = 0;
  std::string_view key;  // a localisation key; empty unless Finish
  bool startOver = false;

  friend bool operator==(const PageExit&, const PageExit&) = default;
};

// Leaving the printer page: `code` is the variant check's result, or the version read's when
// that was 0 (then `printer` holds the versions read).
PageExit leavePrinterPage(int code, const FirmwareFile& file, const Versions& printer);
// Leaving the update list: `code` is the maintenance check's, else UpdateResult of the call.
PageExit leaveUpdatePage(int code);
// Leaving the confirmation page after the restart: `code` is the version read's result.
PageExit leaveConfirmPage(bool demo, int code, const FirmwareFile& file, const Versions& printer);

}  // namespace vrn7::firmware
