// zdbidi-cli: reads and sets a printer through the exported zdbidi_ and zdbidictrl_ functions of
// libVRN7Api, one command after another, one JSON line per result.
//
//   zdbidi-cli --printer 127.0.0.5 fetch_status fetch_identifiers fetch_ink_cartridge_status
//   zdbidi-cli --queue VRN7 update_v_rating 0 12
//
// A command is a catalogue function's name without its "zdbidi_" prefix (control-port functions
// keep "ctrl_"), followed by its arguments; status, identifiers, ink and firmware are short for
// the four fetches most often wanted. The whole command line is checked before the printer is
// touched: a bad one gives one line on standard error and exit status 2. The first failure of
// the printer ends the run with one line, the code and what it means, and exit status 1.
#include <arpa/inet.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "result_text.h"
#include "unique_fd.h"
#include "zdbidi.h"

namespace {

using Args = std::vector<std::string>;

// A command line that cannot be carried out as written.
struct UsageError {
  // Text without the command name; main puts that in front when it catches the error.
  std::string message;
};

// Reads a whole number with both bounds included, or throws UsageError. Base 0 lets strtoll take
// decimal, 0x hexadecimal and leading-zero octal, so 0x10 is 16 and 010 is 8. Anything left after
// the digits is refused.
long long number(const std::string& text, long long min, long long max, const char* what = "number") {
  // strtoll sets errno on overflow but does not clear it on success, so an old value would make a
  // good number look bad.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  // The empty text needs its own test: strtoll returns 0 for it and leaves end on the terminator,
  // which would otherwise pass as a valid 0.
  if (text.empty() || *end != '\0' || errno != 0 || v < min || v > max)
    throw UsageError{std::string("bad ") + what + " '" + text + "' (" + std::to_string(min) + " to " +
                     std::to_string(max) + ")"};
  return v;
}

// Each value is checked against the field it travels in, so nothing is cut on the way.
uint32_t u32(const std::string& t) { return static_cast<uint32_t>(number(t, 0, UINT32_MAX)); }
int Resolution(const std::string& t) { return static_cast<int>(number(t, 0, 1, "resolution")); }
int head(const std::string& t) { return static_cast<int>(number(t, 0, 2, "head")); }
// Commands without an index argument take heads 0 and 1; those using head() also take 2.
int headWithoutIndex(const std::string& t) { return static_cast<int>(number(t, 0, 1, "head")); }
int index(const std::string& t) { return static_cast<int>(number(t, 0, 1, "head index")); }
int signed8(const std::string& t) { return static_cast<int>(number(t, INT8_MIN, INT8_MAX, "value")); }
int byteCode(const std::string& t) { return static_cast<int>(number(t, 0, UINT8_MAX, "code")); }
uint32_t vRating(const std::string& t) { return static_cast<uint32_t>(number(t, 0, 17, "V rating")); }
// The printer clock counts 32-bit seconds from 2000-01-01.
constexpr long long k2000 = 946684800;
time_t time(const std::string& t) {
  // The sum is computed in long long, as k2000 is one, so it does not wrap: the last accepted time
  // is 5241652095.
  return static_cast<time_t>(number(t, k2000, k2000 + UINT32_MAX, "time (seconds since 1970)"));
}

// Checks the length in bytes, not characters, so a UTF-8 letter may count as two or more. The
// pointer returned belongs to t, so t must outlive the library call; the step's arguments do.
const char* text(const std::string& t, size_t max, const char* what) {
  if (t.size() > max)
    throw UsageError{std::string(what) + " of " + std::to_string(t.size()) + " bytes is longer than the " +
                     std::to_string(max) + " the printer keeps"};
  return t.c_str();
}

// Two digits make one byte: 0aff gives 10 and 255. The 0x prefix makes number() read the pair as
// hexadecimal; a pair such as g1 stops the parse at the x and is refused. An empty text gives no
// bytes.
std::vector<uint8_t> hexBytes(const std::string& text) {
  if (text.size() % 2 != 0) throw UsageError{"odd number of hex digits in '" + text + "'"};
  std::vector<uint8_t> out;
  for (size_t i = 0; i < text.size(); i += 2)
    out.push_back(static_cast<uint8_t>(number("0x" + text.substr(i, 2), 0, 255)));
  return out;
}

// Writes the high half of the byte first, so the value 31 becomes 1f.
std::string hex(const uint8_t* data, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

// An empty text has no parts, but empty parts beside a separator are kept: "a,,b" gives three and
// "a," gives two. A trailing comma in a schedule therefore produces an empty entry, which the
// entry check refuses.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t from = 0;
  for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1)
    out.push_back(text.substr(from, at - from));
  out.push_back(text.substr(from));
  return out;
}

// Makes a JSON string. The loop variable is unsigned so that bytes from 0x80 up are not taken for
// negative values below 0x20; they are copied unchanged, which keeps UTF-8 text whole.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Texts returned by the library: JSON as it is, plain text quoted; freed here.
std::string takeJson(char* text) {
  // Null is what a failed call returns, and so what the checking pass gets. The word null keeps
  // the result valid JSON; main does not print it when an error code is set.
  if (text == nullptr) return "null";
  std::string s(text);
  zdbidi_free_string(text);
  return s;
}

std::string takeText(char* text) {
  if (text == nullptr) return "null";
  // Copied before the library's memory is freed; the same order holds in the other take functions.
  std::string s = quoted(text);
  zdbidi_free_string(text);
  return s;
}

std::string takeBytes(zdbidi_bytes_tag b) {
  // For a failed call the length is 0 and the pointer null: hex() then reads nothing, and
  // zdbidi_free_bytes accepts null.
  std::string s = "{\"bytes\":\"" + hex(b.bytes, b.length) + "\",\"length\":" + std::to_string(b.length) + "}";
  zdbidi_free_bytes(b.bytes);
  return s;
}

// The result of commands that return no data, so that they too print one JSON line.
const char* const kDone = "{}";

uint32_t ipv4(const std::string& text) {
  in_addr a{};
  // inet_pton returns 1 only for four full decimal octets; host names and shortened forms give 0
  // and are refused.
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) throw UsageError{"bad IPv4 address '" + text + "'"};
  return a.s_addr;  // the four octets in network order, as the record wants them
}

// "HH:MM/MODE,..." (empty: no entries).
zdbidi_circulation_schedule_tag circulation(const std::string& text) {
  zdbidi_circulation_schedule_tag s{};
  const auto entries = split(text, ',');
  // Tested before the loop, because the loop writes to entries[count] with no bound of its own.
  if (entries.size() > 8) throw UsageError{"at most 8 circulation entries"};
  for (const std::string& e : entries) {
    int hour = 0, minute = 0, mode = 0;
    char tail = 0;
    // The extra %c catches whatever follows the mode: "06:30/2" converts three fields, "06:30/2x"
    // four, and only exactly three pass. The range test comes before the casts to uint8_t, so no
    // hour or minute is cut.
    if (std::sscanf(e.c_str(), "%d:%d/%d%c", &hour, &minute, &mode, &tail) != 3 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || mode < 1 || mode > 2)
      throw UsageError{"bad circulation entry '" + e + "' (HH:MM/MODE: 00:00 to 23:59, mode 1 or 2)"};
    s.entries[s.count++] = {static_cast<uint8_t>(hour), static_cast<uint8_t>(minute), mode};
  }
  return s;
}

// "WEEKDAY/HH:MM-HH:MM,..." (empty: no entries).
zdbidi_humidify_schedule_tag humidify(const std::string& text) {
  zdbidi_humidify_schedule_tag s{};
  const auto entries = split(text, ',');
  if (entries.size() > 8) throw UsageError{"at most 8 humidify entries"};
  for (const std::string& e : entries) {
    int day = 0, sh = 0, sm = 0, eh = 0, em = 0;
    char tail = 0;
    // Each of the five fields may be unset on its own, so 255 passes beside the normal range; it
    // still fits the uint8_t fields.
    const auto in = [](int v, int high) { return (v >= 0 && v <= high) || v == 255; };  // 255: unset
    // Works like the circulation check: five fields must convert, and a sixth means that text
    // follows the end time.
    if (std::sscanf(e.c_str(), "%d/%d:%d-%d:%d%c", &day, &sh, &sm, &eh, &em, &tail) != 5 || !in(day, 6) ||
        !in(sh, 23) || !in(sm, 59) || !in(eh, 23) || !in(em, 59))
      throw UsageError{"bad humidify entry '" + e + "' (WEEKDAY/HH:MM-HH:MM: weekday 0 to 6, 255 unset)"};
    s.entries[s.count++] = {day, static_cast<uint8_t>(sh), static_cast<uint8_t>(sm), static_cast<uint8_t>(eh),
                            static_cast<uint8_t>(em)};
  }
  return s;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
  std::error_code ec;
  // On Linux a folder can be opened for reading and fails only later, so it is sorted out first
  // for a clear message.
  if (std::filesystem::is_directory(path, ec)) throw UsageError{"cannot read '" + path + "': it is a folder"};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError{"cannot read '" + path + "': " + std::strerror(errno)};
  std::vector<uint8_t> out;
  // The iterators read the stream buffer directly, so a read error can arrive as an exception
  // instead of the stream's bad bit. Both this handler and the test after it turn such an error
  // into a UsageError.
  try {
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    throw UsageError{"cannot read '" + path + "'"};
  }
  if (in.bad()) throw UsageError{"cannot read '" + path + "'"};
  return out;
}

// Log bytes go to a file ("-": counted only). While the command line is checked (no printer)
// the file is not created, only its folder looked at.
struct LogSink {
  // Stays empty for "-" and in the checking pass; take() then counts without writing.
  vrn7::UniqueFile file;
  uint64_t bytes = 0;
  uint64_t calls = 0;
  bool write_failed = false;

  LogSink(const std::string& path, const zdbidi_printer_tag* printer) {
    if (path == "-") return;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw UsageError{"cannot write '" + path + "': it is a folder"};
    // A null printer marks the checking pass. A missing folder is found here, before the printer
    // is opened, and an existing file of that name is not yet touched.
    if (printer == nullptr) {
      const fs::path folder = fs::path(path).parent_path();
      // A bare file name has an empty parent path and goes to the current folder, so there is
      // nothing to look up.
      if (!folder.empty() && !fs::is_directory(folder, ec))
        throw UsageError{"cannot write '" + path + "': no such folder"};
      return;
    }
    // Opening empties an existing file at once, before the first log byte arrives.
    file.reset(std::fopen(path.c_str(), "wb"));
    if (!file) throw UsageError{"cannot write '" + path + "': " + std::strerror(errno)};
  }
  LogSink(const LogSink&) = delete;
  LogSink& operator=(const LogSink&) = delete;

  // Static, because the C callback carries no object; the sink comes back through user, so it must
  // live until the fetch returns. The result false asks the library to stop.
  static bool take(void* user, const uint8_t* data, size_t length) {
    auto* sink = static_cast<LogSink*>(user);
    // The mark carries no data, so it counts neither as a call nor as bytes.
    if (data == nullptr) return true;  // end mark of a parts log
    ++sink->calls;
    sink->bytes += length;
    // A short write, as on a full disk, is remembered in write_failed. The flag is not reset, so
    // later calls also answer false.
    if (sink->file && std::fwrite(data, 1, length, sink->file.get()) != length) sink->write_failed = true;
    return !sink->write_failed;
  }
};

// A row of the command table. argc is the number of command-line words to take, while args is text
// for the user; nothing ties the two together, so they must be changed together. A comma-separated
// list is one word.
struct Command {
  const char* name;
  const char* args;  // what follows the name, for the usage text
  size_t argc;
  // Returns the JSON line, or throws UsageError for a bad argument. It is also called with a null
  // printer and must then do no more than parse and check, so work outside the library needs care
  // here.
  std::function<std::string(zdbidi_printer_tag*, const Args&, zdbidi_error_tag*)> run;
};

using P = zdbidi_printer_tag*;
using E = zdbidi_error_tag*;

// Shared by the parts log commands, whose library functions have the same signature. The sink is a
// local object, which suffices because the fetch has returned before it goes out of scope.
std::string PartsLog(char* (*fetch)(P, time_t, uint32_t, zdbidi_log_callback_t, void*, E), P p, const Args& a, E e) {
  LogSink sink(a[2], p);
  return takeJson(fetch(p, time(a[0]), u32(a[1]), LogSink::take, &sink, e));
}

// One row per catalogue function that takes a handle.
const std::vector<Command>& commands() {
  // Built once, on the first call, and constant from then on, so the pointers handed out by find()
  // stay valid until the program ends.
  static const std::vector<Command> commands = {
      {"get_ieee1284_device_id", "", 0, [](P p, const Args&, E e) { return takeText(zdbidi_get_ieee1284_device_id(p, e)); }},
      {"get_connection_interface", "", 0,
       [](P p, const Args&, E e) { return std::to_string(zdbidi_get_connection_interface(p, e)); }},
      {"is_maintenance_mode_acceptable", "", 0,
       [](P p, const Args&, E e) { return std::string(zdbidi_is_maintenance_mode_acceptable(p, e) ? "true" : "false"); }},
      {"get_device_info", "", 0, [](P p, const Args&, E e) { return takeJson(zdbidi_get_device_info(p, e)); }},
      {"fetch_firmware_version", "", 0, [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_firmware_version(p, e)); }},
      {"fetch_firmware_version_for_vrn9", "", 0,
       [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_firmware_version_for_vrn9(p, e)); }},
      {"update_firmware", "TYPE:VERSION:FILE,...", 1,
       [](P p, const Args& a, E e) {
         // Holds the file contents until the update call returns. parts points into these buffers;
         // when the outer vector grows it moves the inner ones, which keeps their memory where it
         // is.
         std::vector<std::vector<uint8_t>> data;
         std::vector<zdbidi_firmware_tag> parts;
         for (const std::string& part : split(a[0], ',')) {
           // A colon in the file name would make a fourth field and a comma would start a new
           // part, so neither can be used in the path.
           const auto f = split(part, ':');
           if (f.size() != 3) throw UsageError{"bad firmware part '" + part + "' (TYPE:VERSION:FILE)"};
           data.push_back(fileBytes(f[2]));
           if (data.back().empty()) throw UsageError{"firmware part '" + f[2] + "' is empty"};
           // The record carries the size in 32 bits; the test keeps the cast below from cutting
           // it.
           if (data.back().size() > UINT32_MAX) throw UsageError{"firmware part '" + f[2] + "' is too large"};
           parts.push_back({byteCode(f[0]), 0, u32(f[1]), static_cast<uint32_t>(data.back().size()), data.back().data()});
         }
         zdbidi_update_firmware(p, parts.data(), parts.size(), e);
         return std::string(kDone);
       }},
      {"fetch_status", "", 0, [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_status(p, e)); }},
      {"fetch_serial_number", "", 0, [](P p, const Args&, E e) { return takeText(zdbidi_fetch_serial_number(p, e)); }},
      {"fetch_identifiers", "", 0, [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_identifiers(p, e)); }},
      {"fetch_ip_address_configuration", "", 0,
       [](P p, const Args&, E e) { return std::to_string(zdbidi_fetch_ip_address_configuration(p, e)); }},
      {"update_ip_address_configuration", "0|1", 1,
       [](P p, const Args& a, E e) { return zdbidi_update_ip_address_configuration(p, static_cast<int>(number(a[0], 0, 1, "configuration")), e), std::string(kDone); }},
      {"fetch_ipv4_address", "", 0,
       [](P p, const Args&, E e) {
         const zdbidi_ipv4_address_set_tag a = zdbidi_fetch_ipv4_address(p, e);
         // The three numbers are printed as the record holds them, not in dotted form.
         return "[" + std::to_string(a.address) + "," + std::to_string(a.subnet_mask) + "," +
                std::to_string(a.gateway) + "]";
       }},
      {"update_ipv4_address", "ADDRESS MASK GATEWAY", 3,
       [](P p, const Args& a, E e) {
         zdbidi_update_ipv4_address(p, {ipv4(a[0]), ipv4(a[1]), ipv4(a[2])}, e);
         return std::string(kDone);
       }},
      {"fetch_hostname", "", 0, [](P p, const Args&, E e) { return takeText(zdbidi_fetch_hostname(p, e)); }},
      {"update_hostname", "NAME", 1,
       [](P p, const Args& a, E e) { return zdbidi_update_hostname(p, text(a[0], 32, "host name"), e), std::string(kDone); }},
      {"update_print_head_serial_number", "HEAD SERIAL", 2,
       [](P p, const Args& a, E e) {
         // The comma operator makes the call, drops its result and returns kDone. A failure is not
         // lost: it reaches main through e. The other rows of this form work the same way.
         return zdbidi_update_print_head_serial_number(p, headWithoutIndex(a[0]), text(a[1], 8, "serial number"), e), std::string(kDone);
       }},
      {"update_print_head_serial_number_with_index", "HEAD INDEX SERIAL", 3,
       [](P p, const Args& a, E e) {
         zdbidi_update_print_head_serial_number_with_index(p, head(a[0]), index(a[1]), text(a[2], 8, "serial number"), e);
         return std::string(kDone);
       }},
      {"update_v_rating", "HEAD VALUE", 2,
       [](P p, const Args& a, E e) { return zdbidi_update_v_rating(p, headWithoutIndex(a[0]), vRating(a[1]), e), std::string(kDone); }},
      {"update_v_rating_with_index", "HEAD INDEX VALUE", 3,
       [](P p, const Args& a, E e) {
         // Here the head may be 0 to 2, and the index picks 0 or 1; the form without an index uses
         // headWithoutIndex instead.
         return zdbidi_update_v_rating_with_index(p, head(a[0]), index(a[1]), vRating(a[2]), e), std::string(kDone);
       }},
      {"update_v_rating_adjustment", "HEAD FIRST SECOND", 3,
       [](P p, const Args& a, E e) {
         return zdbidi_update_v_rating_adjustment(p, head(a[0]), signed8(a[1]), signed8(a[2]), e), std::string(kDone);
       }},
      {"reset_v_rating_adjustment", "HEAD", 1,
       [](P p, const Args& a, E e) { return zdbidi_reset_v_rating_adjustment(p, head(a[0]), e), std::string(kDone); }},
      {"update_color_firing_adjustment", "RESOLUTION V1 V2 V3 V4", 5,
       [](P p, const Args& a, E e) {
         zdbidi_update_color_firing_adjustment(p, Resolution(a[0]), signed8(a[1]), signed8(a[2]), signed8(a[3]),
                                              signed8(a[4]), e);
         return std::string(kDone);
       }},
      {"reset_color_firing_adjustment", "RESOLUTION", 1,
       [](P p, const Args& a, E e) { return zdbidi_reset_color_firing_adjustment(p, Resolution(a[0]), e), std::string(kDone); }},
      {"update_white_firing_adjustment", "RESOLUTION V1 V2 V3 V4", 5,
       [](P p, const Args& a, E e) {
         zdbidi_update_white_firing_adjustment(p, Resolution(a[0]), signed8(a[1]), signed8(a[2]), signed8(a[3]),
                                              signed8(a[4]), e);
         return std::string(kDone);
       }},
      {"reset_white_firing_adjustment", "RESOLUTION", 1,
       [](P p, const Args& a, E e) { return zdbidi_reset_white_firing_adjustment(p, Resolution(a[0]), e), std::string(kDone); }},
      {"update_color_firing_adjustment_with_index", "INDEX RESOLUTION V1 V2 V3 V4", 6,
       [](P p, const Args& a, E e) {
         // Index and resolution both accept 0 and 1, so exchanging them would pass the checks
         // unnoticed. The order here must match the usage text and the library call.
         zdbidi_update_color_firing_adjustment_with_index(p, index(a[0]), Resolution(a[1]), signed8(a[2]), signed8(a[3]),
                                                          signed8(a[4]), signed8(a[5]), e);
         return std::string(kDone);
       }},
      {"reset_color_firing_adjustment_with_index", "INDEX RESOLUTION", 2,
       [](P p, const Args& a, E e) {
         return zdbidi_reset_color_firing_adjustment_with_index(p, index(a[0]), Resolution(a[1]), e), std::string(kDone);
       }},
      {"update_white_firing_adjustment_with_index", "INDEX RESOLUTION V1 V2 V3 V4", 6,
       [](P p, const Args& a, E e) {
         zdbidi_update_white_firing_adjustment_with_index(p, index(a[0]), Resolution(a[1]), signed8(a[2]), signed8(a[3]),
                                                          signed8(a[4]), signed8(a[5]), e);
         return std::string(kDone);
       }},
      {"reset_white_firing_adjustment_with_index", "INDEX RESOLUTION", 2,
       [](P p, const Args& a, E e) {
         return zdbidi_reset_white_firing_adjustment_with_index(p, index(a[0]), Resolution(a[1]), e), std::string(kDone);
       }},
      {"update_special_firing_adjustment_with_index", "INDEX RESOLUTION V1 V2 V3 V4", 6,
       [](P p, const Args& a, E e) {
         zdbidi_update_special_firing_adjustment_with_index(p, index(a[0]), Resolution(a[1]), signed8(a[2]), signed8(a[3]),
                                                          signed8(a[4]), signed8(a[5]), e);
         return std::string(kDone);
       }},
      {"reset_special_firing_adjustment_with_index", "INDEX RESOLUTION", 2,
       [](P p, const Args& a, E e) {
         return zdbidi_reset_special_firing_adjustment_with_index(p, index(a[0]), Resolution(a[1]), e), std::string(kDone);
       }},
      {"update_white_color_alignment", "RESOLUTION X Y", 3,
       [](P p, const Args& a, E e) {
         return zdbidi_update_white_color_alignment(p, Resolution(a[0]), signed8(a[1]), signed8(a[2]), e), std::string(kDone);
       }},
      {"reset_white_color_alignment", "RESOLUTION", 1,
       [](P p, const Args& a, E e) { return zdbidi_reset_white_color_alignment(p, Resolution(a[0]), e), std::string(kDone); }},
      {"update_color_heads_alignment", "RESOLUTION VALUE", 2,
       [](P p, const Args& a, E e) {
         return zdbidi_update_color_heads_alignment(p, Resolution(a[0]), signed8(a[1]), e), std::string(kDone);
       }},
      {"update_white_heads_alignment", "RESOLUTION VALUE", 2,
       [](P p, const Args& a, E e) {
         return zdbidi_update_white_heads_alignment(p, Resolution(a[0]), signed8(a[1]), e), std::string(kDone);
       }},
      {"update_special_heads_alignment", "RESOLUTION VALUE", 2,
       [](P p, const Args& a, E e) {
         return zdbidi_update_special_heads_alignment(p, Resolution(a[0]), signed8(a[1]), e), std::string(kDone);
       }},
      {"reset_color_heads_alignment", "RESOLUTION", 1,
       [](P p, const Args& a, E e) { return zdbidi_reset_color_heads_alignment(p, Resolution(a[0]), e), std::string(kDone); }},
      {"reset_white_heads_alignment", "RESOLUTION", 1,
       [](P p, const Args& a, E e) { return zdbidi_reset_white_heads_alignment(p, Resolution(a[0]), e), std::string(kDone); }},
      {"reset_special_heads_alignment", "RESOLUTION", 1,
       [](P p, const Args& a, E e) { return zdbidi_reset_special_heads_alignment(p, Resolution(a[0]), e), std::string(kDone); }},
      {"execute_carriage_speed_adjustment", "0|1", 1,
       [](P p, const Args& a, E e) {
         // number() refuses anything but 0 and 1 before the comparison makes a bool of it.
         return zdbidi_execute_carriage_speed_adjustment(p, number(a[0], 0, 1, "flag") != 0, e), std::string(kDone);
       }},
      {"update_carriage_round_trip_misalignment_correction", "FIRST SECOND", 2,
       [](P p, const Args& a, E e) {
         zdbidi_update_carriage_round_trip_misalignment_correction(p, signed8(a[0]), signed8(a[1]), e);
         return std::string(kDone);
       }},
      {"reset_carriage_round_trip_misalignment_correction", "", 0,
       [](P p, const Args&, E e) {
         return zdbidi_reset_carriage_round_trip_misalignment_correction(p, e), std::string(kDone);
       }},
      {"update_belt_pitch_print_head_length_correction", "V1 V2 V3 V4", 4,
       [](P p, const Args& a, E e) {
         zdbidi_update_belt_pitch_print_head_length_correction(p, signed8(a[0]), signed8(a[1]), signed8(a[2]),
                                                               signed8(a[3]), e);
         return std::string(kDone);
       }},
      {"emulate_pressing_push_button", "BUTTON", 1,
       [](P p, const Args& a, E e) { return zdbidi_emulate_pressing_push_button(p, byteCode(a[0]), e), std::string(kDone); }},
      {"start_print", "HEX", 1,
       [](P p, const Args& a, E e) {
         const std::vector<uint8_t> data = hexBytes(a[0]);
         // An empty vector may return a null data pointer. The address of this byte gives the
         // library a valid pointer with length 0, so that an empty HEX argument is not mistaken
         // for a missing one.
         static const uint8_t kNone = 0;
         return std::to_string(zdbidi_start_print(p, data.empty() ? &kNone : data.data(), data.size(), e));
       }},
      {"adjust_platen_height", "HEIGHT TIMING", 2,
       [](P p, const Args& a, E e) { return zdbidi_adjust_platen_height(p, byteCode(a[0]), byteCode(a[1]), e), std::string(kDone); }},
      {"drive_platen_unit", "OPERATION", 1,
       [](P p, const Args& a, E e) { return zdbidi_drive_platen_unit(p, byteCode(a[0]), e), std::string(kDone); }},
      {"update_local_time", "UNIX-SECONDS", 1,
       [](P p, const Args& a, E e) { return zdbidi_update_local_time(p, time(a[0]), e), std::string(kDone); }},
      {"fetch_local_time", "", 0, [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_local_time(p, e)); }},
      {"update_circulation_schedule", "HH:MM/MODE,...", 1,
       [](P p, const Args& a, E e) {
         return zdbidi_update_circulation_schedule(p, circulation(a[0]), e), std::string(kDone);
       }},
      {"fetch_circulation_schedule", "", 0,
       [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_circulation_schedule(p, e)); }},
      {"update_humidify_schedule", "WEEKDAY/HH:MM-HH:MM,...", 1,
       [](P p, const Args& a, E e) { return zdbidi_update_humidify_schedule(p, humidify(a[0]), e), std::string(kDone); }},
      {"fetch_humidify_schedule", "", 0, [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_humidify_schedule(p, e)); }},
      {"update_humidify_extension", "1..3", 1,
       [](P p, const Args& a, E e) { return zdbidi_update_humidify_extension(p, static_cast<int>(number(a[0], 1, 3, "extension")), e), std::string(kDone); }},
      {"fetch_humidify_extension", "", 0,
       [](P p, const Args&, E e) { return std::to_string(zdbidi_fetch_humidify_extension(p, e)); }},
      {"update_polyester_printing_expiration_time", "EXPIRATION PRINTER-TIME", 2,
       [](P p, const Args& a, E e) {
         // The expiration comes first and the printer's time second; both pass the same range
         // check, so a mix-up would not be caught.
         return zdbidi_update_polyester_printing_expiration_time(p, time(a[0]), time(a[1]), e), std::string(kDone);
       }},
      {"fetch_polyester_printing_expiration_time", "", 0,
       [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_polyester_printing_expiration_time(p, e)); }},
      {"fetch_realtime_status", "", 0, [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_realtime_status(p, e)); }},
      {"fetch_realtime_status_ex", "", 0,
       [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_realtime_status_ex(p, e)); }},
      {"fetch_realtime_status_vrn9", "", 0,
       [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_realtime_status_vrn9(p, e)); }},
      {"fetch_live_status", "", 0, [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_live_status(p, e)); }},
      {"fetch_live_status_vrn9", "", 0, [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_live_status_vrn9(p, e)); }},
      {"fetch_realtime_status_raw", "", 0,
       [](P p, const Args&, E e) { return takeBytes(zdbidi_fetch_realtime_status_raw(p, e)); }},
      {"fetch_realtime_status_ex_raw", "", 0,
       [](P p, const Args&, E e) { return takeBytes(zdbidi_fetch_realtime_status_ex_raw(p, e)); }},
      {"fetch_realtime_status_vrn9_raw", "", 0,
       [](P p, const Args&, E e) { return takeBytes(zdbidi_fetch_realtime_status_vrn9_raw(p, e)); }},
      {"fetch_ink_cartridge_status", "", 0,
       [](P p, const Args&, E e) { return takeJson(zdbidi_fetch_ink_cartridge_status(p, e)); }},
      {"ctrl_fetch_realtime_status", "", 0,
       [](P p, const Args&, E e) { return takeJson(zdbidictrl_fetch_realtime_status(p, e)); }},
      {"ctrl_fetch_realtime_status_ex", "", 0,
       [](P p, const Args&, E e) { return takeJson(zdbidictrl_fetch_realtime_status_ex(p, e)); }},
      {"ctrl_fetch_realtime_status_vrn9", "", 0,
       [](P p, const Args&, E e) { return takeJson(zdbidictrl_fetch_realtime_status_vrn9(p, e)); }},
      {"ctrl_fetch_live_status", "", 0, [](P p, const Args&, E e) { return takeJson(zdbidictrl_fetch_live_status(p, e)); }},
      {"ctrl_fetch_live_status_vrn9", "", 0,
       [](P p, const Args&, E e) { return takeJson(zdbidictrl_fetch_live_status_vrn9(p, e)); }},
      {"ctrl_fetch_realtime_status_raw", "", 0,
       [](P p, const Args&, E e) { return takeBytes(zdbidictrl_fetch_realtime_status_raw(p, e)); }},
      {"ctrl_fetch_realtime_status_ex_raw", "", 0,
       [](P p, const Args&, E e) { return takeBytes(zdbidictrl_fetch_realtime_status_ex_raw(p, e)); }},
      {"ctrl_fetch_realtime_status_vrn9_raw", "", 0,
       [](P p, const Args&, E e) { return takeBytes(zdbidictrl_fetch_realtime_status_vrn9_raw(p, e)); }},
      {"ctrl_fetch_ink_cartridge_status", "", 0,
       [](P p, const Args&, E e) { return takeJson(zdbidictrl_fetch_ink_cartridge_status(p, e)); }},
      {"fetch_log", "FILE|-", 1,
       [](P p, const Args& a, E e) {
         LogSink sink(a[0], p);
         zdbidi_fetch_log(p, LogSink::take, &sink, e);
         // When the callback has stopped the fetch because of a full disk, this message wins over
         // the library's error code: main catches the exception before it looks at the code.
         if (sink.write_failed) throw UsageError{"cannot write '" + a[0] + "'"};
         // chunks is the number of callback calls that carried data; with "-" both figures are
         // still counted.
         return "{\"bytes\":" + std::to_string(sink.bytes) + ",\"chunks\":" + std::to_string(sink.calls) + "}";
       }},
      {"fetch_parts_log", "SINCE VALUE FILE|-", 3, [](P p, const Args& a, E e) { return PartsLog(zdbidi_fetch_parts_log, p, a, e); }},
      {"fetch_parts_log_vrn9", "SINCE VALUE FILE|-", 3,
       [](P p, const Args& a, E e) { return PartsLog(zdbidi_fetch_parts_log_vrn9, p, a, e); }},
      {"ctrl_fetch_parts_log", "SINCE VALUE FILE|-", 3,
       [](P p, const Args& a, E e) { return PartsLog(zdbidictrl_fetch_parts_log, p, a, e); }},
      {"list_eeprom_blocks", "", 0,
       [](P p, const Args&, E e) {
         const zdbidi_eeprom_block_list_tag list = zdbidi_list_eeprom_blocks(p, e);
         std::string out = "[";
         for (size_t i = 0; i < list.count; ++i) {
           const auto& b = list.blocks[i];
           // The comma goes in front of each entry but the first, so an empty list gives [] and no
           // comma trails.
           out += (i ? ",{" : "{") + std::string("\"word0\":") + std::to_string(b.word0) +
                  ",\"word1\":" + std::to_string(b.word1) + ",\"word2\":" + std::to_string(b.word2) + "}";
         }
         // The numbers are in out by now, so the library's array can go back.
         zdbidi_free_eeprom_block_info(list.blocks);
         return out + "]";
       }},
      {"load_eeprom_block_data", "BLOCK", 1,
       [](P p, const Args& a, E e) {
         zdbidi_eeprom_block_data_tag* b = zdbidi_load_eeprom_block_data(p, u32(a[0]), e);
         // Must come before b is read: the checking pass gets null here, as does a failed load.
         if (b == nullptr) return std::string("null");
         std::string out = "{\"data\":\"" + hex(b->data, b->length) + "\",\"length\":" + std::to_string(b->length) +
                           ",\"word0\":" + std::to_string(b->word0) + ",\"word1\":" + std::to_string(b->word1) + "}";
         // Freed only after data, length and both words have been copied into out.
         zdbidi_free_eeprom_block_data(b);
         return out;
       }},
      {"store_eeprom_block_data", "WORD0 WORD1 HEX", 3,
       [](P p, const Args& a, E e) {
         std::vector<uint8_t> data = hexBytes(a[2]);
         // The record points into data, which must stay alive and unchanged until the store call
         // returns.
         const zdbidi_eeprom_block_data_tag b{u32(a[0]), u32(a[1]), data.size(), data.data()};
         return zdbidi_store_eeprom_block_data(p, &b, e), std::string(kDone);
       }},
  };
  return commands;
}

constexpr const char* kUsage =
    "usage: zdbidi-cli (--printer ADDRESS | --queue NAME) COMMAND [ARGS]... [COMMAND [ARGS]...]\n"
    "       zdbidi-cli --commands   lists every command and its arguments\n"
    "Runs the commands one after another, one JSON line per result. Resolutions are 0 or 1, heads\n"
    "0 to 2 (0 or 1 without an index), indexes 0 or 1, adjustment values -128 to 127, codes 0 to 255.\n";

// Returns the exit status for a bad command line, so that main can print and leave in one
// statement.
int usage(const std::string& why) {
  std::fprintf(stderr, "zdbidi-cli: %s; see zdbidi-cli --help\n", why.c_str());
  return 2;
}

// Short names for what is read most.
struct Alias {
  const char* alias;
  const char* name;
};
// The right-hand names must match rows of the command table exactly, or the short name is reported
// as unknown.
constexpr Alias kAliases[] = {
    {"status", "fetch_status"},
    {"identifiers", "fetch_identifiers"},
    {"ink", "fetch_ink_cartridge_status"},
    {"firmware", "fetch_firmware_version"},
};

// Takes the name by value because a short name is replaced by its full one before the table is
// searched: "ink" becomes "fetch_ink_cartridge_status". Returns null for an unknown name.
const Command* find(std::string name) {
  for (const Alias& a : kAliases)
    if (name == a.alias) name = a.name;
  for (const Command& c : commands())
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Without the program name, so the option is args[0], the printer args[1], and the commands
  // start at index 2.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--commands") {
    for (const Command& c : commands()) std::printf("%s %s\n", c.name, c.args);
    return 0;
  }
  if (args.empty()) return usage("no printer and no command given");
  if (args[0] != "--printer" && args[0] != "--queue") return usage("first --printer ADDRESS or --queue NAME");
  if (args.size() < 3) return usage("no command given");

  // A command with its own copy of its arguments; the pointer leads into the static command table.
  struct Step {
    const Command* command;
    Args args;
  };
  std::vector<Step> steps;
  // The argument count decides where the next command starts. For "update_v_rating 0 12 status"
  // after the printer, i is 2, two words are taken and i moves to 5, which is "status". An
  // argument that looks like a command name is therefore still an argument.
  for (size_t i = 2; i < args.size();) {
    const Command* c = find(args[i]);
    if (c == nullptr) return usage("unknown command '" + args[i] + "' (zdbidi-cli --commands lists them)");
    // i is below args.size() here, so the unsigned subtraction cannot wrap.
    if (args.size() - i - 1 < c->argc) return usage(std::string(c->name) + " takes " + c->args);
    steps.push_back(
        {c, Args(args.begin() + static_cast<long>(i) + 1, args.begin() + static_cast<long>(i + 1 + c->argc))});
    i += 1 + c->argc;
  }
  // Every step runs once without a printer first: the library refuses a null handle before it
  // does anything, so this pass parses and checks every argument and touches nothing.
  for (const Step& s : steps) {
    try {
      // The null handle makes the library report an error for each command, which is expected and
      // dropped; only a UsageError counts in this pass.
      zdbidi_error_tag ignored{0, nullptr};
      s.command->run(nullptr, s.args, &ignored);
    } catch (const UsageError& u) {
      return usage(std::string(s.command->name) + ": " + u.message);
    }
  }

  // Shared by the open call and all steps. The loop ends at the first nonzero code, so a command
  // does not start with an error left from an earlier one.
  zdbidi_error_tag error{0, nullptr};
  zdbidi_printer_tag* printer = args[0] == "--printer" ? zdbidi_open_network_printer(args[1].c_str(), &error)
                                                       : zdbidi_open_printer(args[1].c_str(), &error);
  if (printer == nullptr) {
    std::fprintf(stderr, "zdbidi-cli: cannot open %s: %s\n", args[1].c_str(),
                 vrn7::resultMessage(error.code, error.what).c_str());
    return 1;
  }
  int status = 0;
  for (const Step& s : steps) {
    std::string out;
    try {
      out = s.command->run(printer, s.args, &error);
    } catch (const UsageError& u) {
      std::fprintf(stderr, "zdbidi-cli: %s: %s\n", s.command->name, u.message.c_str());
      status = 1;
      break;
    }
    // Tested before printing, so a failed command leaves no result line such as null or {} on
    // standard output.
    if (error.code != 0) {
      std::fprintf(stderr, "zdbidi-cli: %s: %s\n", s.command->name,
                   vrn7::resultMessage(error.code, error.what).c_str());
      status = 1;
      break;
    }
    std::printf("%s\n", out.c_str());
    // Output to a pipe or file is buffered in blocks; flushing shows each result when its command
    // ends, also while a long one follows.
    std::fflush(stdout);
  }
  // Failures leave the loop with break and not return, so that the printer is closed on this path
  // as well.
  zdbidi_close_printer(printer);
  return status;
}
