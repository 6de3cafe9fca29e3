// Calibration: 12-bit ink values (0..4080) to the 16-bit halftoning scale through one table per
// plane, expanded from the 256-point curves of a .svc file after the colour balance has bent them;
// white jobs get a white table for opaque pixels (no-trans) and one for keyed pixels (for-trans).
#ifndef VRN7_IMGLIB_CALIBRATION_H
#define VRN7_IMGLIB_CALIBRATION_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "stage_handle.h"
#include "vrn7_export.h"

namespace vrn7::img::calibration {

inline constexpr int kErrClose = -100;
inline constexpr int kErrHandle = -101;
inline constexpr int kErrOpen = -102;  // calibration or balance file cannot be opened
inline constexpr int kErrHeader = -103;
inline constexpr int kErrData = -104;     // short curves, or a bad balance file
inline constexpr int kErrBalance = -105;  // a balance setting outside -5..5
inline constexpr int kErrWHandle = -106;
inline constexpr int kErrCmykHandle = -107;
inline constexpr int kErrRange = -108;  // negative count or index

inline constexpr int kTableSize = 4081;
inline constexpr int kNoTrans = 4;
inline constexpr int kForTrans = 5;
inline constexpr uint16_t kFull16 = 0xFF00;
inline constexpr const char* kBalanceFileName = "VRN7.svcb";

using Curve = std::array<uint16_t, 256>;
using Table = std::array<uint16_t, kTableSize>;

// Tables in plane order: 0 K, 1 Y, 2 C, 3 M, 4 no-trans white, 5 for-trans white.
struct Calibration : HandleTag<0x5356434Cu> {
  std::array<Table, 6> tables{};
};

// Values above the 12-bit scale take the last entry.
inline uint16_t lookup(const Table& t, uint16_t v) { return t[std::min<uint16_t>(v, kTableSize - 1)]; }

// lookup over n values in place. Eight at a time: clamped together, each entry read straight into
// its lane, one load and one store for the eight.
inline void lookupRun(const Table& t, uint16_t* v, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i last = _mm_set1_epi16(static_cast<short>(kTableSize - 1));
  for (; i + 8 <= n; i += 8) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
    x = _mm_sub_epi16(x, _mm_subs_epu16(x, last));  // min(x, 4080)
    __m128i r = _mm_setzero_si128();
    r = _mm_insert_epi16(r, t[size_t(_mm_extract_epi16(x, 0))], 0);
    r = _mm_insert_epi16(r, t[size_t(_mm_extract_epi16(x, 1))], 1);
    r = _mm_insert_epi16(r, t[size_t(_mm_extract_epi16(x, 2))], 2);
    r = _mm_insert_epi16(r, t[size_t(_mm_extract_epi16(x, 3))], 3);
    r = _mm_insert_epi16(r, t[size_t(_mm_extract_epi16(x, 4))], 4);
    r = _mm_insert_epi16(r, t[size_t(_mm_extract_epi16(x, 5))], 5);
    r = _mm_insert_epi16(r, t[size_t(_mm_extract_epi16(x, 6))], 6);
    r = _mm_insert_epi16(r, t[size_t(_mm_extract_epi16(x, 7))], 7);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i), r);
  }
#endif
  for (; i < n; ++i) v[i] = lookup(t, v[i]);
}

struct Settings {
  int cyan = 0, magenta = 0, yellow = 0, black = 0;  // balance -5..5
  bool withWhite = false;
  int whiteLevel = 0;  // 0..40; above 40 the level-0 curve
  uint16_t whiteMin = 0;
  bool whiteInType1 = false;
  bool whiteNoFloor = false;
  bool normalise = true;
};

std::unique_ptr<Calibration> open(const std::string& path, const Settings& s, int* err);

// Bends the four curves by the gammas of the balance file in the driver folder.
int applyBalance(const std::string& balancePath, Curve& c, Curve& m, Curve& y, Curve& k, int cyan, int magenta,
                 int yellow, int black);
void expand(Table& table, const Curve& curve);
void expandFloored(Table& table, const Curve& curve, uint16_t floor);
void normalise(Table& table);

// Planes first..last (inclusive) of count pixels from index through their tables.
void apply(const Calibration& cal, uint16_t* const* planes, int firstPlane, int lastPlane, int count, int index);

}  // namespace vrn7::img::calibration

extern "C" {
VRN7_API void* OpenSVCalibration12Param(char* path, int cyanBalance, int magentaBalance, int yellowBalance,
                                        int blackBalance, signed char withWhite, int whiteLevel,
                                        unsigned short whiteMin, int spare, signed char whiteInType1,
                                        signed char whiteNoFloor, int* err, signed char normalise);
VRN7_API int CloseSVCalibration12Param(void* h);
VRN7_API int SVCalibration12_16(void* h, unsigned short** planes, int count, int index);
VRN7_API int SVCalibration12_16_CMYK(void* h, unsigned short** planes, int count, int index);
VRN7_API int SVCalibration12_16_W(void* h, unsigned short** planes, int count, int index);
VRN7_API unsigned short* GetForTransTable(void* h);
VRN7_API unsigned short* GetForNoTransTable(void* h);
VRN7_API int OpenBalanceFile(unsigned short* cCurve, unsigned short* mCurve, unsigned short* yCurve,
                             unsigned short* kCurve, int cyan, int magenta, int yellow, int black);
VRN7_API void Make4081Data(unsigned short* table, unsigned short* curve);
VRN7_API void Make4081Data_W_WCMY(unsigned short* table, unsigned short* curve);
VRN7_API void Make4081Data_W_WCMYK_ForTrans(unsigned short* table, unsigned short* curve);
}

#endif
