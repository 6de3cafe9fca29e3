// Option check: each step returns the code of the first limit a record breaks.
#include "option_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "imglib_stream.h"
#include "sv_types.h"
#include "unique_fd.h"

namespace vrn7::printapi {
namespace {

constexpr int kMaxCopies = 999;
constexpr uint8_t kMaxPageSize = 4;
constexpr uint8_t kMaxInkSet = 3;
constexpr uint8_t kMaxHighlight = 9;
constexpr uint8_t kMaxHighlightDivided = 13;
constexpr uint8_t kMaxMask = 5;
constexpr uint8_t kMaxInkVolume = 10;
constexpr uint8_t kMaxDoublePrint = 3;
constexpr uint8_t kMaxSpan = 60;
constexpr uint8_t kMaxTolerance = 50;
constexpr uint8_t kMaxMinWhite = 6;
constexpr uint8_t kChokeLow = 0, kChokeHigh = 10;
constexpr uint8_t kWideChokeLow = 4, kWideChokeHigh = 14;
constexpr uint8_t kMaxAdjust = 40;
constexpr int32_t kMaxBalance = 5;

constexpr std::size_t kTransHeaderSize = img::transfile::kHeaderSize;
constexpr std::array<uint8_t, 8> kTransMagic{0x23, 0x23, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08};
constexpr std::size_t kTransResolutionAt = 10;
constexpr std::size_t kTransPageSizeAt = 11;

bool IsExistingDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool InBalance(int32_t v) { return v >= -kMaxBalance && v <= kMaxBalance; }

// Reads the first bytes of the trans file; the file is closed again before returning.
int CheckTransFile(const _VRN7_OPTION& o) {
  const std::string path(img::fieldText(o.transPath));
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return kOptTransOpen;
  std::array<uint8_t, kTransHeaderSize> h{};
  std::size_t got = 0;
  while (got < h.size()) {
    const ssize_t n = ::read(fd.get(), h.data() + got, h.size() - got);
    if (n <= 0) break;  // end of file, or a read error (a directory): the header is short
    got += static_cast<std::size_t>(n);
  }
  if (got < kTransHeaderSize) return kOptTransShort;
  if (!std::equal(kTransMagic.begin(), kTransMagic.end(), h.begin())) return kOptTransMagic;
  if (h[kTransResolutionAt] != o.resolution) return kOptTransResolution;
  if (h[kTransPageSizeAt] != o.pageSize) return kOptTransPageSize;
  return 0;
}

}  // namespace

int CheckOption(const _VRN7_OPTION& o, int setupMode) {
  const std::string_view out = img::fieldText(o.outputPath);
  if (!out.empty() && IsExistingDirectory(std::string(out))) return kOptOutputIsDirectory;
  if (o.copies < 1 || o.copies > kMaxCopies) return kOptCopies;
  if (o.machineMode != 0) return kOptMachineMode;
  if (o.pageSize > kMaxPageSize) return kOptPageSize;
  if (o.inkSet > kMaxInkSet) return kOptInkSet;

  const bool white = IsWhiteInkSet(o.inkSet);
  if (!white) {
    if (o.resolution > kResolution1200 ||
        (o.resolution == kResolution600 && (setupMode & kSetupMode600ForSingleInk) == 0))
      return kOptResolution;
    if (o.inkVolume < 1 || o.inkVolume > kMaxInkVolume) return kOptInkVolume;
    if (o.doublePrint > kMaxDoublePrint) return kOptDoublePrint;
  } else {
    if (o.resolution != kResolution1200) return kOptResolution;
    const uint8_t maxHighlight = o.divide ? kMaxHighlightDivided : kMaxHighlight;
    if (o.highlight == 0 || o.highlight > maxHighlight) return kOptHighlight;
    if (o.mask < 1 || o.mask > kMaxMask) return kOptMask;
  }

  if (o.inkSet == kInkWhiteColor && o.pause && o.pauseSpan > kMaxSpan) return kOptPauseSpan;
  if (white && o.divide && o.divideSpan > kMaxSpan) return kOptDivideSpan;
  if (o.inkSet != kInkColorOnly && o.transColorOn && o.tolerance > kMaxTolerance) return kOptTolerance;

  if (o.inkSet == kInkWhiteColor) {
    if (o.minWhite > kMaxMinWhite || (o.minWhite == 0 && (setupMode & kSetupModeZeroMinWhite) == 0))
      return kOptMinWhite;
    const bool wide = (o.flags & kOptionWideChoke) != 0;
    const uint8_t low = wide ? kWideChokeLow : kChokeLow;
    const uint8_t high = wide ? kWideChokeHigh : kChokeHigh;
    if (o.choke < low || o.choke > high) return kOptChoke;
  }

  if (o.saturation > kMaxAdjust) return kOptSaturation;
  if (o.brightness > kMaxAdjust) return kOptBrightness;
  if (o.contrast > kMaxAdjust) return kOptContrast;
  if (!InBalance(o.cyanBalance)) return kOptCyanBalance;
  if (!InBalance(o.magentaBalance)) return kOptMagentaBalance;
  if (!InBalance(o.yellowBalance)) return kOptYellowBalance;
  if (!InBalance(o.blackBalance)) return kOptBlackBalance;

  if (o.transMode > kTransModeApply) return kOptTransMode;
  if (o.transMode == kTransModeApply) return CheckTransFile(o);
  return 0;
}

void ModifyOption(_VRN7_OPTION& o) {
  if (o.inkSet != kInkWhiteColor) {
    o.choke = 0;
    o.ecoMode = 0;
  }
  if (IsColorOrBlackOnly(o.inkSet)) {
    o.transColorOn = 0;
    o.transColor = 0xFFFFFF;
  }
  if (IsWhiteInkSet(o.inkSet) && (o.flags & kOptionKeepWhiteInk) == 0) {
    o.inkVolume = 10;
    o.doublePrint = 0;
  }
}

}  // namespace vrn7::printapi

int ZDCheckOption(signed char unrestricted, _VRN7_OPTION option) {
  const int setupMode = unrestricted ? ~0 : GetCustomMode();
  return vrn7::printapi::CheckOption(option, setupMode);
}

int VRN7CheckOption(signed char unrestricted, _VRN7_OPTION option) { return ZDCheckOption(unrestricted, option); }
