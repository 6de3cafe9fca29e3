// One run of the queue filter: command line and PPD in, job data (or a job file for the viewer)
// out. main() only wires in the process's own descriptors and the SIGTERM flag.
#pragma once

#include <csignal>
#include <cstdio>
#include <span>

#include "band_file.h"

namespace vrn7::filter {

// Results of a run besides 0 and the codes of the option check, the print job and the pipeline.
constexpr int kRunUsage = 1;  // argument count, PPD or raster file
constexpr int kRunNoBandFile = -998;
constexpr int kRunNoJobFile = -999;
constexpr int kRunNoRasterStream = -997;  // no CUPS raster page on the input
constexpr int kRunNoBuffer = -996;        // a band buffer could not be allocated
constexpr int kRunBadRaster = -995;       // not 8-bit chunky RGB
constexpr int kRunPageCut = -994;         // the page ended before its last line (late band, short read)
constexpr int kRunBadJobId = -993;        // the job id is not a decimal number

struct FilterIo {
  int input = 0;                                       // raster when the command line names no file
  std::FILE* output = stdout;                          // job data for the backend
  std::FILE* log = stderr;                             // "DEBUG: " and "ERROR: " lines
  const volatile std::sig_atomic_t* cancel = nullptr;  // set when the job is to end (SIGTERM)
  BandWait bandWait{};
};

// argv as the print system passes it: queue, job id, user, title, copies, options[, file].
// ppdPath: the queue's PPD (the PPD variable). Returns 0, or the code of the failing step.
int runFilter(std::span<const char* const> argv, const char* ppdPath, const FilterIo& io);

// The exit status of a result: 0 only for success (a negative code taken modulo 256 could read
// as success).
inline int exitStatusOf(int result) { return result == 0 ? 0 : 1; }

}  // namespace vrn7::filter
