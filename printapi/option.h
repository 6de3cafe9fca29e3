/* The job option record: what a calling program (or the filter) asks of one print job.
 * It crosses the exported interface by value, so its packed little-endian layout is binding. */
#ifndef VRN7_PRINTAPI_OPTION_H
#define VRN7_PRINTAPI_OPTION_H

#include <stdint.h>

#ifdef __cplusplus
#include <cstddef>
#include <string_view>
#endif

#define VRN7_OPTION_PATH_SIZE 260
#define VRN7_OPTION_JOBNAME_SIZE 128

#pragma pack(push, 1)
typedef struct _VRN7_OPTION {
  char outputPath[VRN7_OPTION_PATH_SIZE]; /* job file to write; empty: print to the queue */
  uint32_t copies;                        /* 1..999 */
  uint8_t machineMode;                    /* 0; the opens raise it by 1 before conversion */
  char jobName[VRN7_OPTION_JOBNAME_SIZE]; /* NUL-padded; 128 bytes carry no terminator */
  uint8_t pageSize;                       /* 0..4, row of the page-size table */
  uint8_t inkSet;                         /* 0 colour, 1 white, 2 white+colour, 3 black */
  uint8_t resolution;                     /* 0 600 dpi, 1 1200 dpi */
  uint8_t highlight;                      /* 1..9, 1..13 with divide */
  uint8_t mask;                           /* 1..5 */
  uint8_t inkVolume;                      /* 1..10 */
  uint8_t doublePrint;                    /* 0..3 */
  uint8_t materialBlack;
  uint8_t multiplePass;
  uint8_t transColorOn;
  int32_t transColor; /* 0x00BBGGRR */
  uint8_t tolerance;  /* 0..50 */
  uint8_t minWhite;   /* 1..6, 0..6 by the setup mode */
  uint8_t choke;      /* 0..10, 4..14 with kOptionWideChoke */
  uint8_t pause;
  uint8_t saturation;     /* 0..40 */
  uint8_t brightness;     /* 0..40 */
  uint8_t contrast;       /* 0..40 */
  int32_t cyanBalance;    /* -5..5 */
  int32_t magentaBalance; /* -5..5 */
  int32_t yellowBalance;  /* -5..5 */
  uint8_t unidirectional;
  uint32_t flags;        /* bits 0..7 caller kind, bit 16 wide choke, bit 17 keep white-ink settings */
  int32_t callerVersion; /* 0: take the running application's version */
  uint8_t transMode;     /* 0 none, 1 write a trans file, 2 apply one */
  char transPath[VRN7_OPTION_PATH_SIZE];
  int32_t blackBalance; /* -5..5 */
  uint8_t ecoMode;
  uint8_t divide;
  uint8_t divideSpan; /* 0..60 */
  uint8_t pauseSpan;  /* 0..60 */
} _VRN7_OPTION;
#pragma pack(pop)

/* The filter's name for the same layout. */
typedef _VRN7_OPTION _ZD_OPTION;

#ifdef __cplusplus
static_assert(sizeof(_VRN7_OPTION) == 704);
static_assert(offsetof(_VRN7_OPTION, outputPath) == 0);
static_assert(offsetof(_VRN7_OPTION, copies) == 260);
static_assert(offsetof(_VRN7_OPTION, machineMode) == 264);
static_assert(offsetof(_VRN7_OPTION, jobName) == 265);
static_assert(offsetof(_VRN7_OPTION, pageSize) == 393);
static_assert(offsetof(_VRN7_OPTION, inkSet) == 394);
static_assert(offsetof(_VRN7_OPTION, resolution) == 395);
static_assert(offsetof(_VRN7_OPTION, highlight) == 396);
static_assert(offsetof(_VRN7_OPTION, mask) == 397);
static_assert(offsetof(_VRN7_OPTION, inkVolume) == 398);
static_assert(offsetof(_VRN7_OPTION, doublePrint) == 399);
static_assert(offsetof(_VRN7_OPTION, materialBlack) == 400);
static_assert(offsetof(_VRN7_OPTION, multiplePass) == 401);
static_assert(offsetof(_VRN7_OPTION, transColorOn) == 402);
static_assert(offsetof(_VRN7_OPTION, transColor) == 403);
static_assert(offsetof(_VRN7_OPTION, tolerance) == 407);
static_assert(offsetof(_VRN7_OPTION, minWhite) == 408);
static_assert(offsetof(_VRN7_OPTION, choke) == 409);
static_assert(offsetof(_VRN7_OPTION, pause) == 410);
static_assert(offsetof(_VRN7_OPTION, saturation) == 411);
static_assert(offsetof(_VRN7_OPTION, brightness) == 412);
static_assert(offsetof(_VRN7_OPTION, contrast) == 413);
static_assert(offsetof(_VRN7_OPTION, cyanBalance) == 414);
static_assert(offsetof(_VRN7_OPTION, magentaBalance) == 418);
static_assert(offsetof(_VRN7_OPTION, yellowBalance) == 422);
static_assert(offsetof(_VRN7_OPTION, unidirectional) == 426);
static_assert(offsetof(_VRN7_OPTION, flags) == 427);
static_assert(offsetof(_VRN7_OPTION, callerVersion) == 431);
static_assert(offsetof(_VRN7_OPTION, transMode) == 435);
static_assert(offsetof(_VRN7_OPTION, transPath) == 436);
static_assert(offsetof(_VRN7_OPTION, blackBalance) == 696);
static_assert(offsetof(_VRN7_OPTION, ecoMode) == 700);
static_assert(offsetof(_VRN7_OPTION, divide) == 701);
static_assert(offsetof(_VRN7_OPTION, divideSpan) == 702);
static_assert(offsetof(_VRN7_OPTION, pauseSpan) == 703);

namespace vrn7::printapi {

// Ink sets of the record.
constexpr uint8_t kInkColorOnly = 0;
constexpr uint8_t kInkWhiteOnly = 1;
constexpr uint8_t kInkWhiteColor = 2;
constexpr uint8_t kInkBlackOnly = 3;

constexpr uint8_t kResolution600 = 0;
constexpr uint8_t kResolution1200 = 1;

constexpr uint8_t kTransModeNone = 0;
constexpr uint8_t kTransModeWrite = 1;
constexpr uint8_t kTransModeApply = 2;

// Flag word.
constexpr uint32_t kOptionCallerKindMask = 0xFFu;
constexpr uint32_t kOptionWideChoke = 0x10000u;     // choke range 4..14
constexpr uint32_t kOptionKeepWhiteInk = 0x20000u;  // keep ink volume and double print, low tables

inline bool isWhiteInkSet(uint8_t inkSet) { return inkSet == kInkWhiteOnly || inkSet == kInkWhiteColor; }
inline bool isColorOrBlackOnly(uint8_t inkSet) { return inkSet == kInkColorOnly || inkSet == kInkBlackOnly; }

// Copies text into a fixed field, NUL-padding the rest; text longer than the field is cut
// (a field filled to the last byte carries no terminator, as the record allows).
template <std::size_t N>
void setFieldText(char (&field)[N], std::string_view text) {
  std::size_t n = text.size() < N ? text.size() : N;
  for (std::size_t i = 0; i < N; ++i) field[i] = i < n ? text[i] : '\0';
}

}  // namespace vrn7::printapi
#endif

#endif
