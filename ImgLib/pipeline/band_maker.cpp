// Band maker: colour conversion into the line ring, white choke, halftoning of the due line.
#include "band_maker.h"

#include <algorithm>
#include <cstring>

#include "color_conversion.h"
#include "halftone.h"
#include "sv_result.h"

namespace vrn7::img {

namespace {
constexpr int kRingPlanesWhite = 10;
constexpr int kRingPlanes = 4;
constexpr int kOutPlanesWhiteExtra = 12;
}  // namespace

std::unique_ptr<BandMaker> BandMaker::Open(const _OUTPUT_INFO& outIn, const _PRINT_INFO& print,
                                           int width, int ringWidth, int startPixel,
                                           int planeBytes, int blocks, const _LAYER_INFO* layers,
                                           int* err) {
  int dummy = 0;
  if (err == nullptr) err = &dummy;
  *err = kOk;
  const bool whiteOn = outIn.whiteData.whiteOn != 0;
  // The conversion writes width pixels from startPixel into lines of ringWidth samples.
  if (width <= 0 || startPixel < 0 || ringWidth < width ||
      static_cast<long long>(startPixel) + width > ringWidth || blocks < 0 ||
      (blocks > 0 && layers == nullptr) ||
      planeBytes < halftonePlaneBytes(outIn.binarizationType, ringWidth)) {
    *err = kErrMakeWidth;
    return nullptr;
  }
  const int rx = outIn.whiteData.chokeRadiusX;
  const int ry = outIn.whiteData.chokeRadiusY;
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

  signed char spare = 0;
  void* cm = OpenSVColorMatchParam(out, width, m->grey_ ? 1 : 0, err, startPixel, &spare);
  if (isBadHandle(cm)) {
    if (*err >= 0) *err = kErrMakeAlloc;
    return nullptr;
  }
  m->colourMatch_ = cm;

  if (whiteOn && (rx > 0 || ry != 0)) {
    const int maxR = std::max(rx, ry);
    m->ringSize_ = 2 * maxR + 1;
    m->outputIndex_ = -(maxR + 1);
  }
  void* ht = OpenSVBinarizationParam(static_cast<BINARIZATION_TYPE>(out.binarizationType),
                                     static_cast<_RESOLUTION>(out.resolution), ringWidth,
                                     whiteOn ? 1 : 0,
                                     static_cast<signed char>(whiteOn ? out.whiteData.whiteExtra : 0),
                                     out.halftoneFromFile, blocks,
                                     const_cast<_LAYER_INFO*>(layers), err);
  if (isBadHandle(ht)) {
    if (*err >= 0) *err = kErrMakeAlloc;
    return nullptr;
  }
  m->halftone_ = ht;

  m->ring_.emplace(m->ringSize_, ringWidth, whiteOn ? kRingPlanesWhite : kRingPlanes, true);
  const int outPlanes = whiteOn ? (out.whiteData.whiteExtra != 0 ? kOutPlanesWhiteExtra
                                                                  : kRingPlanesWhite)
                                : kRingPlanes;
  m->out_.emplace(1, planeBytes, outPlanes, false);
  if (!*m->ring_ || !*m->out_) {
    *err = kErrMakeAlloc;
    return nullptr;
  }
  void* conv = OpenSV_RGB8toCMYK16Param(out, print, err);
  if (isBadHandle(conv)) {
    if (*err >= 0) *err = kErrMakeAlloc;
    return nullptr;
  }
  m->conversion_ = conv;
  m->choke_ = CutWhiteOutline2::Create(whiteOn, rx, ry, out.whiteData.chokeAsBase != 0, ringWidth);
  if (!m->choke_) {
    *err = kErrMakeChokeRadius;
    return nullptr;
  }
  *err = kOk;
  return m;
}

BandMaker::~BandMaker() { Close(); }

int BandMaker::Close() {
  int htResult = 0;
  int cmResult = 0;
  if (halftone_ != nullptr) htResult = CloseSVBinarizationParam(halftone_);
  if (colourMatch_ != nullptr) cmResult = CloseSVColorMatchParam(colourMatch_);
  if (conversion_ != nullptr) CloseSV_RGB8toCMYK16Param(conversion_);
  halftone_ = colourMatch_ = conversion_ = nullptr;
  if (htResult < 0) return htResult;
  if (cmResult < 0) return cmResult;
  return kOk;
}

int BandMaker::MakeLine(const unsigned char* rgb, const unsigned char* mask, signed char* ready,
                        int lineNo, signed char noColourMatch) {
  signed char dummy = 0;
  if (ready == nullptr) ready = &dummy;
  _LINE_ORDERING_DATA& line = (*ring_)[writeIndex_];
  int rc = kOk;
  if (rgb != nullptr) {
    auto* in = const_cast<unsigned char*>(rgb);
    rc = SVSetRGBData_ForTransColor(colourMatch_, in);
    if (grey_) {
      // Inks from the grey of the line, worked on a copy: the caller's image stays as it was.
      std::memcpy(greyLine_.data(), rgb, greyLine_.size());
      for (std::size_t i = 0; i < greyLine_.size(); i += 3) {
        const int g = (3 * greyLine_[i] + 6 * greyLine_[i + 1] + greyLine_[i + 2]) / 10;
        greyLine_[i] = greyLine_[i + 1] = greyLine_[i + 2] = static_cast<unsigned char>(g);
      }
      in = greyLine_.data();
    }
    if (rc >= 0) {
      rc = SV_RGB8toCMYK16(conversion_, in, const_cast<unsigned char*>(mask), width_, &line,
                           startPixel_, lineNo, noColourMatch, colourMatch_);
    }
    line.bNULL = 0;
    choke_->AddLine(&line);
  } else {
    line.bNULL = 1;
    choke_->AddLine(nullptr);
  }
  ++held_;
  Advance(writeIndex_);
  if (outputIndex_ < 0) {
    ++outputIndex_;
  } else {
    Advance(outputIndex_);
  }
  if (rc >= 0 && outputIndex_ >= 0) {
    *ready = 1;
    return EmitDue();
  }
  *ready = 0;
  return rc;
}

int BandMaker::EmitDue() {
  _LINE_ORDERING_DATA& due = (*ring_)[outputIndex_];
  choke_->Cut(&due);
  --held_;
  return SVBinarization(halftone_, &due, out_->get(), outputLine_++);
}

int BandMaker::StartDrain(signed char* done) {
  rest_ = held_;
  if (done != nullptr) *done = rest_ == 0 ? 1 : 0;
  return kOk;
}

int BandMaker::DrainLine(signed char* done) {
  if (rest_ <= 0) return kErrMakeNoRest;
  // Only lines that were added come out: a page shorter than the delay skips ahead to its
  // first line instead of emitting ring slots that never held one.
  do {
    choke_->AddLine(nullptr);
    if (outputIndex_ < 0) {
      ++outputIndex_;
    } else {
      Advance(outputIndex_);
    }
  } while (outputIndex_ < 0);
  const int rc = EmitDue();
  --rest_;
  if (done != nullptr) *done = rest_ == 0 ? 1 : 0;
  return rc;
}

int BandMaker::MakeCmykLine(const unsigned char* cmyk, int lineNo, int count,
                            signed char* ready) {
  if (count < 0 || static_cast<long long>(startPixel_) + count > ringWidth_) return kErrMakeWidth;
  _LINE_ORDERING_DATA& line = (*ring_)[0];
  int rc = SVColorMatch_CMYKInput(colourMatch_, const_cast<unsigned char*>(cmyk), count, &line,
                                  startPixel_);
  if (rc >= 0) rc = SVBinarization(halftone_, &line, out_->get(), lineNo);
  if (ready != nullptr) *ready = 1;
  return rc;
}

int BandMaker::Reset() { return SVResetBinarizationParam(halftone_); }

}  // namespace vrn7::img

namespace {
vrn7::img::BandMaker* Maker(void* h) {
  return vrn7::img::isBadHandle(h) ? nullptr : static_cast<vrn7::img::BandMaker*>(h);
}
}  // namespace

void* OpenSVMakeNLineParam(_OUTPUT_INFO out, _PRINT_INFO print, int width, int ringWidth,
                           int startPixel, int planeBytes, int blocks, _LAYER_INFO* layers,
                           int* err) {
  try {
    auto m = vrn7::img::BandMaker::Open(out, print, width, ringWidth, startPixel, planeBytes,
                                        blocks, layers, err);
    if (!m) return vrn7::img::failedHandle();
    return m.release();
  } catch (...) {
    if (err != nullptr) *err = vrn7::img::kErrMakeAlloc;
    return vrn7::img::failedHandle();
  }
}

int SVMake_N_LineData(void* h, unsigned char* rgb, unsigned char* mask, signed char* ready,
                      int lineNo, signed char noColourMatch) {
  auto* m = Maker(h);
  if (m == nullptr) return vrn7::img::kErrMakeLineHandle;
  return m->MakeLine(rgb, mask, ready, lineNo, noColourMatch);
}

int SetMakeRestDataFlag(void* h, signed char* done) {
  auto* m = Maker(h);
  if (m == nullptr) return vrn7::img::kErrMakeRestHandle;
  return m->StartDrain(done);
}

int MakeRestLine(void* h, signed char* done) {
  auto* m = Maker(h);
  if (m == nullptr) return vrn7::img::kErrMakeRestLineHandle;
  return m->DrainLine(done);
}

_LINE_ORDERING_DATA* SVGetNLineData(void* h) {
  auto* m = Maker(h);
  return m == nullptr ? nullptr : m->output();
}

int SVResetMakeNLineParam(void* h) {
  auto* m = Maker(h);
  return m == nullptr ? 0 : m->Reset();
}

int SVMake_N_LineData_CMYKInput(void* h, unsigned char* cmyk, int lineNo, int count,
                                signed char* ready) {
  auto* m = Maker(h);
  if (m == nullptr) return vrn7::img::kErrMakeCmykHandle;
  return m->MakeCmykLine(cmyk, lineNo, count, ready);
}

int CloseSVMakeNLineParam(void* h) {
  std::unique_ptr<vrn7::img::BandMaker> m(Maker(h));
  if (!m) return vrn7::img::kErrMakeCloseHandle;
  return m->Close();
}
