// One-input rewrites of a job file: the divide rewrite sets the mode byte of the first two
// blocks, the polyester rewrite turns a job into its polyester form at one of five levels, and
// the reversal rewrite prints the colour block before the white ones.
#ifndef VRN7_JOBFILE_REWRITE_SVP_H
#define VRN7_JOBFILE_REWRITE_SVP_H

#include <vector>

#include "tool_frame.h"

namespace vrn7::jobfile {

inline constexpr int kErrPolyInkLayout = -401;   // not white-only or white-and-colour
inline constexpr int kErrPolyBlockCount = -402;  // block count does not match the ink layout
inline constexpr int kErrPolyDriverKind = -403;  // driver setting byte 10 not 0 (or no driver setting)
inline constexpr int kErrPolyAlready = -404;     // driver setting byte 15 not 5: already polyester
inline constexpr int kErrPolyWhiteBlock = -405;
inline constexpr int kErrPolyWhitePass = -406;
inline constexpr int kErrPolyColourBlock = -407;
inline constexpr int kErrPolyColourPass = -408;
inline constexpr int kErrReversalJob = -401;    // not a white-and-colour job
inline constexpr int kErrReversalBlock = -402;  // a block that is not either colour or white
inline constexpr int kErrLevelRange = -410;     // a level or index without a table row
inline constexpr int kPolyLevels = 5;
inline constexpr int kReversalLevels = 4;

class CModifyDivide2 : public CSvpTool {
 public:
  CModifyDivide2() : CSvpTool(1, 1) {}
  int Open(const char* input, const char* output) { return OpenFiles({input, output}); }
  int Process(std::uint8_t first, std::uint8_t second);

 private:
  int ProcessHeader() override;
  int ProcessGraphic() override;
  int ProcessFooter() override;
  std::uint8_t mode_[2] = {};
};

class CPolyESvp : public CSvpTool {
 public:
  CPolyESvp() : CSvpTool(1, 1) {}
  int Open(const char* input, const char* output) { return OpenFiles({input, output}); }
  // level 0 to 4.
  int Process(int level);

 private:
  int ProcessHeader() override;
  int ProcessGraphic() override;
  int ProcessFooter() override;
  int level_ = 0;
  int blocks_ = 0;
};

class CReversalSvp : public CSvpTool {
 public:
  CReversalSvp() : CSvpTool(1, 1) {}
  int Open(const char* input, const char* output) { return OpenFiles({input, output}); }
  // index 0 to 3 (its low byte) into the levels 0, 25, 45, 70.
  int Process(int index);

 private:
  int ProcessHeader() override;
  int ProcessGraphic() override;
  int ProcessFooter() override;
  int ColourPass();
  int WhitePass();
  std::uint8_t level_ = 0;
  int blocks_ = 0;
  std::uint8_t layoutFlag_ = 0;
  std::uint8_t keptPause_ = 0;
  // Where each white block's first white start graphic lies (at most one per block), and where
  // the blocks end: the white blocks are read again from there instead of every block twice.
  std::vector<std::int64_t> whiteStarts_;
  std::int64_t blocksEnd_ = 0;
};

}  // namespace vrn7::jobfile

#endif
