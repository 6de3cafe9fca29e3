/* The print interface of libVRN7Api in one include. Every function answers under its ZD name and
 * under an alias with the prefix VRN7 (the split of a job file under VRN7SeparateData); an alias
 * is a function of its own that continues into the ZD function, so a lookup at run time finds
 * both. The aliases of the print job and the option check are declared beside their functions. */
#ifndef VRN7_API_H
#define VRN7_API_H

#include "extract_data.h"
#include "job_tools.h"
#include "option_check.h"
#include "option_convert.h"
#include "pick_log.h"
#include "print_data.h"
#include "print_job.h"
#include "printer_api.h"

#ifdef __cplusplus
extern "C" {
#endif

VRN7_API int VRN7EnumPrinters(ZDEnumPrintersCallback callback);
VRN7_API int VRN7ControlPrinter(const char* name, int operation, int argument, int key);
VRN7_API int VRN7GetStatus(const char* name, const char* statusPath, const char* optionPath, const char* maintPath);
VRN7_API int VRN7GetNumber(const char* name, const char* codePath, const char* serialPath, const char* macPath);
VRN7_API int VRN7GetLog(const char* name, const char* path);
VRN7_API int VRN7PickLog(const char* logPath, const char* printCsv, const char* operCsv, const char* maintCsv,
                         int64_t from, int64_t to);
VRN7_API int VRN7PrintFile(const char* queue, _VRN7_POINT p1, _VRN7_POINT p2, const char* imagePath, char fixWhite,
                           _VRN7_OPTION option);
VRN7_API int VRN7PrintData(const char* queue, const char* jobFile, const char* title);
VRN7_API int VRN7PrintData_AJD(const char* queue, const char* jobFile, char autoDelete);

#ifdef __cplusplus
}
#endif

#endif
