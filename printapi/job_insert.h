// The two commands put into a ready job file on its way to a printer: the source-file name and
// the auto-job-delete request, right after the job-name command. One inserter streams a job of
// any length through chunks of any size; the print-data functions and the viewer share it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "imglib_stream.h"

namespace vrn7::printapi {

inline constexpr std::uint16_t kJobNameCode = img::SVCMD_JOBNAME;
inline constexpr std::uint16_t kSourceFileNameCode = 0x0021;
inline constexpr std::uint16_t kAutoJobDeleteCode = 0x008d;
inline constexpr std::size_t kSourceNameMax = 128;
inline constexpr std::size_t kAutoJobDeleteSize = 16;
inline constexpr std::size_t kInsertCarryMax = 256;
// The job data's trailer block: a stream ends on a multiple of it.
inline constexpr std::uint64_t kJobDataBlock = img::kTrailerBlock;
// Room that Finish may fill.
inline constexpr std::size_t kInsertRemainMax = 2 * kJobDataBlock + kJobDataBlock;

// The name the source-file command carries: what follows the last '/' at the third character
// or later (the whole path without one), at most 128 bytes.
std::string_view sourceFileName(std::string_view path);
// The source-file-name command into out (at least 8 + 128 + 3 bytes); its length.
std::size_t SetFileName(std::uint8_t* out, std::string_view path);
// The auto-job-delete command into out (16 bytes); 16, or 0 for a value other than 1 or 2.
std::size_t SetAutoJobDelete(std::uint8_t* out, char value);

class JobCommandInserter {
 public:
  // autoDelete 1 or 2 adds the auto-job-delete command; any other value inserts the name only.
  JobCommandInserter(std::string_view jobPath, char autoDelete);

  // Inserts in place: the chunk keeps its length, the bytes pushed out travel to the next one.
  // The job-name command is found by walking the records, so it may span chunks and is never
  // matched inside a payload; a stream that stops being records is passed on unchanged.
  void modify(std::uint8_t* chunk, std::size_t length);
  // The bytes to send after the last chunk (`total` is the length of all chunks) into out
  // (kInsertRemainMax bytes of room); their count. Nothing for a job without a job name.
  std::size_t finish(std::uint8_t* out, std::uint64_t total) const;

  bool found() const { return found_; }
  std::size_t insertedLength() const { return carryLength_; }

 private:
  // Walks records from the chunk's start; the insertion point within it once the job-name
  // command ends there.
  bool findInsertion(const std::uint8_t* chunk, std::size_t length, std::size_t* at);

  bool found_ = false;
  bool walkStopped_ = false;
  std::size_t carryLength_ = 0;
  std::array<std::uint8_t, kInsertCarryMax> carry_{};
  // Walker state across chunks.
  std::array<std::uint8_t, 8> header_{};
  std::size_t headerLength_ = 0;
  std::size_t headerNeed_ = 0;
  std::uint64_t skip_ = 0;
  bool inJobName_ = false;
  std::vector<std::uint8_t> work_;
};

}  // namespace vrn7::printapi
