// QM13 error diffusion (serpentine, blue-noise modulated thresholds; 1-bit QM13v2 and 2-bit
// QM13v4 quantisers over the planes K, C, M, Y, W) and the direct 2-bit level mapping.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "qm13_params.h"
#include "stage_handle.h"
#include "sv_types.h"
#include "vrn7_export.h"

namespace vrn7::img {

inline constexpr int kErrQm13Width = -1;  // writer: width outside 0..open width, nothing written

// Which records a writer diffuses and with which quantiser.
enum class QmQuantiser { kOneBit, kTwoBit };

class Qm13 : public HandleTag<0x5356514Du> {
 public:
  // Seeds the error lines and orients the matrices; params from the source of the halftone id.
  Qm13(int width, const HalftoneParams& params);

  // Parameter source of an id (built-in row or driver-folder file); null when it has none.
  static std::unique_ptr<Qm13> open(unsigned id, bool halftoneFromFile, int width);
  static unsigned idFor(bool v4, int resolution, bool hasWhite);

  void reset() {
    phase_ = 0;
    lineCount_ = 0;
  }

  // Diffuses one line of the records named (kQmK..kQmW) into their output planes. Input and
  // output planes follow the line-buffer order (0 K, 1 Y, 2 C, 3 M, 4 W). mixed: colour records
  // two-bit, W one-bit. Returns 0, or kErrQm13Width.
  int write(std::span<const int> records, QmQuantiser q, bool mixed, const std::uint16_t* const* planes,
            std::uint8_t* const* out, int width);

  int width() const { return width_; }
  int lineCount() const { return lineCount_; }
  int phase() const { return phase_; }
  int col() const { return col_; }
  int row() const { return row_; }
  const HalftoneParams& params() const { return params_; }
  std::span<const std::int16_t> errorLine(int record) const { return rec_[record].err; }

 private:
  struct Record {
    std::vector<std::int16_t> err;  // three rows interleaved, stride 3
    std::vector<std::int16_t> matP;
    std::vector<std::int16_t> matPM;
    // Per matrix position, from the two matrices and the shared values: the threshold, and
    // whether the rank matrix marks an extra-dot position. Made once at open.
    std::vector<std::int16_t> thr;
    std::vector<std::uint8_t> rare;
  };
  void makeThresholds(Record& r) const;
  template <bool kForward, bool kTwoBit>
  void diffuse(Record& r, const std::array<std::int16_t, 8>& p, const std::uint16_t* in, std::uint8_t* out, int width,
               int base, int offPrev, int offPrev2) const;

  int width_;
  HalftoneParams params_;
  std::array<Record, kQmPlanes> rec_;
  int phase_ = 0;
  int lineCount_ = 0;
  int col_ = 0;
  int row_ = 0;
};

// Input plane of each record (K, C, M, Y, W in line-buffer numbering).
inline constexpr std::array<int, kQmPlanes> kQmLinePlane = {0, 2, 3, 1, 4};

// Level mapping: the top two bits of each sample, four pixels per byte.
void levelMapPlane(const std::uint16_t* in, std::uint8_t* out, int width);

}  // namespace vrn7::img

extern "C" {
VRN7_API void* OpenErrdiff_QM13v2(signed char halftoneFromFile, _RESOLUTION resolution, signed char hasWhite,
                                  int width);
VRN7_API void* OpenErrdiff_QM13v4(signed char halftoneFromFile, _RESOLUTION resolution, signed char hasWhite,
                                  int width);
VRN7_API void ResetErrdiff_QM13v2(void* state);
VRN7_API void ResetErrdiff_QM13v4(void* state);
VRN7_API void CloseErrdiff_QM13v2(void* state);
VRN7_API void CloseErrdiff_QM13v4(void* state);
VRN7_API int WriteErrdiff_From_QM13v2_InFF00_CMYKW(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                   int width, int outWidth);
VRN7_API int WriteErrdiff_From_QM13v2_InFF00_CMYK(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                  int width, int outWidth);
VRN7_API int WriteErrdiff_From_QM13v2_InFF00_W(void* state, unsigned short** planes, unsigned char** outPlanes,
                                               int width, int outWidth);
VRN7_API int WriteErrdiff_From_QM13v4_InFF00_CMYKW(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                   int width, int outWidth);
VRN7_API int WriteErrdiff_From_QM13v4_InFF00_CMYK(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                  int width, int outWidth);
VRN7_API int WriteErrdiff_From_QM13v4_InFF00_W(void* state, unsigned short** planes, unsigned char** outPlanes,
                                               int width, int outWidth);
VRN7_API int WriteErrdiff_From_QM13v4v2_InFF00_CMYKW(void* state, unsigned short** planes, unsigned char** outPlanes,
                                                     int width, int outWidth);
VRN7_API void* OpenCase_QM13v4();
VRN7_API void CloseCase_QM13v4(void* state);
VRN7_API void ResetCase_QM13v4(void* state);
VRN7_API int WriteCase_QM13v4_CMYK(void* state, unsigned short** planes, unsigned char** outPlanes, int width,
                                   int outWidth);
VRN7_API int WriteCase_QM13v4_WHITE(void* state, unsigned short** planes, unsigned char** outPlanes, int width,
                                    int outWidth);
}
