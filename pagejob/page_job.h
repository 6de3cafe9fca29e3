// One page through the pipeline for the command-line tools: PNG input, job records from a job
// option record, a send-callback sink (file and SHA-256 on channel 0, temporary files for the
// later blocks) and a reader of the finished stream's footer.
#ifndef VRN7_TOOLS_PAGE_JOB_H
#define VRN7_TOOLS_PAGE_JOB_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "job_session.h"
#include "png_input.h"
#include "sv_types.h"
#include "unique_fd.h"

namespace vrn7::pagejob {

bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

struct JobSettings {
  int inkSet = 2;      // 0 colour, 1 white, 2 white and colour, 3 black
  int pageSize = 1;    // row of the page-size table; 1 is 16 x 18 inches
  int resolution = 1;  // 0 600 dpi, 1 1200 dpi (white ink sets print at 1200 dpi only)
  int choke = 3;       // pixels at 600 dpi
  int highlight = 5;
  bool fileOutput = true;  // preview before the blocks, as in a job file
};
// Checks and converts the job option record as the print interface does. Unchecked, the
// record is converted as it is (the option check allows white only at 1200 dpi, the pipeline
// itself takes 600 dpi white pages too).
bool makeRecords(const JobSettings& s, printapi::JobRecords& records, std::string& error, bool check = true);
// The setting records alone.
bool makeRecords(const JobSettings& s, _PRINT_INFO& print, _OUTPUT_INFO& out, std::string& error, bool check = true);

// Send-callback target. Channel 0 goes to the file (when given) and into the hash; channels
// 1..3 collect in temporary files until a flush appends them.
class JobSink {
 public:
  explicit JobSink(std::FILE* out);
  ~JobSink();
  JobSink(const JobSink&) = delete;
  JobSink& operator=(const JobSink&) = delete;

  static int callback(const unsigned char* data, int length, void* user, signed char pad, int channel,
                      signed char flush);
  std::string hashHex();
  std::uint64_t bytes() const { return bytes_; }
  // Keeps channel 0 in memory as well (for the footer reader).
  void keepCopy() { keep_ = true; }
  const std::vector<std::uint8_t>& copy() const { return copy_; }

 private:
  int Write(int channel, const unsigned char* data, std::size_t length);
  int flush(int channel);

  std::FILE* out_;
  std::array<UniqueFile, 4> temp_;
  std::array<std::size_t, 4> sincePad_{};
  void* hash_ = nullptr;
  std::uint64_t bytes_ = 0;
  bool keep_ = false;
  std::vector<std::uint8_t> copy_;
};

// RGBA line y of the page (page width x 4 bytes) or null for a line without image.
using LineSource = std::function<const std::uint8_t*(int y)>;
struct PageRun {
  int openError = 0;  // *err of the open when it failed
  int result = 0;     // first negative result of the calls, else 0
};
// Lines 0..pageHeight-1 of the records' page in strips through a job session. clock: job time
// source of the encoders (null: the system clock).
PageRun runPage(const printapi::JobRecords& records, int pageHeight, JobSink& sink, const LineSource& lines,
                int stripLines, std::uint32_t (*clock)() = nullptr);

struct BlockSummary {
  std::array<std::uint8_t, 16> startGraphic{};
  std::uint32_t size = 0;
  int firstLine = 0;
  std::uint32_t lineCount = 0;
};
struct StreamSummary {
  int blocks = 0;
  int previewPosition = 0;
  std::vector<BlockSummary> layout;
  std::array<std::array<std::uint32_t, 3>, 8> dots{};  // large, medium, small per entry
  std::uint32_t whiteInk = 0;
  std::uint32_t colourInk = 0;
  std::vector<std::uint8_t> preview;  // PNG
  std::size_t size = 0;
};
bool summarise(std::span<const std::uint8_t> stream, StreamSummary& s, std::string& error);

}  // namespace vrn7::pagejob

#endif
