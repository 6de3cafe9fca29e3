// Halftoning stage dispatch.
#include "halftone.h"

#include "sv_result.h"

namespace vrn7::img {
namespace {

// Opens one dot method for a job and drives it line by line behind a C handle interface.
// Binarization::open validates type and layers, then fills at most one of the three method
// pointers. line() checks the buffers and switches on the same type, so both switches must agree
// on which pointer a type owns. resetDone_ links line() and reset(): a drawn line clears it,
// except with ordered dither, and a restart sets it, so a run of empty lines restarts the method
// once.
constexpr int kColourPlanes = 4;

const std::uint16_t* const* in16(const _LINE_ORDERING_DATA& l) { return l.data16bit; }
std::uint8_t* const* out8(_LINE_ORDERING_DATA& l) { return l.byteData; }

}  // namespace

bool colourIsTwoBit(int type) { return type == 3 || type == 4 || type == 5; }
bool whiteIsTwoBit(int type) { return type == 3 || type == 4; }

// Rounds up to whole groups of 8 pixels before doubling, so 10 two-bit pixels get 2 * 2 = 4 bytes,
// while check() asks for only 3.
int halftonePlaneBytes(int type, int width) {
  const int bytes = (width + 7) / 8;
  return colourIsTwoBit(type) ? 2 * bytes : bytes;
}

std::unique_ptr<Binarization> Binarization::open(int type, int resolution, int width, bool whiteOn,
                                                 bool halftoneFromFile, std::span<const _LAYER_INFO> layers, int& err) {
  err = kOk;
  if (type < BINARIZATION_ORDERED_DITHER || type > BINARIZATION_VARIABLE) {
    err = kErrBinarizationType;
    return nullptr;
  }
  Layout layout;
  for (const auto& l : layers) {
    layout.hasColour = layout.hasColour || l.hasColor != 0;
    layout.hasWhite = layout.hasWhite || l.whitePlane >= 0;
  }
  if (type == BINARIZATION_ORDERED_DITHER && whiteOn) {
    err = kErrBinarizationDitherWhite;
    return nullptr;
  }
  // White planes in range and without gaps, and only in a job with white: the line buffers of a
  // job without white have no white planes to read or write.
  const auto white = countWhiteUses(layers);
  if (width < 0 || !white || (white->total > 0 && !whiteOn)) {
    err = kErrBinarizationMethod;
    return nullptr;
  }
  auto b = std::make_unique<Binarization>(type, width, layout);
  const int planes = whiteOn ? kEdMaxPlanes : kColourPlanes;
  bool made = false;
  switch (type) {
    case BINARIZATION_ORDERED_DITHER: made = (b->dither_ = OrderedDither::open(resolution)) != nullptr; break;
    case BINARIZATION_TIRAVOLN:
    case BINARIZATION_VARIABLE: {
      const auto family = type == BINARIZATION_TIRAVOLN ? EdFamily::kTiravoln : EdFamily::kVariable;
      made = (b->ed_ = ErrorDiffusion::open(family, width, planes, layers)) != nullptr;
      // Raises the number of white output planes that check() demands; the Variable family keeps
      // the initial 1.
      if (made && family == EdFamily::kTiravoln) b->whiteOutPlanes_ = std::max(1, white->planes);
      break;
    }
    case BINARIZATION_QM13V2:
      made =
          (b->qm13_ = Qm13::open(Qm13::idFor(false, resolution, layout.hasWhite), halftoneFromFile, width)) != nullptr;
      break;
    // Level mapping keeps no state, so success here leaves all three method pointers null.
    case BINARIZATION_QM13V4_LEVEL: made = true; break;
    default:  // 3 and 5
      made =
          (b->qm13_ = Qm13::open(Qm13::idFor(true, resolution, layout.hasWhite), halftoneFromFile, width)) != nullptr;
      break;
  }
  if (!made) {
    err = kErrBinarizationMethod;
    return nullptr;
  }
  return b;
}

void Binarization::resetMethod() {
  if (qm13_) qm13_->reset();
  if (ed_) ed_->reset();
  resetDone_ = true;
  ++resets_;
}

void Binarization::reset() {
  if (!resetDone_) resetMethod();
}

int Binarization::check(const _LINE_ORDERING_DATA& in, const _LINE_ORDERING_DATA& out) const {
  const int width = in.dataSize;
  // Ordered dither and level mapping hold no buffers sized at open, so any width from 0 up passes
  // for them; the other methods are bound by width_.
  if (width < 0 || (type_ != BINARIZATION_ORDERED_DITHER && type_ != BINARIZATION_QM13V4_LEVEL && width > width_)) {
    return kErrBinarizationTooWide;
  }
  const bool dither = type_ == BINARIZATION_ORDERED_DITHER;
  const int needIn = layout_.hasWhite && !dither ? kEdFirstWhite + 1 : kColourPlanes;
  const int needOut = layout_.hasWhite && !dither ? kEdFirstWhite + whiteOutPlanes_ : kColourPlanes;
  if (!out.byteData || in.colorNum < needIn || out.colorNum < needOut) return kErrBinarizationShape;
  // The long long keeps the rounding sum from overflowing near the int limit. Ten pixels need (10
  // + 3) / 4 = 3 bytes at two bits and (10 + 7) / 8 = 2 at one bit.
  const long long pixelsPerByte = colourIsTwoBit(type_) || whiteIsTwoBit(type_) ? 4 : 8;
  if (out.dataSize < (width + pixelsPerByte - 1) / pixelsPerByte) return kErrBinarizationShape;
  return kOk;
}

int Binarization::line(const _LINE_ORDERING_DATA& in, _LINE_ORDERING_DATA& out, int lineNo) {
  if (!in.data16bit) return kErrBinarizationNoPlanes;
  // Comes before check(), so an empty line needs no valid width or plane count. The output bytes
  // stay untouched and only the flag tells the caller.
  if (in.bNULL) {
    out.bNULL = 1;
    reset();
    return kOk;
  }
  if (const int rc = check(in, out); rc != kOk) return rc;
  const int w = in.dataSize;
  const auto* p = in16(in);
  auto* o = out8(out);
  static constexpr int kColour[] = {kQmK, kQmC, kQmM, kQmY};
  static constexpr int kAll[] = {kQmK, kQmC, kQmM, kQmY, kQmW};
  static constexpr int kWhite[] = {kQmW};
  const bool colour = layout_.hasColour, white = layout_.hasWhite;
  switch (type_) {
    case BINARIZATION_ORDERED_DITHER:
      // Returns without clearing resetDone_: the matrix row follows from lineNo alone, so there is
      // nothing to restart.
      dither_->line16(p, o, w, lineNo);
      out.bNULL = 0;
      return kOk;
    case BINARIZATION_TIRAVOLN:
    case BINARIZATION_VARIABLE:
      if (colour) ed_->writeColour(p, o, w);
      if (white) ed_->writeWhite(p, o, w);
      break;
    case BINARIZATION_QM13V2:
    case BINARIZATION_QM13V4: {
      const auto q = type_ == BINARIZATION_QM13V2 ? QmQuantiser::kOneBit : QmQuantiser::kTwoBit;
      if (colour) {
        // All records go through one write() call, because each call advances the shared row,
        // phase and line count; splitting it would change the sweep direction and the error rows
        // used.
        qm13_->write(white ? std::span<const int>(kAll) : std::span<const int>(kColour), q, false, p, o, w);
      } else if (white) {
        qm13_->write(kWhite, q, false, p, o, w);
      }
      break;
    }
    case BINARIZATION_QM13V4_LEVEL:
      if (colour) {
        for (int i = 0; i < kColourPlanes; ++i) levelMapPlane(p[i], o[i], w);
      }
      if (white) levelMapPlane(p[kEdFirstWhite], o[kEdFirstWhite], w);
      break;
    default:  // 5: 2-bit colour and 1-bit white on one state, each advancing its line
      // Two write() calls step the shared counters twice per line. With both halves present, after
      // a restart the colour call sees line counts 0, 2, 4 and runs left to right, while the white
      // call sees 1, 3, 5 and runs right to left.
      if (colour) qm13_->write(kColour, QmQuantiser::kTwoBit, false, p, o, w);
      if (white) qm13_->write(kWhite, QmQuantiser::kOneBit, false, p, o, w);
      break;
  }
  out.bNULL = 0;
  resetDone_ = false;
  return kOk;
}

int Binarization::lineHalf(const _LINE_ORDERING_DATA& in, _LINE_ORDERING_DATA& out, bool white) {
  if (!ed_) return kErrBinarizationMethod;
  if (!in.data16bit) return kErrBinarizationNoPlanes;
  // Each half has its own flag, so two halves running on two threads never write the same one;
  // resetDone_ and resets_ are not touched here.
  bool& resetDone = halfResetDone_[white ? 1 : 0];
  if (in.bNULL) {
    if (!resetDone) {
      if (white) {
        ed_->resetWhite();
      } else {
        ed_->resetColour();
      }
      resetDone = true;
    }
    return kOk;
  }
  if (const int rc = check(in, out); rc != kOk) return rc;
  const int w = in.dataSize;
  if (!white && layout_.hasColour) ed_->writeColour(in16(in), out8(out), w);
  if (white && layout_.hasWhite) ed_->writeWhite(in16(in), out8(out), w);
  resetDone = false;
  return kOk;
}

}  // namespace vrn7::img

using vrn7::img::Binarization;

void* OpenSVBinarizationParam(BINARIZATION_TYPE type, _RESOLUTION resolution, int width, signed char whiteOn,
                              signed char /*spare*/, signed char halftoneFromFile, int layerCount, _LAYER_INFO* layers,
                              int* err) {
  int rc = vrn7::img::kOk;
  std::unique_ptr<Binarization> b;
  // A null layers pointer is accepted only with a count of zero. A negative count has to stop
  // here, since the cast to size_t would make it huge.
  if (layerCount < 0 || (layerCount > 0 && !layers)) {
    rc = vrn7::img::kErrBinarizationMethod;
  } else {
    try {
      const std::span<const _LAYER_INFO> l(layers, static_cast<std::size_t>(layerCount));
      b = Binarization::open(type, resolution, width, whiteOn != 0, halftoneFromFile != 0, l, rc);
    } catch (...) {
      rc = vrn7::img::kErrBinarizationFailed;
    }
  }
  if (err) *err = rc;
  return b ? b.release() : vrn7::img::failedHandle();
}

int CloseSVBinarizationParam(void* h) {
  return vrn7::img::adoptHandle<Binarization>(h) ? vrn7::img::kOk : vrn7::img::kErrBinarizationCloseHandle;
}

int SVResetBinarizationParam(void* h) {
  return vrn7::img::callStage<Binarization>(h, vrn7::img::kErrBinarizationResetHandle,
                                            vrn7::img::kErrBinarizationFailed, [](Binarization& b) {
                                              b.reset();
                                              return vrn7::img::kOk;
                                            });
}

int SVBinarization(void* h, _LINE_ORDERING_DATA* in, _LINE_ORDERING_DATA* out, int lineNo) {
  return vrn7::img::callStage<Binarization>(h, vrn7::img::kErrBinarizationLineHandle, vrn7::img::kErrBinarizationFailed,
                                            [&](Binarization& b) {
                                              if (!in) return vrn7::img::kErrBinarizationNoPlanes;
                                              if (!out) return vrn7::img::kErrBinarizationShape;
                                              return b.line(*in, *out, lineNo);
                                            });
}
