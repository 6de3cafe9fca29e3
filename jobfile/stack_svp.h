// Job stacking: the first job's blocks, then the second job's with a pause before its first
// block, under the second job's header and footer with the layouts joined and the dot counts
// summed. The PXF form stacks one white-and-colour block and weighs the white counts.
#ifndef VRN7_JOBFILE_STACK_SVP_H
#define VRN7_JOBFILE_STACK_SVP_H

#include "tool_frame.h"

namespace vrn7::jobfile {

inline constexpr int kStackMaxBlocks = 10;
inline constexpr int kErrStackTooManyBlocks = -401;
inline constexpr int kErrStackPlaten = -402;
inline constexpr int kErrStackLayoutTooLong = -405;
inline constexpr int kErrPxfBlockCount = -412;
inline constexpr int kErrPxfInkLayout = -413;
inline constexpr int kErrPxfPlaten = -414;
inline constexpr int kPauseUnchanged = -1;  // leaves the pause bytes of the second job alone

class CStackSvp : public CSvpTool {
 public:
  CStackSvp() : CSvpTool(2, 1) {}
  int Open(const char* first, const char* second, const char* output) { return OpenFiles({first, second, output}); }
  // 0 or a negative code; the low byte of pause is stored.
  int Process(int pause);

 protected:
  int ProcessHeader() override;
  int ProcessGraphic() override;
  int ProcessFooter() override;

  bool pxf_ = false;
  std::uint8_t step_ = 0;

 private:
  int FirstHeader();
  int SecondHeader();
  int CopyBlocks(int in, int count);
  void MarkPause(TByteArray& payload, int at) const;

  int pause_ = 0;
  std::uint8_t inkLayout_ = 0;
  int blocks_[2] = {};
  std::uint16_t platen_[2] = {};
  std::uint8_t driverLevel_ = 0;
  std::uint16_t driverWhiteMax_ = 0;
  TByteArray layout_;
  std::uint32_t layoutLength_ = 0;
  CCmdInk dots_;
  std::int64_t footerStart_ = 0;
};

class CStackSvp_PXF : public CStackSvp {
 public:
  CStackSvp_PXF() { pxf_ = true; }
  int Process(int pause, std::uint8_t step) {
    step_ = step;
    return CStackSvp::Process(pause);
  }
};

}  // namespace vrn7::jobfile

#endif
