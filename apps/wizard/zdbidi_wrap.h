// ZdBidiWrap: one printer opened for one operation of the sheet. Each method makes one zdbidi_
// call (or two, with the free of what it returned), translates the arguments and returns the
// code of the error record; the destructor closes the printer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zdbidi_table.h"

namespace vrn7::wizard {

// Resolution codes of the library's adjustment calls.
inline constexpr int kRes600 = 0;
inline constexpr int kRes1200 = 1;
// Heads as the library numbers them (zdbidi_print_head_t), in every call of the wrapper.
inline constexpr int kHeadColor = ZDBIDI_PRINT_HEAD_COLOR;
inline constexpr int kHeadWhite = ZDBIDI_PRINT_HEAD_WHITE;

// A value the wizard pages give that does not fit the signed byte the printer takes.
inline constexpr int kErrPositionRange = -220;

// EEPROM blocks and the byte offsets read from them.
inline constexpr std::uint32_t kBlockNetwork = 0x8011;
inline constexpr std::size_t kOffsetAddress = 84, kOffsetMask = 88, kOffsetGateway = 92;
inline constexpr std::uint32_t kBlockPosition = 0x8013;
inline constexpr std::size_t kOffsetPositionX = 40;  // + 2 * n
inline constexpr std::uint32_t kBlockHeads = 0x8016;
inline constexpr std::size_t kOffsetVRateColor = 432, kOffsetVRateWhite = 433;

inline constexpr std::size_t kVersionCount = 10;
// The member of the library's version object behind each entry of the version list.
inline constexpr const char* kVersionMembers[kVersionCount] = {"main_pcb_firmware",
                                                               "maintenance_pcb_firmware_color",
                                                               "maintenance_pcb_firmware_white",
                                                               "message_data",
                                                               "font_data",
                                                               "test_print_data",
                                                               "head_firmware_color",
                                                               "head_firmware_white",
                                                               "lcd_firmware",
                                                               "bottle_firmware"};

struct CirculationEntry {
  std::uint16_t time = 0;  // hour * 256 + minute
  int kind = 0;            // 1 long, 0 normal
};

struct FirmwarePart {
  std::uint32_t kind = 0;
  std::span<const std::uint8_t> data;
};

class ZdBidiWrap {
 public:
  explicit ZdBidiWrap(const ui::ZdbidiTable& z) : z_(z) {}
  ~ZdBidiWrap() { close(); }
  ZdBidiWrap(const ZdBidiWrap&) = delete;
  ZdBidiWrap& operator=(const ZdBidiWrap&) = delete;

  int open(const std::string& printerName);
  void close();

  int maintenance();
  int getIdentifiers(std::string* digits18, std::string* serial, std::string* mac);
  int getVersion(int& count, std::array<std::uint32_t, kVersionCount>& versions);
  int setFirmware(std::span<const FirmwarePart> parts, std::uint32_t version);
  int setHeadNo(const std::string& serial, int head);
  int getVRate(std::uint8_t& colour, std::uint8_t& white);
  int setVRate(int vRate, int head);
  int resetFire(int resolution, int head);
  // At 1200 dpi the values are doubled; one that no longer fits a signed byte gives -220 and
  // nothing is sent.
  int adjustFire(int resolution, int head, int c, int m, int y, int k);
  int adjustImpact(bool reset, int forward, int reverse);
  int setBeltAndHead2(std::int8_t p1, std::int8_t p2, std::int8_t p3, std::int8_t p4);
  int resetPosition(int resolution);
  int adjustPosition(int resolution, int x, int y);
  int getPositionX(std::uint8_t n, std::int8_t& x);
  int getIpAssign(std::uint8_t& assign);
  int setIpAssign(std::uint8_t assign);
  std::optional<std::string> getHostName(int& code);
  int setHostName(const std::string& name);
  // Words with the first octet in the most significant byte.
  int getIpAddress(std::uint32_t& address, std::uint32_t& mask, std::uint32_t& gateway);
  int setIpAddress(std::uint32_t address, std::uint32_t mask, std::uint32_t gateway);
  // Each chunk in order; a false answer asks the library for no further chunks.
  int getLog(const std::function<bool(std::span<const std::uint8_t>)>& chunk);
  // The printer clock's members "utc_time" (text as the library writes it) and "utc_offset".
  int getLocalTime(std::string& utcTime, std::int64_t& utcOffset);
  int setLocalTime(std::uint32_t seconds);
  int getCirculationSchedule(std::vector<CirculationEntry>& entries);
  int setCirculationSchedule(std::span<const CirculationEntry> entries);
  int executeCarriageSpeedAdjustment(bool flag);

  // The alert key of a result code.
  static const char* getErrMsg(int code);

 private:
  // Texts the library returns, copied and freed.
  std::optional<std::string> takeText(char* text);
  // The data of an EEPROM block, the record freed; 1006 when it is shorter than `need` bytes.
  int loadBlock(std::uint32_t block, std::size_t need, std::vector<std::uint8_t>& data);

  const ui::ZdbidiTable& z_;
  zdbidi_printer_tag* printer_ = nullptr;
  zdbidi_error_tag err_{0, nullptr};
};

}  // namespace vrn7::wizard
