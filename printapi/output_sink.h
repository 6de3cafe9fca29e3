// The job output sink: the user pointer and send callback that the job-data encoder writes
// through. Channel 0 goes in order to the job's output; channels 1 to 3 are parts that the encoder
// writes ahead of their place, kept in temporary files until it asks for them to be copied.
#pragma once

#include <cstdio>

#include "imglib_stream.h"

namespace vrn7::printapi {

// Sink state; the sink owns the three temporary files, never the output. Each stream pads on its
// own count, so that the bytes of one never shift the padding of another.
struct SendDataParam {
  // files.output: null means the print request open on libcups' default connection;
  // files.temp[0..2]: channels 1..3, with their own pad counts (kept by FileOutData).
  _SENDDATA_PARAM files{};
  int padCount = 0;  // the output's bytes since its last padding, modulo 4
};

constexpr int kSinkBadHandle = -2;
constexpr int kSinkShortWrite = -401;
constexpr int kSinkPartCopyShort = -493;
constexpr int kSinkFlushBadChannel = -495;

constexpr int kSinkCopyChunk = 2048;

// Makes a sink on `output` with three anonymous temporary files; null when one cannot be made
// (the others are closed again).
SendDataParam* OpenSendDataParam(std::FILE* output);
// Closes the temporary files still open and frees the sink; 0, or -2 for a null or -1 handle.
int CloseSVSendDataParam(void* sink);

// The encoder's send callback: flush copies channel `type`'s part into the output; channels 1..3
// write into their part (FileOutData: 0, -491, -494); channel 0 writes to the output. 0 or a
// negative code.
int SVSendData(const unsigned char* data, int length, void* sink, signed char pad, int type, signed char flush);

// Writes to the output (with padding to 4 bytes when asked): 0 or -401.
int SendToSpooler(SendDataParam* sink, const unsigned char* data, int length, signed char pad);
// Writes bytes to `output`, or without one to the open print request; the count written.
int WriteSendData(const unsigned char* data, int length, std::FILE* output);
// Copies a part's temporary file into the output and closes it: 0, -493 or -495.
int SendTmpData(SendDataParam* sink, int type);

}  // namespace vrn7::printapi
