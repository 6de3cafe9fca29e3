// Job-data stream of the imaging library: encoder, stream records, band output, file-output sink, trans file.
#ifndef VRN7_IMGLIB_IMGLIB_STREAM_H
#define VRN7_IMGLIB_IMGLIB_STREAM_H

#include "band_output.h"
#include "file_out_data.h"
#include "ink_weights.h"
#include "job_encoder.h"
#include "job_stream.h"
#include "trans_file.h"

#endif
