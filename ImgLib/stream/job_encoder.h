// Job-data encoder: one state per output channel of a page. It turns the pipeline's calls into
// the bytes of the job-data stream and hands every chunk to the caller's send callback.
#ifndef VRN7_IMGLIB_JOB_ENCODER_H
#define VRN7_IMGLIB_JOB_ENCODER_H

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "job_stream.h"
#include "stage_handle.h"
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

class PagePreview;

// One encoder state per output channel of a page (the C functions' handle).
class Encoder : public HandleTag<0x53564A45u> {
 public:
  Encoder(void* user, SV_SEND_CALLBACK cb, signed char mode, signed char option, int channel)
      : user_(user), callback_(cb), checksumMode_(mode), optionFlag_(option), channel_(channel) {
    jobTime_ = clock_();
  }

  void setClock(JobClock c) {
    clock_ = c;
    jobTime_ = clock_();
  }

  int sendFirst(const _LAYER_INFO& layer, const _PRINT_INFO& print, const _OUTPUT_INFO& out, int blocks, int passes);
  int sendCompression(int type);
  int sendLineNo(int line);
  int sendRaster(std::span<const std::uint8_t> data, int plane, int leftTrim, int rightTrim, int bin, bool whiteCh);
  int sendEndGraphic();
  int sendLayoutHeader(int blocks);
  int sendLayoutBody();
  int sendDotNum(std::span<const unsigned int, kDotCounterCount> dots, std::span<const float, kInkEstimateCount> est,
                 bool colourOnly);
  int sendPreview(std::span<const std::uint8_t> png, unsigned int* size);
  int flushTemp() { return callback_ ? callback_(nullptr, 0, user_, 0, channel_, 1) : kNoCallback; }
  int sendEndJob(int blocks, unsigned int previewSize);
  int sendTrailer(std::uint32_t total);
  int sendJobChecksum(std::uint32_t sum);

  bool beforeFirstRaster() const { return beforeFirstRaster_; }
  std::uint32_t jobChecksum() const { return jobChecksum_; }
  std::int64_t sentSize() const { return sentSize_; }
  EncoderCounters counters() const {
    return {jobChecksum_, byteSum_, blockSize_, sentSize_, lineCount_, firstDataLine_, sequence_};
  }

 private:
  // What a missing callback "returns": every write fails.
  static constexpr int kNoCallback = -1;
  struct Chunk {
    std::span<const std::uint8_t> bytes;
    bool pad;
    int failCode;
  };
  static std::uint32_t systemClock();

  // A command as one contiguous buffer: header then payload.
  template <std::size_t N>
  std::vector<std::uint8_t> payloadCmd(std::uint16_t code, const std::array<std::uint8_t, N>& payload) {
    const auto h = commandHeader(code, static_cast<std::uint32_t>(N));
    std::vector<std::uint8_t> cmd(h.begin(), h.end());
    cmd.insert(cmd.end(), payload.begin(), payload.end());
    return cmd;
  }

  int emitBytes(std::span<const std::uint8_t> bytes, bool pad, int channel) {
    if (!callback_) return kNoCallback;
    return callback_(bytes.data(), static_cast<int>(bytes.size()), user_, pad ? 1 : 0, channel, 0);
  }

  // A chunk counted in the sent size without a checksum step (lead-in, footer, end, trailer).
  int plain(std::span<const std::uint8_t> bytes, int failCode, int channel = 0) {
    if (emitBytes(bytes, true, channel) < 0) return failCode;
    sentSize_ += static_cast<std::int64_t>(roundUp4(bytes.size()));
    return 0;
  }

  // A command in one or more chunks, then the checksum step. headerSize: bytes before the payload.
  int command(std::initializer_list<Chunk> chunks, int channel, std::size_t headerSize = kCommandHeaderSize);

  void startBlock(const Payload16& record) {
    blockSize_ = 0;
    byteSum_ = 0;
    lineCount_ = 0;
    firstDataLine_ = 0;
    beforeFirstRaster_ = true;
    blockRecord_ = record;
  }

  void* user_;
  SV_SEND_CALLBACK callback_;
  JobClock clock_ = systemClock;
  int sequence_ = 0;
  signed char checksumMode_;
  signed char optionFlag_;
  std::uint32_t jobChecksum_ = 0;
  int channel_;
  std::uint32_t byteSum_ = 0;
  std::uint32_t blockSize_ = 0;
  std::int64_t sentSize_ = 0;
  std::uint32_t lineCount_ = 0;
  bool beforeFirstRaster_ = false;
  int firstDataLine_ = 0;
  std::uint32_t jobTime_ = 0;
  Payload16 blockRecord_{};
};

// Checked operations that the C functions and the band output share: without an encoder they give
// the operation's handle code.
int sendLineNo(Encoder* e, int line);
int sendCompression(Encoder* e, int compressionType);
int sendRaster(Encoder* e, const unsigned char* data, int length, int plane, int leftTrimBytes, int rightTrimBytes,
               int binarizationType, bool whiteChannel);
// The preview command of a page preview; a preview that cannot be made (or none) is sent empty.
int sendPreview(Encoder& e, const PagePreview* preview, unsigned int* size);

}  // namespace vrn7::img

#endif
