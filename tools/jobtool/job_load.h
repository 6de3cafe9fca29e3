// What the loading subcommands of vrn7-jobtool share: one full load with its failure as one line.
#ifndef VRN7_TOOLS_JOBTOOL_JOB_LOAD_H
#define VRN7_TOOLS_JOBTOOL_JOB_LOAD_H

#include <cstdio>

#include "svq7_file.h"

namespace vrn7::jobtool {

// Loads job; on failure prints "<tool>: <path>: <code> <message>" and returns false. colour gets the
// job's garment colour (white for a job without white).
inline bool loadJob(const char* tool, jobfile::CSvq7File& job, unsigned int& colour, int& code) {
  char message[jobfile::kSvqMessageSize] = {};
  colour = 0xFFFFFF;
  code = job.LoadData(message, sizeof message, 0, &colour, false, true);
  if (code == 0) return true;
  const char* text = code == jobfile::kSvqErrOpen ? "cannot open the file" : message;
  std::fprintf(stderr, "%s: %s: %d %s\n", tool, job.path.c_str(), code, text);
  return false;
}

}  // namespace vrn7::jobtool

#endif
