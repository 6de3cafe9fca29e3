// What the viewer takes from the imaging library: viewer colour and PNG files.
#ifndef VRN7_IMGLIB_IMGLIB_VIEWER_H
#define VRN7_IMGLIB_IMGLIB_VIEWER_H

#include "png_file.h"
#include "viewer_color.h"

#endif
