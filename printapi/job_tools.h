/* The job-file tools of the print interface: each runs one tool over files and answers in its own
 * band of codes. An output appears (or replaces the file of its name, an input too) only when the
 * tool succeeded; a failed tool leaves every file as it was. */
#ifndef VRN7_JOB_TOOLS_H
#define VRN7_JOB_TOOLS_H

#include "vrn7_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The estimate in seconds as decimal text into outputPath, or to standard output when it is empty
   or null: 0, -1 (output not written), or the estimator's code. */
VRN7_API int ZDPrintTime(const char* jobPath, const char* outputPath);
VRN7_API int ZDStackData(const char* first, const char* second, int pause, const char* output);
VRN7_API int ZDStackData_PXF(const char* first, const char* second, int pause, int weightStep, const char* output);
VRN7_API int ZDMergeData(const char* white, const char* colour, const char* output);
VRN7_API int ZDSplitData(const char* input, const char* whiteOutput, const char* colourOutput);
VRN7_API int ZDModifyDivide2(const char* input, const char* output, int first, int second);
VRN7_API int ZDPolyEData(const char* input, const char* output, int level);
VRN7_API int ZDReversalData(const char* input, const char* output, int index);

VRN7_API int VRN7PrintTime(const char* jobPath, const char* outputPath);
VRN7_API int VRN7StackData(const char* first, const char* second, int pause, const char* output);
VRN7_API int VRN7StackData_PXF(const char* first, const char* second, int pause, int weightStep, const char* output);
VRN7_API int VRN7MergeData(const char* white, const char* colour, const char* output);
VRN7_API int VRN7SeparateData(const char* input, const char* whiteOutput, const char* colourOutput);
VRN7_API int VRN7ModifyDivide2(const char* input, const char* output, int first, int second);
VRN7_API int VRN7PolyEData(const char* input, const char* output, int level);
VRN7_API int VRN7ReversalData(const char* input, const char* output, int index);

#ifdef __cplusplus
}

namespace vrn7::printapi {

constexpr int kPrintTimeNoOutput = -1;

enum class ToolBand { Stack, Merge, Split, Divide, Polyester, Reversal };
// A tool's result in the function's band: 0 for zero or more.
int toolResult(int code, ToolBand band);

}  // namespace vrn7::printapi
#endif

#endif
