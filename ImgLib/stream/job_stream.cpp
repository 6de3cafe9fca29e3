// Byte layouts of the job-data stream.
#include "job_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "byte_order.h"
#include "ink_weights.h"

namespace vrn7::img {
namespace {

std::uint8_t low(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t flag(signed char v) { return v ? 1 : 0; }

// White-step codes of the start-graphic command (byte 2 and, doubled, byte 14).
constexpr std::uint8_t kWhiteStepCode[5] = {0x00, 0x0B, 0x08, 0x0C, 0x09};
constexpr std::uint8_t kWhiteStepPass[5] = {0, 5, 2, 3, 4};
constexpr std::uint8_t kPauseByLevel[4] = {0, 25, 45, 70};
constexpr int kWhiteLevelStepped = 4;

// 0 none, 1 one plane, 2 one plane doubled, 3 two distinct planes.
std::uint8_t whiteKind(const _LAYER_INFO& layer, const _PRINT_INFO& print, const _OUTPUT_INFO& out) {
  if (print.forceWhiteBlock) return 1;
  if (layer.whitePlane < 0 || !out.whiteData.whiteOn) return 0;
  if (layer.whiteDouble == 0) return 1;
  return layer.secondWhitePlane < 0 ? 2 : 3;
}

}  // namespace

int dpiOf(int resolution) {
  switch (resolution) {
    case RESOLUTION_300: return 300;
    case RESOLUTION_1200: return 1200;
    default: return 600;
  }
}

std::size_t trailerSize(std::uint64_t before) {
  const std::uint64_t rest = before % kTrailerBlock;
  return (rest ? kTrailerBlock - rest : 0) + kTrailerBlock;
}

void ByteLanes::add(std::span<const std::uint8_t> data, std::size_t start) {
  const std::uint8_t* p = data.data();
  std::size_t n = data.size();
  std::size_t pos = start;
  for (; n > 0 && pos % 4 != 0; --n, ++pos) lane[pos % 4] += *p++;
  // Eight bytes at a time: the even and the odd bytes gather in 16-bit fields, which hold 256
  // additions of 255 without a carry into the next field.
  constexpr std::uint64_t kLow = 0x00FF00FF00FF00FFull;
  while (n >= 8) {
    std::uint64_t even = 0, odd = 0;
    for (int round = 0; round < 256 && n >= 8; ++round, n -= 8, p += 8, pos += 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
      even += x & kLow;
      odd += (x >> 8) & kLow;
    }
    // Little-endian fields: byte 0 and 4 are lane 0, 2 and 6 lane 2; 1 and 5 lane 1, 3 and 7 lane 3.
    lane[0] += static_cast<std::uint32_t>((even & 0xFFFF) + ((even >> 32) & 0xFFFF));
    lane[2] += static_cast<std::uint32_t>(((even >> 16) & 0xFFFF) + ((even >> 48) & 0xFFFF));
    lane[1] += static_cast<std::uint32_t>((odd & 0xFFFF) + ((odd >> 32) & 0xFFFF));
    lane[3] += static_cast<std::uint32_t>(((odd >> 16) & 0xFFFF) + ((odd >> 48) & 0xFFFF));
  }
  for (; n > 0; --n, ++pos) lane[pos % 4] += *p++;
}

std::uint32_t mkchksum(std::span<const std::uint8_t> data, std::size_t start) {
  ByteLanes lanes;
  lanes.add(data, start);
  return lanes.wordSum();
}

std::array<std::uint8_t, kCommandHeaderSize> commandHeader(std::uint16_t code, std::uint32_t length) {
  std::array<std::uint8_t, kCommandHeaderSize> h{kCommandMark, kCommandMark};
  putBe16(h, kCmdOffCode, code);
  putBe32(h, kCmdOffLength, length);
  return h;
}

std::array<std::uint8_t, kStartRecordSize> startRecord(std::uint32_t jobTime, const _PRINT_INFO& print,
                                                       const _OUTPUT_INFO& out, int blockCount, int passTotal) {
  std::array<std::uint8_t, kStartRecordSize> r{};
  std::copy(kStartMagic.begin(), kStartMagic.end(), r.begin());
  r[kStartOffType] = kStartType;
  r[kStartOffCategory] = kCategoryPrint;
  putNative32(r, kStartOffJobId, jobTime);
  std::uint8_t mode;
  if (print.forceWhiteBlock)
    mode = kModeWhite;
  else if (out.whiteData.whiteInType == WHITE_IN_GREY)
    mode = out.whiteData.whiteOn ? kModeWhite : kModeColour;
  else
    mode = out.whiteData.whiteOn ? kModeColour | kModeWhite : kModeColour;
  r[kStartOffModeFlags] = mode;
  r[kStartOffBlockCount] = low(blockCount);
  r[kStartOffPassTotal] = low(passTotal);
  r[kStartOffPreviewPosition] = low(out.previewPosition);
  return r;
}

std::array<std::uint8_t, kEndRecordSize> endRecord(std::uint32_t jobTime, int blockCount,
                                                   std::uint32_t previewCommandSize) {
  std::array<std::uint8_t, kEndRecordSize> r{};
  std::copy(kEndMagic.begin(), kEndMagic.end(), r.begin());
  putNative32(r, kEndOffJobId, jobTime);
  const std::uint32_t footer = static_cast<std::uint32_t>(kLayoutBodySize) * static_cast<std::uint32_t>(blockCount) +
                               static_cast<std::uint32_t>(kFooterFixedSize) + previewCommandSize;
  putBe32(r, kEndOffFooterSize, static_cast<std::uint16_t>(footer));
  return r;
}

std::array<std::uint8_t, 4> previewPositionPayload(const _OUTPUT_INFO& out) {
  std::array<std::uint8_t, 4> p{};
  p[kPreviewPosOffAhead] = out.previewPosition == 1 ? 1 : 0;
  return p;
}

Payload16 appInfoPayload(const _ENVIRON_DATA& env) {
  Payload16 p{};
  p[kAppInfoOffCallerKind] = low(env.callerKind);
  putBe32(p, kAppInfoOffAppVersion, env.appVersion);
  putBe32(p, kAppInfoOffComponentVersion, env.componentVersion);
  putBe32(p, kAppInfoOffReserved, static_cast<std::uint32_t>(env.reserved0));
  return p;
}

std::array<std::uint8_t, kHostInfoSize> hostInfoPayload(const _ENVIRON_DATA& env) {
  std::array<std::uint8_t, kHostInfoSize> p{};
  p[kHostInfoOffVersion] = 1;
  p[kHostInfoOffOsMajor] = env.osMajor;
  p[kHostInfoOffOsMajor + 1] = env.osMinor;
  p[kHostInfoOffOsMajor + 2] = env.osPatch;
  static_assert(kHostInfoOffCpuBrand + kSvCpuIdSize == kHostInfoOffPhysicalMemory);
  std::memcpy(p.data() + kHostInfoOffCpuBrand, env.cpuBrand, kSvCpuIdSize);
  putBe16(p, kHostInfoOffPhysicalMemory, env.physicalMemoryMiB);
  putBe16(p, kHostInfoOffFreeMemory, env.freeMemoryMiB);
  putBe16(p, kHostInfoOffPagedMemory, env.pagedMemoryMiB);
  p[kHostInfoOffMemoryKnown] = 1;
  return p;
}

Payload32 specialPrintPayload(const _PRINT_INFO& print, bool optionFlag) {
  Payload32 p{};
  p[kSpecialOffSpecialPrint] = flag(print.specialPrint);
  p[kSpecialOffOptionFlag] = optionFlag ? 1 : 0;
  p[kSpecialOffPresent] = 1;
  return p;
}

Payload32 driverSettingPayload(std::uint32_t jobTime, const _PRINT_INFO& print, const _OUTPUT_INFO& out) {
  const _WHITEDATA_TYPE& w = out.whiteData;
  Payload32 p{};
  putBe16(p, kDrvOffFormat, kDrvFormat);
  putNative32(p, kDrvOffJobTime, jobTime);
  p[kDrvOffChromaLevel] = low(out.chromaLevel);
  p[kDrvOffImproveLevel] = low(out.improveLevel);
  p[kDrvOffHighlightLevel] = static_cast<std::uint8_t>(10 - low(out.highlightLevel));
  p[kDrvOffOutputOption] = low(out.outputOption);
  p[kDrvOffSpecialPrint] = static_cast<std::uint8_t>(print.specialPrint);
  p[kDrvOffPrintFlagA] = print.printFlagA == 0 ? 1 : 0;
  p[kDrvOffBlackFlags] = static_cast<std::uint8_t>((print.inkSet == kInkSetBlackOnly ? kDrvBlackOnly : 0) +
                                                   (out.blackGridOn ? kDrvBlackGrid : 0));
  p[kDrvOffWhiteDataWordA] = low(w.whiteDataWordA);
  p[kDrvOffWhiteDataWordB] = low(w.whiteDataWordB);
  p[kDrvOffWhiteVolumeLevel] = low(w.whiteVolumeLevel);
  p[kDrvOffTransColorOn] = static_cast<std::uint8_t>(out.transColorOn);
  putLe24(p, kDrvOffTransColor, static_cast<std::uint32_t>(out.transColor));
  p[kDrvOffTransTolerance] = static_cast<std::uint8_t>(low(out.transTolerance) - 1);
  p[kDrvOffChokeRadiusX] =
      out.resolution == RESOLUTION_1200 ? static_cast<std::uint8_t>(low(w.chokeRadiusX) >> 1) : low(w.chokeRadiusX);
  p[kDrvOffWhiteInk] = static_cast<std::uint8_t>(low(print.whiteInk) + 1);
  putBe16(p, kDrvOffWhiteVolume, static_cast<std::uint16_t>(w.whiteVolume));
  p[kDrvOffCyanBalance] = low(out.cyanBalance);
  p[kDrvOffMagentaBalance] = low(out.magentaBalance);
  p[kDrvOffYellowBalance] = low(out.yellowBalance);
  p[kDrvOffBrightnessLevel] = low(out.brightnessLevel);
  p[kDrvOffWhiteMinIndex] = low(w.whiteMinIndex);
  p[kDrvOffWhiteMode] =
      static_cast<std::uint8_t>((w.ecoMode ? kDrvEcoMode : kDrvWhiteReduce) | (w.whiteReduce ? kDrvWhiteReduce : 0));
  p[kDrvOffBlackBalance] = low(out.blackBalance);
  return p;
}

Payload32 printModePayload(const _PRINT_INFO& print, const _OUTPUT_INFO& out) {
  Payload32 p;
  p.fill(kPrintModeFill);
  p[kPrintModeOffPauseWhiteOn] = static_cast<std::uint8_t>(out.pauseWhiteOn);
  p[kPrintModeOffPauseWhiteSpan] = low(out.pauseWhiteSpan);
  p[kPrintModeOffPauseColorOn] = static_cast<std::uint8_t>(out.pauseColorOn);
  p[kPrintModeOffPauseColorSpan] = low(out.pauseColorSpan);
  p[kPrintModeOffPrintFlagB] = static_cast<std::uint8_t>(print.printFlagB);
  p[kPrintModeOffPauseLevel] = low(print.pauseLevel);
  putBe16(p, kPrintModeOffDpiX, static_cast<std::uint16_t>(dpiOf(out.resolution)));
  putBe16(p, kPrintModeOffDpiY, static_cast<std::uint16_t>(dpiOf(out.resolutionY)));
  p[kPrintModeOffReversal] = 0;
  return p;
}

Payload32 platenSizePayload(const _PRINT_INFO& print) {
  Payload32 p{};
  p[kPlatenOffFormat] = 0x01;
  // Hundredths of an inch to 1/600 inch.
  constexpr int kScale = kPlatenUnitsPerInch / 100;
  putBe16(p, kPlatenOffWidth, static_cast<std::uint16_t>(kScale * print.platenWidth));
  putBe16(p, kPlatenOffHeight, static_cast<std::uint16_t>(kScale * print.platenHeight));
  putBe16(p, kPlatenOffOffsetX, static_cast<std::uint16_t>(kScale * print.platenOffsetX));
  putBe16(p, kPlatenOffOffsetY, static_cast<std::uint16_t>(kScale * print.platenOffsetY));
  return p;
}

std::array<std::uint8_t, 8> printNumPayload(int copyCount) {
  std::array<std::uint8_t, 8> p{};
  putBe16(p, kPrintNumOffCount, static_cast<std::uint16_t>(std::clamp(copyCount, kCopyCountMin, kCopyCountMax)));
  return p;
}

std::vector<std::uint8_t> jobNamePayload(std::string_view name) {
  if (name.empty()) return {};
  if (name.size() <= kJobNameShortMax) {
    std::vector<std::uint8_t> p(name.begin(), name.end());
    p.push_back(0);
    return p;
  }
  // Cut at 127 bytes; when that splits a UTF-8 character, cut before the character instead
  // (at most 3 continuation bytes: beyond that the text is not UTF-8 and is cut as bytes).
  std::size_t cut = std::min<std::size_t>(name.size(), kJobNameLongSize - 1);
  if (cut < name.size()) {
    std::size_t k = cut;
    int steps = 0;
    while (k > 0 && steps < 3 && (static_cast<std::uint8_t>(name[k]) & 0xC0) == 0x80) --k, ++steps;
    if ((static_cast<std::uint8_t>(name[k]) & 0xC0) != 0x80) cut = k;
  }
  std::vector<std::uint8_t> p(kJobNameLongSize, 0);
  std::memcpy(p.data(), name.data(), cut);
  return p;
}

std::array<std::uint8_t, 8> headFastMovePayload(bool on) {
  std::array<std::uint8_t, 8> p{};
  p[kHeadFastMoveOffOn] = on ? 1 : 0;
  return p;
}

Payload16 startGraphicPayload(const _LAYER_INFO& layer, const _PRINT_INFO& print, const _OUTPUT_INFO& out,
                              bool firstBlock) {
  const _WHITEDATA_TYPE& w = out.whiteData;
  const std::uint8_t kind = whiteKind(layer, print, out);
  const bool stepped = w.whiteLevelIndex == kWhiteLevelStepped && kind != 0;
  const int step = (layer.whiteStep >= 0 && layer.whiteStep <= 4) ? layer.whiteStep : 0;
  Payload16 p{};
  p[kSgOffColour] = print.forceWhiteBlock ? 0 : flag(layer.hasColor);
  p[kSgOffWhiteKind] = kind;
  p[kSgOffWhiteStep] = stepped ? kWhiteStepCode[step] : 0;
  p[kSgOffPassCount] = low(layer.passCount);
  p[kSgOffCompression] = print.compressionType == COMPRESSION_TIFF ? 1 : 0;
  putBe16(p, kSgOffDpiX, static_cast<std::uint16_t>(dpiOf(out.resolution)));
  putBe16(p, kSgOffDpiY, static_cast<std::uint16_t>(dpiOf(out.resolutionY)));
  p[kSgOffMultiPass] = (print.printFlagB && layer.hasColor) ? 2 : low(layer.whiteDouble);
  if (out.pauseColorOn && layer.hasColor) {
    p[kSgOffPauseFlag] = 1;
    p[kSgOffPauseSpan] = low(out.pauseColorSpan);
  } else if (out.pauseWhiteOn && kind != 0 && !firstBlock) {
    p[kSgOffPauseFlag] = 1;
    p[kSgOffPauseSpan] = low(out.pauseWhiteSpan);
  }
  const int bin = out.binarizationType;
  p[kSgOffDotMode] = (bin == BINARIZATION_QM13V4 || bin == BINARIZATION_QM13V4_LEVEL) ? 5
                     : bin == BINARIZATION_QM13V4_COLOR_QM13V2_WHITE                  ? 1
                                                                                      : 0;
  if ((print.inkSet == kInkSetColourOnly || print.inkSet == kInkSetBlackOnly) && print.pauseLevel >= 1 &&
      print.pauseLevel <= 3) {
    p[kSgOffBlockMode] = 1;
    p[kSgOffPauseFlag] = 1;
    p[kSgOffPauseSpan] = kPauseByLevel[print.pauseLevel];
  }
  if (stepped) p[kSgOffBlockMode] = static_cast<std::uint8_t>(2 * kWhiteStepPass[step]);
  return p;
}

std::array<std::uint8_t, 8> compressionPayload(int type) {
  std::array<std::uint8_t, 8> p{};
  p[kCompressionOffType] = low(type);
  return p;
}

std::array<std::uint8_t, 8> lineNoPayload(int line) {
  std::array<std::uint8_t, 8> p{};
  putBe16(p, kLineNoOffLine, static_cast<std::uint16_t>(line));
  return p;
}

Payload16 endGraphicPayload(int firstDataLine) {
  Payload16 p{};
  putBe32(p, kEndGraphicOffFirstLine, static_cast<std::uint16_t>(firstDataLine));
  return p;
}

Payload32 layoutBody(const Payload16& blockRecord, std::uint32_t blockSize, int firstDataLine,
                     std::uint32_t lineCount) {
  Payload32 p{};
  std::copy(blockRecord.begin(), blockRecord.end(), p.begin() + kLayoutOffStartGraphic);
  putBe32(p, kLayoutOffBlockSize, blockSize);
  putBe32(p, kLayoutOffFirstLine, static_cast<std::uint16_t>(firstDataLine));
  putBe32(p, kLayoutOffLineCount, lineCount);
  return p;
}

std::array<std::uint8_t, kDotNumPayloadSize> dotNumPayload(std::span<const unsigned int, kDotCounterCount> dots,
                                                           std::span<const float, kInkEstimateCount> est,
                                                           bool colourOnly) {
  std::array<std::uint8_t, kDotNumPayloadSize> p{};
  auto entry = [&](int e, std::uint32_t large, std::uint32_t medium, std::uint32_t small) {
    const std::size_t at = kDotNumEntrySize * static_cast<std::size_t>(e);
    p[at + kDotNumOffIndex] = static_cast<std::uint8_t>(e);
    putBe32(p, at + kDotNumOffLarge, large);
    putBe32(p, at + kDotNumOffMedium, medium);
    putBe32(p, at + kDotNumOffSmall, small);
  };
  auto group = [&](int plane, int size) { return dots[3 * plane + size]; };
  // Entries carry black, magenta, cyan, yellow: planes 0, 3, 2, 1.
  constexpr int kColourOrder[4] = {0, 3, 2, 1};
  for (int e = 0; e < 8; ++e) entry(e, 0, 0, 0);
  if (colourOnly) {
    for (int e = 0; e < 4; ++e) {
      const int pl = kColourOrder[e];
      entry(e, group(pl, 0), group(pl, 1), group(pl, 2));
    }
  } else {
    for (int e = 0; e < 4; ++e)
      entry(e, group(4, 0) + group(5, 0), group(4, 1) + group(5, 1), group(4, 2) + group(5, 2));
    for (int e = 0; e < 4; ++e) {
      const int pl = kColourOrder[e];
      entry(4 + e, group(pl, 0), group(pl, 1), group(pl, 2));
    }
  }
  const float whiteSum = est[4] + est[5];
  const float colourSum = est[0] + est[1] + est[2] + est[3];
  constexpr auto kWhiteBase = static_cast<float>(kWhiteInkBase), kColourBase = static_cast<float>(kColourInkBase);
  const auto white = whiteSum == 0.0f ? 0u : static_cast<std::uint32_t>((4.0f * whiteSum + kWhiteBase + 5.0f) / 10.0f);
  const auto colour = colourSum == 0.0f ? 0u : static_cast<std::uint32_t>((colourSum + kColourBase + 5.0f) / 10.0f);
  putBe32(p, kDotNumOffWhiteInk, white);
  putBe32(p, kDotNumOffColourInk, colour);
  return p;
}

std::array<std::uint8_t, kChecksumCommandSize> checksumCommand(std::uint32_t sequence, std::uint32_t checksum) {
  std::array<std::uint8_t, kChecksumCommandSize> c{kCommandMark, kCommandMark};
  putBe16(c, kCmdOffCode, SVCMD_CHKSUM);
  putBe16(c, kChecksumOffMark, kChecksumMark);
  putBe32(c, kChecksumOffSequence, sequence);
  putBe32(c, kChecksumOffValue, checksum);
  return c;
}

std::array<std::uint8_t, kChecksumCommandSize> jobChecksumCommand(std::uint32_t checksum) {
  std::array<std::uint8_t, kChecksumCommandSize> c{kCommandMark, kCommandMark};
  putBe16(c, kCmdOffCode, SVCMD_JOBCHKSUM);
  putBe16(c, kChecksumOffMark, kChecksumMark);
  putBe32(c, kJobChecksumOffValue, checksum);
  return c;
}

std::uint16_t rasterCode(int plane, bool whiteChannel) {
  constexpr std::uint16_t kPlaneCodes[6] = {SVCMD_K, SVCMD_Y, SVCMD_C, SVCMD_M, SVCMD_W4CH_A, SVCMD_W4CH_B};
  constexpr std::uint16_t kWhiteCodes[4] = {SVCMD_W1, SVCMD_W2, SVCMD_W3, SVCMD_W4};
  if (plane < 0 || plane > 5) return 0;
  if (whiteChannel) return plane < 4 ? kWhiteCodes[plane] : 0;
  return kPlaneCodes[plane];
}

int dotsPerByte(int binarizationType, int plane) {
  switch (binarizationType) {
    case BINARIZATION_QM13V4:
    case BINARIZATION_QM13V4_LEVEL: return 4;
    case BINARIZATION_QM13V4_COLOR_QM13V2_WHITE: return plane <= 3 ? 4 : 8;
    default: return 8;
  }
}

}  // namespace vrn7::img
