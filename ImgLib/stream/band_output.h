// Band output: the last stage of a layer. Picks the layer's planes of a halftoned line, applies the
// plane and dot-size masks, trims zero bytes at both ends, compresses (PackBits or zlib) when that
// pays, writes line-number, compression and raster commands through the layer's encoder and
// counts the dots of every plane by size.
#pragma once

#include <zlib.h>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "job_encoder.h"
#include "line_buffers.h"
#include "stage_handle.h"
#include "sv_types.h"
#include "vrn7_export.h"

namespace vrn7::img {

inline constexpr int kErrBandCloseHandle = -240;
inline constexpr int kErrBandLineHandle = -241;
inline constexpr int kErrBandLineShape = -242;   // line: planes missing or longer than at open
inline constexpr int kErrBandPlaneBytes = -243;  // open: negative plane length
inline constexpr int kErrBandSendHandle = -244;  // open: the send handle is not an encoder's
inline constexpr int kErrBandOpen = -245;        // open: no memory

inline constexpr int kBandSlots = 8;  // dot counters: slots 0..5 counted, 6 and 7 stay 0
inline constexpr int kDotSizes = 3;   // large, medium, small

// Leading and trailing zero bytes of a plane, each capped at the values passed in, made even where
// the data is 2-bit (and for type 5 white, where the 1-bit data fills only the first half).
void analyzeOffset(int plane, const std::uint8_t* data, int len, int type, int& left, int& right);

// TIFF PackBits of in into out; the length, or -1 when the output would not be shorter than in.
int packBits(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

class BandOutput : public HandleTag<0x5356424Fu> {
 public:
  BandOutput(const _LAYER_INFO& layer, int planeBytes, int type, int compression, int ratio, int planeMask,
             int dotSizeMask, Encoder* send);
  ~BandOutput();
  BandOutput(const BandOutput&) = delete;
  BandOutput& operator=(const BandOutput&) = delete;

  int line(_LINE_ORDERING_DATA& line, bool whiteSet);
  int emptyLine(_LINE_ORDERING_DATA& line, bool whiteSet);
  // Counters slot-major, large/medium/small within a slot, saturated to 32 bits.
  const std::array<unsigned, kBandSlots * kDotSizes>& dots();

  int lineNo() const { return lineNo_; }
  bool compressionOn() const { return compressionOn_; }

 private:
  struct Slot {
    int slot;
    int plane;
    bool colour;
  };
  int checkLine(const _LINE_ORDERING_DATA& line) const;
  int send(bool& lineNoSent, const std::uint8_t* plane, int len, int slot, int left, int right, bool whiteSet);
  int deflateLine(std::span<const std::uint8_t> in);
  void countDots(const _LINE_ORDERING_DATA& line);
  bool twoBit(bool colour) const;

  _LAYER_INFO layer_;
  int planeBytes_;
  int type_;
  int compression_;
  int ratio_;
  int planeMask_;
  Encoder* send_;  // the layer's encoder; null: every send gives the operation's handle code
  std::vector<Slot> sendSlots_;
  std::vector<Slot> countSlots_;
  std::array<std::uint8_t, 256> sizeMask_{};  // dot-size mask of a 2-bit byte
  bool masksSizes_ = false;
  std::vector<std::uint8_t> buffer_;  // compressor output, one plane and one byte
  z_stream zs_{};
  bool zlibReady_ = false;
  bool compressionOn_ = true;  // the layer header ends with a compression command of the job's type
  int lineNo_ = 0;
  int firstLineSent_ = INT_MAX;
  int lastLineSent_ = INT_MIN;
  std::array<std::uint64_t, kBandSlots * kDotSizes> counts_{};
  std::array<unsigned, kBandSlots * kDotSizes> dotOut_{};
};

}  // namespace vrn7::img

extern "C" {
VRN7_API void* OpenSVSetNLineParam(_LAYER_INFO layer, int planeBytes, BINARIZATION_TYPE binarizationType,
                                   COMPRESSION_TYPE compressionType, int compressionRatio, _WHITEDATA_TYPE whiteData,
                                   int planeMask, int dotSizeMask, void* sendParam, int* err);
VRN7_API int CloseSVSetNLineParam(void* h);
VRN7_API int SVSet_N_LineData(void* h, _LINE_ORDERING_DATA* line, signed char whiteSet);
VRN7_API int SVSet_N_EmpryLineData(void* h, _LINE_ORDERING_DATA* line, signed char whiteSet);
VRN7_API unsigned int* SVGetDotNum(void* h);
}
