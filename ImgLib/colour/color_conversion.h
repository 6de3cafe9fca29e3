// Colour conversion stage: one RGB line to 16-bit K, Y, C, M (and W) planes. The conversion
// object owns the adjusted LUT; the colour-matching object owns calibration, transparent colour,
// white volume and ink limit, and runs the white chain or the colour chain over the line.
#ifndef VRN7_IMGLIB_COLOR_CONVERSION_H
#define VRN7_IMGLIB_COLOR_CONVERSION_H

#include <cstdint>
#include <memory>

#include "calibration.h"
#include "ink_limit.h"
#include "line_buffers.h"
#include "lut.h"
#include "stage_handle.h"
#include "sv_types.h"
#include "transparent_color.h"
#include "vrn7_export.h"
#include "white_volume.h"

namespace vrn7::img::colorconv {

inline constexpr int kErrMatchClose = -61;
inline constexpr int kErrWhiteBase = -62;  // white on with a white volume base of 0 or less
inline constexpr int kErrMatchSize = -63;  // width 0 or less, or a negative index
inline constexpr int kErrChain = -65;
inline constexpr int kErrCmykInput = -66;
inline constexpr int kErrLine = -67;  // index, count or line buffer do not fit the width
inline constexpr int kErrSetRgb = -69;
inline constexpr int kErrConvClose = -901;
inline constexpr int kErrConvert = -902;
inline constexpr int kErrConvLine = -903;
inline constexpr int kErrConvFailed = -904;  // the conversion gave up unexpectedly (out of memory)
inline constexpr int kErrMatchFailed = -64;  // the colour matching gave up unexpectedly

struct Conversion : HandleTag<0x53564356u> {
  std::unique_ptr<lut::Lut> lut;
  bool blackGrid = false;
  bool whiteOn = false;
  bool blackOnly = false;
};

struct ColorMatch : HandleTag<0x5356434Du> {
  std::unique_ptr<calibration::Calibration> calibration;
  std::unique_ptr<inklimit::InkLimit> inkLimit;
  std::unique_ptr<transcolor::TransColor> transColor;
  std::unique_ptr<whitevolume::WhiteVolume> whiteByColor;
  double whiteScale = 0;
  bool cmykInputCalibrated = false;
  bool whiteOn = false;
  int whiteMin = 0;
  int whiteMax = 0;
  bool transOn = false;
  int whiteInType = 0;
  bool whiteReduce = false;
  int width = 0;
  int index = 0;
};

std::unique_ptr<Conversion> openConversion(const _OUTPUT_INFO& out, const _PRINT_INFO& print, int* err);
std::unique_ptr<ColorMatch> openColorMatch(const _OUTPUT_INFO& out, int width, bool keepRgbCopy, int index, int* err);

// The colour as given of the next line, for the transparent-colour key (a copy when asked at open).
void setKeyRgb(ColorMatch& cm, const uint8_t* rgb);
// The planes of a 16-bit line buffer cleared and filled from rgb, then the chain of the job; a
// null cm gives kErrChain.
int convertLine(Conversion& conv, ColorMatch* cm, const uint8_t* rgb, const uint8_t* mask, int count,
                _LINE_ORDERING_DATA& line, int index, bool noColourMatch);
int whiteChain(ColorMatch& cm, const uint8_t* rgb, const uint8_t* mask, int count, _LINE_ORDERING_DATA& line, int index,
               bool noColourMatch);
int colourChain(ColorMatch& cm, const uint8_t* mask, int count, _LINE_ORDERING_DATA& line, int index,
                bool noColourMatch);
// The white scaling of the chain: one value, and count values in place (the same results).
uint16_t scaledWhite(const ColorMatch& cm, uint16_t w);
void scaleWhite(const ColorMatch& cm, uint16_t* w, int count);
// CMYK bytes (0 full ink) straight into the line's planes; a null cmyk marks the line empty.
int cmykInputLine(ColorMatch& cm, const uint8_t* cmyk, int count, _LINE_ORDERING_DATA& line, int index);

}  // namespace vrn7::img::colorconv

extern "C" {
VRN7_API void* OpenSV_RGB8toCMYK16Param(_OUTPUT_INFO out, _PRINT_INFO print, int* err);
VRN7_API int CloseSV_RGB8toCMYK16Param(void* h);
VRN7_API int SV_RGB8toCMYK16(void* h, unsigned char* rgb, unsigned char* maskLine, int count, _LINE_ORDERING_DATA* line,
                             int index, int spare, signed char noColourMatch, void* colourMatch);
VRN7_API int SV_RGB8toCMYK16_MakeWhiteVolPatch(void* h, unsigned char* rgb, unsigned short** planes, void* colourMatch);
VRN7_API void* OpenSVColorMatchParam(_OUTPUT_INFO out, int width, signed char keepRgbCopy, int* err, int index,
                                     signed char* spareOut);
VRN7_API int CloseSVColorMatchParam(void* h);
VRN7_API int SVSetRGBData_ForTransColor(void* h, unsigned char* rgb);
VRN7_API int SVColorMatch_OnlyTR_Cal_InKLimit(void* h, unsigned char* rgb, unsigned char* maskLine, int count,
                                              _LINE_ORDERING_DATA* line, int index, int spare,
                                              signed char noColourMatch);
VRN7_API int SVColorMatch_Only_Cal_InKLimit(void* h, unsigned char* rgb, unsigned char* maskLine, int count,
                                            _LINE_ORDERING_DATA* line, int index, int spare, signed char noColourMatch);
VRN7_API int SVColorMatch_OnlyTR_Cal_InKLimit_MakeWhiteVolPatch(void* h, unsigned char* rgb, unsigned short** planes);
VRN7_API int SVColorMatch_CMYKInput(void* h, unsigned char* cmyk, int count, _LINE_ORDERING_DATA* line, int index);
}

#endif
