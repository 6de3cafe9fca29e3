// Constant tables shared by the error diffusions. The values come from tools/gen-tables and live
// in the generated halftone_tables.cpp.
#pragma once

#include <cstdint>

namespace vrn7::img {

inline constexpr int kInitErrSize = 1024;  // only the first 256 entries are non-zero
inline constexpr int kThreOkSize = 4096;
inline constexpr int kMatrixSide = 256;
inline constexpr int kMatrixCells = kMatrixSide * kMatrixSide;

extern const std::int16_t INITERR[kInitErrSize];   // error seeds, -45..6
extern const std::uint8_t THREOK[kThreOkSize];     // threshold walk, whole ink units
extern const std::uint8_t THREOK1[kThreOkSize];    // four-level white thresholds, 0..63
extern const std::uint8_t THREOK2[kThreOkSize];    // 64..127
extern const std::uint8_t THREOK3[kThreOkSize];    // 128..191
extern const std::uint8_t THREOK4[kThreOkSize];    // 192..255
extern const std::int16_t BN_p256[kMatrixCells];   // blue-noise ranks 0..255, row-major
extern const std::int16_t BN_pm256[kMatrixCells];  // signed blue noise -256..255, row-major

}  // namespace vrn7::img
