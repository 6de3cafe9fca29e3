/*
 * Runs one printer operation per call and reports the outcome mostly as an int code, with 0 for
 * success. In demo mode the calls to the printer are skipped and canned values or a plain 0 come
 * back. Otherwise withPrinter opens the selected queue, runs the given calls and closes it. Test
 * prints take another path, through sendJob and the print system, so an operation that resets and
 * then prints has closed the connection before the job goes out. The selected printer and the demo
 * switch sit in the shared SheetState, so a change there takes effect at the next call.
 */
#include "printer_ops.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "settings_plist.h"
#include "wizard_pages.h"

namespace vrn7::wizard {
namespace {

// Demo answers.
constexpr const char* kDemoHostName = "VRN-7";
constexpr const char* kDemoSerial = "A0000000";
constexpr std::uint32_t kDemoAddress = 0xC0A80000, kDemoMask = 0xFFFFFF00, kDemoGateway = 0xCAA800FE;
constexpr int kDemoVRateColor = 7, kDemoVRateWhite = 3;
// Already in the page's form, hour * 100 + minute: 600 is 6:00 and 1800 is 18:00.
// getCirculationSchedule copies them without the conversion that real entries need.
constexpr int kDemoScheduleTimes[] = {0, 600, 1200, 1800};
// The demo log download calls its progress block as often as a real log has chunks.
constexpr int kDemoLogChunks = 10502;
// With 10502 chunks the pauses alone add up to a little over one second, enough for a progress
// display to be seen.
constexpr auto kDemoLogPause = std::chrono::microseconds(100);

// An entry with this time passes through getCirculationSchedule unchanged; split into bytes it
// would turn into 255 * 100 + 255 = 25755.
constexpr std::uint16_t kNoTime = 0xFFFF;

}  // namespace

SheetState& SheetState::shared() {
  static SheetState state;
  return state;
}

// A failed open normally returns at once, with neither the calls nor close run. With openUnchecked
// the calls run and the wrap is closed even then, but the open code still wins over theirs: open 5
// and calls 0 give 5. What close does is not reported.
int PrinterOps::withPrinter(const std::function<int(ZdBidiWrap&)>& calls, bool openUnchecked) {
  ZdBidiWrap wrap(services_.zdbidi);
  const int opened = wrap.open(printerName());
  if (opened != 0 && !openUnchecked) return opened;
  const int rc = calls(wrap);
  wrap.close();
  return opened != 0 ? opened : rc;
}

// Needs no open connection, as it goes through zdPrinter_ and not through a ZdBidiWrap. Without a
// selected printer a default-constructed Printer is passed on.
int PrinterOps::sendJob(const char* job) {
  return zdPrinter_.sendData(state_.printer ? *state_.printer : ui::Printer{}, job);
}

int PrinterOps::isOnline() {
  if (state_.demoMode) return 0;
  return withPrinter([](ZdBidiWrap& w) { return w.maintenance(); });
}

// A failed query returns its own code, so a caller can tell it from kErrMainTooOld. Only
// versions[0] is compared, and a version equal to the minimum passes.
int PrinterOps::isMainVersion(std::uint32_t minimum) {
  if (state_.demoMode) return 0;
  std::array<std::uint32_t, kVersionCount> versions{};
  int count = 0;
  const int rc = withPrinter([&](ZdBidiWrap& w) { return w.getVersion(count, versions); });
  if (rc != 0) return rc;
  return versions[0] < minimum ? kErrMainTooOld : 0;
}

// The check pattern is sent only after the reset succeeded; otherwise it would show the old
// correction still at work. The demo test comes before the row test, so in demo mode an
// out-of-range row gives 0 as well.
int PrinterOps::resetFireAndSendCheckFire(int row) {
  if (state_.demoMode) return 0;
  if (row < 0 || row >= static_cast<int>(std::size(kFireRows))) return kErrPositionRange;
  const FireRow& r = kFireRows[row];
  const int rc = withPrinter([&](ZdBidiWrap& w) { return w.resetFire(r.resolution, r.head); });
  return rc != 0 ? rc : sendJob(r.checkJob);
}

// Takes the resolution and head from the same table as the check job, so the value lands on what
// that row's pattern showed: row 2 is the colour head at 600 dpi.
int PrinterOps::adjustFire(int row, int value) {
  if (state_.demoMode) return 0;
  if (row < 0 || row >= static_cast<int>(std::size(kFireRows))) return kErrPositionRange;
  const FireRow& r = kFireRows[row];
  return withPrinter([&](ZdBidiWrap& w) { return w.adjustFire(r.resolution, r.head, 0, 0, 0, value); });
}

// The reset covers both resolutions, 1200 dpi first. If the 600 dpi call fails, the 1200 dpi reset
// has already been made and nothing is printed. Without reset the pattern prints with the
// corrections now in force.
int PrinterOps::sendCheckPos(bool reset) {
  if (state_.demoMode) return 0;
  if (reset) {
    const int rc = withPrinter([](ZdBidiWrap& w) {
      const int first = w.resetPosition(kRes1200);
      return first != 0 ? first : w.resetPosition(kRes600);
    });
    if (rc != 0) return rc;
  }
  return sendJob(state_.posBack != 0 ? kJobSetPosPaper : kJobSetPosShirt);
}

// The same offsets go to both resolutions. A failure at 600 dpi leaves the 1200 dpi value already
// sent, so a retry should send both again.
int PrinterOps::adjustPos(int x, int y) {
  if (state_.demoMode) return 0;
  return withPrinter([&](ZdBidiWrap& w) {
    const int first = w.adjustPosition(kRes1200, x, y);
    return first != 0 ? first : w.adjustPosition(kRes600, x, y);
  });
}

int PrinterOps::getPositionX(std::int8_t& x) {
  if (state_.demoMode) {
    x = 0;
    return 0;
  }
  return withPrinter([&](ZdBidiWrap& w) { return w.getPositionX(0, x); });
}

int PrinterOps::getAssign(std::uint8_t& assign) {
  if (state_.demoMode) {
    assign = 0;
    return 0;
  }
  return withPrinter([&](ZdBidiWrap& w) { return w.getIpAssign(assign); });
}

int PrinterOps::setAssign(std::uint8_t assign) {
  if (state_.demoMode) return 0;
  return withPrinter([&](ZdBidiWrap& w) { return w.setIpAssign(assign); });
}

// A name counts only together with code 0; after an error it is dropped even if the wrap returned
// one. Check the optional too, since the wrap may report 0 without a name.
std::optional<std::string> PrinterOps::getHostname(int& code) {
  if (state_.demoMode) {
    code = 0;
    return kDemoHostName;
  }
  std::optional<std::string> name;
  code = withPrinter([&](ZdBidiWrap& w) {
    int rc = 0;
    name = w.getHostName(rc);
    return rc;
  });
  return code == 0 ? name : std::nullopt;
}

int PrinterOps::setHostname(const std::string& name) {
  if (state_.demoMode) return 0;
  return withPrinter([&](ZdBidiWrap& w) { return w.setHostName(name); });
}

int PrinterOps::getAddress(std::uint32_t& address, std::uint32_t& mask, std::uint32_t& gateway) {
  if (state_.demoMode) {
    address = kDemoAddress, mask = kDemoMask, gateway = kDemoGateway;
    return 0;
  }
  return withPrinter([&](ZdBidiWrap& w) { return w.getIpAddress(address, mask, gateway); });
}

int PrinterOps::setAddress(std::uint32_t address, std::uint32_t mask, std::uint32_t gateway) {
  if (state_.demoMode) return 0;
  return withPrinter([&](ZdBidiWrap& w) { return w.setIpAddress(address, mask, gateway); });
}

// The demo branch creates no file at the path and ignores the answer of progress, so it cannot be
// cut short. A null progress is allowed in both branches.
int PrinterOps::getLog(const std::string& path, const std::function<bool(int)>& progress) {
  if (state_.demoMode) {
    for (int i = 0; i < kDemoLogChunks; ++i) {
      if (progress) progress(0);
      std::this_thread::sleep_for(kDemoLogPause);
    }
    return 0;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return kErrLogFile;
  bool writeFailed = false;
  int rc = withPrinter(
      [&](ZdBidiWrap& w) {
        return w.getLog([&](std::span<const std::uint8_t> chunk) {
          // A short write stops the download. The flag is needed because the code that getLog
          // returns after a stop may not tell that the disk was the cause.
          if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) {
            writeFailed = true;
            return false;
          }
          return progress ? progress(0) : true;
        });
      },
      /*openUnchecked=*/true);
  // fclose writes out what is still buffered, so a full disk may show up only here.
  if (std::fclose(file) != 0) writeFailed = true;
  // A code from the printer takes precedence; the file error is reported only when the download
  // itself gave 0.
  if (rc == 0 && writeFailed) rc = kErrLogFile;
  if (rc != 0) {
    // The error_code form of remove does not throw, so a file that cannot be deleted leaves the
    // first error code as the result.
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  return rc;
}

int PrinterOps::setHeadNo(const std::string& serial, int head) {
  if (state_.demoMode) return 0;
  return withPrinter([&](ZdBidiWrap& w) { return w.setHeadNo(serial, head); });
}

int PrinterOps::getVRate(int& colour, int& white) {
  if (state_.demoMode) {
    colour = kDemoVRateColor, white = kDemoVRateWhite;
    return 0;
  }
  // The wrap fills bytes while the pages keep ints. Going through locals also leaves the caller's
  // values untouched when the query fails.
  std::uint8_t c = 0, wh = 0;
  const int rc = withPrinter([&](ZdBidiWrap& w) { return w.getVRate(c, wh); });
  if (rc == 0) colour = c, white = wh;
  return rc;
}

int PrinterOps::setVRate(int vRate, int head) {
  if (state_.demoMode) return 0;
  return withPrinter([&](ZdBidiWrap& w) { return w.setVRate(vRate, head); });
}

int PrinterOps::resetFeedAndSendCheckFeed() {
  if (state_.demoMode) return 0;
  // The first argument selects a reset, and both corrections are 0 with it; adjustFeed makes the
  // same call with false and real values.
  const int rc = withPrinter([](ZdBidiWrap& w) { return w.adjustImpact(true, 0, 0); });
  return rc != 0 ? rc : sendJob(kJobPlatenFeeding);
}

int PrinterOps::sendCheckFeed() {
  if (state_.demoMode) return 0;
  return sendJob(kJobPlatenFeeding);
}

int PrinterOps::sendCheckFeedPattern1() {
  if (state_.demoMode) return 0;
  return sendJob(kJobFeedPattern1);
}

int PrinterOps::adjustFeed(int forward, int reverse) {
  if (state_.demoMode) return 0;
  return withPrinter([&](ZdBidiWrap& w) { return w.adjustImpact(false, forward, reverse); });
}

int PrinterOps::setBeltAndHead2(std::int8_t p1, std::int8_t p2, std::int8_t p3, std::int8_t p4) {
  if (state_.demoMode) return 0;
  return withPrinter([&](ZdBidiWrap& w) { return w.setBeltAndHead2(p1, p2, p3, p4); });
}

int PrinterOps::setLocalTime(std::uint32_t seconds) {
  if (state_.demoMode) return 0;
  return withPrinter([&](ZdBidiWrap& w) { return w.setLocalTime(seconds); });
}

// Only the entries below count are written, so times and flags beyond it keep what the caller had
// there. The demo branch sets just the first isLong flag and leaves the others alone.
int PrinterOps::getCirculationSchedule(Schedule& schedule) {
  if (state_.demoMode) {
    schedule.count = static_cast<int>(std::size(kDemoScheduleTimes));
    for (std::size_t i = 0; i < std::size(kDemoScheduleTimes); ++i) schedule.times[i] = kDemoScheduleTimes[i];
    schedule.isLong[0] = true;
    return 0;
  }
  std::vector<CirculationEntry> entries;
  const int rc = withPrinter([&](ZdBidiWrap& w) { return w.getCirculationSchedule(entries); });
  if (rc != 0) return rc;
  // The page shows at most eight times, as many as the printer keeps.
  const std::size_t n = std::min(entries.size(), kScheduleEntries);
  schedule.count = static_cast<int>(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint16_t t = entries[i].time;
    // The printer packs the hour in the high byte and the minute in the low byte: 0x061E gives 30
    // + 6 * 100 = 630, which is 6:30.
    schedule.times[i] = t == kNoTime ? t : (t & 0xFF) + (t >> 8) * 100;
    schedule.isLong[i] = entries[i].kind != 0;
  }
  return 0;
}

int PrinterOps::setCirculationSchedule(Schedule& schedule) {
  // A negative count becomes 0 and one above eight becomes eight, so the loop stays inside the
  // arrays. A count of 0 sends an empty list, just as resetCirculationSchedule does.
  const std::size_t n = static_cast<std::size_t>(std::clamp(schedule.count, 0, static_cast<int>(kScheduleEntries)));
  std::vector<CirculationEntry> entries;
  for (std::size_t i = 0; i < n; ++i) {
    const int t = schedule.times[i];
    // 630 becomes 6 * 256 + 30 = 1566. Pass freshly filled times on each call: converting 1566
    // again would give 15 * 256 + 66 = 3906.
    schedule.times[i] = ((t / 100) % 100) * 256 + t % 100;
    entries.push_back({static_cast<std::uint16_t>(schedule.times[i]), schedule.isLong[i] ? 1 : 0});
  }
  if (state_.demoMode) return 0;
  return withPrinter([&](ZdBidiWrap& w) { return w.setCirculationSchedule(entries); });
}

int PrinterOps::resetCirculationSchedule() {
  if (state_.demoMode) return 0;
  return withPrinter([](ZdBidiWrap& w) { return w.setCirculationSchedule({}); });
}

int PrinterOps::adjustCRSpeed() {
  if (state_.demoMode) return 0;
  // The adjustment is started even when open gave a code, and that code is still what the caller
  // gets.
  return withPrinter([](ZdBidiWrap& w) { return w.executeCarriageSpeedAdjustment(true); }, /*openUnchecked=*/true);
}

std::optional<std::string> PrinterOps::getSerialCode(int& code) {
  if (state_.demoMode) {
    code = 0;
    return kDemoSerial;
  }
  std::string serial;
  // The two null pointers stand for the identifiers that are not wanted here.
  code = withPrinter([&](ZdBidiWrap& w) { return w.getIdentifiers(nullptr, &serial, nullptr); });
  return code == 0 ? std::optional<std::string>(serial) : std::nullopt;
}

int PrinterOps::getLocalTime(std::string& utcTime, std::int64_t& utcOffset) {
  if (state_.demoMode) {
    utcTime.clear();
    utcOffset = 0;
    return 0;
  }
  return withPrinter([&](ZdBidiWrap& w) { return w.getLocalTime(utcTime, utcOffset); });
}

std::vector<ui::PrinterRef> PrinterOps::getPrinterList() {
  // One null reference, not an empty list: getPrinterName turns it into the virtual printer's
  // name, so the pop-up has an entry to select.
  if (state_.demoMode) return {ui::PrinterRef()};
  return zdPrinter_.getList(std::string(kModelName));
}

std::vector<ui::PrinterRef> PrinterOps::refreshPrinterList() {
  // Set before the list is read, so the same refresh already shows the virtual printer. Releasing
  // the keys does not switch demo mode off again.
  if (services_.app.shiftAndControlHeld()) state_.demoMode = true;
  return getPrinterList();
}

std::string PrinterOps::getPrinterName(const ui::PrinterRef& printer) const {
  return printer ? ui::ZdPrinter::getName(*printer) : std::string(kVirtualPrinter);
}

std::string PrinterOps::getPrinterAddress(const ui::PrinterRef& printer) {
  return printer ? zdPrinter_.getAddress(*printer) : std::string();
}

int PrinterOps::getDriverCustom() const { return GetCustomMode(); }

void PrinterOps::showAlert(int code) {
  ui::Alert alert;
  alert.style = ui::AlertStyle::Critical;
  // A code without a text gives an empty message; the number in the informative line still
  // identifies the error.
  const char* key = ZdBidiWrap::getErrMsg(code);
  alert.message = key ? services_.strings.text(key) : std::string();
  alert.informative = formatInt("Error code : %d", code);
  services_.alerts.show(alert);
}

}  // namespace vrn7::wizard
