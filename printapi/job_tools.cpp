// Each exported tool: open, process when the open succeeded, close, clean up, translate.
#include "job_tools.h"

#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "jobfile.h"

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

// Which file an open failure names (0, 1, 2), or 3 when every file was opened.
int openedFiles(int openCode) {
  if (openCode == 0) return 3;
  if (openCode <= -101 && openCode >= -103) return -101 - openCode;
  return 0;
}

// Removes the outputs that the tool created (outputs at file positions `positions`) after a
// failure. A file the open never reached is not ours: it stays.
void removeOutputs(int result, int openCode, std::initializer_list<std::pair<int, const char*>> outputs) {
  if (result >= 0) return;
  int opened = openedFiles(openCode);
  for (auto [position, path] : outputs)
    if (path && position < opened) ::unlink(path);
}

template <typename Tool, typename Process>
int runTool(Tool& tool, int openCode, Process&& process) {
  int rc = openCode < 0 ? openCode : process();
  int closed = tool.Close();
  return rc < 0 ? rc : (closed < 0 ? closed : rc);
}

}  // namespace

int ToolResult(int code, ToolBand band) {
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
  bool toStdout = !outputPath || *outputPath == '\0';
  std::FILE* out = toStdout ? stdout : std::fopen(outputPath, "wb");
  if (!out) return kPrintTimeNoOutput;
  bool ok = std::fprintf(out, "%d", seconds) > 0;
  ok = (toStdout ? std::fflush(out) : std::fclose(out)) == 0 && ok;
  if (!ok && !toStdout) ::unlink(outputPath);
  return ok ? 0 : kPrintTimeNoOutput;
}

int ZDStackData(const char* first, const char* second, int pause, const char* output) {
  CStackSvp tool;
  int open = tool.Open(first, second, output);
  int rc = runTool(tool, open, [&] { return tool.Process(pause); });
  removeOutputs(rc, open, {{2, output}});
  return ToolResult(rc, ToolBand::Stack);
}

int ZDStackData_PXF(const char* first, const char* second, int pause, int weightStep, const char* output) {
  CStackSvp_PXF tool;
  int open = tool.Open(first, second, output);
  int rc = runTool(tool, open, [&] { return tool.Process(pause, static_cast<std::uint8_t>(weightStep)); });
  removeOutputs(rc, open, {{2, output}});
  return ToolResult(rc, ToolBand::Stack);
}

int ZDMergeData(const char* white, const char* colour, const char* output) {
  CMergeSvp tool;
  int open = tool.Open(white, colour, output);
  int rc = runTool(tool, open, [&] { return tool.Process(); });
  removeOutputs(rc, open, {{2, output}});
  return ToolResult(rc, ToolBand::Merge);
}

int ZDSplitData(const char* input, const char* whiteOutput, const char* colourOutput) {
  CSplitSvp tool;
  int open = tool.Open(input, whiteOutput, colourOutput);
  int rc = runTool(tool, open, [&] { return tool.Process(); });
  removeOutputs(rc, open, {{1, whiteOutput}, {2, colourOutput}});
  return ToolResult(rc, ToolBand::Split);
}

int ZDModifyDivide2(const char* input, const char* output, int first, int second) {
  CModifyDivide2 tool;
  int rc = runTool(tool, tool.Open(input, output), [&] {
    return tool.Process(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second));
  });
  return ToolResult(rc, ToolBand::Divide);  // its output stays, whatever happened
}

int ZDPolyEData(const char* input, const char* output, int level) {
  if (level < 0 || level > kMaxPolyLevel) return ToolResult(-1, ToolBand::Polyester);
  CPolyESvp tool;
  int open = tool.Open(input, output);
  int rc = runTool(tool, open, [&] { return tool.Process(level); });
  removeOutputs(rc, open, {{1, output}});
  return ToolResult(rc, ToolBand::Polyester);
}

int ZDReversalData(const char* input, const char* output, int index) {
  if (index < 0 || index > kMaxReversalIndex) return ToolResult(-1, ToolBand::Reversal);
  CReversalSvp tool;
  int open = tool.Open(input, output);
  int rc = runTool(tool, open, [&] { return tool.Process(index); });
  removeOutputs(rc, open, {{1, output}});
  return ToolResult(rc, ToolBand::Reversal);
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
int VRN7ReversalData(const char* input, const char* output, int index) {
  return ZDReversalData(input, output, index);
}
