// Simulation of printed colour for the job-file viewer: per-pixel C, M, Y, K and white coverage
// (0..64 each) become display colours, either R G B A for the caller to composite over the
// garment or R G B already composited. The garment colour is 0x00BBGGRR (red in the low byte).
#ifndef VRN7_VIEWER_COLOR_H
#define VRN7_VIEWER_COLOR_H

#include "viewer_color_tables.h"
#include "vrn7_export.h"

VRN7_EXTERN_C {
  // out: 4 bytes per pixel (R G B A); 3 bytes (R G B) with whiteOnly set and white data present.
  // cmyk: 4 bytes per pixel in the order C, M, Y, K. white: 1 byte per pixel, or null for a job
  // without white, which renders through MatQuickColor_NoWhite of the same resolution set.
  VRN7_API void MatQuickColor_AdvancedCM(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                         signed char whiteOnly, unsigned int garment);
  VRN7_API void MatQuickColor_AdvancedCM_HR(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                            signed char whiteOnly, unsigned int garment);
  // White+CMY views: each ink density is raised by the white that is missing under it.
  VRN7_API void MatQuickColor_AdvancedCM_WCMY(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                              signed char whiteOnly, unsigned int garment);
  VRN7_API void MatQuickColor_AdvancedCM_WCMY_HR(unsigned char* out, unsigned char* cmyk, unsigned char* white,
                                                 int count, signed char whiteOnly, unsigned int garment);
  VRN7_API void MatQuickColor_AdvancedCM_NoBKS(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                               signed char whiteOnly, unsigned int garment);
  // R G B A over the lit garment; a white line is expected (a null one counts as no white).
  VRN7_API void MatQuickColor_WCMY_HR(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                      signed char whiteOnly, unsigned int garment);
  // Composited: 3 bytes (R G B) per pixel when white data is present.
  VRN7_API void MatQuickColor(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                              signed char whiteOnly, unsigned int garment);
  VRN7_API void MatQuickColor_HR(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                 signed char whiteOnly, unsigned int garment);
  // Composited, 3 bytes per pixel; a null white line counts as no white.
  VRN7_API void MatQuickColor_WCMY(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count,
                                   signed char whiteOnly, unsigned int garment);
  // Standard-resolution job without white: R G B A, the ink colour normalised by its strongest
  // channel with that strength as alpha; whiteOnly clears every pixel.
  VRN7_API void MatQuickColor_NoWhite(unsigned char* out, unsigned char* cmyk, int count, signed char whiteOnly,
                                      unsigned int garment);
}

#endif
