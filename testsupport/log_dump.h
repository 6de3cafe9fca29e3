// Printer log dumps made in tests: records with the marker, the 12-byte header and the payload
// padded to whole words, builders for the job and print payloads, and one sample dump that holds
// every kind of record the analyser knows.
#ifndef VRN7_TESTSUPPORT_LOG_DUMP_H
#define VRN7_TESTSUPPORT_LOG_DUMP_H

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace vrn7::test {

// Status byte of records that are not operation events; 0 to 3 are the severities of the others.
constexpr uint8_t kLogEventStatus = 0x04;

// The job-start settings the analyser reads (payload offsets are the dump's).
struct LogJob {
  uint32_t id1 = 0, id2 = 0;
  uint32_t create = 0;  // seconds since 1970
  uint8_t model = 1;
  bool colour = true, white = false;
  std::string platen = "16x21";
  uint8_t highlight = 0, mask = 0, blackInkOff = 0, minWhite = 0, transparent = 0;
  uint8_t transColor[3] = {};
  uint8_t choke = 0, saturation = 0, brightness = 0, contrast = 0, volume = 0, uniDirection = 0;
  uint32_t colorDots[4] = {}, whiteDots[4] = {};
  std::optional<uint32_t> inkColor, inkWhite;  // given: a 240-byte payload that carries them
};

class LogDump {
 public:
  // One record; `length` overrides the announced payload length (the payload is still written
  // whole, padded to a multiple of 4 with `pad`).
  LogDump& record(uint32_t clock, uint32_t code, uint8_t status, const std::vector<uint8_t>& payload,
                  std::optional<uint8_t> length = {}, uint8_t pad = 0);
  // A record whose payload is big-endian words.
  LogDump& words(uint32_t clock, uint32_t code, uint8_t status, std::initializer_list<uint32_t> words);
  // Bytes as they are (junk between records, a torn tail).
  LogDump& raw(const std::vector<uint8_t>& bytes);
  LogDump& raw(const std::string& bytes);
  // Cuts the last `count` bytes (a dump torn inside its last record).
  LogDump& dropTail(size_t count);

  LogDump& jobStart(uint32_t clock, const LogJob& job);
  // Block n's resolution, multipass, pause and the pause value that gives the double class.
  LogDump& blockDetail(uint32_t clock, uint32_t block, uint16_t resolution, uint8_t multipass, uint8_t pause,
                       uint8_t doubleValue);
  LogDump& jobEnd(uint32_t clock, const std::string& name);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  void save(const std::filesystem::path& path) const;

 private:
  std::vector<uint8_t> bytes_;
};

// Log clock of 2026-12-31T00:00:00Z (seconds from 2000).
constexpr uint32_t kSampleLogDay = 851990400;

// Every maintenance code and operation kind, the pending-job and pending-print rules, a marker
// off the 4-byte grid, a payload over 240 bytes and a huge block number; clocks on kSampleLogDay.
LogDump sampleLogDump();

}  // namespace vrn7::test

#endif
