// Halftoning of the imaging library: the stage and the QM13 parameters (what other modules use;
// the tables, error diffusion, ordered dither and QM13 stay inside).
#ifndef VRN7_IMGLIB_IMGLIB_HALFTONE_H
#define VRN7_IMGLIB_IMGLIB_HALFTONE_H

#include "halftone.h"
#include "qm13_params.h"

#endif
