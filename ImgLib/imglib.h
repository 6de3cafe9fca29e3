// Public face of the imaging library: the setting records, the shared foundation and the public
// header of every folder (colour, halftone, stream, pipeline, viewer).
#ifndef VRN7_IMGLIB_H
#define VRN7_IMGLIB_H

#include "imglib_colour.h"
#include "imglib_halftone.h"
#include "imglib_pipeline.h"
#include "imglib_stream.h"
#include "imglib_viewer.h"
#include "paths.h"
#include "settings_plist.h"
#include "sv_result.h"
#include "sv_types.h"

#endif
