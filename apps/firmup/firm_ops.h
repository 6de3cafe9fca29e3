// The firmware operations of VRN7FirmUp's sheet: the chosen file, its check and versions, the
// printer's versions and the one update call. The rules themselves (what is older, what is sent,
// where a result code leads) are firmware/update_plan's; this only makes the printer calls.
#pragma once

#include <cstdint>
#include <string>

#include "firmware_file.h"
#include "printer_ops.h"
#include "services.h"

namespace vrn7::firmup {

// One per application run, kept when the wizard starts over.
struct FirmState {
  std::string path;
  bool fileChecked = false;
  firmware::FirmwareFile file;   // the data and versions of the last file that passed
  firmware::Versions printer{};  // the printer's versions, component order

  static FirmState& shared();
};

class FirmOps {
 public:
  FirmOps(wizard::PrinterOps& printer, const ui::Services& services, FirmState& state)
      : printer_(printer), services_(services), state_(state) {}

  void setFirmFile(std::string path) { state_.path = std::move(path); }
  const std::string& getFirmFile() const { return state_.path; }
  // Reads and checks the file; a file that fails leaves nothing kept, so no older data can
  // reach the printer.
  bool checkFile();
  uint32_t getFileVersion() const { return state_.file.mainVersion(); }

  // 0 for the supported variant, -231 for another, else the code of the failed read.
  int checkVrnSuppert();
  // Reads the printer's versions; a failure keeps the ones read before.
  int getFirmVersion();
  bool checkFirmVersion() const;
  // The maintenance check's code when it refuses; else the update call's as the wizard takes it
  // (a restarting printer's cut counts as sent). Nothing is sent unless a file passed.
  int updateFirm();

  // The critical alert of a code, with VRN7FirmUp's own message keys.
  void showAlert(int code);

 private:
  int withPrinter(const std::function<int(wizard::ZdBidiWrap&)>& calls);

  wizard::PrinterOps& printer_;
  ui::Services services_;
  FirmState& state_;
};

}  // namespace vrn7::firmup
