// The printer operations of the sheet: what page sets hand each other (SheetState) and every
// operation on the selected printer, each opening it, making its zdbidi_ calls and closing it
// before returning a result code; demo mode answers at once with canned values.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_delegate.h"
#include "printer_list.h"
#include "services.h"
#include "zd_printer.h"
#include "zdbidi_wrap.h"

namespace vrn7::wizard {

// The model whose queues the applications list.
using printapi::kModelName;
inline constexpr const char* kVirtualPrinter = "Virtual Printer";
inline constexpr int kErrMainTooOld = -210;
// The log file could not be created or written.
inline constexpr int kErrLogFile = ZDBIDI_ERROR_OS_ERROR;

// Firing rows of the firing page set: 0 colour 1200 dpi, 1 white 1200 dpi, 2 colour 600 dpi.
struct FireRow {
  int resolution;
  int head;
  const char* checkJob;
};
inline constexpr FireRow kFireRows[] = {
    {kRes1200, kHeadColor, "FireColor_1200"},
    {kRes1200, kHeadWhite, "FireWhite_1200"},
    {kRes600, kHeadColor, "FireColor_600"},
};

// Test jobs of the print position and platen feed page sets.
inline constexpr const char* kJobSetPosShirt = "SetPos";
inline constexpr const char* kJobSetPosPaper = "SetPos2";
inline constexpr const char* kJobPlatenFeeding = "PlatenFeeding";
inline constexpr const char* kJobFeedPattern1 = "Platen Feed Adjusting Pattern1";

// One per application run, shared by every sheet (SheetState::shared()).
struct SheetState {
  bool demoMode = false;   // switched on, never off
  ui::PrinterRef printer;  // none: the virtual printer of demo mode
  int posBack = 0;         // 0 T-shirt, other paper
  int replace = 0;         // 0 none, 1 colour head, 2 white head, 3 both
  int vRateColor = 0, vRateWhite = 0;
  int fireDone = 0, vRateDone = 0;

  static SheetState& shared();
};

inline constexpr std::size_t kScheduleEntries = 8;
struct Schedule {
  int count = 0;
  std::array<int, kScheduleEntries> times{};  // hour * 100 + minute
  std::array<bool, kScheduleEntries> isLong{};
};

class PrinterOps : public PrinterChecks {
 public:
  PrinterOps(SheetState& state, const ui::Services& services)
      : state_(state), services_(services), zdPrinter_(services.printSystem, services.resources) {}

  SheetState& state() { return state_; }
  void setDemoMode(bool on) { state_.demoMode = on; }
  bool getDemoMode() const { return state_.demoMode; }
  void setPrinter(ui::PrinterRef printer) { state_.printer = std::move(printer); }
  const ui::PrinterRef& getPrinter() const { return state_.printer; }

  int isOnline();
  int isMainVersion(std::uint32_t minimum) override;
  int resetFireAndSendCheckFire(int row);
  int adjustFire(int row, int value);
  int sendCheckPos(bool reset);
  int adjustPos(int x, int y);
  int getPositionX(std::int8_t& x);
  int getAssign(std::uint8_t& assign) override;
  int setAssign(std::uint8_t assign);
  std::optional<std::string> getHostname(int& code);
  int setHostname(const std::string& name);
  int getAddress(std::uint32_t& address, std::uint32_t& mask, std::uint32_t& gateway);
  int setAddress(std::uint32_t address, std::uint32_t mask, std::uint32_t gateway);
  // Every chunk goes to the file, then progress(0) runs; its false asks for no further chunks.
  // A file that cannot be created gives 1008 before the printer is asked; a failed download
  // leaves no file.
  int getLog(const std::string& path, const std::function<bool(int)>& progress);
  int setHeadNo(const std::string& serial, int head);
  int getVRate(int& colour, int& white);
  int setVRate(int vRate, int head);
  int resetFeedAndSendCheckFeed();
  // The round-trip pattern again, without a reset: the check of a correction just sent.
  int sendCheckFeed();
  int sendCheckFeedPattern1();
  int adjustFeed(int forward, int reverse);
  int setBeltAndHead2(std::int8_t p1, std::int8_t p2, std::int8_t p3, std::int8_t p4);
  int setLocalTime(std::uint32_t seconds);
  int getCirculationSchedule(Schedule& schedule);
  // Rewrites the times of `schedule` into hour * 256 + minute, in demo mode too.
  int setCirculationSchedule(Schedule& schedule);
  int resetCirculationSchedule();
  int adjustCRSpeed();
  std::optional<std::string> getSerialCode(int& code);
  int getLocalTime(std::string& utcTime, std::int64_t& utcOffset);

  std::vector<ui::PrinterRef> getPrinterList();
  // What a refresh of a printer list shows: Shift and Control held switch demo mode on first.
  std::vector<ui::PrinterRef> refreshPrinterList();
  std::string getPrinterName(const ui::PrinterRef& printer) const;
  std::string getPrinterAddress(const ui::PrinterRef& printer);
  int getDriverCustom() const;

  void showAlert(int code) override;
  void showAlertIf(int code) {
    if (code != 0) showAlert(code);
  }

 private:
  // The pattern of most operations: open, the calls, close; the first nonzero code.
  int withPrinter(const std::function<int(ZdBidiWrap&)>& calls, bool openUnchecked = false);
  int sendJob(const char* job);
  std::string printerName() const { return state_.printer ? state_.printer->name : std::string(); }

  SheetState& state_;
  ui::Services services_;
  ui::ZdPrinter zdPrinter_;
};

}  // namespace vrn7::wizard
