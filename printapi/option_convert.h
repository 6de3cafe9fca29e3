// Conversion of a checked, normalised job option record into the pipeline's setting records,
// and the print-time and whiteness estimates that the white settings carry.
#pragma once

#include "option.h"
#include "vrn7_export.h"

// Print-time factor of a job (the last argument is flag-word bit 17); -1 when the machine or the
// highlight lies outside the table that the ink set needs.
VRN7_EXTERN_C VRN7_API int GetPrintTime(int machine, int resolution, int inkSet, int highlight, int multiplePass,
                                        int divide, int pause, int flag);
// Whiteness of a highlight level 0..13 (the flag is flag-word bit 17); -1 outside the table.
VRN7_EXTERN_C VRN7_API int GetWhiteness(int highlight, int flag);

#ifdef __cplusplus
#include "environ.h"
#include "sv_types.h"

namespace vrn7::printapi {

constexpr int kCompressionRatio = 99;  // percent
constexpr int kDefaultInkLimit = 180;
constexpr int kFullInkVolume = 10;

// The print-time rule once the table entry `t` for the job's resolution and highlight (highlight
// 0 with divide) is known; the print settings panes apply it to a table of their own.
int printTimeOfEntry(int t, int resolution, int inkSet, int multiplePass, int divide, int pause);

_PRINT_INFO OptionToPrintInfo(const _VRN7_OPTION& option);
_WHITEDATA_TYPE OptionToWhiteData(const _VRN7_OPTION& option);
// fileOutput: the job ends in a job file (preview before the blocks) rather than at a printer.
_OUTPUT_INFO OptionToOutputInfo(const _VRN7_OPTION& option, signed char fileOutput);
_OUTPUT_INFO OptionToOutputInfo(const _VRN7_OPTION& option, signed char fileOutput, const EnvironFacts& facts);

}  // namespace vrn7::printapi
#endif
