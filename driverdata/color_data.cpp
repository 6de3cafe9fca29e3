// Default colour data: a simple subtractive RGB-to-CMYK model with grey-component replacement,
// monotone calibration curves, gentle improve and chroma curves, white-volume tables.
#include "color_data.h"

#include "datagen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vrn7::datagen {
namespace {

// Computes the default colour data from formulas and serialises it. The default* and *Curve
// functions produce numbers, the *Bytes and *Text functions turn them into a file format, and
// writeColorFiles pairs the two for each file name and passes the result to writeFile. Binary
// formats share a 116-byte header followed by little-endian values; the balance and white-volume
// files are plain text. The builders keep no state, so tests can call them singly.
constexpr int kNodes = 17;
constexpr int kHeader = 116;
// Ink amounts of 0.0 to 1.0 map to 0..4080 in the grids, while calibration curves run up to
// 0xFF00; the two scales must not be mixed.
constexpr double kInkFull = 4080.0;
constexpr double kFull16 = 0xFF00;

// Only the magic and two 32-bit fields are set; the rest stays zero, which also ends the magic.
// The magic must be shorter than fieldAt, or the fields would overwrite its tail.
std::vector<uint8_t> header(const char* magic, size_t fieldAt, int32_t a, int32_t b) {
  std::vector<uint8_t> h(kHeader, 0);
  std::memcpy(h.data(), magic, std::strlen(magic));
  putLe32(h, fieldAt, uint32_t(a));
  putLe32(h, fieldAt + 4, uint32_t(b));
  return h;
}

// Takes the header by value and appends to it. Each curve adds 256 x 2 = 512 bytes, so curve n
// starts at 116 + 512 x n.
std::vector<uint8_t> curveFile(std::vector<uint8_t> bytes, std::span<const Curve256> curves) {
  for (const auto& c : curves)
    for (uint16_t v : c) appendLe16(bytes, v);
  return bytes;
}

// Nodes are 16 apart except the last: node 15 is 240 and node 16 is 255, not 256, so that full
// white and full colour fall exactly on a node.
int nodeInput(int n) { return n == 16 ? 255 : n * 16; }
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Clamping first keeps small rounding errors below 0 or above 1 from wrapping in the unsigned
// result.
uint16_t toInk(double v) { return static_cast<uint16_t>(std::lround(clamp01(v) * kInkFull)); }

// Starts at 0 and ends exactly at top, rising in between for a positive gamma. A gamma above 1
// lowers the mid tones and one below 1 raises them. Top must not exceed 65535.
Curve256 powerCurve(double top, double gamma) {
  Curve256 c{};
  for (int i = 0; i < 256; ++i) c[size_t(i)] = static_cast<uint16_t>(std::lround(top * std::pow(i / 255.0, gamma)));
  return c;
}

// A contrast curve on the 10-bit scale: mixes the identity with a smooth S by `amount`.
Curve256 vividCurve(double amount) {
  Curve256 c{};
  for (int i = 0; i < 256; ++i) {
    double x = i / 255.0;
    // The S passes through 0, 0.5 and 1 unchanged, darkens below the middle and lightens above it.
    // At x = 0.25 it gives 0.15625, so an amount of 0.4 yields 0.2125.
    double s = x * x * (3 - 2 * x);
    c[size_t(i)] = static_cast<uint16_t>(std::lround(1020.0 * ((1 - amount) * x + amount * s)));
  }
  return c;
}

// Relative chroma x (0..255) raised towards the maximum; 4 x the target on the 10-bit scale.
Curve256 chromaCurve(double amount) {
  Curve256 c{};
  for (int i = 0; i < 256; ++i) {
    double x = i / 255.0;
    // The added term is zero at both ends and largest in the middle: with an amount of 0.4, x =
    // 0.5 becomes 0.6. The curve keeps rising for amounts up to 1.
    c[size_t(i)] = static_cast<uint16_t>(std::lround(1020.0 * (x + amount * x * (1 - x))));
  }
  return c;
}

}  // namespace

// The product must fit 16 bits, so scale may be at most 257; a scale of 4 ends at 1020, the same
// top as vividCurve.
Curve256 identityCurve(int scale) {
  Curve256 c{};
  for (int i = 0; i < 256; ++i) c[size_t(i)] = static_cast<uint16_t>(scale * i);
  return c;
}

std::vector<uint16_t> defaultInkGrid(LutModel model, bool highResolution) {
  const bool white = model != LutModel::ColourOnly;
  const int channels = white ? 5 : 4;
  const double density = highResolution ? 0.9 : 1.0;  // more dots per inch, less ink per dot
  std::vector<uint16_t> grid(size_t(kNodes * kNodes * kNodes * channels));
  for (int r = 0; r < kNodes; ++r)
    for (int g = 0; g < kNodes; ++g)
      for (int b = 0; b < kNodes; ++b) {
        const double R = nodeInput(r) / 255.0, G = nodeInput(g) / 255.0, B = nodeInput(b) / 255.0;
        double c = 1 - R, m = 1 - G, y = 1 - B;
        // The grey part is the ink that cyan, magenta and yellow have in common; it is 0 for a
        // pure hue such as red.
        const double grey = std::min({c, m, y});
        // Grey-component replacement: dark neutrals move into K, light ones stay in CMY.
        double k = 0;
        // A power above 1 keeps k at or below grey, so the subtraction below cannot go negative. A
        // grey of 0.25 gives k = 0.125 and leaves 0.125 in each colour; a grey of 1 moves entirely
        // into K. Wcmy matches neither branch and keeps k at 0.
        if (model == LutModel::ColourOnly || model == LutModel::Wcmyk)
          k = std::pow(grey, 1.5);
        else if (model == LutModel::WcmyOff)
          k = 0.5 * std::pow(grey, 2.0);
        c -= k, m -= k, y -= k;
        uint16_t* node = &grid[size_t(((r * kNodes + g) * kNodes + b) * channels)];
        // The order in a node is K, Y, C, M, unlike the C, M, Y, K order of the calibration
        // curves.
        node[0] = toInk(k * density);
        node[1] = toInk(y * density);
        node[2] = toInk(c * density);
        node[3] = toInk(m * density);
        if (white) {
          // White under the colour rises with its lightness; black needs none on a dark shirt.
          const double light = (std::max({R, G, B}) + std::min({R, G, B})) / 2;
          // The density factor is not applied to white. The power lifts the middle: a lightness of
          // 0.5 gives about 0.66 of full white, while WcmyOff keeps it at 0.5.
          node[4] = toInk(model == LutModel::WcmyOff ? light : std::pow(light, 0.6));
        }
      }
  return grid;
}

// Only type 1 with 8 bits stores single bytes, and then keeps just the low byte, so such a grid
// must hold values of 0..255. Other combinations store two bytes per value.
std::vector<uint8_t> lutBytes(int type, int bits, std::span<const uint16_t> grid) {
  std::vector<uint8_t> bytes = header("Sulvan LUT File", 40, type, bits);
  for (uint16_t v : grid) {
    if (type == 1 && bits == 8)
      bytes.push_back(static_cast<uint8_t>(v));
    else
      appendLe16(bytes, v);
  }
  return bytes;
}

std::vector<uint8_t> improveBytes(std::span<const Curve256> curves) {
  return curveFile(header("Sulvan Improve File", 32, 7, 10), curves);
}

std::vector<uint8_t> chromaBytes(std::span<const Curve256> curves) {
  return curveFile(header("Sulvan Chroma File", 32, 1, 0), curves);
}

std::vector<uint8_t> calibrationBytes(int kind, std::span<const Curve256> curves) {
  return curveFile(header("Sulvan Calibration File", 32, kind, 16), curves);
}

std::string balanceText(std::span<const std::array<double, 2>> gammas) {
  std::string text;
  char line[64];
  for (size_t i = 0; i < gammas.size(); ++i) {
    // The label comes from the position, so the caller must pass rows in order from -5; the sixth
    // row prints as +0 because of the forced sign.
    std::snprintf(line, sizeof line, "%+d,%.2f,%.2f\n", int(i) - 5, gammas[i][0], gammas[i][1]);
    text += line;
  }
  return text;
}

std::string whiteVolumeText(std::span<const std::array<int, 14>> rows) {
  std::string text = "L,N,45,75,105,135,165,195,225,255,285,315,345,375\n";
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) text += ',';
      text += std::to_string(row[i]);
    }
    text += '\n';
  }
  return text;
}

std::vector<std::array<int, 14>> defaultWhiteVolumeRows(int level, bool highResolution, bool eco) {
  // Level 5 is the plain table; each level step adds 5 percent; eco and HR lay less white.
  double scale = 1.0 + 0.05 * (level - 5);
  if (highResolution) scale *= 0.95;
  if (eco) scale *= 0.85;
  // Extra white of light saturated hues, per 30-degree column from 45 degrees on (yellows most).
  static constexpr int kHueBoost[12] = {10, 20, 15, 8, 5, 0, 0, 0, 5, 8, 10, 10};
  std::vector<std::array<int, 14>> rows;
  // Steps of 32, with the last row at 255 rather than 256 so that the table ends on full
  // lightness.
  for (int L : {0, 32, 64, 96, 128, 160, 192, 224, 255}) {
    std::array<int, 14> row{};
    row[0] = L;
    // Neutral white runs from 60 at lightness 0 to 100 at 255. The hue boost grows with lightness
    // too, so at level 5 the 75-degree column is 60 in the first row and 120 in the last.
    const double neutral = 60 + 40 * L / 255.0;
    row[1] = std::clamp(int(std::lround(neutral * scale)), 0, 200);
    for (int h = 0; h < 12; ++h)
      row[size_t(2 + h)] = std::clamp(int(std::lround((neutral + kHueBoost[h] * L / 255.0) * scale)), 0, 200);
    rows.push_back(row);
  }
  return rows;
}

// Returns at the first failed write, leaving the files already written in place.
bool writeColorFiles(const std::filesystem::path& dir, std::string& error) {
  struct LutFile {
    const char* name;
    LutModel model;
    bool hr;
  };
  static constexpr LutFile kLuts[] = {
      {"VRN7N_CO.svl", LutModel::ColourOnly, false},    {"VRN7N_HR_CO.svl", LutModel::ColourOnly, true},
      {"VRN7N_WCMYK.svl", LutModel::Wcmyk, false},      {"VRN7N_HR_WCMYK.svl", LutModel::Wcmyk, true},
      {"VRN7N_WCMY.svl", LutModel::Wcmy, false},        {"VRN7N_HR_WCMY.svl", LutModel::Wcmy, true},
      {"VRN7N_WCMY_OFF.svl", LutModel::WcmyOff, false}, {"VRN7N_HR_WCMY_OFF.svl", LutModel::WcmyOff, true},
  };
  for (const auto& l : kLuts) {
    // The type must agree with the channel count of defaultInkGrid: 2 for four inks, 3 for four
    // inks plus white.
    const int type = l.model == LutModel::ColourOnly ? 2 : 3;
    if (!writeFile(dir, l.name, lutBytes(type, 16, defaultInkGrid(l.model, l.hr)), error)) return false;
  }

  struct CalFile {
    const char* name;
    bool white;
    bool hr;
  };
  static constexpr CalFile kCals[] = {
      {"VRN7C_SP.svc", false, false},    {"VRN7C_HR_SP.svc", false, true},    {"VRN7N_WCMY.svc", true, false},
      {"VRN7N_HR_WCMY.svc", true, true}, {"VRN7N_WCMY_OFF.svc", true, false}, {"VRN7N_HR_WCMY_OFF.svc", true, true},
      {"VRN7N_WCMYK.svc", true, false},  {"VRN7N_HR_WCMYK.svc", true, true},
  };
  for (const auto& c : kCals) {
    // High resolution lowers the top of the colour curves to 95 percent; the white curves below
    // still use the full value.
    const double top = kFull16 * (c.hr ? 0.95 : 1.0);
    std::vector<Curve256> curves = {powerCurve(top, 1.1), powerCurve(top, 1.1), powerCurve(top, 1.05),
                                    powerCurve(top, 1.0)};
    // White curves reach full white at 255 on every level; higher levels lay more white in the mid tones.
    if (c.white)
      for (int level = 0; level <= 40; level += 10) curves.push_back(powerCurve(kFull16, 1.3 - 0.01 * level));
    // Kind 6 holds the four colour curves, 2164 bytes in all; kind 10 adds five white curves for
    // 4724 bytes.
    if (!writeFile(dir, c.name, calibrationBytes(c.white ? 10 : 6, curves), error)) return false;
  }

  std::vector<std::array<double, 2>> balance;
  // Runs from 0.70 and 0.75 at -5 to 1.30 and 1.25 at +5, with 1.00 for both at 0.
  for (int v = -5; v <= 5; ++v) balance.push_back({1.0 + 0.06 * v, 1.0 + 0.05 * v});
  if (!writeFile(dir, "VRN7.svcb", balanceText(balance), error)) return false;

  // The first curve is the unchanged one for level 0, so improvement starts at level 10.
  const Curve256 improve[5] = {identityCurve(4), vividCurve(0.1), vividCurve(0.2), vividCurve(0.3), vividCurve(0.4)};
  if (!writeFile(dir, "VRN7N.svia", improveBytes(improve), error)) return false;
  const Curve256 chroma[4] = {chromaCurve(0.1), chromaCurve(0.2), chromaCurve(0.3), chromaCurve(0.4)};
  if (!writeFile(dir, "VRN7.svcp", chromaBytes(chroma), error)) return false;

  auto volume = [&](const std::string& name, int level, bool hr, bool eco) {
    return writeFile(dir, name, whiteVolumeText(defaultWhiteVolumeRows(level, hr, eco)), error);
  };
  for (int level = 5; level <= 9; ++level) {
    const std::string d = std::to_string(level);
    if (!volume("VRN7.svw" + d, level, false, false) || !volume("VRN7_HR.svw" + d, level, true, false)) return false;
  }
  // Eco tables are written for high resolution only and start at level 1, whereas the others start
  // at level 5.
  for (int level = 1; level <= 9; ++level)
    if (!volume("VRN7_HR_ECO.svw" + std::to_string(level), level, true, true)) return false;
  // Fixed tables of the level-formula form.
  return volume("VRN7.svw", 5, false, false) && volume("VRN7_HR.svw", 5, true, false);
}

VRN7_DATAGEN_WRITER(color, writeColorFiles);

}  // namespace vrn7::datagen
