// Job stacking.
#include "stack_svp.h"

namespace vrn7::jobfile {
namespace {

// Reads two jobs record by record and writes them as one. The header step gathers values from the
// first job and patches the second job's header with them, the graphic step copies the blocks of
// both, and the footer step merges the first footer into the second. The steps depend on that
// order: the block counts, platen and driver values come from the headers, and footerStart_ is
// known once the blocks are out. Readers 0 and 1 are the two jobs; kOut is the command object that
// writes the result.
constexpr int kOut = 2;
// Block mode bytes of the PXF form.
constexpr std::uint8_t PxfFirstMode(std::uint8_t step) { return step < 8 ? 18 : 22; }
constexpr std::uint8_t PxfSecondMode(std::uint8_t step) { return step < 6 ? 20 : 0; }

}  // namespace

// Clears what an earlier call gathered, so one object can stack again. pxf_ and step_ are left
// alone because the derived class sets them before this call.
int CStackSvp::Process(int pause) {
  pause_ = pause;
  inkLayout_ = driverLevel_ = 0;
  blocks_[0] = blocks_[1] = 0;
  platen_[0] = platen_[1] = 0;
  driverWhiteMax_ = 0;
  layout_.RemoveAll();
  layoutLength_ = 0;
  dots_ = CCmdInk{};
  return Run();
}

int CStackSvp::ProcessHeader() {
  if (const int r = FirstHeader(); r < 0) return r;
  return SecondHeader();
}

int CStackSvp::FirstHeader() {
  bool sawStart = false;
  const int r = ForRecords(0, SVCMD_HEADFASTMOVE, [&](const CSvpCmd& c) {
    if (c.IsStartFrame()) {
      if (const int bad = CheckStartFrame(0); bad < 0) return bad;
      sawStart = true;
      inkLayout_ = c.FrameByte(kStartOffModeFlags);
      blocks_[0] = c.FrameByte(kStartOffBlockCount);
    } else if (c.Is(SVCMD_PLATENSIZE)) {
      platen_[0] = c.Body().GetWord(kPlatenOffWidth);
      platen_[1] = c.Body().GetWord(kPlatenOffHeight);
    } else if (c.Is(SVCMD_DRVSETTING)) {
      driverLevel_ = c.Body().GetByte(kDrvOffWhiteDataWordB);
      driverWhiteMax_ = c.Body().GetWord(kDrvOffWhiteVolume);
    }
    return 0;
  });
  if (r < 0) return r;
  // Without a start frame there is no block count for CopyBlocks to go by, so such a header is
  // refused.
  return sawStart ? 0 : kErrKind;
}

int CStackSvp::SecondHeader() {
  bool sawStart = false;
  CSvpCmd& out = Cmd(kOut);
  const int r = ForRecords(1, SVCMD_HEADFASTMOVE, [&](CSvpCmd& c) {
    TByteArray& p = c.Body();
    if (c.IsStartFrame()) {
      if (const int bad = CheckStartFrame(1); bad < 0) return bad;
      sawStart = true;
      blocks_[1] = c.FrameByte(kStartOffBlockCount);
      // Added as int, so that 255 + 1 stays 256 and is caught before the cast to the count byte.
      const int total = blocks_[0] + blocks_[1];
      if (pxf_) {
        // Tested before the first job's flags are ORed in below, so the test sees the second job's
        // own value.
        const std::uint8_t ink = c.FrameByte(kStartOffModeFlags);
        if (ink != 0x12 && ink != 0x14) return kErrPxfInkLayout;
        if (blocks_[1] != 1) return kErrPxfBlockCount;
        if (total > 0xFF) return kErrStackTooManyBlocks;  // the count byte would wrap
      } else if (total > kStackMaxBlocks) {
        return kErrStackTooManyBlocks;
      }
      c.SetFrameByte(kStartOffModeFlags, static_cast<std::uint8_t>(c.FrameByte(kStartOffModeFlags) | inkLayout_));
      c.SetFrameByte(kStartOffBlockCount, static_cast<std::uint8_t>(total));
      c.SetFrameByte(kStartOffPassTotal, static_cast<std::uint8_t>(total));
    } else if (c.Is(SVCMD_PLATENSIZE)) {
      // If the first header held no platen record, platen_ is still 0 by 0 and a second platen of
      // any other size fails here.
      if (p.GetWord(kPlatenOffWidth) != platen_[0] || p.GetWord(kPlatenOffHeight) != platen_[1])
        return pxf_ ? kErrPxfPlaten : kErrStackPlaten;
    } else if (c.Is(SVCMD_DRVSETTING) && !pxf_) {
      p.SetByte(kDrvOffWhiteDataWordB, static_cast<std::uint8_t>(p.GetByte(kDrvOffWhiteDataWordB) + driverLevel_));
      p.SetWord(kDrvOffWhiteVolume, static_cast<std::uint16_t>(p.GetWord(kDrvOffWhiteVolume) + driverWhiteMax_));
    }
    ClearPreviewMarks(c);  // the previews are dropped
    out.Write(c);
    return 0;
  });
  if (r < 0) return r;
  return sawStart ? 0 : kErrKind2;
}

// Serves start graphics and layout records alike, as both keep these bytes at the same offsets.
// With kPauseUnchanged the callers skip it, so the block mode byte then stays as read too.
void CStackSvp::MarkPause(TByteArray& payload, int at) const {
  payload.SetByte(at + kSgOffPauseFlag, 1);
  payload.SetByte(at + kSgOffPauseSpan, static_cast<std::uint8_t>(pause_));
  if (pxf_) payload.SetByte(at + kSgOffBlockMode, PxfSecondMode(step_));
}

int CStackSvp::CopyBlocks(int in, int count) {
  CSvpCmd& out = Cmd(kOut);
  // Lives outside the loop so that the pause goes to the second job's first start graphic and not
  // to its later blocks.
  bool marked = false;
  for (int k = 0; k < count; ++k) {
    const int r = ForRecords(in, SVCMD_ENDGRAPHIC, [&](CSvpCmd& c) {
      if (c.Is(SVCMD_PREVIEW)) return 0;
      if (c.Is(SVCMD_STARTGRAPHIC)) {
        if (in == 0 && pxf_) c.Body().SetByte(kSgOffBlockMode, PxfFirstMode(step_));
        if (in == 1 && !marked && pause_ != kPauseUnchanged) MarkPause(c.Body(), 0);
        marked = true;
      }
      out.Write(c);
      return 0;
    });
    if (r < 0) return r;
  }
  return 0;
}

int CStackSvp::ProcessGraphic() {
  if (const int r = CopyBlocks(0, blocks_[0]); r < 0) return r;
  if (const int r = CopyBlocks(1, blocks_[1]); r < 0) return r;
  // Taken once the blocks of both jobs are written; the footer size put into the end frame counts
  // from here.
  footerStart_ = Cmd(kOut).File().GetPosition();
  return 0;
}

// The first footer is read before the second because its layout and dot counts go into the
// second's records; nothing is written during that first pass.
int CStackSvp::ProcessFooter() {
  const int r = ForFooter(0, [&](const CSvpCmd& c) {
    if (c.Is(SVCMD_JOBLAYOUT)) {
      layoutLength_ = c.PayloadLength();
      layout_.Copy(c.Body());
      // Every record mirrors its block's start graphic (the stream's rule), so each of the first
      // job's gets the mode its block got, not only the first.
      if (pxf_)
        for (std::uint32_t at = 0; at + kLayoutRecord <= layoutLength_; at += kLayoutRecord)
          layout_.SetByte(static_cast<std::int32_t>(at) + kSgOffBlockMode, PxfFirstMode(step_));
    } else if (c.Is(SVCMD_DOTNUM)) {
      dots_.GetParam(c);
    }
    return 0;
  });
  if (r < 0) return r;

  CSvpCmd& out = Cmd(kOut);
  return ForFooter(1, [&](CSvpCmd& c) {
    if (c.Is(SVCMD_PREVIEW)) return 0;
    if (c.Is(SVCMD_JOBLAYOUT)) {
      const std::uint32_t own = c.PayloadLength();
      const std::uint64_t total = std::uint64_t{layoutLength_} + own;
      // The same limit ReadSharp puts on a payload, so the joined record can be read back.
      if (total > TByteArray::kCapacity) return kErrStackLayoutTooLong;
      if (pause_ != kPauseUnchanged) MarkPause(c.Body(), 0);
      c.Header().SetDWord(kCmdOffLength, static_cast<std::uint32_t>(total));
      out.Write(c.Header());
      out.WriteBytes(layout_.GetData(), layoutLength_);
      out.WriteBytes(c.Body().GetData(), own);
      static const std::uint8_t pad[4] = {};
      // The length field leaves padding out, so the pad is worked out anew from the sum: 10 and 12
      // bytes give 22, which needs 2 zero bytes to reach 24.
      out.WriteBytes(pad, (4 - total % 4) % 4);
      return 0;
    }
    if (c.Is(SVCMD_DOTNUM)) {
      if (pxf_)
        dots_.AddParam_PXF(c, step_);
      else
        dots_.AddParam(c);
      // Rebuilds c from the merged counts, so c's own counts must have been taken in first; the
      // write at the end of the handler sends the new record.
      dots_.SetParam(c);
    }
    if (c.IsEndFrame()) {
      SetFooterSize(c, out.File().GetPosition() - footerStart_);
      out.Write(c);
      return out.WriteLast();
    }
    out.Write(c);
    return 0;
  });
}

}  // namespace vrn7::jobfile
