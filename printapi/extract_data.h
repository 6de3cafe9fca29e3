/* A job file's information and, when asked, a PNG thumbnail of its rendered picture. */
#ifndef VRN7_EXTRACT_DATA_H
#define VRN7_EXTRACT_DATA_H

#include <stdint.h>

#include "vrn7_export.h"

/* 215 bytes, no padding; integers in host byte order. "Driver byte n" is payload byte n of the
   job's driver-setting command. */
#pragma pack(push, 1)
typedef struct _JOBFILE_INFO {
  uint8_t machineMode; /* driver byte 22 */
  char jobName[128];
  char jobDate[20];       /* "%d/%m/%Y %H:%M", local time */
  char platenName[8];     /* NUL-padded, not terminated when 8 bytes long */
  uint8_t inkSet;         /* 0 colour only, 1 white only, 2 white and colour, 3 black only */
  uint8_t ecoMode;        /* driver byte 30 bit 1 */
  uint8_t highResolution; /* 1200 dpi */
  uint8_t whiteness;      /* driver byte 15 */
  uint8_t mask;           /* driver byte 13 */
  uint8_t colorVolume;    /* driver byte 8 */
  uint8_t levelClass;     /* 1 to 4, 0 without a level */
  uint8_t time;           /* driver byte 14 */
  int32_t whiteMax;       /* driver bytes 23-24 */
  uint8_t colorPause;
  uint8_t colorPauseValue;
  uint8_t whitePause;
  uint8_t whitePauseValue;
  uint8_t noBlackInk; /* driver byte 11 is 0 */
  uint8_t colorPass;  /* more than one colour pass */
  uint8_t transparent;
  int32_t transparentColor; /* 0x00BBGGRR */
  uint8_t tolerance;        /* driver byte 20 */
  uint8_t minWhite;         /* driver byte 29 */
  uint8_t choke;            /* driver byte 21 */
  uint8_t saturation;       /* driver byte 6 */
  uint8_t brightness;       /* driver byte 28 */
  uint8_t contrast;         /* driver byte 7 */
  int32_t balance[4];       /* driver bytes 25, 26, 27, 31 as signed bytes: C, M, Y, K */
  uint8_t uniDirection;     /* driver byte 10 is non-zero */
  int32_t colorInk;
  int32_t whiteInk;
  int32_t printCount;
} _JOBFILE_INFO;
#pragma pack(pop)

/* size: width in the low 32 bits, height in the high 32 bits; 0 means as rendered. pngPath may be
   null. 0, -2201 (not loaded), -2202 (not rendered), -2304 (PNG not written), -2305 (not a
   ".png" path). */
VRN7_EXTERN_C VRN7_API int ZDExtractData(const char* jobPath, _JOBFILE_INFO* info, const char* pngPath, uint64_t size);
VRN7_EXTERN_C VRN7_API int VRN7ExtractData(const char* jobPath, _JOBFILE_INFO* info, const char* pngPath,
                                           uint64_t size);

#ifdef __cplusplus
namespace vrn7::printapi {

constexpr int kExtractNotLoaded = -2201;
constexpr int kExtractNotRendered = -2202;
constexpr int kExtractPngFailed = -2304;
constexpr int kExtractNotPng = -2305;

struct ThumbSize {
  int width;
  int height;
};
// The thumbnail of a rendered width x height picture (source width halved for a divided job) for
// a requested box; at least 1 x 1.
ThumbSize thumbnailSize(int renderedWidth, int renderedHeight, bool divides, uint32_t wantWidth, uint32_t wantHeight);

}  // namespace vrn7::printapi
#endif

#endif
