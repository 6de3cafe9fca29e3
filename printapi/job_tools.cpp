// Each exported tool: open, process when the open succeeded, close, clean up, translate.
#include "job_tools.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "jobfile.h"
#include "pending_file.h"

namespace vrn7::printapi {
namespace {

using namespace vrn7::jobfile;

constexpr int kMaxPolyLevel = 4;
constexpr int kMaxReversalIndex = 3;

int bandBase(ToolBand band) {
  switch (band) {
    case ToolBand::Stack:
    case ToolBand::Merge: return -2800;
    case ToolBand::Split: return -2900;
    case ToolBand::Divide: return -3000;
    case ToolBand::Polyester: return -3100;
    case ToolBand::Reversal: return -3400;
  }
  return -2800;
}

// The outputs of one tool run: each is written to a new file beside its target and moved onto it
// only when the tool succeeded, so a failed tool leaves every file as it was, and an output that
// names an input replaces it only with the finished result (the tools never write their inputs).
class ToolOutputs {
 public:
  ToolOutputs(std::initializer_list<const char*> targets) {
    for (const char* target : targets) {
      // The library leaves the calling program's signals alone.
      auto& file = files_.emplace_back(std::make_unique<vrn7::PendingFile>(false));
      // A target that cannot be made fails the tool's own open with its open code.
      paths_.push_back(target && *target && file->create(target) ? file->tempPath().c_str() : nullptr);
    }
  }
  const char* operator[](std::size_t i) const { return paths_[i]; }
  // The tool's result; a negative one takes the new files away.
  int finish(int result) {
    if (result < 0) return result;
    for (auto& file : files_)
      if (!file->commit()) return kErrWrite;
    return result;
  }

 private:
  std::vector<std::unique_ptr<vrn7::PendingFile>> files_;
  std::vector<const char*> paths_;
};

template <typename Tool, typename Process>
int runTool(Tool& tool, int openCode, Process&& process) {
  int rc = openCode < 0 ? openCode : process();
  int closed = tool.Close();
  return rc < 0 ? rc : (closed < 0 ? closed : rc);
}

}  // namespace

int toolResult(int code, ToolBand band) {
  if (code >= 0) return 0;
  const int base = bandBase(band);
  const bool stackFamily = band == ToolBand::Stack || band == ToolBand::Merge;
  if (code <= -101 && code >= -103) return base + (code + 100);
  if (stackFamily) {
    if (code <= -201 && code >= -250) return base - 4;
    if (code <= -251 && code >= -300) return base - 5;
    if (code <= -301 && code >= -350) return base - 6;
    if (code <= -351 && code >= -400) return base - 7;
    if (code == -401) return band == ToolBand::Stack ? base - 8 : base;
    if (code == -402) return base - 9;
    if (code == -403) return band == ToolBand::Merge ? base - 10 : base;
    return base;
  }
  if (code <= -201 && code >= -300) return base - 4;
  if (code <= -301 && code >= -400) return base - 5;
  return base;
}

}  // namespace vrn7::printapi

using namespace vrn7::printapi;
using namespace vrn7::jobfile;

int ZDPrintTime(const char* jobPath, const char* outputPath) {
  CPrintTime tool;
  int seconds = 0;
  int rc = runTool(tool, tool.Open(jobPath), [&] { return tool.Process(&seconds); });
  if (rc < 0) return rc;
  // Standard output stays open: it belongs to the calling program.
  if (!outputPath || *outputPath == '\0')
    return std::fprintf(stdout, "%d", seconds) > 0 && std::fflush(stdout) == 0 ? 0 : kPrintTimeNoOutput;
  ToolOutputs out{outputPath};
  std::FILE* f = out[0] ? std::fopen(out[0], "wb") : nullptr;
  if (!f) return kPrintTimeNoOutput;
  const bool ok = std::fprintf(f, "%d", seconds) > 0;
  return std::fclose(f) == 0 && ok && out.finish(0) == 0 ? 0 : kPrintTimeNoOutput;
}

int ZDStackData(const char* first, const char* second, int pause, const char* output) {
  CStackSvp tool;
  ToolOutputs out{output};
  const int rc = runTool(tool, tool.Open(first, second, out[0]), [&] { return tool.Process(pause); });
  return toolResult(out.finish(rc), ToolBand::Stack);
}

int ZDStackData_PXF(const char* first, const char* second, int pause, int weightStep, const char* output) {
  CStackSvp_PXF tool;
  ToolOutputs out{output};
  const int rc = runTool(tool, tool.Open(first, second, out[0]),
                         [&] { return tool.Process(pause, static_cast<std::uint8_t>(weightStep)); });
  return toolResult(out.finish(rc), ToolBand::Stack);
}

int ZDMergeData(const char* white, const char* colour, const char* output) {
  CMergeSvp tool;
  ToolOutputs out{output};
  const int rc = runTool(tool, tool.Open(white, colour, out[0]), [&] { return tool.Process(); });
  return toolResult(out.finish(rc), ToolBand::Merge);
}

int ZDSplitData(const char* input, const char* whiteOutput, const char* colourOutput) {
  // One file cannot take both jobs: refused with the colour output's open code, nothing touched.
  if (whiteOutput && colourOutput && vrn7::sameFile(whiteOutput, colourOutput))
    return toolResult(kErrOpenThird, ToolBand::Split);
  CSplitSvp tool;
  ToolOutputs out{whiteOutput, colourOutput};
  const int rc = runTool(tool, tool.Open(input, out[0], out[1]), [&] { return tool.Process(); });
  return toolResult(out.finish(rc), ToolBand::Split);
}

int ZDModifyDivide2(const char* input, const char* output, int first, int second) {
  CModifyDivide2 tool;
  ToolOutputs out{output};
  const int rc = runTool(tool, tool.Open(input, out[0]), [&] {
    return tool.Process(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second));
  });
  return toolResult(out.finish(rc), ToolBand::Divide);
}

int ZDPolyEData(const char* input, const char* output, int level) {
  if (level < 0 || level > kMaxPolyLevel) return toolResult(-1, ToolBand::Polyester);
  CPolyESvp tool;
  ToolOutputs out{output};
  const int rc = runTool(tool, tool.Open(input, out[0]), [&] { return tool.Process(level); });
  return toolResult(out.finish(rc), ToolBand::Polyester);
}

int ZDReversalData(const char* input, const char* output, int index) {
  if (index < 0 || index > kMaxReversalIndex) return toolResult(-1, ToolBand::Reversal);
  CReversalSvp tool;
  ToolOutputs out{output};
  const int rc = runTool(tool, tool.Open(input, out[0]), [&] { return tool.Process(index); });
  return toolResult(out.finish(rc), ToolBand::Reversal);
}

int VRN7PrintTime(const char* jobPath, const char* outputPath) { return ZDPrintTime(jobPath, outputPath); }
int VRN7StackData(const char* first, const char* second, int pause, const char* output) {
  return ZDStackData(first, second, pause, output);
}
int VRN7StackData_PXF(const char* first, const char* second, int pause, int weightStep, const char* output) {
  return ZDStackData_PXF(first, second, pause, weightStep, output);
}
int VRN7MergeData(const char* white, const char* colour, const char* output) {
  return ZDMergeData(white, colour, output);
}
int VRN7SeparateData(const char* input, const char* whiteOutput, const char* colourOutput) {
  return ZDSplitData(input, whiteOutput, colourOutput);
}
int VRN7ModifyDivide2(const char* input, const char* output, int first, int second) {
  return ZDModifyDivide2(input, output, first, second);
}
int VRN7PolyEData(const char* input, const char* output, int level) { return ZDPolyEData(input, output, level); }
int VRN7ReversalData(const char* input, const char* output, int index) { return ZDReversalData(input, output, index); }
