// Public face of the imaging library: the setting records and the exported stage functions.
// Each stage has its own header; this one gathers them for callers outside ImgLib.
#ifndef VRN7_IMGLIB_H
#define VRN7_IMGLIB_H

#include "auto_setting.h"
#include "band_output.h"
#include "file_out_data.h"
#include "halftone.h"
#include "job_encoder.h"
#include "line_buffers.h"
#include "paths.h"
#include "settings_plist.h"
#include "sv_result.h"
#include "sv_types.h"

#endif
