// Job-data stream of the imaging library: encoder, stream records, file-output sink, trans file (what
// other modules use; band output stays inside).
#ifndef VRN7_IMGLIB_IMGLIB_STREAM_H
#define VRN7_IMGLIB_IMGLIB_STREAM_H

#include "file_out_data.h"
#include "ink_weights.h"
#include "job_encoder.h"
#include "job_stream.h"
#include "trans_file.h"

#endif
