// The printer-log analyser: one pass over a downloaded log dump collects jobs, prints and events,
// then each writer puts one of them into a CSV file, sorted by time and limited to a window.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "unique_fd.h"

namespace vrn7::printapi {

// The log's clocks count seconds from 2000-01-01T00:00:00Z; add this for the Unix epoch.
constexpr int64_t kLogClockEpoch = 946684800;

// A record: the marker, 12 header bytes, then (length + 3) / 4 payload words.
constexpr char kLogMarker[4] = {'E', 'd', 'G', 'e'};
constexpr size_t kLogHeaderSize = 12;
constexpr size_t kLogKeptPayload = 240;  // the rest of a longer payload is read and dropped
constexpr uint8_t kLogStatusNotOperation = 0x04;
constexpr uint8_t kLogStatusSeverity = 0x07;

// Event codes (the header's little-endian code word).
enum LogCode : uint32_t {
  kLogPrintStart = 0x0091,
  kLogPurge = 0x0092,
  kLogPowerOn = 0x0100,
  kLogPrintEnd = 0x0191,
  kLogPowerOff = 0x0200,
  kLogPrintCancel = 0x0291,
  kLogJobEnd = 0x0890,
  kLogJobStart = 0x1190,
  kLogBlockDetail = 0x1290,
  kLogIdleInit = 0x1400,
  kLogFirmwareUsb = 0x6212,
  kLogVRating = 0x6620,
};

// The purge of a print that names this in word 0 counts; word 1 is then the head group.
constexpr uint32_t kLogPurgeOfPrint = 4;

// Offsets in the job-start payload.
namespace job_field {
constexpr size_t kId1 = 0, kId2 = 4, kInkColour = 10, kInkWhite = 11, kPlaten = 52, kColorDots = 60, kWhiteDots = 108,
                 kCreate = 158, kSaturation = 162, kContrast = 163, kVolume = 164, kUniDirection = 166,
                 kBlackInkOff = 167, kMask = 169, kHighlight = 171, kTransparent = 172, kTransColor = 173, kChoke = 177,
                 kModel = 178, kBrightness = 184, kMinWhite = 185, kInkWhiteAmount = 188, kInkColorAmount = 192;
constexpr size_t kPlatenSize = 8;
// Payloads longer than this carry the two ink amounts.
constexpr size_t kInkAmountsAbove = 195;
// Job-end payload: the name.
constexpr size_t kName = 4, kNameSize = 32;
}  // namespace job_field

struct TJOB {
  uint32_t id1 = 0, id2 = 0;  // as the words read, compared with the print start's
  uint32_t create = 0;        // seconds since 1970
  std::string name;
  uint8_t model = 0;
  uint8_t inkSelect = 0;  // 0 colour only, 1 white only, 2 colour and white
  std::string platen;
  int resolution = 0;
  uint8_t multipass = 0, pause = 0, doubleClass = 0;
  uint8_t highlight = 0, mask = 0, blackInkOff = 0, minWhite = 0, transparent = 0;
  uint8_t transColor[3] = {};
  uint8_t choke = 0, saturation = 0, brightness = 0, contrast = 0, volume = 0, uniDirection = 0;
  uint32_t colorDots[4] = {}, whiteDots[4] = {};
  uint32_t inkColor = 0, inkWhite = 0;  // hundredths of a cubic centimetre, 0 when not logged
};

struct TPRINT {
  uint32_t id1 = 0, id2 = 0;
  int64_t start = 0, end = 0;  // log clocks
  int32_t purgeK = 0, purgeMCY = 0, purgeW1 = 0, purgeW234 = 0;
  int32_t temperature = 0, humidity = 0;
};

struct TEVENT {
  int64_t clock = 0;
  uint32_t kind = 0;  // the code, or for an error or warning its severity 0..3
  uint32_t param1 = 0, param2 = 0;
  std::string text;  // a USB firmware update's payload text
};

// One record as read: header fields and the kept payload (bytes past the announced length are 0).
struct LogRecord {
  uint32_t clock = 0;
  uint8_t length = 0;
  uint8_t status = 0;
  uint32_t code = 0;
  uint8_t header[kLogHeaderSize] = {};
  uint8_t payload[kLogKeptPayload] = {};
  size_t kept() const { return length < kLogKeptPayload ? length : kLogKeptPayload; }
  uint32_t word(size_t n) const;
};

// Head group names of purges and cleanings ("unknown" outside 1..7).
const char* headGroupName(uint32_t group);
// A log clock as local time "%d/%m/%Y %H:%M:%S".
std::string logClockText(int64_t clock);
// A CSV field: quoted (embedded quotes doubled) when `always` or when it holds a quote, comma or
// line break; else as it is.
std::string csvText(const std::string& text, bool always);

class CLogData {
 public:
  CLogData();
  explicit CLogData(const std::string& path);
  ~CLogData();
  CLogData(const CLogData&) = delete;
  CLogData& operator=(const CLogData&) = delete;

  bool openFile(const std::string& path);
  // Takes over an open stream (a dump in memory, say); false for null.
  bool openStream(std::FILE* stream);
  int closeFile();

  // Reads every record and hands each to the four handlers; whether one record was read.
  bool countEdge();

  // One CSV each, records with clocks in from..to (log clocks, both included): 1, or 0 when the
  // file cannot be created or written.
  int writePrint(const std::string& path, int64_t from, int64_t to) const;
  int writeOper(const std::string& path, int64_t from, int64_t to) const;
  int writeMaint(const std::string& path, int64_t from, int64_t to) const;

  // The first finished job with that id; null when either id is 0.
  const TJOB* findJob(uint32_t id1, uint32_t id2) const;

  const std::vector<std::unique_ptr<TJOB>>& jobs() const { return jobs_; }
  const std::vector<std::unique_ptr<TPRINT>>& prints() const { return prints_; }
  const std::vector<TEVENT>& operEvents() const { return oper_; }
  const std::vector<TEVENT>& maintEvents() const { return maint_; }

 private:
  bool findEdge();
  bool readEdge();
  void caseEdgeJob();
  void caseEdgePrint();
  void caseEdgeOper();
  void caseEdgeMaint();

  UniqueFile file_;
  LogRecord current_;
  std::vector<std::unique_ptr<TJOB>> jobs_;
  std::unordered_map<uint64_t, const TJOB*> jobIndex_;  // by id1 and id2: the first job of each
  std::vector<std::unique_ptr<TPRINT>> prints_;
  std::unique_ptr<TJOB> pendingJob_;
  std::unique_ptr<TPRINT> pendingPrint_;
  std::vector<TEVENT> oper_;
  std::vector<TEVENT> maint_;
};

// Whether `code` is one of the maintenance events.
bool isMaintenanceCode(uint32_t code);
// The maintenance CSV line of an event without the clock field (e.g. "Normal Cleaning,K,-"),
// empty when its parameters match no line of its code.
std::string maintenanceLine(const TEVENT& event);

}  // namespace vrn7::printapi
