// Validation of a job option record against the model's limits, and its normalisation.
#pragma once

#include "option.h"
#include "vrn7_export.h"

// 0 when the record is acceptable, else the code of the first failing check. A non-zero
// unrestricted flag counts every setup-mode bit as set and reads no settings file.
VRN7_EXTERN_C VRN7_API int ZDCheckOption(signed char unrestricted, _VRN7_OPTION option);
VRN7_EXTERN_C VRN7_API int VRN7CheckOption(signed char unrestricted, _VRN7_OPTION option);

#ifdef __cplusplus
#include "settings_plist.h"

namespace vrn7::printapi {

// Result codes of the option check (the first failing check wins).
constexpr int kOptOutputIsDirectory = -1101;
constexpr int kOptCopies = -1102;
constexpr int kOptMachineMode = -1103;
constexpr int kOptPageSize = -1105;
constexpr int kOptInkSet = -1106;
constexpr int kOptResolution = -1107;
constexpr int kOptHighlight = -1108;
constexpr int kOptMask = -1109;
constexpr int kOptInkVolume = -1110;
constexpr int kOptDoublePrint = -1111;
constexpr int kOptTolerance = -1116;
constexpr int kOptMinWhite = -1117;
constexpr int kOptChoke = -1118;
constexpr int kOptSaturation = -1120;
constexpr int kOptBrightness = -1121;
constexpr int kOptContrast = -1122;
constexpr int kOptCyanBalance = -1123;
constexpr int kOptMagentaBalance = -1124;
constexpr int kOptYellowBalance = -1125;
constexpr int kOptTransMode = -1127;
constexpr int kOptTransOpen = -1128;
constexpr int kOptTransShort = -1129;
constexpr int kOptTransMagic = -1130;
constexpr int kOptTransResolution = -1131;
constexpr int kOptTransPageSize = -1132;
constexpr int kOptBlackBalance = -1133;
constexpr int kOptPauseSpan = -1135;
constexpr int kOptDivideSpan = -1137;

// The check with a given setup mode; reads nothing but the trans file in mode 2.
int CheckOption(const _VRN7_OPTION& option, int setupMode);

// Normalises a checked record in place, as every open does before conversion.
void ModifyOption(_VRN7_OPTION& option);

}  // namespace vrn7::printapi
#endif
