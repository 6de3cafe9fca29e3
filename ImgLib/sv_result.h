// Result codes of the imaging library. Every failure site has a code of its own; stages keep their
// codes beside their own code in their headers, the shared ones and the foundation's are here.
#ifndef VRN7_IMGLIB_SV_RESULT_H
#define VRN7_IMGLIB_SV_RESULT_H

#include <cstdint>

#include "stage_handle.h"

namespace vrn7::img {

inline constexpr int kOk = 0;

// Line buffers.
inline constexpr int kErrFreeNullLines = -221;
inline constexpr int kErrCopyNullSource = -225;
inline constexpr int kErrResetNull = -226;
inline constexpr int kErrCopyShape = -228;
inline constexpr int kErrCopyRangeShape = -229;
inline constexpr int kErrCopyRangeNullSource = -230;

// Job-data encoder, by operation.
inline constexpr int kErrCompressionHandle = -402;
inline constexpr int kErrRasterHandle = -408;
inline constexpr int kErrRasterPlane = -409;
inline constexpr int kErrRasterWrite = -410;
inline constexpr int kErrEndGraphicHandle = -413;
inline constexpr int kErrStartRecord = -415;
inline constexpr int kErrLeadInWrite = -416;  // also the trailer write
inline constexpr int kErrPlatenSize = -423;
inline constexpr int kErrHeadFastMoveValue = -426;
inline constexpr int kErrHeadFastMoveWrite = -427;
inline constexpr int kErrCompressionOnWrite = -428;
inline constexpr int kErrCompressionOffWrite = -429;
inline constexpr int kErrLayoutHandle = -430;  // also the dot-count handle
inline constexpr int kErrJobNameHeader = -432;
inline constexpr int kErrDriverSetting = -437;  // driver-setting and print-mode commands
inline constexpr int kErrLineNoHandle = -439;
inline constexpr int kErrLineNoWrite = -440;
inline constexpr int kErrFirstCmdHandle = -442;
inline constexpr int kErrPlatenNameHeader = -443;
inline constexpr int kErrChecksumWrite = -444;
inline constexpr int kErrChecksumMode = -445;
inline constexpr int kErrLastNullHandle = -446;
inline constexpr int kErrSpecialPrint = -452;
inline constexpr int kErrJobChecksumHandle = -456;
inline constexpr int kErrJobChecksumWrite = -457;
inline constexpr int kErrCloseHandle = -458;
inline constexpr int kErrEndJobHandle = -459;
inline constexpr int kErrCompressionType = -460;
inline constexpr int kErrBeforePrintHandle = -463;
inline constexpr int kErrEndJobWrite = -470;
inline constexpr int kErrStartGraphic = -473;
inline constexpr int kErrEndGraphicWrite = -474;
inline constexpr int kErrPrintNum = -475;
inline constexpr int kErrLayoutWrite = -477;  // also the dot-count write
inline constexpr int kErrPlatenNameBody = -479;
inline constexpr int kErrPreviewPosition = -480;
inline constexpr int kErrAppInfo = -481;
inline constexpr int kErrHostInfo = -482;  // also the layout-body handle
inline constexpr int kErrLayoutBodyHandle = -482;
inline constexpr int kErrLayoutBodyWrite = -483;  // also the flush handle
inline constexpr int kErrTempFileHandle = -483;
inline constexpr int kErrJobNameBody = -488;
inline constexpr int kErrPreviewHandle = -489;
inline constexpr int kErrPreviewWrite = -490;
inline constexpr int kErrEncoderOpen = -498;  // the encoder cannot be made (memory)

// File-output sink of the send callback.
inline constexpr int kErrFileOutShortWrite = -491;
inline constexpr int kErrFileOutChannel = -494;

// Automatic setting.
inline constexpr int kErrAutoSettingInvalid = -521;
inline constexpr int kErrAutoSettingOpen = -522;

}  // namespace vrn7::img

#endif
