// QM13 error diffusion and the type-4 level mapping.
#include "qm13.h"

#include <algorithm>

#include "halftone_tables.h"
#include "paths.h"
#include "sv_result.h"

namespace vrn7::img {
namespace {

// Widths beyond this would overflow the error-line sizes; no printer line comes near it.
constexpr int kMaxWidth = 1 << 24;

// Element offset of the row written in each phase, and the offsets to the two rows before it.
constexpr int kRowOffset[3] = {6, 8, 7};
// The three error rows are interleaved with stride 3, so another row is a small offset away at the
// same pixel. Phase 1 writes pixel 0 at 8, and 8 - 2 = 6 is where phase 0 wrote it. All four phase
// tables must change together.
constexpr int kOffPrev[3] = {1, -2, 1};
constexpr int kOffPrev2[3] = {2, -1, -1};
constexpr int kNextPhase[3] = {1, 2, 0};

// Sample 0..0xFF00 to 0..1023, rounded as the double expression it stands for.
const std::int16_t* valueTable() {
  static const auto table = [] {
    std::vector<std::int16_t> t(65536);
    // 0xFF00 gives 1023, and 0xFFFF, which is not clipped, gives 1027. Samples 0 to 31 round to 0
    // and so take the no-dot branch of diffuse().
    for (int s = 0; s < 65536; ++s) t[s] = static_cast<std::int16_t>(static_cast<int>(s * 1023.0 / 65280.0 + 0.5));
    return t;
  }();
  return table.data();
}

enum class Orient { kSame, kMirror, kFlip, kTurn };

void orient(const std::int16_t* src, std::vector<std::int16_t>& dst, Orient o) {
  dst.resize(kMatrixCells);
  for (int r = 0; r < kMatrixSide; ++r) {
    for (int c = 0; c < kMatrixSide; ++c) {
      const int sr = (o == Orient::kFlip || o == Orient::kTurn) ? kMatrixSide - 1 - r : r;
      const int sc = (o == Orient::kMirror || o == Orient::kTurn) ? kMatrixSide - 1 - c : c;
      dst[r * kMatrixSide + c] = src[sr * kMatrixSide + sc];
    }
  }
}

}  // namespace

Qm13::Qm13(int width, const HalftoneParams& params) : width_(width), params_(params) {
  // K, C, M, Y, W: seed block of INITERR and matrix orientation.
  constexpr int kSeedBase[kQmPlanes] = {768, 0, 256, 512, -1};
  constexpr Orient kOrient[kQmPlanes] = {Orient::kSame, Orient::kMirror, Orient::kFlip, Orient::kTurn, Orient::kMirror};
  // Three rows plus 6 border cells at each end. The lowest read is 6 - 6 = 0, forward at pixel 0
  // in phase 0; the highest is 8 + 3 * (width - 1) + 6 = 3 * width + 11, backward at the last
  // pixel in phase 1. The border cells are never rewritten and keep their seeds.
  const std::size_t len = 3 * static_cast<std::size_t>(width) + 12;
  for (int k = 0; k < kQmPlanes; ++k) {
    auto& r = rec_[k];
    r.err.resize(len);
    for (std::size_t i = 0; i < len; ++i) {
      const int d = static_cast<int>(i % 256);
      r.err[i] = INITERR[kSeedBase[k] < 0 ? 2 * d : kSeedBase[k] + d];
    }
    orient(BN_p256, r.matP, kOrient[k]);
    orient(BN_pm256, r.matPM, kOrient[k]);
    // Must follow both orient() calls, because it reads matP and matPM.
    makeThresholds(r);
  }
}

void Qm13::makeThresholds(Record& r) const {
  const int g0 = params_.thrAdd, g1 = params_.thrSplit, g2 = params_.shiftHigh, g3 = params_.shiftLow;
  r.thr.resize(kMatrixCells);
  r.rare.resize(kMatrixCells);
  for (int row = 0; row < kMatrixSide; ++row) {
    for (int col = 0; col < kMatrixSide; ++col) {
      const int at = row * kMatrixSide + col;
      // The cell's own noise chooses the branch below, but the threshold is made from the mirrored
      // column of the same row: column 0 takes its value from column 255.
      const int mm = r.matPM[row * kMatrixSide + kMatrixSide - 1 - col];
      int t;
      if (r.matPM[at] < g1) {
        t = static_cast<std::int16_t>((mm >> g3) + 2);
      } else {
        t = static_cast<std::int16_t>((mm >> g2) + g0 + 2);
        // Only this branch has a floor, so its smallest stored threshold is 2 * 4 = 8. The cap
        // below limits both branches to 255 * 4 = 1020, on the scale of valueTable().
        if (t <= 1) t = 2;
      }
      r.thr[at] = static_cast<std::int16_t>(std::min(t, 255) * 4);  // may be negative in the lower branch
      r.rare[at] = r.matP[at] <= 1 ? 1 : 0;
    }
  }
}

unsigned Qm13::idFor(bool v4, int resolution, bool hasWhite) {
  if (!v4) return kHalftoneIdV2;
  if (resolution == 0) return hasWhite ? kHalftoneIdWcmyk : kHalftoneIdCo;
  return hasWhite ? kHalftoneIdHrWcmyk : kHalftoneIdHrCo;
}

std::unique_ptr<Qm13> Qm13::open(unsigned id, bool halftoneFromFile, int width) {
  if (width < 0 || width > kMaxWidth) return nullptr;
  std::optional<HalftoneParams> params;
  // An id with a file name reads that file whether or not halftoneFromFile is set, and there is no
  // fallback to the built-in values when the read yields nothing.
  if (const auto name = halftoneFileName(id); !name.empty()) {
    params = readHalftoneFile(driverFile(name));
  } else if (halftoneFromFile) {
    // Other ids name the data folder itself, which is no parameter file: refused by the reader.
    params = readHalftoneFile(driverFolder());
  } else {
    params = builtinHalftone(id);
  }
  if (!params) return nullptr;
  return std::make_unique<Qm13>(width, *params);
}

// Each pixel gathers error from stored neighbours instead of pushing it on: filtered error plus
// sample is compared with the threshold, the cost of the chosen dot is subtracted and the rest is
// stored for later pixels. Direction and bit depth are template arguments, so they are settled
// before the pixel loop.
template <bool kForward, bool kTwoBit>
void Qm13::diffuse(Record& r, const std::array<std::int16_t, 8>& p, const std::uint16_t* in, std::uint8_t* out,
                   int width, int base, int offPrev, int offPrev2) const {
  constexpr int kStep = kForward ? 3 : -3;
  constexpr int kPixPerByte = kTwoBit ? 4 : 8;
  constexpr int kBits = kTwoBit ? 2 : 1;
  const std::int16_t* value = valueTable();
  std::int16_t* e = r.err.data();
  const std::int16_t* thrRow = r.thr.data() + row_ * kMatrixSide;
  const std::uint8_t* rareRow = r.rare.data() + row_ * kMatrixSide;
  const int p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3], p4 = p[4], p5 = p[5], p6 = p[6], p7 = p[7];
  int col = col_;
  int pos = kForward ? base : base + 3 * (width - 1);
  unsigned acc = 0;
  for (int i = 0; i < width; ++i) {
    const int x = kForward ? i : width - 1 - i;
    const int v = value[in[x]];
    const std::int16_t* ep = e + pos;
    // The weights add up to 8: one each for the previous row's left and right neighbours, the
    // pixel two rows up and the one two steps behind, two each for the pixel just done and the one
    // directly above. The shift by 3 then averages, rounding down: a sum of -9 gives -2.
    const int sum =
        ep[offPrev - 3] + ep[offPrev2] + ep[offPrev + 3] + ep[-2 * kStep] + 2 * ep[-kStep] + 2 * ep[offPrev];
    const std::int16_t filtered = static_cast<std::int16_t>(static_cast<std::int16_t>(sum) >> 3);
    std::int16_t o = static_cast<std::int16_t>(filtered + v);
    const int thr = thrRow[col];
    unsigned code = 0;
    // A zero value never prints a dot. Its error still gains 1 per pixel, and p7 is taken off once
    // it reaches thr + p6.
    if (v == 0) {
      o = static_cast<std::int16_t>(o + 1);
      if (o >= thr + p6) o = static_cast<std::int16_t>(o - p7);
    } else {
      // The first test that passes wins, strongest dot first. In two-bit mode codes 3, 2 and 1 are
      // charged p3, p4 and p5; in one-bit mode a dot here is charged p3.
      if (o >= p0 + thr) {
        code = kTwoBit ? 3 : 1;
        o = static_cast<std::int16_t>(o - p3);
      } else if (kTwoBit && o >= p1 + thr) {
        code = 2;
        o = static_cast<std::int16_t>(o - p4);
      } else if (kTwoBit && o >= p2 + thr) {
        code = 1;
        o = static_cast<std::int16_t>(o - p5);
      } else if (rareRow[col]) {
        // The rare positions of the rank matrix place a weak or strong extra dot in deep deficits.
        if (o < -(p7 / 4)) {
          // Both cases emit code 1 and differ only in the amount charged. If p7 were 1024, the
          // limits would be -256 and -64: an error of -300 is charged p7, one of -100 is charged
          // p5.
          code = 1;
          o = static_cast<std::int16_t>(o - p7);
        } else if (o < -(p7 / 16)) {
          code = 1;
          o = static_cast<std::int16_t>(o - p5);
        }
      }
      // Keeps a surplus from piling up: with v = 10, a filtered error of 200 and no dot, 210 is
      // cut to 10 before it is stored.
      if (o > v) o = static_cast<std::int16_t>(v);
    }
    e[pos] = o;
    pos += kStep;
    col = (col + (kForward ? 1 : -1)) & (kMatrixSide - 1);
    // Pixel x sits at the same bits in both directions; bytes are stored as they fill.
    const int slot = x & (kPixPerByte - 1);
    acc |= code << (8 - kBits - kBits * slot);
    // Going forward, a byte is complete at its last slot or at the end of the line; going
    // backward, at slot 0. For 10 one-bit pixels, forward stores at x = 7 and 9, backward at x = 8
    // and 0, and the six unused low bits stay zero both ways.
    if (kForward ? (slot == kPixPerByte - 1 || x == width - 1) : slot == 0) {
      out[x / kPixPerByte] = static_cast<std::uint8_t>(acc);
      acc = 0;
    }
  }
}

int Qm13::write(std::span<const int> records, QmQuantiser q, bool mixed, const std::uint16_t* const* planes,
                std::uint8_t* const* out, int width) {
  // Refuses before any state moves. A width of 0 passes, writes no pixel and still advances row,
  // phase and line count.
  if (width < 0 || width > width_) return kErrQm13Width;
  const int base = kRowOffset[phase_], offPrev = kOffPrev[phase_], offPrev2 = kOffPrev2[phase_];
  const bool forward = (lineCount_ & 1) == 0;
  // The records share nothing but the matrix position, which each pixel index fixes: the planes
  // are diffused one after the other with the same bytes as side by side.
  for (const int k : records) {
    const bool twoBit = q == QmQuantiser::kTwoBit || (mixed && k != kQmW);
    const int plane = kQmLinePlane[k];
    auto run = forward ? (twoBit ? &Qm13::diffuse<true, true> : &Qm13::diffuse<true, false>)
                       : (twoBit ? &Qm13::diffuse<false, true> : &Qm13::diffuse<false, false>);
    (this->*run)(rec_[k], params_.plane[k], planes[plane], out[plane], width, base, offPrev, offPrev2);
  }
  // Moves only after the loop, since every record must start from the same matrix position. A
  // width of 300 takes col_ from 0 to 44, and the next line, going backward, returns it to 0.
  // reset() leaves col_ and row_ alone, so the noise pattern continues across a restart.
  col_ = (col_ + (forward ? width : -width)) & (kMatrixSide - 1);
  row_ = (row_ + 1) & (kMatrixSide - 1);
  phase_ = kNextPhase[phase_];
  ++lineCount_;
  return kOk;
}

void levelMapPlane(const std::uint16_t* in, std::uint8_t* out, int width) {
  unsigned acc = 0;
  for (int x = 0; x < width; ++x) {
    acc = (acc << 2) | (in[x] >> 14);
    if ((x & 3) == 3) {
      out[x >> 2] = static_cast<std::uint8_t>(acc);
      acc = 0;
    }
  }
  // Left-aligns an unfinished last byte: with width 5 the one remaining pixel is shifted by 2 * 3
  // = 6 into the top bits of out[1], and the rest is zero.
  if (width & 3) out[width >> 2] = static_cast<std::uint8_t>(acc << (2 * (4 - (width & 3))));
}

}  // namespace vrn7::img

namespace {

using vrn7::img::Qm13;
using vrn7::img::QmQuantiser;

constexpr int kCmykw[] = {vrn7::img::kQmK, vrn7::img::kQmC, vrn7::img::kQmM, vrn7::img::kQmY, vrn7::img::kQmW};
constexpr std::span<const int> kColour(kCmykw, 4);
constexpr std::span<const int> kAll(kCmykw, 5);
constexpr std::span<const int> kWhite(kCmykw + 4, 1);

void* openQm13(bool v4, signed char fromFile, _RESOLUTION resolution, signed char hasWhite, int width) {
  try {
    return Qm13::open(Qm13::idFor(v4, resolution, hasWhite != 0), fromFile != 0, width).release();
  } catch (...) {
    return nullptr;
  }
}

int writeQm13(void* state, std::span<const int> recs, QmQuantiser q, bool mixed, unsigned short** planes,
              unsigned char** out, int width) {
  using vrn7::img::kErrQm13Width;
  // A bad handle, null plane arrays, a width out of range and an exception all come back as the
  // same code.
  return vrn7::img::callStage<Qm13>(state, kErrQm13Width, kErrQm13Width, [&](Qm13& qm) {
    return planes && out ? qm.write(recs, q, mixed, planes, out, width) : kErrQm13Width;
  });
}

void resetQm13(void* state) {
  if (Qm13* qm = vrn7::img::handleOf<Qm13>(state)) qm->reset();
}

void closeQm13(void* state) { vrn7::img::adoptHandle<Qm13>(state); }

int levelMap(int first, int last, unsigned short** planes, unsigned char** out, int width) {
  if (!planes || !out || width < 0) return vrn7::img::kErrQm13Width;
  for (int i = first; i <= last; ++i) vrn7::img::levelMapPlane(planes[i], out[i], width);
  return vrn7::img::kOk;
}

// The level mapping has no state; its handle is a token that is neither null nor all ones.
void* const kLevelToken = reinterpret_cast<void*>(std::uintptr_t{1});

}  // namespace

void* OpenErrdiff_QM13v2(signed char halftoneFromFile, _RESOLUTION resolution, signed char hasWhite, int width) {
  return openQm13(false, halftoneFromFile, resolution, hasWhite, width);
}
void* OpenErrdiff_QM13v4(signed char halftoneFromFile, _RESOLUTION resolution, signed char hasWhite, int width) {
  return openQm13(true, halftoneFromFile, resolution, hasWhite, width);
}
void ResetErrdiff_QM13v2(void* state) { resetQm13(state); }
void ResetErrdiff_QM13v4(void* state) { resetQm13(state); }
void CloseErrdiff_QM13v2(void* state) { closeQm13(state); }
void CloseErrdiff_QM13v4(void* state) { closeQm13(state); }

int WriteErrdiff_From_QM13v2_InFF00_CMYKW(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeQm13(s, kAll, QmQuantiser::kOneBit, false, in, out, width);
}
int WriteErrdiff_From_QM13v2_InFF00_CMYK(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeQm13(s, kColour, QmQuantiser::kOneBit, false, in, out, width);
}
int WriteErrdiff_From_QM13v2_InFF00_W(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeQm13(s, kWhite, QmQuantiser::kOneBit, false, in, out, width);
}
int WriteErrdiff_From_QM13v4_InFF00_CMYKW(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeQm13(s, kAll, QmQuantiser::kTwoBit, false, in, out, width);
}
int WriteErrdiff_From_QM13v4_InFF00_CMYK(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeQm13(s, kColour, QmQuantiser::kTwoBit, false, in, out, width);
}
int WriteErrdiff_From_QM13v4_InFF00_W(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeQm13(s, kWhite, QmQuantiser::kTwoBit, false, in, out, width);
}
int WriteErrdiff_From_QM13v4v2_InFF00_CMYKW(void* s, unsigned short** in, unsigned char** out, int width, int) {
  // With mixed set the colours are quantised to two bits, so kOneBit applies to W alone.
  return writeQm13(s, kAll, QmQuantiser::kOneBit, true, in, out, width);
}

void* OpenCase_QM13v4() { return kLevelToken; }
void CloseCase_QM13v4(void*) {}
void ResetCase_QM13v4(void*) {}
int WriteCase_QM13v4_CMYK(void*, unsigned short** in, unsigned char** out, int width, int) {
  return levelMap(0, 3, in, out, width);
}
int WriteCase_QM13v4_WHITE(void*, unsigned short** in, unsigned char** out, int width, int) {
  return levelMap(4, 4, in, out, width);
}
