// File-output sink of the send callback: the temporary files that hold the blocks written on
// channels 1..3 until they are appended to the output.
#ifndef VRN7_IMGLIB_FILE_OUT_DATA_H
#define VRN7_IMGLIB_FILE_OUT_DATA_H

#include <cstdio>

#include "vrn7_export.h"

inline constexpr int kTempChannels = 3;

struct _SENDDATA_PARAM {
  // Padding residue of each temporary file (channels 1..3): a file's padding never depends on
  // what was written to another file.
  int residue[kTempChannels];
  std::FILE* output;
  std::FILE* temp[kTempChannels];
};

// Writes data to the temporary file of channel 1..3 and, when pad is set, zero bytes up to a
// multiple of 4 since that file's last padding. 0, -494 bad channel or file, -491 short write.
VRN7_EXTERN_C VRN7_API int FileOutData(_SENDDATA_PARAM* sink, const unsigned char* data, int length, signed char pad,
                                       int channel);

#endif
