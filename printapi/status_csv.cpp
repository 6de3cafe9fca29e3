// Status record to CSV: one line per item, values in the item type's format.
#include "status_csv.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "byte_order.h"

namespace vrn7::printapi {
namespace {

// Turns a binary status record into CSV text: each table row places a run of equal-sized values,
// and its type picks the cell format. A call opens the output, walks one table up to the row
// without a name, has each row checked against the record's length and formatted into a reused
// string, and writes that string before going on. Rows reach the output one by one, so a later
// failure leaves the earlier ones in it. Raw bytes and identifier texts share the output handling
// but skip the formatting.
constexpr int64_t kEpoch2000 = 946684800;  // 2000-01-01T00:00:00Z in Unix seconds
constexpr uint16_t kLevelUnknown = 0xFFFF;

// An item value of 1, 2 or 4 bytes.
uint32_t be(const uint8_t* p, int32_t size) {
  const auto n = static_cast<size_t>(size);
  // Each caller passes a size of 1, 2 or 4, so the result fits the 32 bits it is cut to.
  return static_cast<uint32_t>(getBeN({p, n}, 0, n));
}

// snprintf returns the length the whole text would need, not what it stored, so the count is held
// at 63, the buffer's room before the terminator. A negative count, a format error, adds nothing.
void append(std::string& out, const char* format, auto... values) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof(buffer), format, values...);
  if (n > 0) out.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof(buffer) - 1));
}

// Between double quotes, an embedded quote doubled.
void appendQuoted(std::string& out, const char* text, size_t max) {
  out += '"';
  // A text may fill its field without a terminator, so both limits are needed: max characters, or
  // fewer when a zero byte comes first.
  for (size_t i = 0; i < max && text[i] != '\0'; ++i) {
    if (text[i] == '"') out += '"';
    out += text[i];
  }
  out += '"';
}

// Adds exactly one cell, comma included. A size the type cannot show, or an unknown type, ends at
// the dash below, so a row keeps its name plus count cells and the columns stay aligned.
void appendValue(std::string& out, const _TITEM_& item, const uint8_t* p) {
  const int32_t size = item.size;
  const bool plain = size == 1 || size == 2 || size == 4;
  switch (item.type) {
    case kItemDecimal:
      if (!plain) break;
      // Four bytes are read as signed, one and two as unsigned: FFFFFFFF prints -1, while FF in
      // one byte prints 255.
      if (size == 4) return append(out, ",%d", static_cast<int32_t>(be(p, 4)));
      return append(out, ",%u", be(p, size));
    case kItemHex:
      // Two digits per byte, padded with zeros: the value 10 prints as 0A, 000A or 0000000A by
      // size.
      if (size == 1) return append(out, ",%02X", be(p, 1));
      if (size == 2) return append(out, ",%04X", be(p, 2));
      if (size == 4) return append(out, ",%08X", be(p, 4));
      break;
    case kItemVersion:
      // Two single bytes, then the last two as one number, all in hex: 1, 2 and 3 print as
      // 1.02.0003.
      if (size == 4) return append(out, ",%x.%02X.%04X", unsigned{p[0]}, unsigned{p[1]}, be(p + 2, 2));
      break;
    case kItemIpv4:
      if (size == 4) return append(out, ",%u.%u.%u.%u", unsigned{p[0]}, unsigned{p[1]}, unsigned{p[2]}, unsigned{p[3]});
      break;
    case kItemDate: {
      if (size != 4) break;
      // The sum is taken in 64 bits, so a count up to 4294967295 does not wrap. A stored 86400
      // becomes 946771200 and, with the local zone at UTC, prints 02/01/2000 00:00:00.
      const std::time_t t = static_cast<std::time_t>(kEpoch2000 + be(p, 4));
      std::tm local{};
      char text[32];
      if (localtime_r(&t, &local) == nullptr || std::strftime(text, sizeof(text), ",%d/%m/%Y %H:%M:%S", &local) == 0)
        break;
      out += text;
      return;
    }
    case kItemText: out += ','; return appendQuoted(out, reinterpret_cast<const char*>(p), static_cast<size_t>(size));
    case kItemLevel:
      if (size != 2) break;
      // The unknown mark would print as 65535; it goes to the dash instead.
      if (be(p, 2) == kLevelUnknown) break;
      return append(out, ",%u", be(p, 2));
    default: break;
  }
  out += ",-";
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    // stdout belongs to the process and later output may still need it, so it stays open.
    if (f != stdout) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openOutput(const char* path) {
  // With no path the text goes to standard output. A path that cannot be opened gives an empty
  // pointer, for which unique_ptr does not call the closer.
  if (path == nullptr || *path == '\0') return File(stdout);
  return File(std::fopen(path, "wb"));
}

}  // namespace

bool formatItem(const _TITEM_& item, const uint8_t* record, size_t recordSize, std::string& line) {
  if (item.offset < 0 || item.size <= 0 || item.count < 0) return false;
  // Widened before multiplying, as size times count can pass 32 bits; negative values are already
  // refused, so none turns into a huge number. A row at 8 with 20 values of 2 bytes ends at 48 and
  // needs a record at least that long.
  const uint64_t end = uint64_t(item.offset) + uint64_t(item.size) * uint64_t(item.count);
  if (end > recordSize) return false;
  // Cleared only after the checks: on false the caller's string keeps its old content. A count of
  // 0 gives the name alone.
  line.clear();
  appendQuoted(line, item.name, std::string::npos);
  for (int32_t i = 0; i < item.count; ++i) appendValue(line, item, record + item.offset + int64_t{i} * item.size);
  line += '\n';
  return true;
}

// Row order is the order of the lines, not of the offsets: the row at 428 comes second. The last
// field ends at 564, the shortest record this table accepts.
const _TITEM_ itemStatus[] = {
    {"Printer Status", 4, kItemHex, 4, 1},
    {"Platen Status", 428, kItemHex, 4, 1},
    {"Fatal Error", 8, kItemHex, 2, 20},
    {"Fatal Error2", 48, kItemHex, 2, 20},
    {"Usal Error", 88, kItemHex, 2, 20},
    {"Wait OK", 128, kItemHex, 2, 20},
    {"Wait OK2", 168, kItemHex, 2, 20},
    {"Warning", 208, kItemHex, 2, 20},
    {"Current File", 432, kItemText, 128, 1},
    {"Current JobID", 560, kItemHex, 4, 1},
    {nullptr, 0, 0, 0, 0},
};

// Covers bytes 248 to 307, so a record shorter than 308 bytes fails partway down the table.
const _TITEM_ itemOption[] = {
    {"Print Direction", 248, kItemDecimal, 1, 1},
    {"Back Light", 249, kItemDecimal, 1, 1},
    {"Auto Screen Erase Time", 250, kItemDecimal, 1, 1},
    {"Menu TimeOut Setting", 251, kItemDecimal, 1, 1},
    {"Speaker Volume", 252, kItemDecimal, 1, 1},
    {"Temperature", 253, kItemDecimal, 1, 1},
    {"Low Temperature Mode", 254, kItemDecimal, 1, 1},
    {"Auto Cleaning Setting", 255, kItemDecimal, 1, 1},
    {"Auto Cleaning Start Timing", 256, kItemDecimal, 1, 1},
    {"Flushing Interval Setting", 257, kItemDecimal, 1, 1},
    {"Flushing Volume Setting", 258, kItemDecimal, 1, 1},
    {"Auto Job Delete", 259, kItemDecimal, 1, 1},
    {"Rcvng Prnt Setting", 260, kItemDecimal, 1, 1},
    {"Print Button Disable", 261, kItemDecimal, 1, 1},
    {"Menu Lock", 262, kItemDecimal, 1, 1},
    {"DHCP", 263, kItemDecimal, 1, 1},
    {"Host Name", 264, kItemText, 32, 1},
    {"IP Address", 296, kItemIpv4, 4, 1},
    {"Subnet Mask", 300, kItemIpv4, 4, 1},
    {"Default Gateway", 304, kItemIpv4, 4, 1},
    {nullptr, 0, 0, 0, 0},
};

// Starts at 308, where the option table ends, and runs up to 428. A row's size must fit its type,
// 4 bytes for a date and 2 for a level, or its cell shows only a dash.
const _TITEM_ itemMaint[] = {
    {"Total Print", 308, kItemDecimal, 4, 1},
    {"Firm Version (Main PCB)", 312, kItemVersion, 4, 1},
    {"Firm Version (Maintenance PCB)", 316, kItemVersion, 4, 1},
    {"Firm Version (LCD)", 320, kItemVersion, 4, 1},
    {"Firm Version (Head)", 324, kItemVersion, 4, 1},
    {"Firm Version (Message data)", 328, kItemVersion, 4, 1},
    {"Firm Version (Font data)", 332, kItemVersion, 4, 1},
    {"Firm Version (Test print data)", 336, kItemVersion, 4, 1},
    {"Remaining Ink (K)", 340, kItemLevel, 2, 1},
    {"Remaining Ink (Y)", 342, kItemLevel, 2, 1},
    {"Remaining Ink (C)", 344, kItemLevel, 2, 1},
    {"Remaining Ink (M)", 346, kItemLevel, 2, 1},
    {"Remaining Ink (W12)", 348, kItemLevel, 2, 1},
    {"Remaining Ink (W34)", 350, kItemLevel, 2, 1},
    {"Auto Cleaning (Start Timing)", 352, kItemDecimal, 4, 1},
    {"Auto Cleaning (Last Date)", 356, kItemDate, 4, 1},
    {"White Ink Circulation", 360, kItemDate, 4, 1},
    {"White Ink Refilling", 364, kItemDate, 4, 1},
    {"Cap/Wiper Cleaning (Last Date)", 368, kItemDate, 4, 1},
    {"Cap/Wiper Cleaning (Start Timing)", 372, kItemDecimal, 4, 1},
    {"Nozzle Guards Cleaning (Last Date)", 376, kItemDate, 4, 1},
    {"Nozzle Guards Cleaning (Start Timing)", 380, kItemDecimal, 4, 1},
    {"Replace Wiper Cleaner for Color (Last Date)", 384, kItemDate, 4, 1},
    {"Replace Wiper Cleaner for Color (Start Timing)", 388, kItemDecimal, 4, 1},
    {"Replace Wiper Cleaner for White (Last Date)", 392, kItemDate, 4, 1},
    {"Replace Wiper Cleaner for White (Start Timing)", 396, kItemDecimal, 4, 1},
    {"Replace Flushing Foam for Color", 400, kItemDecimal, 4, 1},
    {"Replace Flushing Foam for White", 404, kItemDecimal, 4, 1},
    {"CR Speed Adjustment (Last Date)", 408, kItemDate, 4, 1},
    {"V-rating's settings (Last Date)", 412, kItemDate, 4, 1},
    {"Firing Adjustment (Last Date)", 416, kItemDate, 4, 1},
    {"Platen-rolling adjustment (Last Date)", 420, kItemDate, 4, 1},
    {"White/Color Alignment (Last Date)", 424, kItemDate, 4, 1},
    {nullptr, 0, 0, 0, 0},
};

}  // namespace vrn7::printapi

using namespace vrn7::printapi;

int WriteCsvFile(const char* path, const uint8_t* record, size_t recordSize, const _TITEM_* items) {
  // A null record counts as one of length 0, so the first row with a value is refused instead of
  // read.
  if (record == nullptr) recordSize = 0;
  File out = openOutput(path);
  if (!out) return kCsvNotOpened;
  std::string line;
  for (const _TITEM_* item = items; item != nullptr && item->name != nullptr; ++item) {
    if (!formatItem(*item, record, recordSize, line)) return kCsvBeyondRecord;
    if (std::fwrite(line.data(), 1, line.size(), out.get()) != line.size()) return kCsvNotOpened;
  }
  // Short output may still sit in the stdio buffer. Flushing here brings a write error out while
  // it can be reported, since the closer drops the result of fclose.
  if (std::fflush(out.get()) != 0) return kCsvNotOpened;
  return 0;
}

int WriteStatFile(const char* path, const uint8_t* record, size_t recordSize) {
  return WriteCsvFile(path, record, recordSize, itemStatus);
}

int WriteOptFile(const char* path, const uint8_t* record, size_t recordSize) {
  return WriteCsvFile(path, record, recordSize, itemOption);
}

int WriteMaintFile(const char* path, const uint8_t* record, size_t recordSize) {
  return WriteCsvFile(path, record, recordSize, itemMaint);
}

int WriteDataFile(const char* path, const uint8_t* bytes, size_t count) {
  File out = openOutput(path);
  if (!out) return kDataNotOpened;
  // A count of 0 makes an empty file and succeeds even with null bytes; null with a higher count
  // is answered as a short write, after the output was opened.
  if (count > 0 && (bytes == nullptr || std::fwrite(bytes, 1, count, out.get()) != count)) return kDataShortWrite;
  if (std::fflush(out.get()) != 0) return kDataShortWrite;
  return 0;
}

int WriteNumberFile(const char* path, const char* text) {
  // Null is written as an empty file; the text goes out without a terminator or line feed.
  const std::string t = text != nullptr ? text : "";
  return WriteDataFile(path, reinterpret_cast<const uint8_t*>(t.data()), t.size());
}
