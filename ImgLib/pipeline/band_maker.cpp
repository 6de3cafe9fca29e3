// Band maker: colour conversion into the line ring, white choke, halftoning of the due line.
#include "band_maker.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "color_conversion.h"
#include "halftone.h"
#include "sv_result.h"

namespace vrn7::img {

namespace {
// The conversion writes K, Y, C, M and W; the halftoning writes up to ten or twelve planes.
constexpr int kRingPlanesWhite = 5;
// Also the number of output planes when white is off.
constexpr int kRingPlanes = 4;
constexpr int kOutPlanesWhite = 10;
constexpr int kOutPlanesWhiteExtra = 12;
}  // namespace

std::unique_ptr<BandMaker> BandMaker::Open(const _OUTPUT_INFO& outIn, const _PRINT_INFO& print, int width,
                                           int ringWidth, int startPixel, int planeBytes, int blocks,
                                           const _LAYER_INFO* layers, int* err) {
  // Lets the caller pass a null err while the stages below still get a valid pointer.
  int dummy = 0;
  if (err == nullptr) err = &dummy;
  *err = kOk;
  const bool whiteOn = outIn.whiteData.whiteOn != 0;
  // The conversion writes width pixels from startPixel into lines of ringWidth samples.
  if (width <= 0 || startPixel < 0 || ringWidth < width || static_cast<long long>(startPixel) + width > ringWidth ||
      blocks < 0 || (blocks > 0 && layers == nullptr) ||
      planeBytes < halftonePlaneBytes(outIn.binarizationType, ringWidth)) {
    *err = kErrMakeWidth;
    return nullptr;
  }
  const int rx = outIn.whiteData.chokeRadiusX;
  const int ry = outIn.whiteData.chokeRadiusY;
  // The radii matter only with white on; otherwise they are ignored and the ring keeps its single
  // line.
  if (whiteOn && (rx < 0 || ry < 0 || rx > kMaxChokeRadius || ry > kMaxChokeRadius)) {
    *err = kErrMakeChokeRadius;
    return nullptr;
  }

  auto m = std::make_unique<BandMaker>();
  m->width_ = width;
  m->ringWidth_ = ringWidth;
  m->startPixel_ = startPixel;
  // Grey mode: the colour stages see white type 1; the caller's record stays as it is.
  _OUTPUT_INFO out = outIn;
  m->grey_ = whiteOn && out.whiteData.whiteInType == WHITE_IN_GREY;
  if (m->grey_) {
    out.whiteData.whiteInType = WHITE_IN_WCMY;
    m->greyLine_.resize(static_cast<std::size_t>(width) * 3);
  }
  m->stageOut_ = out;
  m->print_ = print;

  m->colourMatch_ = colorconv::openColorMatch(out, width, m->grey_, startPixel, err);
  if (!m->colourMatch_) {
    // A stage may fail without setting a negative code; the caller must still see an error with
    // the null result.
    if (*err >= 0) *err = kErrMakeAlloc;
    return nullptr;
  }

  if (whiteOn && (rx > 0 || ry != 0)) {
    const int maxR = std::max(rx, ry);
    // The ring holds the due line and maxR lines on either side. With rx 2 and ry 3, maxR is 3,
    // the ring has 7 lines and outputIndex_ starts at -4; four input lines raise it to 0, so the
    // first line comes out when the fourth goes in. Without a choke the ring has one line and each
    // line comes out at once.
    m->ringSize_ = 2 * maxR + 1;
    m->outputIndex_ = -(maxR + 1);
  }
  m->halftone_ = Binarization::open(out.binarizationType, out.resolution, ringWidth, whiteOn, out.halftoneFromFile != 0,
                                    std::span<const _LAYER_INFO>(layers, static_cast<std::size_t>(blocks)), *err);
  if (!m->halftone_) {
    if (*err >= 0) *err = kErrMakeAlloc;
    return nullptr;
  }

  m->ring_.emplace(m->ringSize_, ringWidth, whiteOn ? kRingPlanesWhite : kRingPlanes, true);
  const int outPlanes =
      whiteOn ? (out.whiteData.whiteExtra != 0 ? kOutPlanesWhiteExtra : kOutPlanesWhite) : kRingPlanes;
  // A single output line is reused, so the caller has to take its data before the next line is
  // made.
  m->out_.emplace(1, planeBytes, outPlanes, false);
  if (!*m->ring_ || !*m->out_) {
    *err = kErrMakeAlloc;
    return nullptr;
  }
  m->conversion_ = colorconv::openConversion(out, print, err);
  if (!m->conversion_) {
    if (*err >= 0) *err = kErrMakeAlloc;
    return nullptr;
  }
  m->choke_ = CutWhiteOutline2::Create(whiteOn, rx, ry, out.whiteData.chokeAsBase != 0, ringWidth);
  if (!m->choke_) {
    *err = kErrMakeChokeRadius;
    return nullptr;
  }
  *err = kOk;
  return m;
}

BandMaker::~BandMaker() = default;

// Releases three of the stages; their pointers are null afterwards, so no line call may follow.
int BandMaker::Close() {
  halftone_.reset();
  colourMatch_.reset();
  conversion_.reset();
  return kOk;
}

// Converts one line into the ring, moves both indices on and, once enough lines are in, halftones
// the line that is due. ready tells whether output() holds a new line.
int BandMaker::makeLine(const unsigned char* rgb, const unsigned char* mask, signed char* ready,
                        int /*lineNo: the conversion is the same on every line*/, signed char noColourMatch) {
  signed char dummy = 0;
  if (ready == nullptr) ready = &dummy;
  _LINE_ORDERING_DATA& line = (*ring_)[writeIndex_];
  int rc = kOk;
  if (rgb != nullptr) {
    const unsigned char* in = rgb;
    // Called before the grey step, so it sees the colours of the caller's line.
    colorconv::setKeyRgb(*colourMatch_, in);
    if (grey_) {
      // Inks from the grey of the line, worked on a copy: the caller's image stays as it was.
      std::memcpy(greyLine_.data(), rgb, greyLine_.size());
      for (std::size_t i = 0; i < greyLine_.size(); i += 3) {
        // The weights 3, 6 and 1 add up to 10, so the result stays within 0 to 255. RGB 100, 50,
        // 200 gives (300 + 300 + 200) / 10 = 80.
        const int g = (3 * greyLine_[i] + 6 * greyLine_[i + 1] + greyLine_[i + 2]) / 10;
        greyLine_[i] = greyLine_[i + 1] = greyLine_[i + 2] = static_cast<unsigned char>(g);
      }
      in = greyLine_.data();
    }
    rc = colorconv::convertLine(*conversion_, colourMatch_.get(), in, mask, width_, line, startPixel_,
                                noColourMatch != 0);
    line.bNULL = 0;
    choke_->AddLine(&line);
  } else {
    // A line without data still takes a ring slot and a choke step, which keeps the distances
    // between the lines around it right.
    line.bNULL = 1;
    choke_->AddLine(nullptr);
  }
  ++held_;
  advance(writeIndex_);
  // Below zero the index only counts the lines still to wait for; from zero on it walks round the
  // ring.
  if (outputIndex_ < 0) {
    ++outputIndex_;
  } else {
    advance(outputIndex_);
  }
  if (rc >= 0 && outputIndex_ >= 0) {
    *ready = 1;
    return emitDue();
  }
  *ready = 0;
  return rc;
}

// The choke has to work on the line before the halftoning reads it. The line number passed on
// counts emitted lines, so it lags behind the input when a choke is active.
int BandMaker::emitDue() {
  _LINE_ORDERING_DATA& due = (*ring_)[outputIndex_];
  choke_->Cut(&due);
  --held_;
  return halftone_->line(due, *out_->get(), outputLine_++);
}

// Fixes the number of lines to drain. rest_ starts at -1, so drainLine returns kErrMakeNoRest
// until this has been called. When done is already 1 there is nothing to drain.
int BandMaker::startDrain(signed char* done) {
  rest_ = held_;
  if (done != nullptr) *done = rest_ == 0 ? 1 : 0;
  return kOk;
}

int BandMaker::drainLine(signed char* done) {
  if (rest_ <= 0) return kErrMakeNoRest;
  // Only lines that were added come out: a page shorter than the delay skips ahead to its
  // first line instead of emitting ring slots that never held one.
  do {
    // Null lines stand for the rows below the page end. With maxR 3 and a page of two lines,
    // outputIndex_ is at -2: the first call adds two null lines to reach slot 0, the second adds
    // one and emits slot 1.
    choke_->AddLine(nullptr);
    if (outputIndex_ < 0) {
      ++outputIndex_;
    } else {
      advance(outputIndex_);
    }
  } while (outputIndex_ < 0);
  const int rc = emitDue();
  // Counted down even when the halftoning fails, so a caller that loops until done is set comes to
  // an end.
  --rest_;
  if (done != nullptr) *done = rest_ == 0 ? 1 : 0;
  return rc;
}

// Bypasses the choke and the ring indices: the line goes through slot 0 and is halftoned at once
// under the caller's line number. It must not be mixed with makeLine while lines are held, as it
// could overwrite one of them.
int BandMaker::makeCmykLine(const unsigned char* cmyk, int lineNo, int count, signed char* ready) {
  // Added in 64 bits so that a large count cannot overflow the sum.
  if (count < 0 || static_cast<long long>(startPixel_) + count > ringWidth_) return kErrMakeWidth;
  _LINE_ORDERING_DATA& line = (*ring_)[0];
  int rc = colorconv::cmykInputLine(*colourMatch_, cmyk, count, line, startPixel_);
  if (rc >= 0) rc = halftone_->line(line, *out_->get(), lineNo);
  if (ready != nullptr) *ready = 1;
  return rc;
}

// Restarts the halftoning only; the ring, its indices and the line counters keep their state.
int BandMaker::reset() {
  halftone_->reset();
  return kOk;
}

}  // namespace vrn7::img

namespace {
using vrn7::img::BandMaker;

// The call pattern of the exported band-maker functions: a handle that is not a band maker gives
// `badHandle`, an exception from a stage kErrMakeAlloc.
template <typename F>
int onMaker(void* h, int badHandle, F&& f) noexcept {
  return vrn7::img::callStage<BandMaker>(h, badHandle, vrn7::img::kErrMakeAlloc, std::forward<F>(f));
}
}  // namespace

// On success the caller owns the handle and gives it back through CloseSVMakeNLineParam.
// Exceptions are caught here because they must not cross the C interface; failure shows as
// failedHandle() with the reason in err.
void* OpenSVMakeNLineParam(_OUTPUT_INFO out, _PRINT_INFO print, int width, int ringWidth, int startPixel,
                           int planeBytes, int blocks, _LAYER_INFO* layers, int* err) {
  try {
    auto m = BandMaker::Open(out, print, width, ringWidth, startPixel, planeBytes, blocks, layers, err);
    if (!m) return vrn7::img::failedHandle();
    return m.release();
  } catch (...) {
    if (err != nullptr) *err = vrn7::img::kErrMakeAlloc;
    return vrn7::img::failedHandle();
  }
}

int SVMake_N_LineData(void* h, unsigned char* rgb, unsigned char* mask, signed char* ready, int lineNo,
                      signed char noColourMatch) {
  return onMaker(h, vrn7::img::kErrMakeLineHandle,
                 [&](BandMaker& m) { return m.makeLine(rgb, mask, ready, lineNo, noColourMatch); });
}

int SetMakeRestDataFlag(void* h, signed char* done) {
  return onMaker(h, vrn7::img::kErrMakeRestHandle, [&](BandMaker& m) { return m.startDrain(done); });
}

int MakeRestLine(void* h, signed char* done) {
  return onMaker(h, vrn7::img::kErrMakeRestLineHandle, [&](BandMaker& m) { return m.drainLine(done); });
}

// The result points into the band maker: it is overwritten by the next line and ends with the
// handle.
_LINE_ORDERING_DATA* SVGetNLineData(void* h) {
  auto* m = vrn7::img::handleOf<BandMaker>(h);
  return m == nullptr ? nullptr : m->output();
}

// Unlike the other calls, a bad handle gives 0 here and so is not reported.
int SVResetMakeNLineParam(void* h) {
  return onMaker(h, 0, [](BandMaker& m) { return m.reset(); });
}

int SVMake_N_LineData_CMYKInput(void* h, unsigned char* cmyk, int lineNo, int count, signed char* ready) {
  return onMaker(h, vrn7::img::kErrMakeCmykHandle,
                 [&](BandMaker& m) { return m.makeCmykLine(cmyk, lineNo, count, ready); });
}

// Takes ownership back from the caller, whose handle must not be used again.
int CloseSVMakeNLineParam(void* h) {
  auto m = vrn7::img::adoptHandle<BandMaker>(h);
  if (!m) return vrn7::img::kErrMakeCloseHandle;
  return m->Close();
}
