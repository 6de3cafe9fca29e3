// Halftoning stage: picks one of the seven dot methods by BINARIZATION_TYPE and routes the colour
// and white planes of each 16-bit line to it; no-data lines pass through and restart the method.
#pragma once

#include <memory>
#include <span>

#include "error_diffusion.h"
#include "line_buffers.h"
#include "ordered_dither.h"
#include "qm13.h"
#include "stage_handle.h"
#include "sv_types.h"
#include "vrn7_export.h"

namespace vrn7::img {

inline constexpr int kErrBinarizationType = -140;      // open: type outside 0..6
inline constexpr int kErrBinarizationMethod = -141;    // open: method state, halftone file or layout refused
inline constexpr int kErrBinarizationNoPlanes = -142;  // line: input without 16-bit planes
inline constexpr int kErrBinarizationLineHandle = -143;
inline constexpr int kErrBinarizationResetHandle = -144;
inline constexpr int kErrBinarizationDitherWhite = -146;  // open: ordered dither asked for white
inline constexpr int kErrBinarizationTooWide = -147;      // line: wider than the width given at open
inline constexpr int kErrBinarizationShape = -148;        // line: too few planes or bytes per plane
inline constexpr int kErrBinarizationCloseHandle = -149;
inline constexpr int kErrBinarizationFailed = -145;  // the method gave up unexpectedly (out of memory)

// Bytes per output plane of a type: 8 pixels per byte, twice that many bytes for 2-bit types.
int halftonePlaneBytes(int type, int width);
bool colourIsTwoBit(int type);
bool whiteIsTwoBit(int type);

class Binarization : public HandleTag<0x53564254u> {
 public:
  struct Layout {
    bool hasColour = false;
    bool hasWhite = false;
  };
  static std::unique_ptr<Binarization> open(int type, int resolution, int width, bool whiteOn, bool halftoneFromFile,
                                            std::span<const _LAYER_INFO> layers, int& err);

  int line(const _LINE_ORDERING_DATA& in, _LINE_ORDERING_DATA& out, int lineNo);
  // True for the methods whose colour and white planes keep separate state (Tiravoln, Variable).
  bool halvesIndependent() const { return ed_ != nullptr; }
  // The colour or the white half of line() for such a method, so that the halves can run on two
  // threads at once; between them the halves give line()'s planes. out.bNULL is left as it is.
  int lineHalf(const _LINE_ORDERING_DATA& in, _LINE_ORDERING_DATA& out, bool white);
  void reset();  // restarts the method unless it is fresh
  int type() const { return type_; }
  const Layout& layout() const { return layout_; }
  bool resetDone() const { return resetDone_; }
  int resets() const { return resets_; }  // method restarts since open
  const Qm13* qm13() const { return qm13_.get(); }
  const ErrorDiffusion* errorDiffusion() const { return ed_.get(); }

  Binarization(int type, int width, Layout layout) : type_(type), width_(width), layout_(layout) {}

 private:
  int check(const _LINE_ORDERING_DATA& in, const _LINE_ORDERING_DATA& out) const;
  void resetMethod();

  int type_;
  int width_;
  Layout layout_;
  bool resetDone_ = true;
  bool halfResetDone_[2] = {true, true};  // colour, white (lineHalf)
  int resets_ = 0;
  int whiteOutPlanes_ = 1;
  std::unique_ptr<OrderedDither> dither_;
  std::unique_ptr<Qm13> qm13_;
  std::unique_ptr<ErrorDiffusion> ed_;
};

}  // namespace vrn7::img

extern "C" {
VRN7_API void* OpenSVBinarizationParam(BINARIZATION_TYPE type, _RESOLUTION resolution, int width, signed char whiteOn,
                                       signed char spare, signed char halftoneFromFile, int layerCount,
                                       _LAYER_INFO* layers, int* err);
VRN7_API int CloseSVBinarizationParam(void* h);
VRN7_API int SVResetBinarizationParam(void* h);
VRN7_API int SVBinarization(void* h, _LINE_ORDERING_DATA* in, _LINE_ORDERING_DATA* out, int lineNo);
}
