// Tiravoln and Variable error diffusion.
#include "error_diffusion.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "halftone_tables.h"
#include "sv_result.h"

namespace vrn7::img {
namespace {

constexpr int kMaxWidth = 1 << 24;  // keeps 2 x width + 16 and the byte offsets far from overflow
constexpr std::int32_t kFull = 0xFF0000;  // 255.0: the ink of one dot
constexpr int kFullSample = 0xFF00;
constexpr int kWalkMask = kThreOkSize - 1;
constexpr int kSeedMask = 255;

// Inputs above full ink are full ink: they would only pile up error without another dot.
inline int clampSample(std::uint16_t s) { return s > kFullSample ? kFullSample : s; }

inline std::uint32_t walkStart(std::uint32_t seed) { return (seed >> 19) & 0xFFFu; }

// Stores pixel x's bit; bytes are written when complete (or when the partial last byte is done).
struct BitPacker {
  std::uint8_t* out;
  unsigned acc = 0;
  template <bool kForward>
  void put(int x, int width, bool dot) {
    acc |= (dot ? 0x80u : 0u) >> (x & 7);
    if (kForward ? ((x & 7) == 7 || x == width - 1) : (x & 7) == 0) {
      out[x >> 3] = static_cast<std::uint8_t>(acc);
      acc = 0;
    }
  }
};

}  // namespace

std::optional<WhiteUses> countWhiteUses(std::span<const _LAYER_INFO> layers) {
  WhiteUses w;
  auto valid = [](int plane) { return plane >= kEdFirstWhite && plane < kEdFirstWhite + kEdWhiteSlots; };
  for (const auto& l : layers) {
    if ((l.whitePlane != -1 && !valid(l.whitePlane)) || (l.secondWhitePlane != -1 && !valid(l.secondWhitePlane))) {
      return std::nullopt;
    }
    if (l.whitePlane == -1) continue;
    ++w.uses[l.whitePlane - kEdFirstWhite];
    if (l.secondWhitePlane != -1) {
      ++w.uses[l.secondWhitePlane - kEdFirstWhite];
    } else if (l.whiteDouble != 0) {
      ++w.uses[l.whitePlane - kEdFirstWhite];
    }
  }
  // The white writer walks the counts of planes 4, 5, ... in order: they must not have gaps.
  while (w.planes < kEdWhiteSlots && w.uses[w.planes] != 0) w.total += w.uses[w.planes++];
  for (int k = w.planes; k < kEdWhiteSlots; ++k) {
    if (w.uses[k] != 0) return std::nullopt;
  }
  return w;
}

ErrorDiffusion::ErrorDiffusion(EdFamily family, int width, int planes, const WhiteUses& white)
    : family_(family), width_(width), planes_(static_cast<std::size_t>(planes)), white_(white) {
  for (auto& p : planes_) {
    p.err.resize(2 * static_cast<std::size_t>(width) + 16);
    seed(p);
  }
}

std::unique_ptr<ErrorDiffusion> ErrorDiffusion::open(EdFamily family, int width, int planes,
                                                     std::span<const _LAYER_INFO> layers) {
  if (width < 0 || width > kMaxWidth || planes < kEdFirstWhite || planes > kEdMaxPlanes) return nullptr;
  const auto white = countWhiteUses(layers);
  // A layout with white needs the white error plane, which only a job with white on has.
  if (!white || (white->total > 0 && planes <= kEdFirstWhite)) return nullptr;
  return std::make_unique<ErrorDiffusion>(family, width, planes, *white);
}

void ErrorDiffusion::seed(Plane& p) const {
  for (std::size_t j = 0; j < p.err.size(); ++j) p.err[j] = static_cast<std::int32_t>(INITERR[j % 256]) * 65536;
  p.cur = 4;
  p.prev = 5;
  p.forward = true;
  p.seedIdx = 0;
}

void ErrorDiffusion::reset() {
  for (auto& p : planes_) seed(p);
}

std::uint32_t ErrorDiffusion::stepSeed(int which) {
  seeds_[which] = seeds_[which] * 214013u + 2531011u;
  return seeds_[which];
}

template <EdFamily kFamily, bool kForward, bool kBlankAgainstThreshold>
int ErrorDiffusion::core(Plane& p, const std::uint16_t* in, std::uint8_t* out, int width, int start) const {
  std::int32_t* e = p.err.data();
  const int cur = p.cur, prev = p.prev;
  constexpr int kNear = kForward ? -2 : 2;  // the neighbour already done in this line
  int idx = start;
  int b = p.seedIdx;
  BitPacker pack{out};
  // The neighbour in the line is the last result: kept in a register, not reloaded.
  std::int32_t n = width > 0 ? e[cur + 2 * (kForward ? 0 : width - 1) + kNear] : 0;
  for (int i = 0; i < width; ++i) {
    const int x = kForward ? i : width - 1 - i;
    const std::int32_t u = e[prev + 2 * x];
    const int s = clampSample(in[x]);
    std::int32_t v;
    bool dot = false;
    if constexpr (kFamily == EdFamily::kTiravoln) {
      v = ((n + u) >> 1) + s * 256;
      if (s == kFullSample) {
        dot = true;
        v -= kFull;
      } else if (s == 0) {
        if (kBlankAgainstThreshold && v >= static_cast<std::int32_t>(THREOK[idx]) * 65536) {
          v -= kFull;
        } else {
          v = static_cast<std::int32_t>(INITERR[b]) * 65536;
          b = (b + 1) & kSeedMask;
        }
        idx = (idx + 1) & kWalkMask;
      } else {
        dot = v >= static_cast<std::int32_t>(THREOK[idx]) * 65536;
        if (dot) v -= kFull;
        idx = (idx + 1) & kWalkMask;
      }
    } else {
      // Light ink leans on the neighbour in the line; blank runs decay instead of reseeding.
      if (s > 512) {
        v = ((n + u) >> 1) + s * 256;
      } else if (s >= 33) {
        v = ((3 * n + u) >> 2) + s * 256;
      } else {
        v = ((7 * n + u) >> 3) + s * 256;
      }
      if (s == kFullSample) {
        dot = true;
        v -= kFull;
      } else if (s == 0) {
        v = v < -0x30000 ? v + 0x40000 : v - 0x950000;  // +4.0 below -3.0, else -149.0
      } else {
        dot = v >= (s / 320 + THREOK[idx]) * 65536;
        if (dot) v -= kFull;
        idx = (idx + 1) & kWalkMask;
      }
    }
    e[cur + 2 * x] = v;
    n = v;
    pack.put<kForward>(x, width, dot);
  }
  p.cur = prev;
  p.prev = cur;
  p.seedIdx = b;
  return idx;
}

int ErrorDiffusion::runCore(Plane& p, const std::uint16_t* in, std::uint8_t* out, int width, int start,
                            bool forward, bool blankAgainstThreshold) const {
  if (family_ == EdFamily::kVariable) {
    // Variable's blank pixels decay whatever the writer.
    return forward ? core<EdFamily::kVariable, true, false>(p, in, out, width, start)
                   : core<EdFamily::kVariable, false, false>(p, in, out, width, start);
  }
  if (blankAgainstThreshold) {
    return forward ? core<EdFamily::kTiravoln, true, true>(p, in, out, width, start)
                   : core<EdFamily::kTiravoln, false, true>(p, in, out, width, start);
  }
  return forward ? core<EdFamily::kTiravoln, true, false>(p, in, out, width, start)
                 : core<EdFamily::kTiravoln, false, false>(p, in, out, width, start);
}

int ErrorDiffusion::writeColour(const std::uint16_t* const* planes, std::uint8_t* const* out, int width) {
  if (width < 0 || width > width_) return kErrEdLine;
  for (int i = 0; i < 4; ++i) {
    const int start = static_cast<int>(walkStart(stepSeed(1)));
    Plane& p = planes_[i];
    const bool fwd = p.forward;
    p.forward = !fwd;
    runCore(p, planes[i], out[i], width, start, fwd);
  }
  return kOk;
}

int ErrorDiffusion::writeWhite(const std::uint16_t* const* planes, std::uint8_t* const* out, int width) {
  if (width < 0 || width > width_ || white_.total <= 0 || planeCount() <= kEdFirstWhite) return kErrEdLine;
  if (family_ == EdFamily::kTiravoln) {
    tiravolnWhite(planes[kEdFirstWhite], out, width);
    return kOk;
  }
  const int start = static_cast<int>(walkStart(stepSeed(2)));
  Plane& p = planes_[kEdFirstWhite];
  // White runs opposite to colour: the first white line of a page goes right to left.
  const bool rtl = p.forward;
  p.forward = !rtl;
  runCore(p, planes[kEdFirstWhite], out[kEdFirstWhite], width, start, !rtl);
  return kOk;
}

int ErrorDiffusion::writeAll(const std::uint16_t* const* planes, std::uint8_t* const* out, int width) {
  if (width < 0 || width > width_) return kErrEdLine;
  for (int i = 0; i < planeCount(); ++i) {
    stepSeed(0);
    Plane& p = planes_[i];
    const bool fwd = p.forward;
    p.forward = !fwd;
    runCore(p, planes[i], out[i], width, 0, fwd);
  }
  return kOk;
}

int ErrorDiffusion::writeFourLevel(const std::uint16_t* const* planes, std::uint8_t* const* out, int width) {
  constexpr int kLevels = 4;
  if (width < 0 || width > width_ || planeCount() <= kEdFirstWhite) return kErrEdLine;
  // Planes (offsets from W1) that print for three, two and one level, by rotation counter.
  static constexpr int kThree[4][3] = {{0, 1, 2}, {1, 2, 3}, {0, 2, 3}, {0, 1, 3}};
  static constexpr int kTwo[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  static constexpr std::int32_t kTaken[kLevels + 1] = {0, 0x3FC000, 0x7F8000, 0xBF4000, kFull};  // 63.75 each
  const std::uint8_t* walks[kLevels] = {THREOK1, THREOK2, THREOK3, THREOK4};
  stepSeed(0);
  const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
  for (int k = 0; k < kLevels; ++k) std::memset(out[kEdFirstWhite + k], 0, bytes);
  Plane& p = planes_[kEdFirstWhite];
  const bool fwd = p.forward;
  p.forward = !fwd;
  const int dir = fwd ? 0 : 1;
  std::int32_t* e = p.err.data();
  const int cur = p.cur, prev = p.prev;
  int idx = 0;
  int b = p.seedIdx;
  const std::uint16_t* in = planes[kEdFirstWhite];
  for (int i = 0; i < width; ++i) {
    const int x = fwd ? i : width - 1 - i;
    const std::int32_t n = e[cur + 2 * x + (fwd ? -2 : 2)];
    const std::int32_t u = e[prev + 2 * x];
    const int s = clampSample(in[x]);
    std::int32_t v = ((n + u) >> 1) + s * 256;
    int level = 0;
    if (s == 0) {
      v = static_cast<std::int32_t>(INITERR[b]) * 65536;
      b = (b + 1) & kSeedMask;
    } else {
      level = s == kFullSample ? kLevels : 0;
      for (int k = kLevels; k >= 1 && level == 0; --k) {
        if (v >= static_cast<std::int32_t>(walks[k - 1][idx]) * 65536) level = k;
      }
      v -= kTaken[level];
    }
    if (s != kFullSample) idx = (idx + 1) & kWalkMask;
    e[cur + 2 * x] = v;
    const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
    auto dot = [&](int k) { out[kEdFirstWhite + k][x >> 3] |= bit; };
    if (level == kLevels) {
      for (int k = 0; k < kLevels; ++k) dot(k);
    } else if (level > 0) {
      int& r = rotation_[level - 1][dir];
      if (level == 3) {
        for (int k : kThree[r]) dot(k);
      } else if (level == 2) {
        for (int k : kTwo[r]) dot(k);
      } else {
        dot(r);
      }
      r = (r + 1) & 3;
    }
  }
  p.cur = prev;
  p.prev = cur;
  p.seedIdx = b;
  return kOk;
}

int ErrorDiffusion::writeTwoLevel(const std::uint16_t* const* planes, std::uint8_t* const* out, int width) {
  constexpr int kLayer = 0x7F80;
  if (width < 0 || width > width_ || planeCount() <= kEdFirstWhite) return kErrEdLine;
  stepSeed(0);
  const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
  // Up to one layer the sample is diffused at double weight; above it the first layer prints
  // and the rest is diffused for the second.
  std::vector<std::uint16_t> rest(static_cast<std::size_t>(width));
  std::vector<std::uint8_t> first(bytes, 0), dots(bytes, 0);
  const std::uint16_t* in = planes[kEdFirstWhite];
  for (int x = 0; x < width; ++x) {
    const int s = clampSample(in[x]);
    if (s > kLayer) first[static_cast<std::size_t>(x >> 3)] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
    rest[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(2 * (s > kLayer ? s - kLayer : s));
  }
  Plane& p = planes_[kEdFirstWhite];
  const bool fwd = p.forward;
  p.forward = !fwd;
  runCore(p, rest.data(), dots.data(), width, 0, fwd);
  for (std::size_t i = 0; i < bytes; ++i) {
    out[kEdFirstWhite][i] = static_cast<std::uint8_t>(first[i] | dots[i]);
    out[kEdFirstWhite + 1][i] = static_cast<std::uint8_t>(first[i] & dots[i]);
  }
  return kOk;
}

int ErrorDiffusion::writeLines(int count, const std::uint8_t* const* in8, const std::uint16_t* const* in16,
                               std::uint8_t* const* out, unsigned width, unsigned outStride, unsigned lines) {
  const std::size_t words = (std::size_t{width} + 31) / 32;
  if (width > static_cast<unsigned>(width_) || count < 0 || count > planeCount() || outStride / 4 < words) {
    return kErrEdLine;
  }
  std::vector<std::uint16_t> line(in16 ? 0 : width);
  for (int i = 0; i < count; ++i) {
    Plane& p = planes_[static_cast<std::size_t>(i)];
    int idx = 0;
    for (unsigned y = 0; y < lines; ++y) {
      stepSeed(0);
      const std::size_t at = std::size_t{y} * width;
      if (!in16) {
        // 8-bit 255 is 0xFF00 on the 16-bit scale: s x 65536 in 16.16.
        std::transform(in8[i] + at, in8[i] + at + width, line.begin(),
                       [](std::uint8_t v) { return static_cast<std::uint16_t>(v * 256); });
      }
      // Big-endian words with the first pixel on top hold the bytes in line order.
      std::uint8_t* o = out[i] + std::size_t{y} * (outStride / 4) * 4;
      std::memset(o, 0, words * 4);
      const bool fwd = p.forward;
      p.forward = !fwd;
      idx = runCore(p, in16 ? in16[i] + at : line.data(), o, static_cast<int>(width), idx, fwd, true);
    }
  }
  return kOk;
}

void ErrorDiffusion::tiravolnWhite(const std::uint16_t* in, std::uint8_t* const* out, int width) {
  int idx = static_cast<int>(walkStart(stepSeed(2)));
  const int n = white_.planes;
  const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
  for (int k = 0; k < n; ++k) std::memset(out[kEdFirstWhite + k], 0, bytes);
  Plane& p = planes_[kEdFirstWhite];
  const bool rtl = p.forward;
  p.forward = !rtl;
  std::int32_t* e = p.err.data();
  const int cur = p.cur, prev = p.prev;
  int b = p.seedIdx;
  std::array<int, kEdWhiteSlots> share{};
  for (int k = 0; k < n; ++k) share[k] = white_.uses[k] * kFullSample / white_.total;
  for (int i = 0; i < width; ++i) {
    const int x = rtl ? width - 1 - i : i;
    // The neighbour outside the line counts as no error in this writer.
    const std::int32_t nb = i == 0 ? 0 : e[cur + 2 * x + (rtl ? 2 : -2)];
    const std::int32_t u = e[prev + 2 * x];
    const int s = clampSample(in[x]);
    std::int32_t v = ((nb + u) >> 1) + s * 256;
    int dots = 0;
    if (s == kFullSample) {
      dots = n;
      v -= kFull;
    } else if (s == 0) {
      v = static_cast<std::int32_t>(INITERR[b]) * 65536;
      b = (b + 1) & kSeedMask;
    } else {
      // Each white plane takes its share of the sample in turn; the plane where the rest ends
      // is diffused against its share of the threshold.
      int rest = s;
      dots = n;
      for (int k = 0; k < n; ++k) {
        if (share[k] < rest) {
          rest -= share[k];
          v -= share[k] * 256;
          continue;
        }
        dots = k;
        const long long thr = static_cast<long long>(white_.uses[k]) * THREOK[idx] * 65536 / white_.total;
        if (v >= thr) {
          v -= share[k] * 256;
          dots = k + 1;
        }
        break;
      }
      idx = (idx + 1) & kWalkMask;
    }
    e[cur + 2 * x] = v;
    const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
    for (int k = 0; k < dots; ++k) out[kEdFirstWhite + k][x >> 3] |= bit;
  }
  p.cur = prev;
  p.prev = cur;
  p.seedIdx = b;
}

}  // namespace vrn7::img

namespace {

using vrn7::img::EdFamily;
using vrn7::img::ErrorDiffusion;

void* openEd(EdFamily f, int width, int planes, int layerCount, _LAYER_INFO* layers) {
  if (layerCount < 0 || (layerCount > 0 && !layers)) return nullptr;
  const std::span<const _LAYER_INFO> l(layers, static_cast<std::size_t>(layerCount));
  return ErrorDiffusion::open(f, width, planes, l).release();
}

ErrorDiffusion* edState(void* state, EdFamily f) {
  if (vrn7::img::isBadHandle(state)) return nullptr;
  auto* ed = static_cast<ErrorDiffusion*>(state);
  return ed->family() == f ? ed : nullptr;
}

using Writer = int (ErrorDiffusion::*)(const std::uint16_t* const*, std::uint8_t* const*, int);

int writeEd(void* state, EdFamily f, Writer w, unsigned short** in, void* out, int width) {
  auto* ed = edState(state, f);
  if (!ed || !in || !out) return vrn7::img::kErrEdLine;
  return (ed->*w)(in, static_cast<unsigned char**>(out), width);
}

// count -1: every plane of the state (the 16-bit form has no count).
int writeLinesEd(void* state, EdFamily f, int count, unsigned char** in8, unsigned short** in16, void* out,
                 unsigned width, unsigned outStride, long long lines) {
  auto* ed = edState(state, f);
  if (!ed || (!in8 && !in16) || !out || lines < 0) return vrn7::img::kErrEdLine;
  return ed->writeLines(count < 0 ? ed->planeCount() : count, in8, in16, static_cast<unsigned char**>(out), width,
                        outStride, static_cast<unsigned>(lines));
}

}  // namespace

void* OpenErrdiff_Tiravoln(int width, int planes, int layerCount, _LAYER_INFO* layers) {
  return openEd(EdFamily::kTiravoln, width, planes, layerCount, layers);
}
void ResetErrdiff_Tiravoln(void* state) {
  if (auto* ed = edState(state, EdFamily::kTiravoln)) ed->reset();
}
void CloseErrdiff_Tiravoln(void* state) {
  std::unique_ptr<ErrorDiffusion> owned(edState(state, EdFamily::kTiravoln));
}
int WriteErrdiff_From2_Tiravoln_InFF00_CMYK(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeEd(s, EdFamily::kTiravoln, &ErrorDiffusion::writeColour, in, out, width);
}
int WriteErrdiff_From2_Tiravoln_InFF00_WHITE(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeEd(s, EdFamily::kTiravoln, &ErrorDiffusion::writeWhite, in, out, width);
}

int WriteErrdiff_From2_Tiravoln_InFF00(void* s, unsigned short** in, char** out, int width) {
  return writeEd(s, EdFamily::kTiravoln, &ErrorDiffusion::writeAll, in, out, width);
}
int WriteErrdiff_From2_Tiravoln_TatiW4_InFF00(void* s, unsigned short** in, unsigned char** out, int width) {
  return writeEd(s, EdFamily::kTiravoln, &ErrorDiffusion::writeFourLevel, in, out, width);
}

int WriteErrdiff_From2_Tiravoln_W800_InFF00(void* s, unsigned short** in, unsigned char** out, int width) {
  return writeEd(s, EdFamily::kTiravoln, &ErrorDiffusion::writeTwoLevel, in, out, width);
}
int WriteErrdiff_From2_Tiravoln(void* s, int planeCount, unsigned char** in, unsigned char** out, unsigned width,
                                unsigned outStride, unsigned lines) {
  return writeLinesEd(s, EdFamily::kTiravoln, planeCount, in, nullptr, out, width, outStride, lines);
}
int WriteErrdiff_From2_Tiravoln_In16bit(void* s, unsigned short** in, int** out, unsigned width, unsigned outStride,
                                        int lines) {
  return writeLinesEd(s, EdFamily::kTiravoln, -1, nullptr, in, out, width, outStride, lines);
}

void* OpenErrdiff_Variable(int width, int planes, int layerCount, _LAYER_INFO* layers) {
  return openEd(EdFamily::kVariable, width, planes, layerCount, layers);
}
void ResetErrdiff_Variable(void* state) {
  if (auto* ed = edState(state, EdFamily::kVariable)) ed->reset();
}
void CloseErrdiff_Variable(void* state) {
  std::unique_ptr<ErrorDiffusion> owned(edState(state, EdFamily::kVariable));
}
int WriteErrdiff_From2_Variable_InFF00_CMYK(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeEd(s, EdFamily::kVariable, &ErrorDiffusion::writeColour, in, out, width);
}
int WriteErrdiff_From2_Variable_InFF00_WHITE(void* s, unsigned short** in, unsigned char** out, int width, int) {
  return writeEd(s, EdFamily::kVariable, &ErrorDiffusion::writeWhite, in, out, width);
}
int WriteErrdiff_From2_Variable_InFF00(void* s, unsigned short** in, char** out, int width) {
  return writeEd(s, EdFamily::kVariable, &ErrorDiffusion::writeAll, in, out, width);
}
int WriteErrdiff_From2_Variable_TatiW4_InFF00(void* s, unsigned short** in, unsigned char** out, int width) {
  return writeEd(s, EdFamily::kVariable, &ErrorDiffusion::writeFourLevel, in, out, width);
}
int WriteErrdiff_From2_Variable_W800_InFF00(void* s, unsigned short** in, unsigned char** out, int width) {
  return writeEd(s, EdFamily::kVariable, &ErrorDiffusion::writeTwoLevel, in, out, width);
}
int WriteErrdiff_From2_Variable(void* s, int planeCount, unsigned char** in, unsigned char** out, unsigned width,
                                unsigned outStride, unsigned lines) {
  return writeLinesEd(s, EdFamily::kVariable, planeCount, in, nullptr, out, width, outStride, lines);
}
int WriteErrdiff_From2_Variable_In16bit(void* s, unsigned short** in, int** out, unsigned width, unsigned outStride,
                                        int lines) {
  return writeLinesEd(s, EdFamily::kVariable, -1, nullptr, in, out, width, outStride, lines);
}
