// Writes the constant tables of the viewer colour simulation: the printed colour of C, M, Y
// densities on white cloth (standard and high-resolution heads), the per-ink density curves, the
// white-opacity curves and the white+CMY tone curve. Integer arithmetic only, so every run on
// every machine writes the same bytes. Curves fixed by a formula are computed in ImgLib instead.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "whole_file.h"

namespace {

constexpr int kCurveLength = 68;  // entries 0..64 are used, the rest hold full density
constexpr int kCoverageMax = 64;
constexpr int kSteps = 33;

using u64 = std::uint64_t;

u64 pow(u64 b, int n) {
  u64 r = 1;
  for (int i = 0; i < n; ++i) r *= b;
  return r;
}

// Rounded v0 + (v1 - v0) x (p t + q (1 - (1 - t)^n)) / (p + q) for t = (i - i0) / (i1 - i0): a blend
// of a straight line and a dot-gain curve that rises steeply and flattens towards v1.
int ramp(int i, int i0, int v0, int i1, int v1, int n, int p, int q) {
  const u64 len = static_cast<u64>(i1 - i0);
  const u64 t = static_cast<u64>(i - i0);
  const u64 ln = pow(len, n);
  const u64 num = static_cast<u64>(v1 - v0) * (p * t * pow(len, n - 1) + q * (ln - pow(len - t, n)));
  const u64 den = static_cast<u64>(p + q) * ln;
  return v0 + static_cast<int>((2 * num + den) / (2 * den));
}

// An ink density curve: 0 at no coverage, full density 255 from coverage `full` on.
std::vector<int> inkCurve(int full, int n, int p, int q) {
  std::vector<int> c(kCurveLength, 255);
  for (int i = 0; i < full; ++i) c[i] = ramp(i, 0, 0, full, 255, n, p, q);
  return c;
}

// A white-opacity curve through the given first and last entries.
std::vector<int> whiteCurve(const std::vector<int>& head, const std::vector<int>& tail, int n, int p, int q) {
  std::vector<int> c(kCurveLength, 255);
  const int i0 = static_cast<int>(head.size()) - 1;
  const int i1 = kCoverageMax + 1 - static_cast<int>(tail.size());
  for (int i = 0; i <= i0; ++i) c[i] = head[i];
  for (int i = i0 + 1; i < i1; ++i) c[i] = ramp(i, i0, head.back(), i1, tail.front(), n, p, q);
  for (std::size_t j = 0; j < tail.size(); ++j) c[i1 + static_cast<int>(j)] = tail[j];
  return c;
}

// Slightly darker than identity in the shadows: i - 0.3 i (255 - i) / 255, rounded.
std::vector<int> toneCurve() {
  std::vector<int> t(256);
  for (int i = 0; i < 256; ++i) {
    const long long num = 2550LL * i - 3LL * i * (255 - i);
    t[i] = static_cast<int>((2 * num + 2550) / 5100);
  }
  return t;
}

// Absorption of each ink in red, green and blue, per mille of the light at full density.
struct InkModel {
  int cyan[3], magenta[3], yellow[3];
};

// Printed colour of each density triple (index c x 1089 + m x 33 + y, densities in steps of 8,
// 256 counting as 255), bytes blue, green, red: the transmissions of the three inks multiplied.
std::vector<int> colorTable(const InkModel& ink) {
  std::vector<int> t;
  t.reserve(kSteps * kSteps * kSteps * 3);
  const u64 full = 255 * 1000;
  for (int c = 0; c < kSteps; ++c) {
    for (int m = 0; m < kSteps; ++m) {
      for (int y = 0; y < kSteps; ++y) {
        const u64 dc = c * 8 > 255 ? 255 : c * 8, dm = m * 8 > 255 ? 255 : m * 8, dy = y * 8 > 255 ? 255 : y * 8;
        int rgb[3];
        for (int ch = 0; ch < 3; ++ch) {
          const u64 prod = (full - ink.cyan[ch] * dc) * (full - ink.magenta[ch] * dm) * (full - ink.yellow[ch] * dy);
          const u64 den = full * full * full;
          rgb[ch] = static_cast<int>((2 * 255 * prod + den) / (2 * den));
        }
        t.push_back(rgb[2]);
        t.push_back(rgb[1]);
        t.push_back(rgb[0]);
      }
    }
  }
  return t;
}

bool check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "vrn7-gen-viewer-tables: %s\n", what);
  return ok;
}

bool expect(const std::vector<int>& c, std::size_t at, const std::vector<int>& want) {
  for (std::size_t i = 0; i < want.size(); ++i)
    if (c[at + i] != want[i]) return false;
  return true;
}

bool monotone(const std::vector<int>& c) {
  for (std::size_t i = 1; i < c.size(); ++i)
    if (c[i] < c[i - 1] || c[i] > 255) return false;
  return true;
}

void emit(std::string& out, const char* decl, const std::vector<int>& v) {
  out += decl;
  out += " = {";
  for (std::size_t i = 0; i < v.size(); ++i) {
    out += i % 16 == 0 ? "\n    " : " ";
    out += std::to_string(v[i]);
    out += ",";
  }
  out += "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  if (const auto status =
          vrn7::tools::outputPathArgument(argc, argv, "vrn7-gen-viewer-tables",
                                          "usage: vrn7-gen-viewer-tables OUT.cpp\n"
                                          "Writes the constant tables of the viewer colour simulation (the committed\n"
                                          "ImgLib/viewer_color_tables.cpp) to OUT.cpp.\n",
                                          path))
    return *status;
  const auto calW = whiteCurve({0, 17, 33, 47, 60}, {253, 254, 255}, 5, 1, 3);
  const auto calW2 = whiteCurve({0, 23, 45, 66}, {255}, 8, 1, 3);
  const auto tone = toneCurve();
  struct Curve {
    const char* name;
    std::vector<int> v;
  } curves[] = {
      {"CalC2", inkCurve(60, 2, 1, 1)},   {"CalY2", inkCurve(58, 2, 1, 2)},   {"CalC", inkCurve(62, 2, 2, 1)},
      {"CalM", inkCurve(62, 2, 1, 1)},    {"CalY", inkCurve(60, 3, 2, 1)},    {"CalK3", inkCurve(60, 2, 1, 2)},
      {"CalC3", inkCurve(62, 3, 1, 1)},   {"CalY3", inkCurve(61, 2, 1, 1)},   {"CalY4", inkCurve(63, 2, 3, 1)},
      {"CalK_CO", inkCurve(62, 2, 1, 1)}, {"CalM_CO", inkCurve(61, 2, 1, 2)}, {"CalY_CO", inkCurve(60, 2, 2, 1)},
  };
  const InkModel standard{{900, 300, 100}, {100, 880, 350}, {20, 80, 920}};
  const InkModel high{{930, 330, 120}, {120, 910, 380}, {30, 100, 940}};
  const auto table = colorTable(standard);
  const auto tableHr = colorTable(high);

  bool ok = check(expect(calW, 0, {0, 17, 33, 47, 60}) && expect(calW, 62, {253, 254, 255}) && monotone(calW),
                  "CalW misses its fixed entries");
  ok &=
      check(expect(calW2, 0, {0, 23, 45, 66}) && calW2[64] == 255 && monotone(calW2), "CalW2 misses its fixed entries");
  ok &= check(expect(tone, 0, {0, 1, 1, 2, 3}) && expect(tone, 254, {254, 255}) && monotone(tone),
              "TONE_WCMY_R misses its fixed entries");
  for (const auto& c : curves) {
    // Full black adds 63 to every ink index, which must already be full density.
    ok &= check(c.v[0] == 0 && c.v[63] == 255 && monotone(c.v), c.name);
  }
  ok &= check(expect(table, 0, {255, 255, 255}) && expect(tableHr, 0, {255, 255, 255}), "no ink is not white");
  if (!ok) return 1;

  std::string out =
      "// Generated by tools/gen-viewer-tables (vrn7-gen-viewer-tables); do not edit.\n"
      "// Regenerate: build/bin/vrn7-gen-viewer-tables ImgLib/viewer/viewer_color_tables.cpp\n"
      "#include \"viewer_color_tables.h\"\n\n";
  emit(out, "extern \"C\" const unsigned char ViewerColorTable[kViewerTableBytes]", table);
  emit(out, "extern \"C\" const int CalW[kCurveLength]", calW);
  out += "namespace vrn7::img {\n\n";
  emit(out, "extern const unsigned char ViewerColorTableHR[kViewerTableBytes]", tableHr);
  emit(out, "extern const int CalW2[kCurveLength]", calW2);
  for (const auto& c : curves) emit(out, ("extern const int " + std::string(c.name) + "[kCurveLength]").c_str(), c.v);
  emit(out, "extern const unsigned char TONE_WCMY_R[kToneLength]", tone);
  out += "}  // namespace vrn7::img\n";

  std::string why;
  if (!vrn7::tools::writeWholeFile(path, out, why)) {
    std::fprintf(stderr, "vrn7-gen-viewer-tables: %s\n", why.c_str());
    return 1;
  }
  std::printf("wrote %s (%zu bytes)\n", path.c_str(), out.size());
  return 0;
}
