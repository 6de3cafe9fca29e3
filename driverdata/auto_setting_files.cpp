// Default automatic-setting files and driver settings file.
#include "auto_setting_files.h"

#include <cstring>

#include "datagen.h"
#include "imglib_colour.h"

namespace vrn7::datagen {
namespace {

using namespace vrn7::img;

// Lighter highlight levels divide black less: factors rise from 1 at level 0.
std::array<float, 10> rampFactors(float step) {
  // Level i gets 1 + step x i: a step of 0.25 gives 1.0 at level 0, 1.5 at level 2 and 3.25 at
  // level 9.
  std::array<float, 10> f{};
  for (int i = 0; i < 10; ++i) f[i] = 1.0f + step * static_cast<float>(i);
  return f;
}

// Stops at the first failure with error set by writeFile; files written before it stay in the
// folder.
bool writeAutoSettingFiles(const std::filesystem::path& dir, std::string& error) {
  for (const AutoSettingFile& f : defaultAutoSettingFiles()) {
    if (!writeFile(dir, f.name, autoSettingBytes(f.values), error)) return false;
  }
  return writeFile(dir, "VRN7.plist", settingsPlist(0), error);
}

}  // namespace

// Starts from a zeroed buffer of the full size, so bytes that no field covers stay zero. Each
// value then goes to its fixed offset in little-endian order.
std::vector<std::uint8_t> autoSettingBytes(const AutoSettingValues& v) {
  std::vector<std::uint8_t> out(vrn7::img::kAutoSettingSize, 0);
  std::memcpy(out.data(), vrn7::img::kAutoSettingMagic.data(), vrn7::img::kAutoSettingMagic.size());
  putLe32(out, kAutoSettingOffVersion, v.version);
  putLe32(out, kAutoSettingOffBaseInkLimit, static_cast<std::uint32_t>(v.baseInkLimit));
  putLe32(out, kAutoSettingOffFixedInkLimit, static_cast<std::uint32_t>(v.fixedInkLimit));
  putFloatLe(out, kAutoSettingOffFixedBlackFactor, v.fixedBlackFactor);
  // One 4-byte float per highlight level, so level 9 sits 36 bytes after the first factor.
  for (std::size_t i = 0; i < v.blackFactorByHighlight.size(); ++i)
    putFloatLe(out, kAutoSettingOffBlackFactors + 4 * i, v.blackFactorByHighlight[i]);
  return out;
}

// Values follow the member order: base ink limit, fixed ink limit, fixed black factor, then the
// ramp. The version is left out and takes its default from AutoSettingValues.
std::vector<AutoSettingFile> defaultAutoSettingFiles() {
  return {
      {"VRN7.sva", {260, 220, 1.5f, rampFactors(0.25f)}},
      {"VRN7_HR.sva", {240, 200, 1.5f, rampFactors(0.25f)}},
      {"VRN7_HR_W.sva", {230, 200, 1.75f, rampFactors(0.3f)}},
      {"VRN7_HR_WCMYK.sva", {250, 210, 1.25f, rampFactors(0.2f)}},
  };
}

std::string settingsPlist(int setupMode) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n\t<key>SetupMode</key>\n\t<integer>" +
         std::to_string(setupMode) + "</integer>\n</dict>\n</plist>\n";
}

// The registration runs during static initialisation, before main, so nothing has to call the
// writer by name.
VRN7_DATAGEN_WRITER(auto_setting, writeAutoSettingFiles);

}  // namespace vrn7::datagen
