// Shape shared by the offline job-file tools: one reader per file, and three passes over a job
// (header through the head-fast-move command, the graphic blocks, the footer through the end
// frame). Also their result codes.
#ifndef VRN7_JOBFILE_TOOL_FRAME_H
#define VRN7_JOBFILE_TOOL_FRAME_H

#include <initializer_list>
#include <memory>
#include <vector>

#include "svp_cmd.h"

namespace vrn7::jobfile {

// Result codes beyond the reader's. The second input's reader codes are shifted by -50.
inline constexpr int kSecondInputShift = -50;
inline constexpr int kErrOpenSecond = -102;
inline constexpr int kErrOpenThird = -103;
inline constexpr int kErrVersion = -302;  // start frame byte 5 wrong (first input)
inline constexpr int kErrKind = -303;     // not a print job, or the wrong ink layout (first input)
inline constexpr int kErrVersion2 = -352;
inline constexpr int kErrKind2 = -353;
// An input ends (end of file or end frame) inside its header, a block it announces, or before
// its end frame: the output would be incomplete.
inline constexpr int kErrJobEnds = -420;
inline constexpr int kErrJobEnds2 = -421;
inline constexpr int kErrWrite = -430;    // an output could not be written in full
inline constexpr int kErrNoBlock = -404;  // the job lacks a block the tool needs (merge, split, divide)

// Start frame values the tools check (the field offsets are the stream's, img::fields).
inline constexpr std::uint8_t kFrameVersionTool = img::kStartType;
inline constexpr std::uint8_t kKindPrint = img::kCategoryPrint;
// One job-layout body per block.
inline constexpr int kLayoutRecord = static_cast<int>(img::kLayoutBodySize);

// A tool that drops the previews also clears the marks that announce one: start-frame byte 15
// and the preview-position command, which must agree. Left at 1 (preview before the blocks) a
// reader would take the first block for the preview (the reversal rewrite looks for a preview
// that is gone). Other records are left alone.
void ClearPreviewMarks(CSvpCmd& record);

// The footer size field of an end frame.
void SetFooterSize(CSvpCmd& endFrame, std::int64_t footer);

// One line on what a tool's result code means (for the command-line tools); the tools' own
// codes overlap, so the tool is named.
enum class ToolKind { Reader, PrintTime, Stack, StackPxf, Merge, Split, Divide, Polyester, Reversal };
const char* ToolCodeText(int code, ToolKind tool);

class CSvpTool {
 public:
  virtual ~CSvpTool() = default;
  CSvpTool(const CSvpTool&) = delete;
  CSvpTool& operator=(const CSvpTool&) = delete;
  int Close();

 protected:
  CSvpTool(int inputs, int outputs);
  // Inputs for reading, then outputs for writing; the first failure gives -101, -102 or -103
  // by position and leaves the later files unopened.
  int OpenFiles(std::initializer_list<const char*> paths);
  // ProcessHeader, ProcessGraphic, ProcessFooter, stopping at the first negative result; then
  // every output is flushed (kErrWrite when a write fell short).
  int Run();
  virtual int ProcessHeader() = 0;
  virtual int ProcessGraphic() = 0;
  virtual int ProcessFooter() = 0;

  CSvpCmd& Cmd(int i) { return *cmd_[static_cast<std::size_t>(i)]; }
  // Next record of input `in`: its length, the reader's code (shifted for the second input), or
  // the input's kErrJobEnds at the end of the file.
  int Next(int in);
  int EndsCode(int in) const { return in == 1 ? kErrJobEnds2 : kErrJobEnds; }
  // Start frame checks: version 0x0C and a print job, else -302 / -303 (-352 / -353).
  int CheckStartFrame(int in) const;

  // Each record through the command `last`, handed to visit (a negative result stops). The end
  // frame or the end of the file before it gives kErrJobEnds.
  template <typename Visit>
  int ForRecords(int in, std::uint16_t last, Visit&& visit) {
    while (true) {
      const int r = Next(in);
      if (r < 0) return r;
      CSvpCmd& c = Cmd(in);
      if (c.IsEndFrame()) return EndsCode(in);
      if (const int v = visit(c); v < 0) return v;
      if (c.Is(last)) return 0;
    }
  }
  // Each record through the end frame.
  template <typename Visit>
  int ForFooter(int in, Visit&& visit) {
    while (true) {
      const int r = Next(in);
      if (r < 0) return r;
      if (const int v = visit(Cmd(in)); v < 0) return v;
      if (Cmd(in).IsEndFrame()) return 0;
    }
  }

 private:
  std::vector<std::unique_ptr<CSvpCmd>> cmd_;
  int inputs_;
};

}  // namespace vrn7::jobfile

#endif
