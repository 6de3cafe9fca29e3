// Ink of one dot by drop size, and the fixed part of each ink amount of the dot-count command.
// The pipeline estimates a page's ink with them and the job-file loader recounts a job's ink from
// its dot counts: both read this table. An amount is (dots x weight + base + 5) / 10, the white
// dots counted in each of the four white entries.
#ifndef VRN7_IMGLIB_INK_WEIGHTS_H
#define VRN7_IMGLIB_INK_WEIGHTS_H

namespace vrn7::img {

struct InkWeights {
  double large, medium, small;
};

inline constexpr InkWeights kInkWeights600{0.000038, 0.00002, 0.00000992};  // every plane
inline constexpr InkWeights kInkWeights1200Colour{0.000016, 0.000008, 0.0000032};
inline constexpr InkWeights kInkWeights1200White{0.00002, 0.00001, 0.000004};
inline constexpr int kWhiteInkBase = 200;
inline constexpr int kColourInkBase = 60;

constexpr const InkWeights& inkWeights(bool highResolution, bool white) {
  if (!highResolution) return kInkWeights600;
  return white ? kInkWeights1200White : kInkWeights1200Colour;
}

}  // namespace vrn7::img

#endif
