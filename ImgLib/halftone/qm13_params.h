// Parameters of the QM13 error diffusion: the built-in rows by halftone id and the ".svqm" text
// files of the driver data folder (five plane lines K, C, M, Y, W, then the shared line).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrn7::img {

// Plane records of the parameter sources, in file order.
inline constexpr int kQmK = 0;
inline constexpr int kQmC = 1;
inline constexpr int kQmM = 2;
inline constexpr int kQmY = 3;
inline constexpr int kQmW = 4;
inline constexpr int kQmPlanes = 5;

inline constexpr unsigned kHalftoneIdV2 = 0x300;
inline constexpr unsigned kHalftoneIdCo = 0x4300;
inline constexpr unsigned kHalftoneIdWcmyk = 0x4400;
inline constexpr unsigned kHalftoneIdHrCo = 0x4500;
inline constexpr unsigned kHalftoneIdHrWcmyk = 0x4600;

inline constexpr int kHalftoneLineMax = 259;  // characters per read line
inline constexpr int kHalftoneShiftMax = 15;  // G2 and G3 are shift counts of 16-bit values

struct HalftoneParams {
  int scale = 1;
  // P0..P7 per plane K, C, M, Y, W.
  std::array<std::array<std::int16_t, 8>, kQmPlanes> plane{};
  std::int16_t thrAdd = 0;     // G0
  std::int16_t thrSplit = 0;   // G1
  std::uint8_t shiftHigh = 0;  // G2
  std::uint8_t shiftLow = 0;   // G3

  bool operator==(const HalftoneParams&) const = default;
};

// Built-in row of an id, or nothing.
std::optional<HalftoneParams> builtinHalftone(unsigned id);

// File name of the ids read from the driver folder, or an empty view.
std::string_view halftoneFileName(unsigned id);

enum class HalftoneParse { kOk, kShortLine, kBadNumber, kBadShift };

// Parses the text of a ".svqm" file into params (which start zero). Lines that begin with '#' or
// ':' and missing lines leave their slot as it is; lines after the sixth are ignored.
HalftoneParse parseHalftoneText(std::string_view text, HalftoneParams& params);

// Reads a ".svqm" file. Fails for a path that is not a regular file, a read error or a bad line.
std::optional<HalftoneParams> readHalftoneFile(const std::string& path);

// The text of a ".svqm" file for params: exactly six lines, no comments.
std::string formatHalftoneText(const HalftoneParams& params);

}  // namespace vrn7::img
