// Setting records and value types that every stage of the imaging pipeline receives.
// The print interface fills _PRINT_INFO and _OUTPUT_INFO and passes them by value to the stage
// opens; the layout (order, widths, natural alignment of the x86-64 ABI) is an interface and is
// pinned by the static_asserts at the end. Fields named reserved* are carried, never interpreted.
#ifndef VRN7_IMGLIB_SV_TYPES_H
#define VRN7_IMGLIB_SV_TYPES_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Size of every path field in the records, terminating zero included.
inline constexpr int kSvPathSize = 260;
inline constexpr int kSvPlatenNameSize = 32;
inline constexpr int kSvJobNameSize = 128;
inline constexpr int kSvCpuIdSize = 48;

// Plane order of every line buffer, per-plane table, counter and raster command.
inline constexpr int kPlaneK = 0;
inline constexpr int kPlaneY = 1;
inline constexpr int kPlaneC = 2;
inline constexpr int kPlaneM = 3;
inline constexpr int kPlaneW = 4;
inline constexpr int kPlaneW2 = 5;

// _PRINT_INFO::inkSet.
inline constexpr int kInkSetColourOnly = 0;
inline constexpr int kInkSetWhiteOnly = 1;
inline constexpr int kInkSetWhiteColour = 2;
inline constexpr int kInkSetBlackOnly = 3;

// Halftoning method of a job; 3, 4 and 5 give 2-bit colour planes (with 5 the white planes stay 1-bit).
enum BINARIZATION_TYPE : int {
  BINARIZATION_ORDERED_DITHER = 0,
  BINARIZATION_TIRAVOLN = 1,
  BINARIZATION_QM13V2 = 2,
  BINARIZATION_QM13V4 = 3,
  BINARIZATION_QM13V4_LEVEL = 4,
  BINARIZATION_QM13V4_COLOR_QM13V2_WHITE = 5,
  BINARIZATION_VARIABLE = 6,
};

enum COMPRESSION_TYPE : int {
  COMPRESSION_OFF = 0,
  COMPRESSION_TIFF = 1,  // PackBits
  COMPRESSION_ZLIB = 2,  // deflate
};

// 0 and 1 print at 600 dpi, 2 at 300 dpi, 3 at 1200 dpi (the high-resolution data and constants).
enum _RESOLUTION : int {
  RESOLUTION_600 = 0,
  RESOLUTION_600_B = 1,
  RESOLUTION_300 = 2,
  RESOLUTION_1200 = 3,
};

// White handling; 1 and 3 take the WCMY data files, 2 the WCMYK files, 3 is grey mode (OFF files).
enum WHITE_IN_TYPE : int {
  WHITE_IN_0 = 0,
  WHITE_IN_WCMY = 1,
  WHITE_IN_WCMYK = 2,
  WHITE_IN_GREY = 3,
};

// One block (layer) of the page, from the layout table. Planes: 0 K, 1 Y, 2 C, 3 M, 4 W, 5 second W.
struct _LAYER_INFO {
  signed char hasColor;  // block carries planes 0..3
  int whitePlane;        // 4 or 5, -1 none
  int secondWhitePlane;  // distinct second white plane, -1 none
  int whiteDouble;       // 2 when the table names a second white plane, else 0
  int passCount;
  int whiteStep;  // 0..4
};

// White settings, embedded in _OUTPUT_INFO and passed whole to the band output and the white choke.
struct _WHITEDATA_TYPE {
  signed char whiteOn;  // ink sets 1 and 2
  int whiteInType;      // WHITE_IN_TYPE
  int whiteExtra;       // 0 as built; with whiteOn the band maker allocates 12 planes instead of 10
  int chokeRadiusX;
  int chokeRadiusY;
  signed char chokeAsBase;
  int whiteCalLevel;  // 0..40
  int whiteDataWordA;
  int whiteDataWordB;
  int whiteVolumeLevel;  // 1..13
  int whiteMax;          // written by the pipeline driver
  int whiteMin;          // written by the pipeline driver
  int whiteByColorOn;    // written by the pipeline driver
  int whiteVolume;
  int whiteMinIndex;    // 0..7
  int whiteLevelIndex;  // 0..4
  int whiteVolumeBase;  // written by the pipeline driver
  signed char whiteReduce;
  signed char ecoMode;
};

// Host description written into the job header (application and host information commands).
struct _ENVIRON_DATA {
  int callerKind;                 // low byte used
  unsigned int appVersion;        // major<<24 | minor<<16 | patch<<8 | build
  unsigned int componentVersion;  // 0x00090000
  int reserved0;
  unsigned char osPresent;  // 1
  unsigned char osMajor;
  unsigned char osMinor;
  unsigned char osPatch;
  char cpuBrand[kSvCpuIdSize];  // GetCpuID
  std::uint16_t physicalMemoryMiB;
  std::uint16_t freeMemoryMiB;
  std::uint16_t pagedMemoryMiB;
  std::uint16_t reserved1;
};

// The job's print settings.
struct _PRINT_INFO {
  int inkSet;                          // 0 colour only, 1 white only, 2 white and colour, 3 black only
  char platenName[kSvPlatenNameSize];  // zero-terminated unless all 32 bytes are used
  int platenReserved;                  // 0
  int platenWidth;                     // hundredths of an inch
  int platenHeight;
  int platenOffsetX;
  int platenOffsetY;
  int compressionType;   // COMPRESSION_TYPE, initial type of the stream
  int compressionRatio;  // percent
  int copyCount;
  char reserved0[129];
  char jobName[kSvJobNameSize];
  char jobNameEnd;           // zero; jobName is never read past its 128 bytes
  signed char headFastMove;  // 0 or 1
  int reserved1;
  signed char specialPrint;   // unidirectional option
  signed char checksumMode;   // encoder checksum mode
  signed char encoderOption;  // encoder option flag
  int whiteInk;               // machine mode
  signed char printFlagA;     // material black option
  signed char printFlagB;     // multiple pass option
  int pauseLevel;             // 0..3, double print option
  signed char forceWhiteBlock;
};

// The job's output and colour settings.
struct _OUTPUT_INFO {
  int resolution;       // _RESOLUTION
  int resolutionY;      // _RESOLUTION
  int outputOption;     // 1 takes the fixed ink limit of the auto-setting file
  int previewPosition;  // 0 none, 1 before the blocks, 2 in the footer
  signed char autoSettingOn;
  _WHITEDATA_TYPE whiteData;
  signed char transColorOn;
  int transColor;      // 0x00BBGGRR
  int transTolerance;  // user tolerance + 1
  int chromaLevel;     // 0..40
  int brightnessLevel;
  int improveLevel;
  signed char pauseColorOn;
  int pauseColorSpan;
  signed char pauseWhiteOn;
  int pauseWhiteSpan;
  int cyanBalance;  // -5..5
  int magentaBalance;
  int yellowBalance;
  int blackBalance;
  int highlightLevel;  // 10 minus the highlight option
  char calibrationPath[kSvPathSize];
  char lutPath[kSvPathSize];
  char improvePath[kSvPathSize];
  int inkLimitPercent;   // written by the automatic setting
  int reserved0;         // cleared by the automatic setting
  int binarizationType;  // BINARIZATION_TYPE
  signed char cmykInputCalibrated;
  float inkLimitBlackFactor;  // written by the automatic setting
  signed char reserved1;
  int machineMode;  // carried for the print interface, not read by the pipeline
  signed char blackGridOn;
  int transMode;  // 1 write a trans file, 2 apply one
  char transPath[kSvPathSize];
  signed char whiteNoFloor;
  signed char halftoneFromFile;
  int planeMask;    // 0 all planes, else bit 8 K, 4 Y, 1 C, 2 M
  int dotSizeMask;  // 0 all sizes, else bit 1 small, 2 medium, 4 large
  int reserved2;
  _ENVIRON_DATA environData;
};

// The records cross the library boundary by value: their layout must not move.
static_assert(sizeof(_LAYER_INFO) == 24);
static_assert(sizeof(_WHITEDATA_TYPE) == 72);
static_assert(offsetof(_WHITEDATA_TYPE, chokeRadiusX) == 12);
static_assert(offsetof(_WHITEDATA_TYPE, whiteCalLevel) == 24);
static_assert(offsetof(_WHITEDATA_TYPE, whiteVolumeBase) == 64);
static_assert(offsetof(_WHITEDATA_TYPE, ecoMode) == 69);
static_assert(sizeof(_ENVIRON_DATA) == 76);
static_assert(offsetof(_ENVIRON_DATA, osPresent) == 16);
static_assert(offsetof(_ENVIRON_DATA, cpuBrand) == 20);
static_assert(offsetof(_ENVIRON_DATA, physicalMemoryMiB) == 68);
static_assert(sizeof(_PRINT_INFO) == 352);
static_assert(offsetof(_PRINT_INFO, platenName) == 4);
static_assert(offsetof(_PRINT_INFO, platenWidth) == 40);
static_assert(offsetof(_PRINT_INFO, compressionType) == 56);
static_assert(offsetof(_PRINT_INFO, copyCount) == 64);
static_assert(offsetof(_PRINT_INFO, jobName) == 197);
static_assert(offsetof(_PRINT_INFO, jobNameEnd) == 325);
static_assert(offsetof(_PRINT_INFO, headFastMove) == 326);
static_assert(offsetof(_PRINT_INFO, reserved1) == 328);
static_assert(offsetof(_PRINT_INFO, specialPrint) == 332);
static_assert(offsetof(_PRINT_INFO, whiteInk) == 336);
static_assert(offsetof(_PRINT_INFO, printFlagA) == 340);
static_assert(offsetof(_PRINT_INFO, pauseLevel) == 344);
static_assert(offsetof(_PRINT_INFO, forceWhiteBlock) == 348);
static_assert(sizeof(_OUTPUT_INFO) == 1320);
static_assert(offsetof(_OUTPUT_INFO, autoSettingOn) == 16);
static_assert(offsetof(_OUTPUT_INFO, whiteData) == 20);
static_assert(offsetof(_OUTPUT_INFO, transColorOn) == 92);
static_assert(offsetof(_OUTPUT_INFO, pauseColorOn) == 116);
static_assert(offsetof(_OUTPUT_INFO, highlightLevel) == 148);
static_assert(offsetof(_OUTPUT_INFO, calibrationPath) == 152);
static_assert(offsetof(_OUTPUT_INFO, lutPath) == 412);
static_assert(offsetof(_OUTPUT_INFO, improvePath) == 672);
static_assert(offsetof(_OUTPUT_INFO, inkLimitPercent) == 932);
static_assert(offsetof(_OUTPUT_INFO, binarizationType) == 940);
static_assert(offsetof(_OUTPUT_INFO, cmykInputCalibrated) == 944);
static_assert(offsetof(_OUTPUT_INFO, inkLimitBlackFactor) == 948);
static_assert(offsetof(_OUTPUT_INFO, machineMode) == 956);
static_assert(offsetof(_OUTPUT_INFO, blackGridOn) == 960);
static_assert(offsetof(_OUTPUT_INFO, transMode) == 964);
static_assert(offsetof(_OUTPUT_INFO, transPath) == 968);
static_assert(offsetof(_OUTPUT_INFO, whiteNoFloor) == 1228);
static_assert(offsetof(_OUTPUT_INFO, planeMask) == 1232);
static_assert(offsetof(_OUTPUT_INFO, environData) == 1244);

namespace vrn7::img {

// Text of a fixed-size field: stops at the first zero or at the end of the field, never past it.
template <std::size_t N>
std::string_view fieldText(const char (&field)[N]) {
  return {field, ::strnlen(field, N)};
}

}  // namespace vrn7::img

#endif
