// Band maker: one RGB page line in, at most one halftoned line out. Colour conversion fills a
// ring of 16-bit lines; the white choke needs the lines around a line before it can thin that
// line's white, so output runs max(rx, ry) lines behind input and is drained at page end.
#ifndef VRN7_BAND_MAKER_H
#define VRN7_BAND_MAKER_H

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "line_buffers.h"
#include "stage_handle.h"
#include "sv_types.h"
#include "vrn7_export.h"
#include "white_choke.h"

namespace vrn7::img {

namespace colorconv {
struct Conversion;
struct ColorMatch;
}  // namespace colorconv
class Binarization;
class PageThreads;

inline constexpr int kErrMakeCloseHandle = -40;
inline constexpr int kErrMakeLineHandle = -41;
inline constexpr int kErrMakeCmykHandle = -44;
inline constexpr int kErrMakeAlloc = -46;
inline constexpr int kErrMakeChokeRadius = -47;  // negative or huge choke radius
inline constexpr int kErrMakeWidth = -48;        // width, ring width or plane bytes unusable
inline constexpr int kErrMakeRestHandle = -52;
inline constexpr int kErrMakeRestLineHandle = -53;
inline constexpr int kErrMakeNoRest = -54;

class BandMaker : public HandleTag<0x53564D4Bu> {
 public:
  // Opens every stage; nullptr with *err set on failure (everything opened is closed again).
  static std::unique_ptr<BandMaker> Open(const _OUTPUT_INFO& out, const _PRINT_INFO& print, int width, int ringWidth,
                                         int startPixel, int planeBytes, int blocks, const _LAYER_INFO* layers,
                                         int* err);
  BandMaker() = default;
  ~BandMaker();
  BandMaker(const BandMaker&) = delete;
  BandMaker& operator=(const BandMaker&) = delete;

  // rgb null: a line without data.
  int makeLine(const unsigned char* rgb, const unsigned char* mask, signed char* ready, int lineNo,
               signed char noColourMatch);
  int startDrain(signed char* done);
  int drainLine(signed char* done);
  int makeCmykLine(const unsigned char* cmyk, int lineNo, int count, signed char* ready);
  int reset();
  int Close();

  _LINE_ORDERING_DATA* output() const { return out_->get(); }
  int ringSize() const { return ringSize_; }

 private:
  friend class PageThreads;  // runs these stages on threads of their own
  void advance(int& index) const { index = (index + 1 == ringSize_) ? 0 : index + 1; }
  int emitDue();

  std::unique_ptr<colorconv::ColorMatch> colourMatch_;
  std::unique_ptr<Binarization> halftone_;
  std::unique_ptr<colorconv::Conversion> conversion_;
  std::unique_ptr<CutWhiteOutline2> choke_;
  int ringSize_ = 1;
  int writeIndex_ = 0;
  int outputIndex_ = 0;
  std::optional<LineBuffers> ring_;
  std::optional<LineBuffers> out_;
  int width_ = 0;
  int ringWidth_ = 0;
  int startPixel_ = 0;
  int outputLine_ = 0;
  int rest_ = -1;
  int held_ = 0;  // lines added and not yet output
  bool grey_ = false;
  std::vector<unsigned char> greyLine_;
  _OUTPUT_INFO stageOut_{};  // the records the colour stages were opened with
  _PRINT_INFO print_{};
};

}  // namespace vrn7::img

VRN7_EXTERN_C {
  VRN7_API void* OpenSVMakeNLineParam(_OUTPUT_INFO out, _PRINT_INFO print, int width, int ringWidth, int startPixel,
                                      int planeBytes, int blocks, _LAYER_INFO* layers, int* err);
  VRN7_API int SVMake_N_LineData(void* h, unsigned char* rgb, unsigned char* mask, signed char* ready, int lineNo,
                                 signed char noColourMatch);
  VRN7_API int SetMakeRestDataFlag(void* h, signed char* done);
  VRN7_API int MakeRestLine(void* h, signed char* done);
  VRN7_API _LINE_ORDERING_DATA* SVGetNLineData(void* h);
  VRN7_API int SVResetMakeNLineParam(void* h);
  VRN7_API int SVMake_N_LineData_CMYKInput(void* h, unsigned char* cmyk, int lineNo, int count, signed char* ready);
  VRN7_API int CloseSVMakeNLineParam(void* h);
}

#endif
