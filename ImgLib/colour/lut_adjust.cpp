// Improve colour, chroma and brightness adjustments of an opened LUT, and the colour-space
// conversions of the chroma step.
#include "lut_adjust.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lut_data_file.h"
#include "paths.h"
#include "sv_result.h"

namespace vrn7::img::lutadjust {
namespace {

constexpr std::string_view kImproveMagic = "Sulvan Improve File";
constexpr std::string_view kChromaMagic = "Sulvan Chroma File";
constexpr size_t kHeaderSize = 116;
constexpr double kPi = 3.14159265358979;

// Brightness curves at levels 0, 10, 20, 30, 40, sampled at the node inputs.
constexpr double kBrightness[5][17] = {
    {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 255},
    {0, 17.0042, 34.0062, 51.006, 68.0123, 85.0273, 101.9922, 118.8986, 135.9983, 153.4912, 170.997, 188.0071, 204.0032,
     218.828, 233.0079, 245.9993, 255},
    {0, 17.8696, 36.0091, 54.5036, 72.9983, 91.1108, 109.0072, 126.876, 144.989, 163.3756, 180.9982, 197.1208, 211.9964,
     225.7853, 238.0073, 248.0046, 255},
    {0, 19.6401, 39.0036, 57.9871, 77.01, 96.425, 116.0137, 135.2952, 153.9921, 171.9275, 188.9949, 205.0208, 218.9901,
     230.6217, 241.0061, 249.9961, 255},
    {0, 20.5316, 41.0033, 61.3864, 82.0066, 103.0908, 123.9924, 144.0399, 163.0126, 180.7877, 196.9919, 211.3919,
     224.0097, 234.8702, 243.9994, 250.9944, 255},
};

// The top node sits at input 255, not 256, so the last cell spans 15 inputs while the others span
// 16.
int nodeInput(int n) { return n == 16 ? 255 : n * 16; }

// Every node of the grid replaced by the old grid's value at input(r, g, b).
template <typename Input>
void resample(lut::Lut& lut, Input input) {
  const int ch = lut.channels();
  // The new values go to a separate buffer because interpolate still reads the old grid for later
  // nodes. The buffer has the old size and starts zeroed, so the slack after the last node stays
  // zero.
  std::vector<uint16_t> next(lut.grid16.size());
  for (int r = 0; r < lut::kNodes; ++r)
    for (int g = 0; g < lut::kNodes; ++g)
      for (int b = 0; b < lut::kNodes; ++b) {
        uint8_t px[3];
        input(r, g, b, px);
        // Same node order as the grid itself: r 1, g 2, b 3 is node 289 + 34 + 3 = 326, which
        // starts at element 1304 of a 4-channel grid.
        const size_t node = size_t((r * lut::kNodes + g) * lut::kNodes + b);
        lut::interpolate(lut.grid16.data(), ch, px, &next[node * size_t(ch)]);
      }
  // The adjusted grid replaces the old one, so adjustments accumulate: a second call starts from
  // the result of the first, and going back requires the LUT to be opened again.
  lut.grid16.swap(next);
}

// Curves of the chroma file for levels 10, 20, 30, 40.
int readChromaFile(Curve (&curves)[4]) {
  auto data = datafile::readPrefix(driverFile(kChromaFileName), kHeaderSize + 4 * 512);
  if (!data) return kErrChromaOpen;
  // The size test must come first, since the later tests read header bytes that a shorter file
  // does not have.
  if (data->size() < kHeaderSize || !datafile::magicIs(*data, kChromaMagic) || datafile::le32(&(*data)[32]) != 1)
    return kErrChromaHeader;
  uint16_t raw[4][256];
  if (!datafile::readCurves(*data, kHeaderSize, 4, kCurveMax, raw)) return kErrChromaShort;
  for (int c = 0; c < 4; ++c) std::copy(std::begin(raw[c]), std::end(raw[c]), curves[c].begin());
  return 0;
}

// Mix of two neighbouring level curves, divisions by 10 truncating.
Curve mixPair(const Curve& a, const Curve& b, int lower, int level) {
  Curve out{};
  // The two weights add up to 10. With lower 10 and level 13 they are 7 and 3, so entries 100 and
  // 109 give 1027 / 10 = 102.
  for (int i = 0; i < 256; ++i)
    out[size_t(i)] = static_cast<uint16_t>((a[size_t(i)] * (lower + 10 - level) + b[size_t(i)] * (level - lower)) / 10);
  return out;
}

// The step applied to a node, with node-16 channels forced to full; returns bytes.
void chromaNode(int r, int g, int b, bool force[3], const Curve& curve, int out[3]) {
  int v[3];
  chromaStep(r, g, b, &v[0], &v[1], &v[2], curve);
  // Forcing keeps a channel on the outer face of the cube at full even if the step lowered it. The
  // division by 4 loses nothing on stepped values, because chromaStep delivers multiples of 4.
  for (int i = 0; i < 3; ++i) out[i] = (force[i] ? kCurveMax : v[i]) / 4;
}

// The forward function of CIE Lab: a cube root, with a straight line near black where the root
// would be too steep.
double fPow(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }

}  // namespace

// Takes five curves, for levels 0 to 40 in tens, and clamps a level outside that range instead of
// rejecting it. Multiples of ten return a stored curve unchanged; level 25 mixes c[2] and c[3]
// with weight 5 each.
Curve mixVivid(const Curve* c, int level) {
  level = std::clamp(level, 0, 40);
  if (level % 10 == 0) return c[level / 10];
  const int band = std::min(level / 10, 3);
  return mixPair(c[band], c[band + 1], band * 10, level);
}

// Sets *err on every return, so err must not be null here. The file is checked in the order open,
// header, curve data, each with its own code.
std::unique_ptr<Curve> openImprove(const std::string& path, int level, int* err) {
  auto data = datafile::readPrefix(path, kHeaderSize + 5 * 512);
  if (!data) {
    *err = kErrImproveOpen;
    return nullptr;
  }
  if (data->size() < kHeaderSize || !datafile::magicIs(*data, kImproveMagic) || datafile::le32(&(*data)[32]) != 7 ||
      datafile::le32(&(*data)[36]) != 10) {
    *err = kErrImproveHeader;
    return nullptr;
  }
  uint16_t raw[5][256];
  if (!datafile::readCurves(*data, kHeaderSize, 5, kCurveMax, raw)) {
    *err = kErrImproveShort;
    return nullptr;
  }
  Curve c[5];
  for (int i = 0; i < 5; ++i) std::copy(std::begin(raw[i]), std::end(raw[i]), c[i].begin());
  *err = 0;
  return std::make_unique<Curve>(mixVivid(c, level));
}

// Builds the tone curve into the grid: each node takes the ink values the old grid gave for the
// curved input. Later lookups then need no separate curve step.
void adjustImprove(lut::Lut& lut, const Curve& curve, bool recordCurve) {
  resample(lut, [&](int r, int g, int b, uint8_t px[3]) {
    // The shift brings a curve entry down to a byte, so 402 becomes 100. An entry of 1024 or more
    // would wrap in the cast, which is why toCurve caps caller tables.
    px[0] = static_cast<uint8_t>(curve[size_t(nodeInput(r))] >> 2);
    px[1] = static_cast<uint8_t>(curve[size_t(nodeInput(g))] >> 2);
    px[2] = static_cast<uint8_t>(curve[size_t(nodeInput(b))] >> 2);
  });
  if (recordCurve) lut.improveCurve = curve;
}

int chromaCurve(int level, Curve& out) {
  // The unsigned cast turns a negative level into a huge one, so a single comparison rejects both
  // ends of the range.
  if (static_cast<unsigned>(level) > 40u) return kErrChromaLevel;
  Curve file[4];
  // The file is read before the level is looked at, so even level 0 fails when it cannot be read.
  if (int r = readChromaFile(file); r < 0) return r;
  if (level % 10 == 0 && level > 0) {
    out = file[level / 10 - 1];
  } else if (level < 10) {
    for (int i = 0; i < 256; ++i)
      out[size_t(i)] = static_cast<uint16_t>(((10 - level) * 4 * i + level * file[0][size_t(i)]) / 10);
  } else {
    const int band = level / 10;  // 1..3
    // file[0] belongs to level 10, hence the index one below the band: level 25 has band 2 and
    // mixes file[1] and file[2] equally.
    out = mixPair(file[band - 1], file[band], band * 10, level);
  }
  return 0;
}

int adjustChroma(lut::Lut& lut, int level) {
  Curve curve{}, first{};
  // Both curves are fetched before the grid is touched, so an error leaves the LUT unchanged.
  if (int r = chromaCurve(level, curve); r < 0) return r;
  const bool twoPass = lut.isCmykw && lut.blackGrid;
  if (twoPass)
    if (int r = chromaCurve(15, first); r < 0) return r;
  if (lut.isCmyk || lut.isCmykw) {
    resample(lut, [&](int r, int g, int b, uint8_t px[3]) {
      // Taken from the node numbers before any pass, so a channel at node 16 stays forced in the
      // second pass too.
      bool force[3] = {r == 16, g == 16, b == 16};
      int v[3] = {nodeInput(r), nodeInput(g), nodeInput(b)};
      // A CMYKW black grid first gets a fixed pass at level 15, whose bytes feed the pass at the
      // requested level. Using v as both input and output works because chromaNode takes its
      // inputs by value.
      if (twoPass) chromaNode(v[0], v[1], v[2], force, first, v);
      chromaNode(v[0], v[1], v[2], force, curve, v);
      for (int i = 0; i < 3; ++i) px[i] = static_cast<uint8_t>(v[i]);
    });
  }
  // RGB grids (no caller in the system) are left to SVAdjustLUT.
  return 0;
}

int adjustBrightness(lut::Lut& lut, int level) {
  // Level 0 is an error here, not a request for no change.
  if (level < 1 || level > 40) return kErrBrightness;
  // e and f are the weights of the upper and lower table rows and add up to 10, so m holds ten
  // times the curve. Level 25 gives d 2, e 5, f 5; level 20 gives d 1, e 10, f 0, which is row 2
  // alone.
  const int c = level - 1, d = c / 10, e = c % 10 + 1, f = 9 - c % 10;
  double m[17];
  uint8_t in[17];
  for (int n = 0; n < 17; ++n) {
    m[n] = kBrightness[d + 1][n] * e + kBrightness[d][n] * f;
    in[n] = static_cast<uint8_t>(std::clamp(static_cast<int>(m[n] / 10 + 0.5), 0, 255));
  }
  for (int i = 0; i < 256; ++i) {
    // n is at most 15, so m[n + 1] stays in range. Entry 40 has n 2 and k 8, halfway between nodes
    // 2 and 3.
    const int n = i >> 4, k = i & 15;
    const double v = (((k * m[n + 1] + (16 - k) * m[n] + 8) / 16 + 5) / 10) * 4;
    lut.brightnessCurve[size_t(i)] = static_cast<uint16_t>(std::clamp(static_cast<int>(v), 0, kCurveMax));
  }
  resample(lut, [&](int r, int g, int b, uint8_t px[3]) { px[0] = in[r], px[1] = in[g], px[2] = in[b]; });
  return 0;
}

void srgbToLch(int R, int G, int B, double* L, double* C, double* h) {
  // A plain 2.2 power, not the piecewise sRGB curve; lchToSrgb10 undoes it with 1 / 2.2, so the
  // two must change together.
  const double r = std::pow(R / 255.0, 2.2), g = std::pow(G / 255.0, 2.2), b = std::pow(B / 255.0, 2.2);
  const double Y = 0.222488 * r + 0.716873 * g + 0.060608 * b;
  // X and Z are divided by the D50 white point, which brings white close to 1 on all three axes
  // and so close to zero chroma.
  const double X = (0.436066 * r + 0.385147 * g + 0.143066 * b) / 0.96422;
  const double Z = (0.013916 * r + 0.097076 * g + 0.714096 * b) / 0.82521;
  double l = Y > 0.008856 ? 116 * std::cbrt(Y) - 16 : 903.29 * Y;
  double a = 500 * (fPow(X) - fPow(Y)), bb = 200 * (fPow(Y) - fPow(Z));
  l = std::clamp(l, 0.0, 100.0);
  a = std::clamp(a, -128.0, 128.0);
  bb = std::clamp(bb, -128.0, 128.0);
  *L = l;
  *C = std::sqrt(a * a + bb * bb);
  double hue = std::atan2(bb, a) * 180 / kPi;
  if (hue > 360) hue -= 360;
  // atan2 yields -180 to 180 degrees; negative angles move up a turn, so -90 becomes 270.
  if (hue < 0) hue += 360;
  *h = hue;
}

void lchToSrgb10(double L, double C, double h, int* r, int* g, int* b) {
  L = std::clamp(L, 0.0, 100.0);
  const double rad = h * kPi / 180;
  const double a = std::clamp(C * std::cos(rad), -128.0, 128.0), bb = std::clamp(C * std::sin(rad), -128.0, 128.0);
  // 7.99954 is the lightness at which Y reaches 0.008856, the switch point in srgbToLch, and
  // 1560896 is 116 cubed.
  const double Y = L > 7.99954 ? (L + 16) * (L + 16) * (L + 16) / 1560896 : L / 903.29;
  const double fy = Y > 0.008856 ? std::cbrt(Y) : 7.787 * Y + 16.0 / 116.0;
  auto inv = [](double f) { return f * f * f <= 0.008856 ? (f - 16.0 / 116.0) / 7.787 : f * f * f; };
  const double X = inv(a / 500 + fy) * 0.96422, Z = inv(fy - bb / 200) * 0.82521;
  const double lin[3] = {3.134107157 * X - 1.617390402 * Y - 0.490630639 * Z,
                         -0.978784152 * X + 1.916278419 * Y + 0.033453389 * Z,
                         0.07198222 * X - 0.228984673 * Y + 1.405385403 * Z};
  int* out[3] = {r, g, b};
  for (int i = 0; i < 3; ++i) {
    // Colours outside the gamut can give negative linear values, for which pow with a fractional
    // exponent returns NaN, so they are set to 0 first. Results are whole bytes times 4, from 0 to
    // 1020.
    int o = lin[i] <= 0 ? 0 : static_cast<int>(std::pow(lin[i], 1 / 2.2) * 255 + 0.5);
    *out[i] = std::clamp(o, 0, 255) * 4;
  }
}

void rgbToFastLch(int R, int G, int B, double* L, double* C, double* h) {
  *L = (60.0 * R + 30.0 * G + 10.0 * B) / 255;
  // Greys have no hue and a chroma of 0, so they leave before sectorHue is called.
  if (R == G && G == B) {
    *C = 0, *h = 0;
    return;
  }
  const double c = std::max({R, G, B}) - std::min({R, G, B});
  double hue = sectorHue<double>(R, G, B, c);
  if (hue > 360) hue -= 360;
  *C = c, *h = hue;
}

void fastLchToRgb(double L, double C, double h, int* r, int* g, int* b) {
  // The sector table runs from 45 to 405 degrees, so hues below 45 move up one turn into the last
  // sector.
  if (h < 45) h += 360;
  const double s = L * 255;
  // Sectors of 60 degrees: which channel is largest, middle, smallest and the middle's share.
  struct Sector {
    double upper;
    int largest, middle, smallest;
    bool rising;  // f grows with h from the sector's start
    double start;
  };
  static constexpr Sector kSectors[6] = {{105, 0, 1, 2, true, 45},  {165, 1, 0, 2, false, 165},
                                         {225, 1, 2, 0, true, 165}, {285, 2, 1, 0, false, 285},
                                         {345, 2, 0, 1, true, 285}, {405, 0, 2, 1, false, 405}};
  const Sector* sec = &kSectors[5];
  for (const auto& k : kSectors)
    if (h <= k.upper) {
      sec = &k;
      break;
    }
  // f is how far the middle channel lies above the smallest, from 0 to C. Hue 75 with C 200 falls
  // in the first sector and gives 30 * 200 / 60 = 100.
  const double f = (sec->rising ? h - sec->start : sec->start - h) * C / 60;
  static constexpr double kWeight[3] = {60, 30, 10};
  // s is 60R + 30G + 10B. With the largest channel at smallest + C and the middle at smallest + f,
  // that sum is solved for the smallest; the weights total 100.
  const double smallest = (s - kWeight[sec->largest] * C - kWeight[sec->middle] * f) / 100;
  const double e = smallest + C + 0.5, d = e - C + 0.5;
  int v[3];
  v[sec->largest] = std::clamp(static_cast<int>(std::min(255.0, e)), 0, 255);
  v[sec->middle] = static_cast<int>(std::clamp(f + d + 0.5, 0.0, 255.0));
  v[sec->smallest] = std::clamp(static_cast<int>(std::max(0.0, d)), 0, 255);
  *r = v[0], *g = v[1], *b = v[2];
}

void chromaStep(int r, int g, int b, int* r10, int* g10, int* b10, const Curve& curve) {
  *r10 = r * 4, *g10 = g * 4, *b10 = b * 4;
  // The outputs already hold the input times 4, so this and the later early returns mean no
  // change.
  if (r == g && g == b) return;
  double L, C, h, Lf, Cf, hf, L2, C2, h2;
  srgbToLch(r, g, b, &L, &C, &h);
  rgbToFastLch(r, g, b, &Lf, &Cf, &hf);
  int r2, g2, b2;
  // Asks for chroma 255 at the same fast lightness and hue; after clamping, this is the reference
  // for how saturated the colour could be.
  fastLchToRgb(Lf, 255, hf, &r2, &g2, &b2);
  srgbToLch(r2, g2, b2, &L2, &C2, &h2);
  if (!(C2 > 0)) return;  // no maximum to scale against: unchanged
  const int x = static_cast<int>(C / C2 * 255 + 0.5);
  // At 255 the colour is already at its maximum, and the division by 255 - x below would be by
  // zero.
  if (x > 254 || x < 0) return;
  // A curve entry of 4 * x leaves the chroma as it is. With C 40 and C2 102, x is 100; an entry of
  // 440 gives 62 * 10 / 155 + 40 = 44. Lightness and hue are kept.
  const double cn = (C2 - C) * (curve[size_t(x)] * 0.25 - x) / (255 - x) + C;
  lchToSrgb10(L, cn, h, r10, g10, b10);
}

}  // namespace vrn7::img::lutadjust

using namespace vrn7::img::lutadjust;
using vrn7::img::callStage;
using vrn7::img::handleOf;
using vrn7::img::lut::Lut;

namespace {

Curve toCurve(const unsigned short* p) {
  Curve c;
  // Reads 256 entries, so the caller's table must be at least that long.
  for (int i = 0; i < 256; ++i) c[size_t(i)] = std::min<uint16_t>(p[i], kCurveMax);
  return c;
}

// Coordinates on the grid of a curve value; the last cell is 15 inputs wide.
double gridCoordinate(double v, double s) {
  // s is the number of table units per input step. With s 4, a value of 1000 is past 960 and gives
  // 40 / 60 + 15, about 15.67; the full value 1020 gives exactly 16.
  const double c = v > 240 * s ? (v - 240 * s) / (15 * s) + 15 : v / (16 * s);
  return std::clamp(c, 0.0, 16.0);
}

// Trilinear interpolation in doubles on a 3-channel 16-bit grid; `full` is the grid's top value.
void hokanRgb(const std::vector<uint16_t>& grid, const double xyz[3], int full, int out[3]) {
  auto node = [&](int r, int g, int b, int ch) { return double(grid[size_t(((r * 17 + g) * 17 + b) * 3 + ch)]); };
  // Coordinate 16 falls in cell 15 with all its weight on the far node, so n + 1 does not pass
  // node 16.
  auto cell = [](double v) { return std::min(static_cast<int>(v), 15); };
  // Equal coordinates interpolate along the grey diagonal using channel 0 alone and copy it to all
  // three, so the result is neutral even if the nodes are not.
  if (xyz[0] == xyz[1] && xyz[1] == xyz[2]) {
    const int n = cell(xyz[0]);
    const double v = (xyz[0] - n) * node(n + 1, n + 1, n + 1, 0) + (n + 1 - xyz[0]) * node(n, n, n, 0);
    out[0] = out[1] = out[2] = static_cast<int>(v);
    return;
  }
  const int n[3] = {cell(xyz[0]), cell(xyz[1]), cell(xyz[2])};
  double sum[3] = {}, wsum = 0;
  for (int corner = 0; corner < 8; ++corner) {
    double w = 1;
    int at[3];
    for (int a = 0; a < 3; ++a) {
      // Bit 2 of the corner number selects r, bit 1 g and bit 0 b: corner 5 is far in r, near in
      // g, far in b.
      const int far = corner >> (2 - a) & 1;
      at[a] = n[a] + far;
      w *= far ? xyz[a] - n[a] : n[a] + 1 - xyz[a];
    }
    wsum += w;
    for (int ch = 0; ch < 3; ++ch) sum[ch] += w * node(at[0], at[1], at[2], ch);
  }
  for (int ch = 0; ch < 3; ++ch) out[ch] = wsum > 0 ? static_cast<int>(sum[ch] / wsum) : 0;
  // On an outer face of the cube the largest channel is raised to the top value. On a tie the
  // later channel wins: 900, 900, 300 raises green.
  if (xyz[0] == 16 || xyz[1] == 16 || xyz[2] == 16) {
    int best = 0;
    for (int ch = 1; ch < 3; ++ch)
      if (out[ch] >= out[best]) best = ch;
    out[best] = full;
  }
}

int adjustWith(void* h, unsigned short* curve, bool record) {
  return callStage<Lut>(h, kErrAdjustHandle, kErrAdjustHandle, [&](Lut& lut) {
    // record also selects the grid type: true accepts only CMYK, false only CMYKW.
    if (!curve || !(record ? lut.isCmyk : lut.isCmykw)) return kErrAdjustHandle;
    adjustImprove(lut, toCurve(curve), record);
    return 0;
  });
}

// The grid of an RGB-to-RGB table re-sampled through a tone curve of its bit depth.
int adjustLut(Lut& lut, const unsigned short* curve, int bits) {
  if (!curve) return kErrAdjustHandle;
  if (bits != lut.bits) return kErrBits;
  if (bits != 10 && bits != 12 && bits != 16) return kErrBitsValue;
  if (lut.channels() != 3 || lut.grid16.empty()) return kErrAdjustHandle;
  // The full scale divided by 255: 1020, 4080 and 65535 give 4, 16 and 257.
  const double s = bits == 10 ? 4 : bits == 12 ? 16 : 257;
  std::vector<uint16_t> next(lut.grid16.size());
  const uint16_t cap = bits == 10 ? 1020 : bits == 12 ? 4080 : 0xFFFF;
  for (int r = 0; r < 17; ++r)
    for (int g = 0; g < 17; ++g)
      for (int b = 0; b < 17; ++b) {
        auto in = [](int n) { return n == 16 ? 255 : n * 16; };
        const double xyz[3] = {gridCoordinate(curve[in(r)], s), gridCoordinate(curve[in(g)], s),
                               gridCoordinate(curve[in(b)], s)};
        int out[3];
        hokanRgb(lut.grid16, xyz, cap, out);
        for (int ch = 0; ch < 3; ++ch)
          next[size_t(((r * 17 + g) * 17 + b) * 3 + ch)] = static_cast<uint16_t>(std::clamp<int>(out[ch], 0, cap));
      }
  lut.grid16.swap(next);
  return 0;
}

}  // namespace

extern "C" {

void* OpenSVImproveColorParam(char* path, int level, int* err) {
  int e = kErrImproveOpen;
  void* h = vrn7::img::failedHandle();
  try {
    // openImprove writes to the local e, so callers may pass a null err. Exceptions end in the
    // catch below and do not cross the C interface.
    if (auto c = path ? openImprove(path, level, &e) : nullptr) {
      auto t = std::make_unique<ImproveTable>();
      t->curve = *c;
      h = t.release();
    }
  } catch (...) {
    e = kErrImproveOpen;
  }
  if (err) *err = e;
  return h;
}

// The pointer leads into the handle's own curve, so it must not be used after the handle is
// closed, and writing through it changes what SVImproveColor returns.
unsigned short* GetTable(void* h, int* err) {
  ImproveTable* t = handleOf<ImproveTable>(h);
  if (err) *err = t ? 0 : kErrTableHandle;
  return t ? t->curve.data() : nullptr;
}

int CloseSVImproveColorParam(void* h) { return vrn7::img::adoptHandle<ImproveTable>(h) ? 0 : kErrImproveClose; }

int SVImproveColor(void* h, unsigned char* rgb, unsigned short* out, int count) {
  return callStage<ImproveTable>(h, kErrImproveHandle, kErrImproveHandle, [&](ImproveTable& t) {
    // A count of 0 succeeds even with null buffers; otherwise out needs room for 3 * count values.
    if (count < 0 || (count > 0 && (!rgb || !out))) return kErrImproveHandle;
    const Curve& c = t.curve;
    for (int i = 0; i < 3 * count; ++i) out[i] = c[rgb[i]];
    return 0;
  });
}

void MakeVividTable(unsigned short* c0, unsigned short* c10, unsigned short* c20, unsigned short* c30,
                    unsigned short* c40, int level, unsigned short* out) {
  // A null table makes the call return without writing to out. The inputs are copied first, so out
  // may be one of them.
  if (!c0 || !c10 || !c20 || !c30 || !c40 || !out) return;
  const Curve c[5] = {toCurve(c0), toCurve(c10), toCurve(c20), toCurve(c30), toCurve(c40)};
  const Curve m = mixVivid(c, level);
  std::copy(m.begin(), m.end(), out);
}

int SVAdjustLUT_KYCM(void* lut, unsigned short* curve) { return adjustWith(lut, curve, true); }
int SVAdjustLUT_KYCMW(void* lut, unsigned short* curve) { return adjustWith(lut, curve, false); }

int AdjustChroma(void* lut, int level) {
  return callStage<Lut>(lut, kErrChromaLevel, kErrChromaLevel, [&](Lut& l) { return adjustChroma(l, level); });
}

int AdjustBrightness(void* lut, signed char /*withWhite: the grid knows its channels*/, int level) {
  return callStage<Lut>(lut, kErrBrightness, kErrBrightness, [&](Lut& l) { return adjustBrightness(l, level); });
}

int SVAdjustLUT(void* h, unsigned short* curve, int bits) {
  return callStage<Lut>(h, kErrAdjustHandle, kErrAdjustHandle, [&](Lut& lut) { return adjustLut(lut, curve, bits); });
}
void sRGB2LCH(unsigned char r, unsigned char g, unsigned char b, double* L, double* C, double* h) {
  srgbToLch(r, g, b, L, C, h);
}
void RGBtoLCH(unsigned char r, unsigned char g, unsigned char b, double* L, double* C, double* h) {
  rgbToFastLch(r, g, b, L, C, h);
}
void LCHtoRGB(double L, double C, double h, unsigned char* r, unsigned char* g, unsigned char* b) {
  int v[3];
  fastLchToRgb(L, C, h, &v[0], &v[1], &v[2]);
  *r = static_cast<unsigned char>(v[0]), *g = static_cast<unsigned char>(v[1]), *b = static_cast<unsigned char>(v[2]);
}
void LCH2sRGB10(double L, double C, double h, int* r, int* g, int* b) { lchToSrgb10(L, C, h, r, g, b); }

}  // extern "C"

// A C++ overload of the handle-based AdjustChroma, for a single colour. With a null curve the
// outputs are left unwritten.
void AdjustChroma(int r, int g, int b, int* r10, int* g10, int* b10, unsigned short* curve) {
  if (!curve) return;
  chromaStep(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255), r10, g10, b10, toCurve(curve));
}
