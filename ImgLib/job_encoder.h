// Job-data encoder: one state per output channel of a page. It turns the pipeline's calls into
// the bytes of the job-data stream and hands every chunk to the caller's send callback.
#ifndef VRN7_IMGLIB_JOB_ENCODER_H
#define VRN7_IMGLIB_JOB_ENCODER_H

#include <cstdint>
#include <span>

#include "sv_types.h"
#include "vrn7_export.h"

// Send callback: write (data, length, pad: zero-fill to a multiple of 4 since the channel's last
// padding) on channel 0 (output) or 1..3 (temporary file of a block), or with flush set (data null,
// length 0) append the channel's temporary file to the output. Negative: the write failed.
typedef int (*SV_SEND_CALLBACK)(const unsigned char* data, int length, void* user, signed char pad, int channel,
                                signed char flush);

extern "C" {
VRN7_API void* OpenSVSendCmd(void* user, SV_SEND_CALLBACK callback, signed char checksumMode, signed char optionFlag,
                             int channel, int* err);
VRN7_API int CloseSVSendCmd(void* handle);
VRN7_API int GetSVSendSize(void* handle);
VRN7_API int SVSendFirstCmd(void* handle, _LAYER_INFO layer, _PRINT_INFO print, _OUTPUT_INFO out, int blockCount,
                            int passTotal);
VRN7_API int SVSendCompressionCmd(void* handle, int compressionType);
VRN7_API int SVSendLineNoCmd(void* handle, int line);
VRN7_API int SVSendRasterCmd(void* handle, const unsigned char* data, int length, int plane, int leftTrimBytes,
                             int rightTrimBytes, int binarizationType, signed char whiteChannel);
VRN7_API int SVSendEndGraphicCmd(void* handle);
VRN7_API int SVSendJobLayoutCmd(void* handle, int blockCount);
VRN7_API int SVSendJobLayoutCmd_BODY(void* handle);
// dots: 8 plane groups x (large, medium, small); estimates: 8 plane groups.
VRN7_API int SVSendDotNumCmd(void* handle, const unsigned int* dots, const float* estimates, signed char colourOnly);
// preview: a page-preview handle; *size receives the padded command size.
VRN7_API int SVSendPreviewCmd(void* handle, void* preview, unsigned int* size);
VRN7_API int SVSendTempFileData(void* handle);
VRN7_API int SVSendEndJobCmd(void* handle, int blockCount, unsigned int previewCommandSize);
VRN7_API int SVSendLastNULL(void* handle, int totalSize);
VRN7_API int SVGetWhetherBeforePrint(void* handle, signed char* beforePrint);
VRN7_API int SVSendJobChkSumCmd(void* handle, void* second);
}

namespace vrn7::img {

// Source of the job time (seconds); the system clock unless a test sets its own.
using JobClock = std::uint32_t (*)();
void setJobClock(void* encoder, JobClock clock);
// Writes the preview command around PNG bytes already made (empty: an empty preview).
int sendPreviewBytes(void* encoder, std::span<const std::uint8_t> png, unsigned int* size);

// Counters of a state, for tests and the pipeline.
struct EncoderCounters {
  std::uint32_t jobChecksum;
  std::uint32_t byteSum;
  std::uint32_t blockSize;
  std::int64_t sentSize;
  std::uint32_t lineCount;
  int firstDataLine;
  int checksumSequence;
};
EncoderCounters encoderCounters(void* encoder);

}  // namespace vrn7::img

#endif
