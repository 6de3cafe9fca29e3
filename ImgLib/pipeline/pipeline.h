// Pipeline driver: one page of RGB or RGBA lines through every stage into a finished job-data
// stream. Open picks the block layout and writes the job header, the strips push lines through
// the band maker into one band output per block, page end drains the ring and writes the footer,
// close writes the end record and the trailer.
#ifndef VRN7_PIPELINE_H
#define VRN7_PIPELINE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "band_maker.h"
#include "job_encoder.h"
#include "page_preview.h"
#include "pipeline_layout.h"
#include "stage_handle.h"
#include "sv_types.h"
#include "trans_file.h"
#include "vrn7_export.h"

namespace vrn7::img {

inline constexpr int kErrPipelineCloseHandle = -20;
inline constexpr int kErrPipelineProcessHandle = -21;
inline constexpr int kErrPipelineEndPageHandle = -23;
// The width's raster line, offsets or margins do not fit the stream's 16-bit fields.
inline constexpr int kErrPipelineWidth = -24;
inline constexpr int kErrPipelineOpen = -25;
inline constexpr int kErrPipelineStrip = -26;     // strip wider than the page, or a bad shape
inline constexpr int kErrPipelineNotEnded = -27;  // close without a page end: no footer written
inline constexpr int kErrPipelineFailed = -28;    // a stage gave up unexpectedly (out of memory)

// Widest page: a whole line in dots still fits a 16-bit offset field.
inline constexpr int kMaxPageWidth = 0xFFF8;

class BandOutput;
class PageThreads;

// Threads of a page when Open is given 0: set by the program (0 again: the cores this process may
// use, from its CPU affinity). 1 runs every stage on the caller's thread.
void setDefaultPipelineThreads(int threads);
int defaultPipelineThreads();

// RGBA pixels into an RGB line and the line of their alpha (little-endian hosts).
void splitRgba(const unsigned char* rgba, std::size_t n, unsigned char* rgb, unsigned char* alpha);

class Pipeline : public HandleTag<0x53564950u> {
 public:
  // clock: source of the job time of every encoder (null: the system clock); a fixed one makes
  // the stream of a page reproducible to the byte. threads: cores for the page's stages (0: the
  // default above); the stream is the same for every count. With more than one, max(2, threads - 1)
  // threads convert colour and lighter ones (choke and halftoning, the colour halftoning of the
  // methods whose colour and white keep separate state, output) share the cores with them; the process's CPU affinity is the hard limit. A strip call
  // then returns once its lines are queued, the send callback runs on the pipeline's output thread
  // (also between the caller's calls, while queued lines are imaged; never after the page end or
  // the close has returned) and a stage's failure is returned by a later strip call or the page end.
  static std::unique_ptr<Pipeline> Open(int width, void* user, SV_SEND_CALLBACK callback, const _PRINT_INFO& print,
                                        const _OUTPUT_INFO& out, int* err, JobClock clock = nullptr, int threads = 0);
  ~Pipeline();
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;
  Pipeline() = default;

  // bytesPerPixel 3 (RGB) or 4 (RGBA: alpha is the mask line).
  int processStrip(const unsigned char* pixels, int bytesPerPixel, const _SV_IMAGE_INFO& info, int firstLine,
                   signed char whiteSet, signed char noColourMatch);
  int endPage(signed char whiteSet);
  int Close();
  // Trans-file writer of a trans-mode-1 page: sends through this pipeline's send callback (a
  // pipeline without header encoder gives a writer that never writes). Null with *err on failure.
  std::unique_ptr<transfile::Writer> openTransWriter(int width, int resolution, int pageSize, int* err) const;

  const PageLayout& layout() const { return layout_; }
  int blocks() const { return blocks_; }
  int threads() const;  // threads the page's stages run on (1: all on the caller's)
  void* user() const { return user_; }
  SV_SEND_CALLBACK callback() const { return callback_; }
  bool hasHeaderEncoder() const { return !encoders_.empty(); }

 private:
  int fail(int rc);
  int strip(const unsigned char* pixels, int bytesPerPixel, const _SV_IMAGE_INFO& info, int firstLine,
            signed char whiteSet, signed char noColourMatch);
  int end(signed char whiteSet);
  int sendLine(signed char whiteSet);
  int sendLineOf(_LINE_ORDERING_DATA& line, bool whiteSet);
  int queueStrip(const unsigned char* pixels, bool rgba, std::size_t stride, std::size_t n, const _SV_IMAGE_INFO& info,
                 int firstLine, signed char whiteSet, signed char noColourMatch);
  Encoder* blockEncoder(int block) const { return encoders_[static_cast<std::size_t>(block + lead_)].get(); }
  int footer(signed char whiteSet);
  void inkEstimate(std::array<unsigned int, kDotCounterCount>& sums, std::array<float, kInkEstimateCount>& est) const;

  void* user_ = nullptr;
  SV_SEND_CALLBACK callback_ = nullptr;
  int width_ = 0;
  int planeBytes_ = 0;
  _PRINT_INFO print_{};
  _OUTPUT_INFO out_{};
  PageLayout layout_;
  int blocks_ = 0;
  int lead_ = 0;  // 1 when encoder 0 carries only the job header (preview before the blocks)
  std::unique_ptr<BandMaker> bandMaker_;
  std::unique_ptr<PageThreads> threads_;  // null: the band maker runs on the caller's thread
  std::unique_ptr<PagePreview> preview_;
  std::vector<std::unique_ptr<Encoder>> encoders_;
  std::vector<std::unique_ptr<BandOutput>> bandOutputs_;
  std::unique_ptr<transfile::Reader> transReader_;
  unsigned int previewSize_ = 0;
  int failure_ = 0;  // the code that stopped the page; 0 while it runs
  bool ended_ = false;
  bool closed_ = false;
  std::vector<unsigned char> line_;  // one page-wide RGB line
  std::vector<unsigned char> mask_;  // one page-wide mask line
};

}  // namespace vrn7::img

VRN7_EXTERN_C {
  VRN7_API void* OpenSVImgProcessParam(int width, void* user, SV_SEND_CALLBACK callback, int* err, _PRINT_INFO print,
                                       _OUTPUT_INFO out);
  VRN7_API int SVImgProcess(void* h, unsigned char* rgb, _SV_IMAGE_INFO info, int firstLine, signed char whiteSet,
                            signed char noColourMatch);
  VRN7_API int SVImgProcess_RGBA(void* h, unsigned char* rgba, _SV_IMAGE_INFO info, int firstLine, signed char whiteSet,
                                 signed char noColourMatch);
  VRN7_API int SVEndPage(void* h, signed char whiteSet);
  VRN7_API int CloseSVImgProcessParam(void* h);
  // Trans-file writer of a trans-mode-1 page: sends through the pipeline's send callback.
  VRN7_API void* OpenSVMakeTransFileParam(void* imgProcess, int width, int resolution, int pageSize, int* err);
}

#endif
