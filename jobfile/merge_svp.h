// Colour and white merge and split. Merge: a white job's blocks, its last one interleaved line by
// line with a one-block colour job. Split: a white-and-colour job into a white and a colour job.
#ifndef VRN7_JOBFILE_MERGE_SVP_H
#define VRN7_JOBFILE_MERGE_SVP_H

#include <array>
#include <vector>

#include "tool_frame.h"

namespace vrn7::jobfile {

inline constexpr int kErrMergeWhiteJob = -303;  // the white job is not a white-only print job
inline constexpr int kErrMergeNoWhiteStart = -306;
inline constexpr int kErrMergeColourJob = -352;  // not a one-block colour-only print job
inline constexpr int kErrMergeNoColourStart = -355;
inline constexpr int kErrMergePlaten = -402;
inline constexpr int kErrMergeResolution = -403;
inline constexpr int kErrLineOrder = -405;  // a line number below one already written
inline constexpr int kErrSplitJob = -301;   // the input is not a white-and-colour print job
inline constexpr int kErrSplitTooManyBlocks = -406;
inline constexpr int kSplitMaxBlocks = 32;

class CMergeSvp : public CSvpTool {
 public:
  CMergeSvp() : CSvpTool(2, 1) {}
  int Open(const char* white, const char* colour, const char* output) { return OpenFiles({white, colour, output}); }
  int Process() { return Run(); }

 private:
  struct Side {
    int in;
    long line = -1;
    bool done = false;
    int mode = 1;
  };
  int ProcessHeader() override;
  int ProcessGraphic() override;
  int ProcessFooter() override;
  int MergeBlock();
  int Step(Side& s);
  // The merged block's compression command comes right after its start graphic, as the encoder
  // writes it, in the mode of the block's first raster: the first line command waits for that
  // raster (or for the next line, or the block's end), then both go out.
  void WriteLine(const CSvpCmd& line, int mode);
  void WriteHeld(int mode);

  std::uint16_t platen_[2] = {};
  int blocks_ = 0;
  std::uint8_t colourPass_ = 0;
  std::uint8_t dotModes_ = 0;
  long lastLine_ = -1;
  long firstLine_ = -1;
  std::uint32_t lineCount_ = 0;
  std::uint32_t mergedSize_ = 0;
  int writtenMode_ = -1;
  std::vector<std::uint8_t> heldLine_;
};

class CSplitSvp : public CSvpTool {
 public:
  CSplitSvp() : CSvpTool(1, 2) {}
  int Open(const char* input, const char* white, const char* colour) { return OpenFiles({input, white, colour}); }
  int Process();

 private:
  struct Block {
    long firstLine = -1;
    std::uint32_t lines = 0;
    std::uint32_t size = 0;
  };
  struct Output {
    int cmd;
    int blocks = 0;
    std::array<Block, kSplitMaxBlocks> table{};
    bool open = false;
    std::int64_t framePos = 0;
    std::int64_t start = 0;
    std::int64_t footerStart = 0;
    int mode = -1;
    long line = -1;
  };
  int ProcessHeader() override;
  int ProcessGraphic() override;
  int ProcessFooter() override;
  int OpenBlock(Output& o, bool white);
  void Emit(Output& o);
  void SplitLayout(const CSvpCmd& in, Output& o, bool white);

  Output out_[2] = {{1}, {2}};  // white, colour
  int blocks_ = 0;
  int inMode_ = 1;
  long inLine_ = -1;
};

}  // namespace vrn7::jobfile

#endif
