/* Marks the flat C functions that libVRN7Api exports; everything else stays hidden. */
#ifndef VRN7_EXPORT_H
#define VRN7_EXPORT_H

#define VRN7_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define VRN7_EXTERN_C extern "C"
#else
#define VRN7_EXTERN_C
#endif

#endif
