// Printing an image file through the print job, and sending a ready job file to a queue or
// handing it to the viewer, optionally with the source-file-name and auto-job-delete commands.
#pragma once

#include <stdint.h>

#include "option.h"
#include "vrn7_export.h"

/* A point of the page in page pixels; passed by value. */
typedef struct _VRN7_POINT {
  int32_t x;
  int32_t y;
} _VRN7_POINT;

/* A PNG image drawn into the rectangle p1 (top left) .. p2 (bottom right): 0, -2001 (the image
   cannot be loaded), or the print job's codes. */
VRN7_EXTERN_C VRN7_API int ZDPrintFile(const char* queue, _VRN7_POINT p1, _VRN7_POINT p2, const char* imagePath,
                                       char fixWhite, _VRN7_OPTION option);
/* 0, -1407 (FileOutput queue without the viewer), -1801 (copy into the cache folder failed),
   -1802 (the print system did not take the job). */
VRN7_EXTERN_C VRN7_API int ZDPrintData(const char* queue, const char* jobFile, const char* title);
VRN7_EXTERN_C VRN7_API int ZDPrintData_AJD(const char* queue, const char* jobFile, char autoDelete);

#ifdef __cplusplus
#include <cstddef>
#include <string>

namespace vrn7::printapi {

constexpr int kPrintDataCopyFailed = -1801;
constexpr int kPrintDataNotTaken = -1802;
constexpr int kPrintFileNoImage = -2001;

// Rows of the drawing band of ZDPrintFile.
constexpr int kPrintFileBandRows = 600;

// Results of SubmitJobFile: the print system's "continue" status, or one of these.
constexpr int kSubmitContinue = 100;
constexpr int kSubmitNoJob = -1;
constexpr int kSubmitNoDocument = -2;
constexpr int kSubmitNoFile = -3;

// What one read and one write of a streamed job file hold.
constexpr std::size_t kSubmitChunkBytes = std::size_t{1} << 20;

// Streams the job file as one raw document of a new job on the queue id, with the commands
// inserted (autoDelete as JobCommandInserter takes it), chunkBytes at a time (0: the default);
// kSubmitContinue, a code above, another print-system status when a write failed, or 0 for an
// empty file.
int submitJobFile(const char* queueId, const char* jobFile, const char* title, char autoDelete,
                  std::size_t chunkBytes = kSubmitChunkBytes);

// Copies the job file into a new cache-folder job file, with the commands inserted when
// `insert`; completes it (mode 0777) only when it was written whole, else removes it. The new
// file's path, or "" on failure.
std::string copyToCacheFolder(const char* jobFile, bool insert, char autoDelete);

}  // namespace vrn7::printapi
#endif
