// Status, identifier and log queries of a printer.
#include "printer_query.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "printer_api.h"
#include "printer_list.h"
#include "status_csv.h"

namespace vrn7::printapi {
namespace {

// Reads a printer's status, identifiers or log and leaves the result in files the caller names.
// ZDGetStatus picks the route: a queue with a network address is asked through ZDGetStatusLAN, one
// without through ZDGetStatusUSB, and both fill the same fixed-size record from which the CSVs are
// written. The status and identifier queries skip an output whose path is null or empty, while
// ZDGetLog refuses such a path. Failures come back as negative codes.
bool given(const char* path) { return path != nullptr && *path != '\0'; }

// A handle of the communication library for one call.
struct OpenPrinter {
  // Must stay declared before the handle: members are initialised in declaration order, and
  // opening the handle already takes the address of this one.
  zdbidi_error_tag error{0, nullptr};
  zdbidi_printer_tag* handle;
  explicit OpenPrinter(const char* name) : handle(zdbidi_open_printer(name, &error)) {}
  ~OpenPrinter() { zdbidi_close_printer(handle); }
  // A copy would close the same handle a second time.
  OpenPrinter(const OpenPrinter&) = delete;
  OpenPrinter& operator=(const OpenPrinter&) = delete;
};

struct LogSink {
  std::FILE* file;
  bool failed = false;
};

// Returns true even after a failed write, so the flag in the sink carries the failure and ZDGetLog
// reads it once the fetch is over. After the first failure later chunks are dropped, which keeps a
// gap out of the file.
bool appendChunk(void* user, const uint8_t* data, size_t length) {
  auto& sink = *static_cast<LogSink*>(user);
  if (length > 0 && !sink.failed && std::fwrite(data, 1, length, sink.file) != length) sink.failed = true;
  return true;
}

}  // namespace

int ZDGetStatusLAN(const char* address, uint8_t* out, size_t length, const ControlTimings& timings) {
  CNetworkPrinter net(timings);
  if (net.Open(address, kControlPort) != 0) return kStatusNoConnection;
  if (net.send(controlRequest(kStatusRequest)) != 0) return kStatusNotSent;
  const auto header = controlReplyHeader(kStatusRequest, kStatusRecordBytes);
  std::vector<uint8_t> reply(kControlHeaderBytes + kStatusRecordBytes);
  size_t size = reply.size();
  if (net.ReadVerify(header.data(), header.size(), reply.data(), size) != 0) return kStatusBadReply;
  // The record starts after the control header, and a caller's smaller buffer gets only its first
  // bytes.
  if (out != nullptr) std::copy_n(reply.begin() + kControlHeaderBytes, std::min(length, kStatusRecordBytes), out);
  return 0;
}

int ZDGetStatusUSB(const char* name, uint8_t* out, size_t length) {
  OpenPrinter printer(name);
  if (printer.handle == nullptr) return kStatusNotOpened;
  const zdbidi_bytes_tag bytes = zdbidi_fetch_realtime_status_ex_raw(printer.handle, &printer.error);
  // Owns the buffer before the checks, so the early return frees it too.
  const std::unique_ptr<uint8_t, void (*)(uint8_t*)> owned(bytes.bytes, zdbidi_free_bytes);
  if (printer.error.code != 0 || bytes.bytes == nullptr) return kStatusNotRead;
  // A reply shorter than the record leaves the tail of ZDGetStatus's array at zero.
  if (out != nullptr) std::copy_n(bytes.bytes, std::min(length, bytes.length), out);
  return 0;
}

}  // namespace vrn7::printapi

using namespace vrn7::printapi;

int ZDGetStatus(const char* name, const char* statusPath, const char* optionPath, const char* maintPath) {
  char address[kPrinterTextBytes] = {};
  PrinterGetIP(address, name);
  uint8_t record[kStatusRecordBytes] = {};
  const int read = address[0] != '\0' ? ZDGetStatusLAN(address, record, sizeof(record))
                                      : ZDGetStatusUSB(name, record, sizeof(record));
  if (read < 0) return read;
  if (given(statusPath) && WriteStatFile(statusPath, record, sizeof(record)) != 0) return kStatusCsvFailed;
  if (given(optionPath) && WriteOptFile(optionPath, record, sizeof(record)) != 0) return kOptionCsvFailed;
  if (given(maintPath) && WriteMaintFile(maintPath, record, sizeof(record)) != 0) return kMaintCsvFailed;
  return 0;
}

int ZDGetNumber(const char* name, const char* codePath, const char* serialPath, const char* macPath) {
  std::string text;
  {
    OpenPrinter printer(name);
    if (printer.handle == nullptr) return kNumberNotOpened;
    char* json = zdbidi_fetch_identifiers(printer.handle, &printer.error);
    // Copied before the library's string is freed; the block then closes the printer before any
    // parsing or file writing.
    if (json != nullptr) text = json;
    zdbidi_free_string(json);
    if (printer.error.code != 0 || json == nullptr) return kNumberNotRead;
  }
  // With exceptions off, malformed text yields a discarded value, which is no object and fails the
  // next test.
  const nlohmann::json ids = nlohmann::json::parse(text, nullptr, false);
  if (!ids.is_object()) return kNumberNotRead;
  const auto value = [&](const char* key) {
    const auto it = ids.find(key);
    return it != ids.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  struct Row {
    const char* path;
    const char* key;
    int failure;
  };
  const Row rows[] = {{codePath, "digits_18_code", kCodeFileFailed},
                      {serialPath, "serial_number", kSerialFileFailed},
                      {macPath, "mac_address", kMacFileFailed}};
  // A key that is absent or not a string still writes its file, with empty text. Files written
  // before a failing row stay.
  for (const Row& r : rows)
    if (given(r.path) && WriteNumberFile(r.path, value(r.key).c_str()) != 0) return r.failure;
  return 0;
}

int ZDGetLog(const char* name, const char* path) {
  OpenPrinter printer(name);
  if (printer.handle == nullptr) return kLogNotOpened;
  if (!given(path)) return kLogOutputFailed;
  // Opened only once the printer is, so a printer that cannot be opened leaves an existing file
  // untouched.
  LogSink sink{std::fopen(path, "wb")};
  if (sink.file == nullptr) return kLogOutputFailed;
  zdbidi_fetch_log(printer.handle, appendChunk, &sink, &printer.error);
  // Closing flushes buffered data, so a full disk may show only here.
  const bool closed = std::fclose(sink.file) == 0;
  if (printer.error.code != 0) return kLogFetchFailed;
  if (sink.failed || !closed) return kLogOutputFailed;
  return 0;
}
