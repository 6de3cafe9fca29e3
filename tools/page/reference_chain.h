// The chain the page benchmark measures the pipeline against: a general colour engine's 8-bit
// RGB to CMYK transform (Little CMS, from its built-in sRGB to a generated CMYK profile) and four
// planes of plain Floyd-Steinberg, one page of RGBA lines on the caller's thread.
#ifndef VRN7_TOOLS_REFERENCE_CHAIN_H
#define VRN7_TOOLS_REFERENCE_CHAIN_H

#include <cstdint>
#include <string>

#include "page_job.h"

namespace vrn7::pagejob {

struct ReferenceRun {
  double seconds = 0;      // the lines' making included; the caller subtracts it
  std::uint64_t dots = 0;  // dots of the four planes, so that none of the work can be skipped
};

// False with error when the chain cannot be built (no colour engine in this build, or a profile
// it refuses).
bool runReferenceChain(int width, int height, const LineSource& lines, ReferenceRun& run, std::string& error);

}  // namespace vrn7::pagejob

#endif
