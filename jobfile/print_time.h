// Print-time estimate of a job file: scans per block from its lines, resolution and white
// bands, times the carriage travel over the platen, with the pauses between blocks.
#ifndef VRN7_JOBFILE_PRINT_TIME_H
#define VRN7_JOBFILE_PRINT_TIME_H

#include <vector>

#include "tool_frame.h"

namespace vrn7::jobfile {

// What the estimate takes from one block.
struct TimeBlock {
  bool colour = false;
  bool white = false;
  int whiteCode = 0;
  int repeat = 0;
  int resolution = 0;
  int colourPass = 0;
  int pause = 0;
  std::uint32_t lines = 0;  // 0: the block has no line-number command
};

// Seconds one block takes on a platen `inches` wide.
double BlockSeconds(const TimeBlock& b, int inches, bool timeFlag);

class CPrintTime : public CSvpTool {
 public:
  CPrintTime() : CSvpTool(1, 0) {}
  int Open(const char* path) { return OpenFiles({path}); }
  // 0 or a negative code; *seconds gets the estimate (not meaningful after a failure).
  int Process(int* seconds);

  const std::vector<TimeBlock>& Blocks() const { return blocks_; }

 private:
  int ProcessHeader() override;
  int ProcessGraphic() override;
  int ProcessFooter() override { return 0; }

  int blockCount_ = 0;
  int inches_ = 0;
  bool timeFlag_ = false;
  std::vector<TimeBlock> blocks_;
};

}  // namespace vrn7::jobfile

#endif
