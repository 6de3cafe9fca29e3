// Colour stages of the imaging library: automatic setting, calibration, LUTs, ink limit, transparent colour and white volume
// (what other modules use; colour conversion stays inside).
#ifndef VRN7_IMGLIB_IMGLIB_COLOUR_H
#define VRN7_IMGLIB_IMGLIB_COLOUR_H

#include "auto_setting.h"
#include "calibration.h"
#include "ink_limit.h"
#include "lut.h"
#include "lut_adjust.h"
#include "transparent_color.h"
#include "white_volume.h"

#endif
