/*
 * Checks a firmware file, reads what the printer reports, and sends the parts chosen from the two.
 * checkFile and getFirmVersion fill state_, which checkFirmVersion and updateFirm then read, so
 * they must run first. Outside demo mode each printer exchange opens and closes its own ZdBidiWrap
 * session. The int results use 0 for success, and showAlert displays the other codes.
 */
#include "firm_ops.h"

#include <vector>

#include "update_plan.h"
#include "wizard_pages.h"
#include "zdbidi_wrap.h"

namespace vrn7::firmup {

FirmState& FirmState::shared() {
  static FirmState state;
  return state;
}

// A failed open returns its code without running calls. With no printer selected the name passed
// is empty.
int FirmOps::withPrinter(const std::function<int(wizard::ZdBidiWrap&)>& calls) {
  wizard::ZdBidiWrap wrap(services_.zdbidi);
  const auto& p = printer_.getPrinter();
  if (const int opened = wrap.open(p ? p->name : std::string()); opened != 0) return opened;
  const int rc = calls(wrap);
  wrap.close();
  return rc;
}

bool FirmOps::checkFile() {
  firmware::CheckResult result = firmware::checkFile(state_.path);
  // ok() is read before the move below takes the file out of result. state_.file is replaced even
  // when the check fails, so fileChecked must be consulted.
  state_.fileChecked = result.ok();
  state_.file = std::move(result.file);
  return state_.fileChecked;
}

int FirmOps::checkVrnSuppert() {
  if (printer_.getDemoMode()) return 0;
  std::string digits18;
  const int rc = withPrinter([&](wizard::ZdBidiWrap& w) { return w.getIdentifiers(&digits18, nullptr, nullptr); });
  if (rc != 0) return rc;
  return firmware::supportedVariant(digits18) ? 0 : firmware::kUnsupportedVariant;
}

int FirmOps::getFirmVersion() {
  if (printer_.getDemoMode()) {
    state_.printer.fill(firmware::kDemoPrinterVersion);
    return 0;
  }
  firmware::VersionList list{};
  int count = 0;
  const int rc = withPrinter([&](wizard::ZdBidiWrap& w) { return w.getVersion(count, list); });
  if (rc != 0) return rc;
  state_.printer = firmware::printerVersions(list);
  return 0;
}

bool FirmOps::checkFirmVersion() const { return firmware::anyOffered(state_.file, state_.printer); }

int FirmOps::updateFirm() {
  if (printer_.getDemoMode()) return 0;
  if (!state_.fileChecked) return firmware::kNotFirmwareFile;
  if (const int rc = withPrinter([](wizard::ZdBidiWrap& w) { return w.maintenance(); }); rc != 0) return rc;

  std::vector<wizard::FirmwarePart> parts;
  for (const zdbidi_firmware_tag& t : firmware::updateParts(state_.file, state_.printer))
    parts.push_back({static_cast<uint32_t>(t.type), {t.data, t.size}});
  if (parts.empty()) return 0;

  // withPrinter is not used because it would return open and send codes alike, and only the code
  // of setFirmware may pass through updateResult.
  wizard::ZdBidiWrap wrap(services_.zdbidi);
  const auto& p = printer_.getPrinter();
  // Not opened: nothing was sent, so the code stands as it is.
  if (const int opened = wrap.open(p ? p->name : std::string()); opened != 0) return opened;
  const int rc = wrap.setFirmware(parts, state_.file.mainVersion());
  wrap.close();
  return firmware::updateResult(rc);
}

void FirmOps::showAlert(int code) {
  ui::Alert alert;
  alert.style = ui::AlertStyle::Critical;
  const char* key = firmware::errorKey(code);
  // A code without a key leaves the message empty; the number still appears below.
  alert.message = key ? services_.strings.text(key) : std::string();
  alert.informative = wizard::formatInt("Error code : %d", code);
  services_.alerts.show(alert);
}

}  // namespace vrn7::firmup
