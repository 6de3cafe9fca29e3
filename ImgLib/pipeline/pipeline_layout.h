// Block layout of a page: the table that decides how many graphic blocks a page has, which
// white planes each prints, and the white scale the colour stages get.
#ifndef VRN7_PIPELINE_LAYOUT_H
#define VRN7_PIPELINE_LAYOUT_H

#include <array>

#include "sv_types.h"

namespace vrn7::img {

inline constexpr int kLayoutRowCount = 124;
inline constexpr int kLayoutColumnCount = 19;
inline constexpr int kMaxBlocks = 3;
using LayoutRow = std::array<int, kLayoutColumnCount>;
extern const std::array<LayoutRow, kLayoutRowCount> kLayoutTable;

// Columns of a row.
inline constexpr int kColWhiteInk = 0;
inline constexpr int kColResolution = 1;
inline constexpr int kColSeparateFlags = 2;  // low byte separate white blocks, next separate colour
inline constexpr int kColWhiteVolume = 3;
inline constexpr int kColWhiteLevel = 4;
inline constexpr int kColWhiteByColor = 5;
inline constexpr int kColBlocks = 6;
inline constexpr int kColFirstBlock = 7;  // per block: plane, second plane, passes, step
inline constexpr int kColsPerBlock = 4;

struct LayoutKeys {
  int whiteInk = 0;
  int resolution = 0;
  int separateWhite = 0;
  int separateColour = 0;
  int whiteLevelIndex = 0;
  int whiteVolume = 0;
};

LayoutKeys layoutKeysFor(const _PRINT_INFO& print, const _OUTPUT_INFO& out);
// First row matching the keys whose volume is at least the requested one; -1 when none.
int findLayoutRow(const LayoutKeys& keys);

struct PageLayout {
  int row = -1;
  int blocks = 0;
  std::array<_LAYER_INFO, kMaxBlocks> layers{};
  int passTotal = 0;
};

// Chooses the row, writes whiteMax, whiteMin, whiteByColorOn and whiteVolumeBase into out and
// builds the blocks; false when no row fits (or the white minimum index is out of range).
bool makePageLayout(const _PRINT_INFO& print, _OUTPUT_INFO& out, PageLayout& layout);

// Ink weight of a white step in the ink estimate.
float whiteStepInkWeight(int whiteStep);

}  // namespace vrn7::img

#endif
