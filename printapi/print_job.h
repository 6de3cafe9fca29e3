// The print job of the library: open from a job option record, strips of RGB or RGBA rows, close.
// A job either runs the imaging pipeline here and writes a job file (the caller's path, the
// cache folder for the viewer, or the caller's stream), or, on a real queue, hands its rows to
// the queue's filter through a band file and a settings-only print job.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "option.h"
#include "vrn7_export.h"

/* Size of a strip: width in pixels, then rows; passed by value. */
typedef struct _VRN7_IMAGE_SIZE {
  int32_t width;
  int32_t rows;
} _VRN7_IMAGE_SIZE;

VRN7_EXTERN_C VRN7_API int ZDOpenPrinter(void** handle, const char* queue, _VRN7_OPTION option);
VRN7_EXTERN_C VRN7_API int ZDOpenPrinterFile(void** handle, FILE* stream, _VRN7_OPTION option);
VRN7_EXTERN_C VRN7_API int ZDProcessImage(void* handle, _VRN7_IMAGE_SIZE size, const unsigned char* rgb, int firstRow);
VRN7_EXTERN_C VRN7_API int ZDProcessImage_RGBA(void* handle, _VRN7_IMAGE_SIZE size, unsigned char* rgba, int firstRow,
                                               char fixWhite);
VRN7_EXTERN_C VRN7_API int ZDClosePrinter(void* handle);
VRN7_EXTERN_C VRN7_API int ZDCheckStatus(void);
VRN7_EXTERN_C VRN7_API int ZDGetCustom(void);

VRN7_EXTERN_C VRN7_API int VRN7OpenPrinter(void** handle, const char* queue, _VRN7_OPTION option);
VRN7_EXTERN_C VRN7_API int VRN7OpenPrinterFile(void** handle, FILE* stream, _VRN7_OPTION option);
VRN7_EXTERN_C VRN7_API int VRN7ProcessImage(void* handle, _VRN7_IMAGE_SIZE size, const unsigned char* rgb,
                                            int firstRow);
VRN7_EXTERN_C VRN7_API int VRN7ProcessImage_RGBA(void* handle, _VRN7_IMAGE_SIZE size, unsigned char* rgba, int firstRow,
                                                 char fixWhite);
VRN7_EXTERN_C VRN7_API int VRN7ClosePrinter(void* handle);
VRN7_EXTERN_C VRN7_API int VRN7CheckStatus(void);
VRN7_EXTERN_C VRN7_API int VRN7GetCustom(void);

#ifdef __cplusplus
#include <string_view>

namespace vrn7::printapi {

constexpr uint32_t kPrintJobMagic = 0xd39b359cu;

// A queue whose name holds this writes a job file for the viewer.
inline constexpr std::string_view kFileOutputQueueMark = "FileOutput";

// Open.
constexpr int kOpenNoHandlePointer = -1401;
constexpr int kOpenCannotCreate = -1403;  // null stream; job file or band file not created
constexpr int kOpenNoPipeline = -1405;    // the pipeline gave no handle and no code
constexpr int kOpenNoSink = -1406;
constexpr int kOpenNoViewer = -1407;
constexpr int kOpenUnknownQueue = -1408;
constexpr int kOpenNoSettingsJob = -1409;  // the settings-only job could not be started
// Close.
constexpr int kCloseBadHandle = -1502;
constexpr int kCloseBandEndLost = -1507;  // the band file's end record was not written whole
constexpr int kCloseJobFileLost = -1508;  // the job file was not closed whole
// Process.
constexpr int kProcessBadHandle = -1601;
constexpr int kProcessNoPipeline = -1602;
constexpr int kProcessBadSize = -1603;
constexpr int kProcessFailed = -1604;

// The job name of a job opened on a queue: its last path component, at most 128 bytes.
void FixJobName(_VRN7_OPTION& option);

// RGBA fixes made in place before the rows go on: pure white becomes 254 when the job prints
// white (fixWhite), and a colour-only job composes every pixel onto white.
void fixRgbaRows(unsigned char* rgba, size_t pixels, bool fixWhite, bool whiteInk, bool colorOnly);

}  // namespace vrn7::printapi
#endif
