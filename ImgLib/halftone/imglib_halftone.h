// Halftoning of the imaging library: the stage, its tables, error diffusion, ordered dither and QM13.
#ifndef VRN7_IMGLIB_IMGLIB_HALFTONE_H
#define VRN7_IMGLIB_IMGLIB_HALFTONE_H

#include "error_diffusion.h"
#include "halftone.h"
#include "halftone_tables.h"
#include "ordered_dither.h"
#include "qm13.h"
#include "qm13_params.h"

#endif
