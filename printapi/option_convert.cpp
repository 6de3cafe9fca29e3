// Job option record -> _PRINT_INFO, _WHITEDATA_TYPE and _OUTPUT_INFO.
//
// The pipeline's records keep the pipeline's field names; several of them carry an option under
// another name:
//   _PRINT_INFO.specialPrint              <- unidirectional
//   _PRINT_INFO.whiteInk                  <- machine mode (already raised by 1 by the opens)
//   _PRINT_INFO.printFlagA                <- material black
//   _PRINT_INFO.printFlagB                <- multiple pass
//   _PRINT_INFO.pauseLevel                <- double print (when the ink set allows it)
//   _WHITEDATA_TYPE.whiteInType           <- white input mode
//   _WHITEDATA_TYPE.whiteCalLevel         <- mask value {20, 0, 10, 20, 30, 40}[mask]
//   _WHITEDATA_TYPE.whiteDataWordA        <- mask level
//   _WHITEDATA_TYPE.whiteDataWordB        <- print-time factor (GetPrintTime)
//   _WHITEDATA_TYPE.whiteVolumeLevel      <- highlight
//   _WHITEDATA_TYPE.whiteVolume           <- whiteness (GetWhiteness)
//   _WHITEDATA_TYPE.whiteMinIndex         <- minimum white
//   _WHITEDATA_TYPE.whiteLevelIndex       <- white mode value (4 or 2)
//   _WHITEDATA_TYPE.whiteReduce           <- white scale flag (1)
//   _OUTPUT_INFO.outputOption             <- fixed-level mode (0)
//   _OUTPUT_INFO.previewPosition          <- output kind
//   _OUTPUT_INFO.chromaLevel, improveLevel <- saturation, contrast
//   _OUTPUT_INFO.pauseColorOn/Span        <- pause, pause span
//   _OUTPUT_INFO.pauseWhiteOn/Span        <- divide, divide span
//   _OUTPUT_INFO.highlightLevel           <- volume reduction, 10 minus the ink volume
//   _OUTPUT_INFO.inkLimitBlackFactor      <- per-volume value (0 until the auto setting fills it)
// Everything not set here stays zero.
#include "option_convert.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "page_size.h"

namespace vrn7::printapi {
namespace {

constexpr int kHighlightCount = 14;
constexpr int kMachineCount = 2;

// [machine][resolution][highlight]
constexpr int kPrintTime[kMachineCount][2][kHighlightCount] = {
    {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {4, 4, 4, 4, 4, 4, 5, 5, 6, 6, 8, 8, 8, 8}},
};

constexpr int kWhiteness[2][kHighlightCount] = {
    {0, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750, 800},  // flag clear
    {0, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275, 300, 325, 350},    // flag set
};

// Mask value by mask level; entry 0 also serves masks the check would refuse.
constexpr std::array<int, 6> kMaskValue{20, 0, 10, 20, 30, 40};

constexpr int kWhiteInWithBlack = 1, kWhiteInWithoutBlack = 2, kWhiteInOther = 3;
constexpr int kWhiteModeHigh = 4, kWhiteModeNormal = 2;
constexpr int kWhiteModeHighlight = 6;

constexpr int kOutputWritesTrans = 0, kOutputFile = 1, kOutputPrinter = 2;

bool doublePrintAllowed(const _VRN7_OPTION& o) {
  if (o.flags & kOptionKeepWhiteInk) return o.inkSet != kInkWhiteOnly;
  return isColorOrBlackOnly(o.inkSet);
}

template <std::size_t N, std::size_t M>
void copyField(char (&to)[N], const char (&from)[M]) {
  static_assert(N >= M);
  const std::string_view text = img::fieldText(from);
  std::copy(text.begin(), text.end(), to);
}

}  // namespace

_PRINT_INFO OptionToPrintInfo(const _VRN7_OPTION& o) {
  _PRINT_INFO p{};
  p.inkSet = o.inkSet;
  if (const auto row = pageSizeAt(o.pageSize)) {
    // The field holds up to all of its bytes; the rest stays zero.
    const std::string_view name(row->name);
    std::copy_n(name.data(), std::min(name.size(), sizeof p.platenName), p.platenName);
    p.platenWidth = row->width;
    p.platenHeight = row->height;
    p.platenOffsetX = row->offsetX;
    p.platenOffsetY = row->offsetY;
  }
  p.compressionType = COMPRESSION_TIFF;
  p.compressionRatio = kCompressionRatio;
  p.copyCount = static_cast<int>(o.copies);
  copyField(p.jobName, o.jobName);
  p.headFastMove = 1;
  p.specialPrint = static_cast<signed char>(o.unidirectional);
  p.whiteInk = o.machineMode;
  p.printFlagA = static_cast<signed char>(o.materialBlack);
  p.printFlagB = static_cast<signed char>(o.multiplePass);
  p.pauseLevel = doublePrintAllowed(o) ? o.doublePrint : 0;
  return p;
}

_WHITEDATA_TYPE OptionToWhiteData(const _VRN7_OPTION& o) {
  const bool whiteColor = o.inkSet == kInkWhiteColor;
  const int flag = (o.flags & kOptionKeepWhiteInk) ? 1 : 0;
  _WHITEDATA_TYPE w{};
  w.whiteOn = isWhiteInkSet(o.inkSet) ? 1 : 0;
  w.whiteInType = whiteColor ? (o.materialBlack ? kWhiteInWithBlack : kWhiteInWithoutBlack) : kWhiteInOther;
  const int choke = whiteColor ? o.choke * (o.resolution == kResolution1200 ? 2 : 1) : 0;
  w.chokeRadiusX = choke;
  w.chokeRadiusY = choke;
  w.chokeAsBase = 1;
  w.whiteCalLevel = o.mask < kMaskValue.size() ? kMaskValue[o.mask] : kMaskValue[0];
  w.whiteDataWordA = o.mask;
  // A highlight outside the tables (never checked for colour-only jobs) leaves both estimates 0.
  w.whiteDataWordB = std::max(
      0, GetPrintTime(o.machineMode, o.resolution, o.inkSet, o.highlight, o.multiplePass, o.divide, o.pause, flag));
  w.whiteVolumeLevel = o.highlight;
  w.whiteVolume = std::max(0, GetWhiteness(o.highlight, flag));
  w.whiteMinIndex = o.minWhite;
  w.whiteLevelIndex = isWhiteInkSet(o.inkSet) && o.highlight >= kWhiteModeHighlight && (!o.multiplePass || o.pause)
                          ? kWhiteModeHigh
                          : kWhiteModeNormal;
  w.whiteReduce = 1;
  w.ecoMode = whiteColor ? static_cast<signed char>(o.ecoMode) : 0;
  return w;
}

_OUTPUT_INFO OptionToOutputInfo(const _VRN7_OPTION& o, signed char fileOutput, const EnvironFacts& facts) {
  _OUTPUT_INFO out{};
  out.resolution = o.resolution == kResolution1200 ? RESOLUTION_1200 : RESOLUTION_600;
  out.resolutionY = out.resolution;
  out.previewPosition = o.transMode == kTransModeWrite ? kOutputWritesTrans : fileOutput ? kOutputFile : kOutputPrinter;
  out.autoSettingOn = 1;
  out.whiteData = OptionToWhiteData(o);
  out.transColorOn = static_cast<signed char>(o.transColorOn);
  out.transColor = o.transColor;
  out.transTolerance = o.tolerance + 1;
  out.chromaLevel = o.saturation;
  out.brightnessLevel = o.brightness;
  out.improveLevel = o.contrast;
  out.pauseColorOn = static_cast<signed char>(o.pause);
  out.pauseColorSpan = o.pauseSpan;
  out.pauseWhiteOn = static_cast<signed char>(o.divide);
  out.pauseWhiteSpan = o.divideSpan;
  out.cyanBalance = o.cyanBalance;
  out.magentaBalance = o.magentaBalance;
  out.yellowBalance = o.yellowBalance;
  out.blackBalance = o.blackBalance;
  out.highlightLevel = kFullInkVolume - o.inkVolume;
  out.inkLimitPercent = kDefaultInkLimit;
  out.machineMode = o.machineMode;
  out.transMode = o.transMode;
  copyField(out.transPath, o.transPath);
  out.environData = OptionToEnvironData(o, facts);
  return out;
}

_OUTPUT_INFO OptionToOutputInfo(const _VRN7_OPTION& o, signed char fileOutput) {
  return OptionToOutputInfo(o, fileOutput, currentEnviron());
}

}  // namespace vrn7::printapi

int GetPrintTime(int machine, int resolution, int inkSet, int highlight, int multiplePass, int divide, int pause,
                 int flag) {
  using namespace vrn7::printapi;
  if (divide) highlight = 0;
  if (flag) machine = 0;
  const int res = resolution ? 1 : 0;
  if (inkSet == kInkColorOnly || inkSet == kInkBlackOnly) return printTimeOfEntry(0, res, inkSet, multiplePass, 0, 0);
  if (inkSet != kInkWhiteOnly && inkSet != kInkWhiteColor) return -1;
  if (machine < 0 || machine >= kMachineCount || highlight < 0 || highlight >= kHighlightCount) return -1;
  return printTimeOfEntry(kPrintTime[machine][res][highlight], res, inkSet, multiplePass, divide, pause);
}

namespace vrn7::printapi {

int printTimeOfEntry(int t, int resolution, int inkSet, int multiplePass, int divide, int pause) {
  const int base = (multiplePass ? 2 : 1) * (resolution ? 4 : 2);
  if (inkSet == kInkColorOnly || inkSet == kInkBlackOnly) return base;
  if (inkSet == kInkWhiteOnly) return t * (divide ? 2 : 1);
  if (inkSet != kInkWhiteColor) return -1;
  if (divide && pause) return base + 2 * t;
  if (divide || pause) return t + base;
  return std::max(t, base);
}

}  // namespace vrn7::printapi

int GetWhiteness(int highlight, int flag) {
  using namespace vrn7::printapi;
  if (highlight < 0 || highlight >= kHighlightCount) return -1;
  return kWhiteness[flag ? 1 : 0][highlight];
}
