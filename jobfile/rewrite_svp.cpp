// Divide, polyester and reversal rewrites.
#include "rewrite_svp.h"

#include <algorithm>
#include <vector>

namespace vrn7::jobfile {
namespace {

// Three rewrites that copy a job record by record from input to output and patch single bytes on
// the way. Each keeps its Process arguments in members, and the header, block and footer passes
// then run over the same input position, so each pass must stop where the next begins. Whatever a
// pass changes in a start graphic, the footer pass repeats in the job layout, whose records use
// the same offsets. The reversal is the one that also moves blocks, by seeking back in the input.
constexpr int kIn = 0, kOut = 1;
constexpr std::uint16_t kCmdPolyesterDropped = 0x0090;
constexpr std::uint8_t kPolyMark = 3;               // in the output option byte
constexpr std::uint8_t kWhiteVolumeLevelPlain = 5;  // a job not yet rewritten
constexpr std::uint32_t kWhiteInkFloor = 20;

// One row per level. The quarters scale the white ink amount in the footer, so 4 leaves it as it
// is and 8 doubles the part above the floor.
struct PolyLevel {
  std::uint8_t blockMode, levelAddend, whiteLevel;
  std::uint16_t whiteMax;
  std::uint32_t quarters;
};
constexpr PolyLevel kPoly[kPolyLevels] = {
    {12, 0, 5, 400, 4}, {24, 1, 7, 500, 5}, {14, 2, 9, 600, 6}, {26, 3, 11, 700, 7}, {16, 4, 13, 800, 8}};
// These values go straight into the colour block's pause span byte; 0 also clears its pause flag.
constexpr std::uint8_t kReversalLevel[kReversalLevels] = {0, 25, 45, 70};

bool IsFooterRecord(const CSvpCmd& c) { return c.Is(SVCMD_JOBLAYOUT) || c.Is(SVCMD_DOTNUM) || c.IsEndFrame(); }

}  // namespace

// ---- divide

int CModifyDivide2::Process(std::uint8_t first, std::uint8_t second) {
  mode_[0] = first;
  mode_[1] = second;
  return Run();
}

int CModifyDivide2::ProcessHeader() {
  return ForRecords(kIn, SVCMD_HEADFASTMOVE, [&](const CSvpCmd& c) {
    // A job of one block is refused before its block is copied (it may be hundreds of MB).
    if (c.IsStartFrame() && c.FrameByte(kStartOffBlockCount) < 2) return kErrNoBlock;
    Cmd(kOut).Write(c);
    return 0;
  });
}

int CModifyDivide2::ProcessGraphic() {
  for (int k = 0; k < 2; ++k) {
    bool sawStart = false;
    // Both the white step and the mode are patched before the record is written, because the
    // output gets the record as it stands at that moment.
    const int r = ForRecords(kIn, SVCMD_ENDGRAPHIC, [&](CSvpCmd& c) {
      // A job of one block: the second block's place holds the footer.
      if (!sawStart && IsFooterRecord(c)) return kErrNoBlock;
      if (c.Is(SVCMD_STARTGRAPHIC)) {
        sawStart = true;
        c.Body().SetByte(kSgOffWhiteStep, 0);
        c.Body().SetByte(kSgOffBlockMode, mode_[k]);
      }
      Cmd(kOut).Write(c);
      return 0;
    });
    if (r < 0) return r;
  }
  return 0;
}

int CModifyDivide2::ProcessFooter() {
  return ForFooter(kIn, [&](CSvpCmd& c) {
    if (c.Is(SVCMD_JOBLAYOUT)) {
      // The second block's layout record starts kLayoutRecord bytes after the first, so the start
      // graphic offsets serve for both.
      for (int k = 0; k < 2; ++k) {
        c.Body().SetByte(kLayoutRecord * k + kSgOffWhiteStep, 0);
        c.Body().SetByte(kLayoutRecord * k + kSgOffBlockMode, mode_[k]);
      }
    }
    Cmd(kOut).Write(c);
    return c.IsEndFrame() ? Cmd(kOut).WriteLast() : 0;
  });
}

// ---- polyester

int CPolyESvp::Process(int level) {
  if (level < 0 || level >= kPolyLevels) return kErrLevelRange;
  level_ = level;
  blocks_ = 0;
  return Run();
}

int CPolyESvp::ProcessHeader() {
  const PolyLevel& L = kPoly[level_];
  bool sawStart = false, sawDriver = false;
  const int r = ForRecords(kIn, SVCMD_HEADFASTMOVE, [&](CSvpCmd& c) {
    if (c.IsStartFrame()) {
      if (const int bad = CheckStartFrame(kIn); bad < 0) return bad;
      const std::uint8_t ink = c.FrameByte(kStartOffModeFlags);
      if (ink != 0x14 && ink != 0x04) return kErrPolyInkLayout;
      // 0x04 means one white block and 0x14 a white block followed by a colour one. The block pass
      // and the footer both rely on this count.
      blocks_ = ink <= 0x10 ? 1 : 2;
      if (c.FrameByte(kStartOffBlockCount) != blocks_) return kErrPolyBlockCount;
      sawStart = true;
    } else if (c.Is(SVCMD_DRVSETTING)) {
      TByteArray& p = c.Body();
      if (p.GetByte(kDrvOffSpecialPrint) != 0) return kErrPolyDriverKind;
      // Levels 1 to 4 write 7 to 13 into this byte, so their output is refused on a second run and
      // the addend and ink scaling are not applied twice. Both checks come before the first change
      // to the record.
      if (p.GetByte(kDrvOffWhiteVolumeLevel) != kWhiteVolumeLevelPlain) return kErrPolyAlready;
      p.SetByte(kDrvOffOutputOption, kPolyMark);
      p.SetByte(kDrvOffWhiteDataWordB, static_cast<std::uint8_t>(p.GetByte(kDrvOffWhiteDataWordB) + L.levelAddend));
      p.SetByte(kDrvOffWhiteVolumeLevel, L.whiteLevel);
      p.SetWord(kDrvOffWhiteVolume, L.whiteMax);
      sawDriver = true;
    } else if (c.Is(kCmdPolyesterDropped)) {
      // Returning before the write is what drops this record from the header.
      return 0;
    }
    Cmd(kOut).Write(c);
    return 0;
  });
  if (r < 0) return r;
  if (!sawStart) return kErrKind;
  return sawDriver ? 0 : kErrPolyDriverKind;  // without it the job's kind is unknown
}

int CPolyESvp::ProcessGraphic() {
  for (int k = 0; k < blocks_; ++k) {
    // The white block has to come first; the colour block, if there is one, is second. A job in
    // the other order is refused by the checks below.
    const bool white = k == 0;
    bool sawStart = false;
    const int r = ForRecords(kIn, SVCMD_ENDGRAPHIC, [&](CSvpCmd& c) {
      TByteArray& p = c.Body();
      if (c.Is(SVCMD_STARTGRAPHIC)) {
        const bool colourFlag = p.GetByte(kSgOffColour) != 0, whiteFlag = p.GetByte(kSgOffWhiteKind) != 0;
        if (white && (colourFlag || !whiteFlag)) return kErrPolyWhiteBlock;
        if (!white && (!colourFlag || whiteFlag)) return kErrPolyColourBlock;
        if (p.GetByte(kSgOffMultiPass) != 0) return white ? kErrPolyWhitePass : kErrPolyColourPass;
        p.SetByte(kSgOffBlockMode, white ? kPoly[level_].blockMode : 1);
        sawStart = true;
      } else if (c.Is(SVCMD_ENDGRAPHIC) && !sawStart) {
        return white ? kErrPolyWhiteBlock : kErrPolyColourBlock;
      }
      Cmd(kOut).Write(c);
      return 0;
    });
    if (r < 0) return r;
  }
  return 0;
}

int CPolyESvp::ProcessFooter() {
  const PolyLevel& L = kPoly[level_];
  return ForFooter(kIn, [&](CSvpCmd& c) {
    TByteArray& p = c.Body();
    if (c.Is(SVCMD_JOBLAYOUT)) {
      p.SetByte(kSgOffBlockMode, L.blockMode);
      if (blocks_ == 2) p.SetByte(kLayoutRecord + kSgOffBlockMode, 1);
    } else if (c.Is(SVCMD_DOTNUM) && c.PayloadLength() >= kDotNumOffWhiteInk + 4) {
      const std::uint32_t a = p.GetDWord(kDotNumOffWhiteInk);
      // Below the floor the subtraction would wrap: such an amount stays at the floor.
      if (a != 0)
        p.SetDWord(kDotNumOffWhiteInk,
                   a <= kWhiteInkFloor ? kWhiteInkFloor : (a - kWhiteInkFloor) * L.quarters / 4 + kWhiteInkFloor);
    }
    Cmd(kOut).Write(c);
    return c.IsEndFrame() ? Cmd(kOut).WriteLast() : 0;
  });
}

// ---- reversal

int CReversalSvp::Process(int index) {
  // The mask makes 257 act as 1, and turns -1 into 255, which the range check refuses.
  const int i = index & 0xFF;
  if (i >= kReversalLevels) return kErrLevelRange;
  level_ = kReversalLevel[i];
  blocks_ = 0;
  layoutFlag_ = keptPause_ = 0;
  return Run();
}

int CReversalSvp::ProcessHeader() {
  bool sawStart = false;
  int r = ForRecords(kIn, SVCMD_HEADFASTMOVE, [&](CSvpCmd& c) {
    if (c.IsStartFrame()) {
      if (const int bad = CheckStartFrame(kIn); bad < 0) return bad;
      if (c.FrameByte(kStartOffModeFlags) != 0x14) return kErrReversalJob;
      blocks_ = c.FrameByte(kStartOffBlockCount);
      layoutFlag_ = c.FrameByte(kStartOffPreviewPosition);
      sawStart = true;
    } else if (c.Is(SVCMD_PRINTMODE)) {
      c.Body().SetByte(kPrintModeOffReversal, 1);
    }
    Cmd(kOut).Write(c);
    return 0;
  });
  if (r < 0) return r;
  if (!sawStart) return kErrKind;
  // With the preview ahead of the blocks the header runs through it.
  if (layoutFlag_ == 1) {
    r = ForRecords(kIn, SVCMD_PREVIEW, [&](const CSvpCmd& c) {
      Cmd(kOut).Write(c);
      return 0;
    });
    if (r < 0) return r;
  }
  return 0;
}

// Every block once: the colour blocks (and what comes ahead of each start graphic) are written;
// of a white block only where its first white start graphic lies is noted (one place per block).
int CReversalSvp::ColourPass() {
  whiteStarts_.clear();
  for (int k = 0; k < blocks_; ++k) {
    // keep starts out true so that records ahead of a block's first start graphic are written in
    // this pass. The white pass starts at the start graphic itself, so they do not come out twice.
    bool keep = true, noted = false;
    const int r = ForRecords(kIn, SVCMD_ENDGRAPHIC, [&](CSvpCmd& c) {
      TByteArray& p = c.Body();
      if (c.Is(SVCMD_STARTGRAPHIC)) {
        const bool isColour = p.GetByte(kSgOffColour) != 0, isWhite = p.GetByte(kSgOffWhiteKind) != 0;
        if (isColour == isWhite) return kErrReversalBlock;  // both or neither: no order to reverse
        keep = isColour;
        if (keep) {
          // Read before the byte is overwritten: the old pause moves on to the first white block,
          // which now follows the colour. With several colour blocks the last one's pause is kept.
          keptPause_ = p.GetByte(kSgOffPauseSpan);
          p.SetByte(kSgOffBlockMode, level_ ? 1 : 0);
          p.SetByte(kSgOffPauseFlag, level_ ? 1 : 0);
          p.SetByte(kSgOffPauseSpan, level_);
        } else if (!noted) {
          // The record has already been read, so its size is taken off the position to get back to
          // its first byte. A second entry for the same block would make the white pass write its
          // tail twice.
          whiteStarts_.push_back(c.File().GetPosition() - static_cast<std::int64_t>(c.Size()));
          noted = true;
        }
      }
      if (keep) Cmd(kOut).Write(c);
      return 0;
    });
    if (r < 0) return r;
  }
  blocksEnd_ = Cmd(kIn).File().GetPosition();
  return 0;
}

// Each noted white block from its first white start graphic through its end graphic (the parts
// behind a colour start graphic left out), then on to the footer.
int CReversalSvp::WhitePass() {
  // Blocks white A, colour B, white C come out as B, A, C: the white ones keep their order among
  // themselves.
  TFile& in = Cmd(kIn).File();
  CSvpCmd& c = Cmd(kIn);
  bool firstWhite = true;
  for (const std::int64_t at : whiteStarts_) {
    if (in.Seek(at, SEEK_SET) != at) return kErrJobEnds;
    bool keep = false;
    do {
      if (const int r = Next(kIn); r < 0) return r;
      // Reaching the end frame means the block has no end graphic; stopping here keeps footer
      // records out of the block.
      if (c.IsEndFrame()) return kErrJobEnds;
      if (c.Is(SVCMD_STARTGRAPHIC)) {
        keep = c.Body().GetByte(kSgOffColour) == 0;
        if (keep && firstWhite) {
          c.Body().SetByte(kSgOffPauseFlag, keptPause_ ? 1 : 0);
          c.Body().SetByte(kSgOffPauseSpan, keptPause_);
          firstWhite = false;
        }
      }
      if (keep) Cmd(kOut).Write(c);
    } while (!c.Is(SVCMD_ENDGRAPHIC));
  }
  // The last white block read may lie ahead of a colour block, so the input goes back to the end
  // of all blocks before the footer pass reads on.
  return in.Seek(blocksEnd_, SEEK_SET) == blocksEnd_ ? 0 : kErrJobEnds;
}

int CReversalSvp::ProcessGraphic() {
  if (const int r = ColourPass(); r < 0) return r;
  return WhitePass();
}

int CReversalSvp::ProcessFooter() {
  return ForFooter(kIn, [&](CSvpCmd& c) {
    if (c.Is(SVCMD_JOBLAYOUT)) {
      TByteArray& p = c.Body();
      const std::uint32_t records = c.PayloadLength() / kLayoutRecord;
      std::vector<std::uint8_t> colour, white;
      std::uint8_t kept = 0;
      // The records are sorted into two copies and written back after the loop, since rec points
      // into the payload and moving records in place would overwrite some not yet read. With level
      // 45 and an old colour pause of 10, the colour record gets 45 and the first white record
      // gets 10, matching the blocks.
      for (std::uint32_t i = 0; i < records; ++i) {
        const std::uint8_t* rec = p.GetData() + i * kLayoutRecord;
        auto& to = rec[kSgOffColour] ? colour : white;
        // An index rather than a pointer, because the insert may move the vector's storage.
        const std::size_t at = to.size();
        to.insert(to.end(), rec, rec + kLayoutRecord);
        if (rec[kSgOffColour]) {
          kept = rec[kSgOffPauseSpan];
          to[at + kSgOffBlockMode] = to[at + kSgOffPauseFlag] = level_ ? 1 : 0;
          to[at + kSgOffPauseSpan] = level_;
        }
      }
      if (!white.empty()) {
        white[kSgOffPauseFlag] = kept ? 1 : 0;
        white[kSgOffPauseSpan] = kept;
      }
      // Together the copies fill exactly the bytes they came from, so the payload length stays the
      // same and bytes behind the last whole record are untouched.
      std::copy(colour.begin(), colour.end(), p.GetData());
      std::copy(white.begin(), white.end(), p.GetData() + colour.size());
    }
    Cmd(kOut).Write(c);
    return c.IsEndFrame() ? Cmd(kOut).WriteLast() : 0;
  });
}

}  // namespace vrn7::jobfile
