// Reference chain of the page benchmark: Little CMS 8-bit RGBA -> CMYK, then Floyd-Steinberg with
// the classic 7, 3, 5, 1 sixteenths on each ink plane, left to right, 1-bit output.
#include "reference_chain.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace vrn7::pagejob {
namespace {

struct ProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// Lab (D50) to CMYK of a plain separation: sRGB inversion, 80 % grey component replacement and a
// total of 300 %. In and out on the 16-bit scale of the colour engine's table.
cmsInt32Number sampleLabToCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
  cmsCIELab lab;
  cmsLabEncoded2Float(&lab, in);
  cmsCIEXYZ xyz;
  cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
  // Linear sRGB from D50 XYZ (Bradford-adapted sRGB primaries), then a plain 2.2 gamma.
  const double lin[3] = {3.1338561 * xyz.X - 1.6168667 * xyz.Y - 0.4906146 * xyz.Z,
                         -0.9787684 * xyz.X + 1.9161415 * xyz.Y + 0.0334540 * xyz.Z,
                         0.0719453 * xyz.X - 0.2289914 * xyz.Y + 1.4052427 * xyz.Z};
  double cmy[3];
  for (int c = 0; c < 3; ++c) cmy[c] = 1.0 - std::pow(std::clamp(lin[c], 0.0, 1.0), 1 / 2.2);
  const double k = 0.8 * std::min({cmy[0], cmy[1], cmy[2]});
  double ink[4] = {cmy[0] - k, cmy[1] - k, cmy[2] - k, k};
  const double total = ink[0] + ink[1] + ink[2] + ink[3];
  if (total > 3.0)
    for (int c = 0; c < 3; ++c) ink[c] *= (3.0 - k) / (total - k);
  for (int c = 0; c < 4; ++c) out[c] = static_cast<cmsUInt16Number>(std::lround(std::clamp(ink[c], 0.0, 1.0) * 65535));
  return 1;
}

// A CMYK output profile whose only table is the separation above.
Profile makeCmykProfile() {
  Profile p(cmsCreateProfilePlaceholder(nullptr));
  if (!p) return p;
  cmsSetProfileVersion(p.get(), 4.3);
  cmsSetDeviceClass(p.get(), cmsSigOutputClass);
  cmsSetColorSpace(p.get(), cmsSigCmykData);
  cmsSetPCS(p.get(), cmsSigLabData);
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 4);
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 33, 3, 4, nullptr);
  bool ok = lut && clut && cmsStageSampleCLut16bit(clut, sampleLabToCmyk, nullptr, 0) &&
            cmsPipelineInsertStage(lut, cmsAT_BEGIN, clut);
  if (ok) clut = nullptr;  // the pipeline owns it
  if (clut) cmsStageFree(clut);
  ok = ok && cmsWriteTag(p.get(), cmsSigBToA0Tag, lut);  // the tag keeps a copy
  if (lut) cmsPipelineFree(lut);
  if (!ok) p.reset();
  return p;
}

// One ink plane's error rows, in sixteenths: cur holds what reaches the line being made (from the
// line above and the pixels to the left), next what goes to the line below. One margin each side.
// Bits set per byte (without a popcount instruction in the baseline target, std::popcount is a call).
constexpr auto kBitsSet = [] {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[std::size_t(i)] = static_cast<std::uint8_t>((i & 1) + t[std::size_t(i >> 1)]);
  return t;
}();

struct Plane {
  std::vector<int> cur, next;
  explicit Plane(int width) : cur(std::size_t(width) + 2), next(std::size_t(width) + 2) {}
};

std::uint64_t diffuseLine(const std::uint8_t* cmyk, int channel, int width, Plane& p, std::uint8_t* out) {
  std::fill(p.next.begin(), p.next.end(), 0);
  std::fill(out, out + (width + 7) / 8, 0);
  int* cur = p.cur.data();
  int* next = p.next.data();
  for (int x = 0; x < width; ++x) {
    const int v = cmyk[4 * x + channel] + (cur[x + 1] >> 4);
    const bool dot = v >= 128;
    const int e = dot ? v - 255 : v;
    if (dot) out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] | (0x80 >> (x & 7)));
    cur[x + 2] += 7 * e;
    next[x] += 3 * e;
    next[x + 1] += 5 * e;
    next[x + 2] += e;
  }
  p.cur.swap(p.next);
  std::uint64_t dots = 0;
  for (int i = 0; i < (width + 7) / 8; ++i) dots += kBitsSet[out[i]];
  return dots;
}

}  // namespace

bool runReferenceChain(int width, int height, const LineSource& lines, ReferenceRun& run, std::string& error) {
  Profile srgb(cmsCreate_sRGBProfile());
  Profile cmyk = makeCmykProfile();
  if (!srgb || !cmyk) {
    error = "the colour engine made no profile";
    return false;
  }
  cmsHTRANSFORM xf = cmsCreateTransform(srgb.get(), TYPE_RGBA_8, cmyk.get(), TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
  if (!xf) {
    error = "the colour engine made no RGB to CMYK transform";
    return false;
  }
  std::vector<std::uint8_t> inks(std::size_t(width) * 4), bits(std::size_t(width + 7) / 8);
  std::vector<Plane> planes(4, Plane(width));
  run = ReferenceRun{};
  const auto t0 = std::chrono::steady_clock::now();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* rgba = lines(y);
    if (rgba)
      cmsDoTransform(xf, rgba, inks.data(), cmsUInt32Number(width));
    else
      std::fill(inks.begin(), inks.end(), 0);
    for (int c = 0; c < 4; ++c) run.dots += diffuseLine(inks.data(), c, width, planes[std::size_t(c)], bits.data());
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  cmsDeleteTransform(xf);
  return true;
}

}  // namespace vrn7::pagejob
