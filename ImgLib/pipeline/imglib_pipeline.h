// Pipeline of the imaging library: driver, layout, band maker, line buffers, white choke and page preview.
#ifndef VRN7_IMGLIB_IMGLIB_PIPELINE_H
#define VRN7_IMGLIB_IMGLIB_PIPELINE_H

#include "band_maker.h"
#include "line_buffers.h"
#include "page_preview.h"
#include "pipeline.h"
#include "pipeline_layout.h"
#include "white_choke.h"

#endif
