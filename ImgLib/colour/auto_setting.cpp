// Automatic setting, processor name and library version.
#include "auto_setting.h"

#include <cpuid.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "byte_order.h"
#include "paths.h"
#include "sv_result.h"
#include "unique_fd.h"

namespace vrn7::img {
namespace {

// Completes a job's settings from the driver folder and answers two small library queries. The
// job's resolution, white settings and black grid flag pick a set of file names, so they must be
// filled in before the call. The paths go straight into the job, while the auto-setting file is
// read here, checked and turned into the ink limit and black factor. A failed read leaves those
// two ink values as they were, although paths and halftoning type have already changed.
constexpr int kHighlightLevels = 10;

}  // namespace

AutoSettingFiles chooseAutoSettingFiles(const _OUTPUT_INFO& out) {
  const bool hr = out.resolution == RESOLUTION_1200;
  const bool white = out.whiteData.whiteOn != 0;
  const int type = out.whiteData.whiteInType;
  // Matters only for white without WCMYK, which is tested first for the table. With WCMY at 1200
  // dpi and the black grid on, both table and calibration are the VRN7N_HR_WCMY_OFF files.
  const bool off = type == WHITE_IN_GREY || out.blackGridOn;
  AutoSettingFiles f{};
  f.improve = "VRN7N.svia";
  if (!white)
    f.lut = hr ? "VRN7N_HR_CO.svl" : "VRN7N_CO.svl";
  else if (type == WHITE_IN_WCMYK)
    f.lut = hr ? "VRN7N_HR_WCMYK.svl" : "VRN7N_WCMYK.svl";
  else if (off)
    f.lut = hr ? "VRN7N_HR_WCMY_OFF.svl" : "VRN7N_WCMY_OFF.svl";
  else
    f.lut = hr ? "VRN7N_HR_WCMY.svl" : "VRN7N_WCMY.svl";

  if (!white)
    f.calibration = hr ? "VRN7C_HR_SP.svc" : "VRN7C_SP.svc";
  else if (type == WHITE_IN_WCMY || type == WHITE_IN_GREY)
    f.calibration =
        off ? (hr ? "VRN7N_HR_WCMY_OFF.svc" : "VRN7N_WCMY_OFF.svc") : (hr ? "VRN7N_HR_WCMY.svc" : "VRN7N_WCMY.svc");
  else
    f.calibration = hr ? "VRN7N_HR_WCMYK.svc" : "VRN7N_WCMYK.svc";

  // White changes the auto-setting file only at 1200 dpi; every other resolution shares one file.
  if (white && type == WHITE_IN_WCMYK && hr)
    f.autoSetting = "VRN7_HR_WCMYK.sva";
  else if (white && hr)
    f.autoSetting = "VRN7_HR_W.sva";
  else if (hr)
    f.autoSetting = "VRN7_HR.sva";
  else
    f.autoSetting = "VRN7.sva";
  return f;
}

std::optional<AutoSettingValues> parseAutoSetting(std::span<const std::uint8_t> file) {
  // This one size check covers all the fixed offsets below: the last factor occupies bytes 156 to
  // 159 of 160.
  if (file.size() < kAutoSettingSize) return std::nullopt;
  if (std::memcmp(file.data(), kAutoSettingMagic.data(), kAutoSettingMagic.size()) != 0) return std::nullopt;
  if (getLe32(file, kAutoSettingOffVersion) != kAutoSettingVersion) return std::nullopt;
  AutoSettingValues v{};
  v.baseInkLimit = static_cast<std::int32_t>(getLe32(file, kAutoSettingOffBaseInkLimit));
  v.fixedInkLimit = static_cast<std::int32_t>(getLe32(file, kAutoSettingOffFixedInkLimit));
  v.fixedBlackFactor = getFloatLe(file, kAutoSettingOffFixedBlackFactor);
  for (int i = 0; i < kHighlightLevels; ++i)
    v.blackFactorByHighlight[i] = getFloatLe(file, kAutoSettingOffBlackFactors + 4 * static_cast<std::size_t>(i));
  return v;
}

}  // namespace vrn7::img

using namespace vrn7::img;

int SVAutoSetting(_OUTPUT_INFO* out) {
  if (!out) return kErrAutoSettingInvalid;
  if (!out->autoSettingOn) return kOk;
  out->binarizationType = BINARIZATION_VARIABLE;
  out->reserved0 = 0;
  const AutoSettingFiles f = chooseAutoSettingFiles(*out);
  // A path that does not fit its field is left empty; the stage that reads it then fails to open.
  driverFilePath(out->improvePath, f.improve);
  driverFilePath(out->lutPath, f.lut);
  driverFilePath(out->calibrationPath, f.calibration);

  char path[kSvPathSize];
  if (!driverFilePath(path, f.autoSetting)) return kErrAutoSettingOpen;
  vrn7::UniqueFile file(std::fopen(path, "rb"));
  if (!file) return kErrAutoSettingOpen;
  std::uint8_t bytes[kAutoSettingSize];
  // A short file is not an error at this point: the parser gets only the bytes read and rejects
  // fewer than 160.
  const std::size_t got = std::fread(bytes, 1, sizeof bytes, file.get());
  const auto values = parseAutoSetting(std::span(bytes, got));
  if (!values) return kErrAutoSettingInvalid;

  if (out->outputOption == 1) {
    out->inkLimitPercent = values->fixedInkLimit;
    out->inkLimitBlackFactor = values->fixedBlackFactor;
  } else {
    // 64-bit: the base value comes from a file and may be anything.
    const std::int64_t limit = (10 - std::int64_t{out->highlightLevel}) * values->baseInkLimit / 10;
    // The division drops the fraction: level 3 with a base of 255 gives 7 * 255 / 10 = 178.
    out->inkLimitPercent = static_cast<int>(limit);
    // Guards the ten-entry table; a level outside 0 to 9 keeps the black factor the job came with.
    if (out->highlightLevel >= 0 && out->highlightLevel < 10)
      out->inkLimitBlackFactor = values->blackFactorByHighlight[out->highlightLevel];
  }
  return kOk;
}

void GetCpuID(char* out) {
  if (!out) return;
  // Cleared first: with few extended leaves only 12 bytes are written, and this text goes into jobs.
  std::memset(out, 0, kSvCpuIdSize);
  unsigned int regs[4];
  // The brand text needs all three leaves up to 0x80000004, 16 bytes from each. A processor
  // without extended leaves reports 0 here and takes the vendor path.
  if (static_cast<unsigned int>(__get_cpuid_max(0x80000000u, nullptr)) >= 0x80000004u) {
    for (unsigned int leaf = 0; leaf < 3; ++leaf) {
      __cpuid(0x80000002u + leaf, regs[0], regs[1], regs[2], regs[3]);
      std::memcpy(out + 16 * leaf, regs, 16);  // A, B, C, D
    }
    return;
  }
  // Leaf 0 holds the vendor text in the register order B, D, C, hence the crossed indexes below.
  __cpuid(0, regs[0], regs[1], regs[2], regs[3]);
  std::memcpy(out, &regs[1], 4);      // B
  std::memcpy(out + 4, &regs[3], 4);  // D
  std::memcpy(out + 8, &regs[2], 4);  // C
}

int GetInfoVersion(void) { return kImgLibVersion; }
