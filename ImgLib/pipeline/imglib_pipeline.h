// Pipeline of the imaging library: driver, layout and band maker (what other modules use; line
// buffers, white choke and page preview stay inside).
#ifndef VRN7_IMGLIB_IMGLIB_PIPELINE_H
#define VRN7_IMGLIB_IMGLIB_PIPELINE_H

#include "band_maker.h"
#include "pipeline.h"
#include "pipeline_layout.h"

#endif
