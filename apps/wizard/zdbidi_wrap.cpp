/*
 * Turns the calls of the library's function table into methods that return a plain result code, 0
 * for success. open obtains the printer handle that the operations pass on, so it has to succeed
 * before them. They also share one error record, err_, which is read after a call to decide the
 * result. Replies arrive as JSON text, through takeText and parseObject, or as raw EEPROM bytes,
 * through loadBlock; a reply without usable content becomes kErrIncorrectResponse even when the
 * library reports no error.
 */
#include "zdbidi_wrap.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "byte_order.h"
#include "mainte_text.h"

namespace vrn7::wizard {
namespace {

constexpr int kErrIncorrectResponse = ZDBIDI_ERROR_INCORRECT_RESPONSE;

bool fitsSignedByte(int v) { return v >= -128 && v <= 127; }

// The library's address words hold the first octet at the lowest address.
std::uint32_t networkOrder(std::uint32_t firstOctetHigh) {
  // Writing the bytes and copying them back gives the same memory layout on any host: 0x01020304
  // is stored as 01 02 03 04, which a little-endian machine reads as the word 0x04030201.
  std::uint8_t b[4];
  putBe32(b, 0, firstOctetHigh);
  std::uint32_t w;
  std::memcpy(&w, b, 4);
  return w;
}

std::optional<nlohmann::json> parseObject(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // With exceptions turned off, malformed text yields a discarded value instead of a throw. Valid
  // JSON that is not an object, such as an array, is refused too, because callers look up members
  // by name.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// A missing member and one that is not a string both give an empty string, so the caller cannot
// tell them apart from an empty value.
std::string memberText(const nlohmann::json& j, const char* name) {
  auto it = j.find(name);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

int ZdBidiWrap::open(const std::string& printerName) {
  // Closing first releases the handle of an earlier open, which the assignment below would
  // otherwise lose.
  close();
  printer_ = z_.open_printer(printerName.c_str(), &err_);
  // After a failed open the handle is null, so close and the destructor do not hand it to
  // close_printer.
  if (err_.code != 0) printer_ = nullptr;
  return err_.code;
}

void ZdBidiWrap::close() {
  if (printer_ == nullptr) return;
  z_.close_printer(printer_);
  printer_ = nullptr;
}

std::optional<std::string> ZdBidiWrap::takeText(char* text) {
  if (text == nullptr) return std::nullopt;
  std::string copy(text);
  // The text is copied, then freed before the error check, so it is released even when the call
  // that returned it also reported an error.
  z_.free_string(text);
  if (err_.code != 0) return std::nullopt;
  return copy;
}

// Copies the bytes out before freeing the record that owns them. A library error takes precedence
// over the length check; a null record, null data or fewer than `need` bytes gives
// kErrIncorrectResponse, so callers may index up to need - 1 after a 0.
int ZdBidiWrap::loadBlock(std::uint32_t block, std::size_t need, std::vector<std::uint8_t>& data) {
  zdbidi_eeprom_block_data_tag* record = z_.load_eeprom_block_data(printer_, block, &err_);
  if (record != nullptr) {
    if (record->data != nullptr) data.assign(record->data, record->data + record->length);
    z_.free_eeprom_block_data(record);
  }
  if (err_.code != 0) return err_.code;
  if (record == nullptr || data.size() < need) return kErrIncorrectResponse;
  return 0;
}

int ZdBidiWrap::maintenance() {
  z_.is_maintenance_mode_acceptable(printer_, &err_);
  return err_.code;
}

// Each output pointer may be null when the caller does not want that value. On an error none of
// them is written.
int ZdBidiWrap::getIdentifiers(std::string* digits18, std::string* serial, std::string* mac) {
  auto text = takeText(z_.fetch_identifiers(printer_, &err_));
  if (err_.code != 0) return err_.code;
  auto j = parseObject(text);
  if (!j) return kErrIncorrectResponse;
  if (digits18) *digits18 = memberText(*j, "digits_18_code");
  if (serial) *serial = memberText(*j, "serial_number");
  if (mac) *mac = memberText(*j, "mac_address");
  return 0;
}

int ZdBidiWrap::getVersion(int& count, std::array<std::uint32_t, kVersionCount>& versions) {
  auto text = takeText(z_.fetch_firmware_version(printer_, &err_));
  if (err_.code != 0) return err_.code;
  auto j = parseObject(text);
  if (!j) return kErrIncorrectResponse;
  // This counts the members the printer sent, not the entries filled below, so it can differ from
  // kVersionCount.
  count = static_cast<int>(j->size());
  for (std::size_t i = 0; i < kVersionCount; ++i) {
    const bool present = j->contains(kVersionMembers[i]);
    if (i == kVersionCount - 1 && !present) break;  // printers without a bottle board keep the old value
    // Any other absent member is set to 0, unlike the last one, so its old value does not survive.
    versions[i] = present ? versionValue(memberText(*j, kVersionMembers[i])) : 0;
  }
  return 0;
}

// The tags point into the parts' own data rather than copying it, so those buffers must stay valid
// during the call. Every part carries the same version.
int ZdBidiWrap::setFirmware(std::span<const FirmwarePart> parts, std::uint32_t version) {
  std::vector<zdbidi_firmware_tag> tags;
  for (const FirmwarePart& p : parts)
    tags.push_back(
        {static_cast<std::int32_t>(p.kind), 0, version, static_cast<std::uint32_t>(p.data.size()), p.data.data()});
  z_.update_firmware(printer_, tags.data(), tags.size(), &err_);
  return err_.code;
}

int ZdBidiWrap::setHeadNo(const std::string& serial, int head) {
  z_.update_print_head_serial_number(printer_, head, serial.c_str(), &err_);
  return err_.code;
}

int ZdBidiWrap::getVRate(std::uint8_t& colour, std::uint8_t& white) {
  std::vector<std::uint8_t> d;
  // White has the higher offset, so asking for 433 + 1 = 434 bytes covers both reads.
  if (int rc = loadBlock(kBlockHeads, kOffsetVRateWhite + 1, d); rc != 0) return rc;
  colour = d[kOffsetVRateColor];
  white = d[kOffsetVRateWhite];
  return 0;
}

int ZdBidiWrap::setVRate(int vRate, int head) {
  z_.update_v_rating(printer_, head, static_cast<std::uint32_t>(vRate), &err_);
  return err_.code;
}

int ZdBidiWrap::resetFire(int resolution, int head) {
  // Any head other than kHeadColor takes the white path.
  if (head == kHeadColor)
    z_.reset_color_firing_adjustment(printer_, resolution, &err_);
  else
    z_.reset_white_firing_adjustment(printer_, resolution, &err_);
  return err_.code;
}

int ZdBidiWrap::adjustFire(int resolution, int head, int c, int m, int y, int k) {
  // Doubling comes before the range check, so the limit applies to what is sent: at kRes1200 an
  // input of 63 becomes 126 and passes, while 64 becomes 128 and is refused.
  if (resolution == kRes1200) c *= 2, m *= 2, y *= 2, k *= 2;
  if (!fitsSignedByte(c) || !fitsSignedByte(m) || !fitsSignedByte(y) || !fitsSignedByte(k)) return kErrPositionRange;
  // The two calls are given the values in different orders: c, m, y, k for colour, but k, y, c, m
  // for white.
  if (head == kHeadColor)
    z_.update_color_firing_adjustment(printer_, resolution, c, m, y, k, &err_);
  else
    z_.update_white_firing_adjustment(printer_, resolution, k, y, c, m, &err_);
  return err_.code;
}

// With reset set, both values are ignored. Otherwise the library call is given reverse before
// forward, the opposite of this method's own order.
int ZdBidiWrap::adjustImpact(bool reset, int forward, int reverse) {
  if (reset)
    z_.reset_carriage_round_trip_misalignment_correction(printer_, &err_);
  else
    z_.update_carriage_round_trip_misalignment_correction(printer_, static_cast<std::int8_t>(reverse),
                                                          static_cast<std::int8_t>(forward), &err_);
  return err_.code;
}

int ZdBidiWrap::setBeltAndHead2(std::int8_t p1, std::int8_t p2, std::int8_t p3, std::int8_t p4) {
  z_.update_belt_pitch_print_head_length_correction(printer_, p1, p2, p3, p4, &err_);
  return err_.code;
}

int ZdBidiWrap::resetPosition(int resolution) {
  z_.reset_white_color_alignment(printer_, resolution, &err_);
  return err_.code;
}

int ZdBidiWrap::adjustPosition(int resolution, int x, int y) {
  // As in adjustFire, the doubled value is what must fit: -64 becomes -128 and passes, -65 becomes
  // -130 and gives kErrPositionRange with nothing sent.
  if (resolution == kRes1200) x *= 2, y *= 2;
  if (!fitsSignedByte(x) || !fitsSignedByte(y)) return kErrPositionRange;
  z_.update_white_color_alignment(printer_, resolution, x, y, &err_);
  return err_.code;
}

int ZdBidiWrap::getPositionX(std::uint8_t n, std::int8_t& x) {
  // Entries lie two bytes apart and one byte of each is read: n = 3 gives offset 40 + 6 = 46, so
  // the block must hold at least 47 bytes.
  const std::size_t at = kOffsetPositionX + 2 * std::size_t{n};
  std::vector<std::uint8_t> d;
  if (int rc = loadBlock(kBlockPosition, at + 1, d); rc != 0) return rc;
  x = static_cast<std::int8_t>(d[at]);
  return 0;
}

int ZdBidiWrap::getIpAssign(std::uint8_t& assign) {
  const auto a = z_.fetch_ip_address_configuration(printer_, &err_);
  if (err_.code == 0) assign = static_cast<std::uint8_t>(a);
  return err_.code;
}

int ZdBidiWrap::setIpAssign(std::uint8_t assign) {
  z_.update_ip_address_configuration(printer_, assign, &err_);
  return err_.code;
}

// An empty result can come with code 0, when the library reports success but returns no text, so
// callers have to check both.
std::optional<std::string> ZdBidiWrap::getHostName(int& code) {
  auto text = takeText(z_.fetch_hostname(printer_, &err_));
  code = err_.code;
  return code == 0 ? text : std::nullopt;
}

int ZdBidiWrap::setHostName(const std::string& name) {
  z_.update_hostname(printer_, name.c_str(), &err_);
  return err_.code;
}

int ZdBidiWrap::getIpAddress(std::uint32_t& address, std::uint32_t& mask, std::uint32_t& gateway) {
  std::vector<std::uint8_t> d;
  // The gateway is the last of the three words, so 92 + 4 = 96 bytes cover them all. The outputs
  // stay untouched if the block is shorter.
  if (int rc = loadBlock(kBlockNetwork, kOffsetGateway + 4, d); rc != 0) return rc;
  address = getBe32(d, kOffsetAddress);
  mask = getBe32(d, kOffsetMask);
  gateway = getBe32(d, kOffsetGateway);
  return 0;
}

int ZdBidiWrap::setIpAddress(std::uint32_t address, std::uint32_t mask, std::uint32_t gateway) {
  // The arguments have the first octet in the high byte, as getIpAddress returns them; each is
  // converted to the library's memory order here.
  z_.update_ipv4_address(printer_, {networkOrder(address), networkOrder(mask), networkOrder(gateway)}, &err_);
  return err_.code;
}

int ZdBidiWrap::getLog(const std::function<bool(std::span<const std::uint8_t>)>& chunk) {
  // A lambda without captures converts to a plain function pointer, so the caller's function
  // travels separately through the user pointer. It is passed by address, not copied; the cast
  // back restores the const removed for the call.
  auto trampoline = [](void* user, const std::uint8_t* data, std::size_t length) -> bool {
    const auto& f = *static_cast<const std::function<bool(std::span<const std::uint8_t>)>*>(user);
    return f(std::span<const std::uint8_t>(data, length));
  };
  z_.fetch_log(printer_, trampoline, const_cast<void*>(static_cast<const void*>(&chunk)), &err_);
  return err_.code;
}

int ZdBidiWrap::getLocalTime(std::string& utcTime, std::int64_t& utcOffset) {
  auto text = takeText(z_.fetch_local_time(printer_, &err_));
  if (err_.code != 0) return err_.code;
  auto j = parseObject(text);
  if (!j) return kErrIncorrectResponse;
  utcTime = memberText(*j, "utc_time");
  auto off = j->find("utc_offset");
  // The type check keeps get from throwing on an unexpected value; a missing or non-integer offset
  // counts as 0.
  utcOffset = off != j->end() && off->is_number_integer() ? off->get<std::int64_t>() : 0;
  return 0;
}

int ZdBidiWrap::setLocalTime(std::uint32_t seconds) {
  z_.update_local_time(printer_, static_cast<time_t>(seconds), &err_);
  return err_.code;
}

int ZdBidiWrap::getCirculationSchedule(std::vector<CirculationEntry>& entries) {
  auto text = takeText(z_.fetch_circulation_schedule(printer_, &err_));
  if (err_.code != 0) return err_.code;
  auto j = parseObject(text);
  if (!j) return kErrIncorrectResponse;
  std::vector<std::string> names;
  for (auto it = j->begin(); it != j->end(); ++it) names.push_back(it.key());
  // The entries are returned in the order of their names, ignoring case, so zero-padded times come
  // out from earliest to latest.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  // Cleared only once the reply has parsed, so a failed read leaves the caller's list as it was.
  entries.clear();
  for (const std::string& name : names) {
    // The hour is taken from the first two characters and the minute from the fourth onward:
    // "08:30" gives 8 and 30, packed below as 8 * 256 + 30 = 2078. A name of three characters or
    // fewer has minute 0.
    const int hour = std::atoi(name.substr(0, 2).c_str());
    const int minute = name.size() > 3 ? std::atoi(name.c_str() + 3) : 0;
    const nlohmann::json& v = (*j)[name];
    entries.push_back({static_cast<std::uint16_t>(((hour & 0xFF) << 8) | (minute & 0xFF)),
                       v.is_string() && v.get<std::string>() == "long" ? 1 : 0});
  }
  return 0;
}

int ZdBidiWrap::setCirculationSchedule(std::span<const CirculationEntry> entries) {
  zdbidi_circulation_schedule_tag s{};
  // At most eight entries are sent; later ones are left out.
  const std::size_t n = std::min<std::size_t>(entries.size(), 8);
  s.count = static_cast<std::uint8_t>(n);
  // Unpacks the time again, 2078 into 8 and 30. The kinds are numbered differently here: the
  // library is given 2 for long and 1 for normal, where the entry has 1 and 0.
  for (std::size_t i = 0; i < n; ++i)
    s.entries[i] = {static_cast<std::uint8_t>(entries[i].time >> 8), static_cast<std::uint8_t>(entries[i].time),
                    entries[i].kind ? 2 : 1};
  z_.update_circulation_schedule(printer_, s, &err_);
  return err_.code;
}

int ZdBidiWrap::executeCarriageSpeedAdjustment(bool flag) {
  z_.execute_carriage_speed_adjustment(printer_, flag, &err_);
  return err_.code;
}

// Covers the library's codes as well as negative ones such as kErrPositionRange. Null means
// success and no alert; an unlisted code falls to the default key. The keys are string literals,
// so the caller has nothing to free.
const char* ZdBidiWrap::getErrMsg(int code) {
  switch (code) {
    case 0: return nullptr;
    case 1:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18: return "IDS_ERR_MAINTE";
    case 6: return "IDS_ERR_DEVICE";
    case 7: return "IDS_ERR_EEPROM_WRITE";
    case 12: return "IDS_IP1_FAILED1";
    case 13: return "IDS_IP1_FAILED2";
    case 19: return "IDS_ERR_TIME";
    case ZDBIDI_ERROR_PRINTER_NOT_FOUND:
    case ZDBIDI_ERROR_UNSUPPORTED_PRINTER:
    case ZDBIDI_ERROR_PRINTER_NOT_CONNECTED:
    case ZDBIDI_ERROR_ACCESS_DENIED:
    case ZDBIDI_ERROR_OUT_OF_MEMORY:
    case ZDBIDI_ERROR_SYSTEM_ERROR: return "IDS_ERR_UNEXPECTED_ERROR";
    case ZDBIDI_ERROR_TIMEOUT:
    case ZDBIDI_ERROR_INCORRECT_RESPONSE:
    case ZDBIDI_ERROR_COMMUNICATION_ERROR: return "IDS_EER_COMMUNICATION";
    case ZDBIDI_ERROR_USB_PORT_BUSY: return "IDS_ERR_USB_BUSY";
    case -210: return "IDS_IP_CHKVER";
    case -211: return "IDS_IP1_2";
    case -220: return "IDS_POS_ERR_1";
    case -221: return "IDS_CIRCULATION_SCHEDULE2_MESSAGEBOX1";
    case -222: return "IDS_CIRCULATION_SCHEDULE2_MESSAGEBOX3";
    case -223: return "IDS_ERR_HEADNO";
    case -224: return "IDS_CIRCULATION_SCHEDULE2_MESSAGEBOX4";
    case -225: return "IDS_CIRCULATION_SCHEDULE2_MESSAGEBOX5";
    case -226: return "IDS_CIRCULATION_SCHEDULE2_MESSAGEBOX6";
    // Job submission: a queue that refuses, a check pattern missing from the installation. Each
    // says what to do instead of the bare failure.
    case -201:
    case -202:
    case -203:
    case -204: return "IDS_ERR_QUEUE";
    case -1001: return "IDS_ERR_TESTJOB";
    default: return "IDS_ERR_BUG";
  }
}

}  // namespace vrn7::wizard
