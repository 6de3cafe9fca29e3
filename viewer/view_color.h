// The viewer's colour routines: the library's colour lookups, but every cell placed over the garment
// here, 3 opaque bytes per cell in the order blue, green, red. Handed to the loader as its seam.
#ifndef VRN7_VIEWER_VIEW_COLOR_H
#define VRN7_VIEWER_VIEW_COLOR_H

#include "svq7_file.h"

namespace vrn7::viewer {

// Garment channel g lightened by white level w (0..255): g + (255 - g) x w / 255, integer division.
inline int whiteLit(int g, int w) { return g + (255 - g) * w / 255; }

// Same arguments as the library's routines; out gets 3 bytes per cell.
void viewAdvanced(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                  unsigned int garment);
void viewAdvancedHr(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                    unsigned int garment);
void viewAdvancedWcmy(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                      unsigned int garment);
void viewAdvancedWcmyHr(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                        unsigned int garment);
void viewAdvancedNoBks(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                       unsigned int garment);
void viewWcmyHr(unsigned char* out, unsigned char* cmyk, unsigned char* white, int count, signed char whiteOnly,
                unsigned int garment);
// A job without white, per resolution family.
void viewNoWhite(unsigned char* out, unsigned char* cmyk, int count, signed char whiteOnly, unsigned int garment);
void viewNoWhiteHr(unsigned char* out, unsigned char* cmyk, int count, signed char whiteOnly, unsigned int garment);

// The table the viewer builds its loader with.
const jobfile::SvqColorRoutines& viewerColorRoutines();

}  // namespace vrn7::viewer

#endif
