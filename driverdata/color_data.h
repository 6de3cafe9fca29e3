// Writers of the colour data files (LUT, improve, chroma, calibration, balance, white volume):
// the default data set of the driver folder and small fixtures for tests.
#ifndef VRN7_MKDATA_COLOR_DATA_H
#define VRN7_MKDATA_COLOR_DATA_H

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vrn7::datagen {

using Curve256 = std::array<uint16_t, 256>;

// Grid variants of the default LUTs.
enum class LutModel { ColourOnly, Wcmyk, Wcmy, WcmyOff };

// 17^3 nodes of `channels` values (K, Y, C, M[, W]) on the 12-bit scale, node r*289 + g*17 + b.
std::vector<uint16_t> defaultInkGrid(LutModel model, bool highResolution);

// Byte builders of the formats.
// .svl: grid of type 1 (RGB; `bits` 8 stores bytes), 2 (CMYK) or 3 (CMYKW).
std::vector<uint8_t> lutBytes(int type, int bits, std::span<const uint16_t> grid);
// .svia (5 curves for levels 0..40) and .svcp (4 curves for levels 10..40).
std::vector<uint8_t> improveBytes(std::span<const Curve256> curves);
std::vector<uint8_t> chromaBytes(std::span<const Curve256> curves);
// .svc: C, M, Y, K curves, then for kind 10 the white curves of levels 0, 10, 20, 30, 40.
std::vector<uint8_t> calibrationBytes(int kind, std::span<const Curve256> curves);
// .svcb: eleven lines of "label,cmy,k" for balance -5..+5.
std::string balanceText(std::span<const std::array<double, 2>> gammas);
// .svw: heading, then rows of 14 fields (lightness, neutral, 12 hue columns).
std::string whiteVolumeText(std::span<const std::array<int, 14>> rows);

Curve256 identityCurve(int scale);  // scale x i
std::vector<std::array<int, 14>> defaultWhiteVolumeRows(int level, bool highResolution, bool eco);

// The whole colour data set into dir (registered with vrn7-mkdata).
bool writeColorFiles(const std::filesystem::path& dir, std::string& error);

}  // namespace vrn7::datagen

#endif
