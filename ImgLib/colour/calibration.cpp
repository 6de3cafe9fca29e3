// Calibration file, colour balance and the per-line table lookups.
#include "calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "lut_data_file.h"
#include "paths.h"
#include "sv_result.h"

namespace vrn7::img::calibration {
namespace {

// Loads ink curves from a calibration file, bends the four colour curves by gammas from a balance
// file and expands each curve into a 4081-entry table that later maps plane values in place. The
// open function works in a fixed order: header check, curves, balance, expansion, then the white
// floor and normalising. The finished object goes to C callers as a handle, which the line
// functions look up again for each call and the close function takes back. Mapping a line only
// reads the tables, so the cost of building them is paid once per open.
constexpr std::string_view kMagic = "Sulvan Calibration File";
constexpr size_t kHeaderSize = 116;
constexpr size_t kKindOffset = 32;
constexpr size_t kBitsOffset = 36;
constexpr int kKindWhite = 10;
constexpr int kKindColour = 6;
constexpr int kBits = 16;
constexpr int kBalanceLines = 11;
constexpr size_t kBalanceLineChars = 31;               // a line is read into 32 bytes
constexpr size_t kMaxBalanceBytes = size_t{64} << 10;  // eleven short lines
constexpr float kGammaMin = 0.1f;
constexpr float kGammaMax = 10.0f;

// The order of the curves in the file. kW0 is the first of five white curves, for the levels 0,
// 10, 20, 30 and 40.
enum CurveIndex { kC, kM, kY, kK, kW0 };

// A NaN, which strtof can return for a text such as "nan", fails both comparisons and is refused.
bool gammaOk(float g) { return g >= kGammaMin && g <= kGammaMax; }

// One balance line: label, comma, C/M/Y gamma, one separator character, K gamma.
bool parseBalanceLine(std::string line, float* cmy, float* k) {
  // A longer line is cut, not refused, so the K gamma has to start within the first 31 characters
  // or the parse fails.
  if (line.size() > kBalanceLineChars) line.resize(kBalanceLineChars);
  const size_t comma = line.find(',');
  if (comma == std::string::npos) return false;
  const char* p = line.c_str() + comma + 1;
  char* end = nullptr;
  *cmy = std::strtof(p, &end);
  // The end of the text must be caught here, because the next step skips one character and would
  // move past the terminator.
  if (end == p || *end == '\0') return false;
  p = end + 1;
  *k = std::strtof(p, &end);
  if (end == p) return false;
  return gammaOk(*cmy) && gammaOk(*k);
}

// Resamples the curve along a power law, then smooths it; entries 0 and 255 keep their values.
// With gamma 2, entry 64 looks up 255 * sqrt(64 / 255) = 127.7 and takes the old entry 127. Gamma
// 1 returns early, so a neutral setting is not smoothed either.
void bend(Curve& curve, float gamma) {
  if (gamma == 1.0f) return;
  Curve t = curve;
  for (int j = 1; j < 255; ++j) {
    const int at = static_cast<int>(255.0 * std::pow(j / 255.0, 1.0 / double(gamma)));
    t[size_t(j)] = curve[size_t(std::clamp(at, 0, 255))];
  }
  // Each inner entry becomes the mean of its two neighbours, its own value left out. Reading from
  // t keeps values already smoothed out of the next mean.
  for (int k = 1; k < 255; ++k) curve[size_t(k)] = static_cast<uint16_t>((t[size_t(k - 1)] + t[size_t(k + 1)]) >> 1);
}

// Blends the two white curves on either side of the level. Level 25 gives band 2 and lower 20, so
// W20 and W30 weigh 5 tenths each; level 40 gives band 3 and takes W40 alone.
Curve mixWhite(const Curve* w, int level) {
  level = std::max(level, 0);
  if (level > 40) return w[0];
  // The level - 1 keeps 40 in band 3; a plain level / 10 would give band 4 and read a sixth white
  // curve.
  const int band = level <= 10 ? 0 : (level - 1) / 10;  // 0..10 -> W0/W10, 11..20 -> W10/W20, ...
  const int lower = band * 10;
  Curve out{};
  for (int i = 0; i < 256; ++i)
    out[size_t(i)] = static_cast<uint16_t>(
        (w[band][size_t(i)] * (lower + 10 - level) + w[band + 1][size_t(i)] * (level - lower)) / 10);
  return out;
}

}  // namespace

// Entry 16 * k is curve point k itself and the 15 after it lie on the straight line to the next
// point. With c[1] = 100 and c[2] = 260, entry 20 is (12 * 100 + 4 * 260) / 16 = 140. The last
// point has no successor and is set on its own.
void expand(Table& table, const Curve& c) {
  for (int k = 0; k < 255; ++k)
    for (int j = 0; j < 16; ++j)
      table[size_t(16 * k + j)] = static_cast<uint16_t>(((16 - j) * c[size_t(k)] + j * c[size_t(k + 1)]) / 16);
  table[4080] = c[255];
}

// The floor also lifts entry 0, so a white value of 0 comes out as the minimum and callers that
// want no white there must clear it afterwards.
void expandFloored(Table& table, const Curve& c, uint16_t floor) {
  expand(table, c);
  for (auto& v : table) v = std::max(v, floor);
}

// Stretches the table so that the entry for 254 reaches kFull16. If that entry is 32640, values
// double: 10000 becomes 20000 and 40000 stops at 65280. The product fits 32 bits unsigned, since
// 65535 * 65280 is below 2^32.
void normalise(Table& table) {
  const uint32_t d = table[4064];  // the 12-bit value of 8-bit 254
  if (d == 0) return;
  // A curve that is not monotone has entries above its value at 254: clamp, never wrap.
  for (int i = 0; i < 4064; ++i)
    table[size_t(i)] = static_cast<uint16_t>(std::min<uint32_t>(table[size_t(i)] * uint32_t{kFull16} / d, kFull16));
  for (int i = 4064; i < 4080; ++i) table[size_t(i)] = kFull16;
}

// Setting b picks line b + 5, so -5 is the first line, 0 the sixth and 5 the eleventh. C, M and Y
// share one gamma column but may pick different lines. The eleven lines are parsed before the
// first bend, so an error leaves the four curves as they were.
int applyBalance(const std::string& balancePath, Curve& c, Curve& m, Curve& y, Curve& k, int cyan, int magenta,
                 int yellow, int black) {
  for (int b : {cyan, magenta, yellow, black})
    if (b < -5 || b > 5) return kErrBalance;
  const auto text = datafile::readWhole(balancePath, kMaxBalanceBytes);
  if (!text) return kErrOpen;
  float cmy[kBalanceLines], kg[kBalanceLines];
  std::string_view rest = *text;
  for (int i = 0; i < kBalanceLines; ++i) {
    if (rest.empty()) return kErrData;
    const size_t nl = rest.find('\n');
    // Without a newline, nl is npos and the substring runs to the end, so the last line needs no
    // line break.
    std::string line(rest.substr(0, nl));
    rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!parseBalanceLine(line, &cmy[i], &kg[i])) return kErrData;
  }
  bend(c, cmy[cyan + 5]);
  bend(m, cmy[magenta + 5]);
  bend(y, cmy[yellow + 5]);
  bend(k, kg[black + 5]);
  return 0;
}

std::unique_ptr<Calibration> open(const std::string& path, const Settings& s, int* err) {
  const int curves = s.withWhite ? 9 : 4;
  // Each curve takes 256 values of two bytes: four curves need 116 + 2048 = 2164 bytes, nine need
  // 4724.
  auto data = datafile::readPrefix(path, kHeaderSize + size_t(curves) * 512);
  if (!data) {
    *err = kErrOpen;
    return nullptr;
  }
  // The size test has to come first, because the kind and bit depth are read at fixed offsets in
  // the data.
  if (data->size() < kHeaderSize || !datafile::magicIs(*data, kMagic) ||
      datafile::le32(&(*data)[kKindOffset]) != (s.withWhite ? kKindWhite : kKindColour) ||
      datafile::le32(&(*data)[kBitsOffset]) != kBits) {
    *err = kErrHeader;
    return nullptr;
  }
  Curve cv[9];
  uint16_t raw[9][256];
  if (!datafile::readCurves(*data, kHeaderSize, curves, kFull16, raw)) {
    *err = kErrData;
    return nullptr;
  }
  for (int i = 0; i < curves; ++i) std::copy(std::begin(raw[i]), std::end(raw[i]), cv[i].begin());
  *err =
      applyBalance(driverFile(kBalanceFileName), cv[kC], cv[kM], cv[kY], cv[kK], s.cyan, s.magenta, s.yellow, s.black);
  if (*err < 0) return nullptr;

  auto cal = std::make_unique<Calibration>();
  // Curves come in C, M, Y, K order but tables follow the planes, so the indices cross over here.
  expand(cal->tables[2], cv[kC]);
  expand(cal->tables[3], cv[kM]);
  expand(cal->tables[1], cv[kY]);
  expand(cal->tables[0], cv[kK]);
  if (s.withWhite) {
    const Curve w = mixWhite(&cv[kW0], s.whiteLevel);
    Table& noTrans = cal->tables[kNoTrans];
    Table& forTrans = cal->tables[kForTrans];
    expand(forTrans, w);
    if (s.whiteInType1 || s.whiteNoFloor)
      expand(noTrans, w);
    else
      expandFloored(noTrans, w, s.whiteMin);
    // Normalising follows the floor, so the floor is scaled with the rest: 1000 becomes 2000 when
    // the entry for 254 is 32640.
    if (s.normalise) {
      normalise(noTrans);
      if (!s.whiteInType1) normalise(forTrans);
    }
  }
  *err = 0;
  return cal;
}

void apply(const Calibration& cal, uint16_t* const* planes, int firstPlane, int lastPlane, int count, int index) {
  for (int p = firstPlane; p <= lastPlane; ++p) {
    const Table& t = cal.tables[size_t(p)];
    uint16_t* v = planes[p] + index;
    lookupRun(t, v, count);
  }
}

}  // namespace vrn7::img::calibration

using namespace vrn7::img::calibration;
using vrn7::img::handleOf;

namespace {
int calibrate(void* h, int badHandle, unsigned short** planes, int count, int index, int lastPlane) {
  return vrn7::img::callStage<Calibration>(h, badHandle, badHandle, [&](Calibration& cal) {
    if (count < 0 || index < 0 || (count > 0 && !planes)) return kErrRange;
    apply(cal, planes, 0, lastPlane, count, index);
    return 0;
  });
}
// The pointer leads into the open object, not to a copy: it is valid only until the handle is
// closed, and writing through it changes later lines.
unsigned short* tableOf(void* h, int which) {
  Calibration* cal = handleOf<Calibration>(h);
  return cal ? cal->tables[size_t(which)].data() : nullptr;
}
Curve toCurve(const unsigned short* p) {
  Curve c;
  std::copy(p, p + 256, c.begin());
  return c;
}
// The curve is copied and the result built in a local table, so the two buffers may overlap. The
// caller provides 256 curve values and room for 4081 entries.
void expandInto(unsigned short* table, unsigned short* curve) {
  if (!table || !curve) return;
  Table t;
  expand(t, toCurve(curve));
  std::copy(t.begin(), t.end(), table);
}
}  // namespace

extern "C" {

void* OpenSVCalibration12Param(char* path, int cyanBalance, int magentaBalance, int yellowBalance, int blackBalance,
                               signed char withWhite, int whiteLevel, unsigned short whiteMin, int /*spare*/,
                               signed char whiteInType1, signed char whiteNoFloor, int* err, signed char normaliseOn) {
  Settings s;
  s.cyan = cyanBalance, s.magenta = magentaBalance, s.yellow = yellowBalance, s.black = blackBalance;
  s.withWhite = withWhite != 0;
  s.whiteLevel = whiteLevel;
  s.whiteMin = whiteMin;
  s.whiteInType1 = whiteInType1 != 0;
  s.whiteNoFloor = whiteNoFloor != 0;
  s.normalise = normaliseOn != 0;
  // Preset so that a null path, for which open is not called, is reported as an open error.
  int e = kErrOpen;
  void* h = vrn7::img::failedHandle();
  try {
    if (auto cal = path ? open(path, s, &e) : nullptr) h = cal.release();
  } catch (...) {
    e = kErrOpen;
  }
  if (err) *err = e;
  return h;
}

int CloseSVCalibration12Param(void* h) { return vrn7::img::adoptHandle<Calibration>(h) ? 0 : kErrClose; }

int SVCalibration12_16(void* h, unsigned short** planes, int count, int index) {
  return calibrate(h, kErrHandle, planes, count, index, 3);
}
int SVCalibration12_16_CMYK(void* h, unsigned short** planes, int count, int index) {
  return calibrate(h, kErrCmykHandle, planes, count, index, 3);
}
int SVCalibration12_16_W(void* h, unsigned short** planes, int count, int index) {
  return calibrate(h, kErrWHandle, planes, count, index, 4);
}

unsigned short* GetForTransTable(void* h) { return tableOf(h, kForTrans); }
unsigned short* GetForNoTransTable(void* h) { return tableOf(h, kNoTrans); }

// Works on copies and writes the caller's four curves back only after success.
int OpenBalanceFile(unsigned short* cCurve, unsigned short* mCurve, unsigned short* yCurve, unsigned short* kCurve,
                    int cyan, int magenta, int yellow, int black) {
  if (!cCurve || !mCurve || !yCurve || !kCurve) return kErrData;
  Curve c = toCurve(cCurve), m = toCurve(mCurve), y = toCurve(yCurve), k = toCurve(kCurve);
  const int r = applyBalance(vrn7::img::driverFile(kBalanceFileName), c, m, y, k, cyan, magenta, yellow, black);
  if (r < 0) return r;
  std::copy(c.begin(), c.end(), cCurve);
  std::copy(m.begin(), m.end(), mCurve);
  std::copy(y.begin(), y.end(), yCurve);
  std::copy(k.begin(), k.end(), kCurve);
  return 0;
}

void Make4081Data(unsigned short* table, unsigned short* curve) { expandInto(table, curve); }
void Make4081Data_W_WCMY(unsigned short* table, unsigned short* curve) { expandInto(table, curve); }
void Make4081Data_W_WCMYK_ForTrans(unsigned short* table, unsigned short* curve) { expandInto(table, curve); }

}  // extern "C"
