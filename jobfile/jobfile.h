// Public face of the job-file module: the record reader and writer and the offline job-file
// tools (print-time estimate, stacking, merge and split, divide, polyester and reversal).
#ifndef VRN7_JOBFILE_H
#define VRN7_JOBFILE_H

#include "merge_svp.h"
#include "print_time.h"
#include "rewrite_svp.h"
#include "stack_svp.h"
#include "svp_cmd.h"
#include "svp_file.h"
#include "tool_frame.h"

#endif
