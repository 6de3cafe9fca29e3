// Colour and white merge and split.
#include "merge_svp.h"

#include <algorithm>

namespace vrn7::jobfile {
namespace {

constexpr int kWhite = 0, kColour = 1, kOut = 2;

// The frame types both tools accept; a start frame of another type ends the run with the caller's
// job error.
bool MergeVersion(const CSvpCmd& c) {
  const std::uint8_t v = c.FrameByte(kStartOffType);
  return v == 0x0A || v == 0x0B || v == 0x0C;
}
// Both raster tests are ranges over the command codes and meet at SVCMD_M, which counts as colour,
// so no record is taken for both.
bool IsColourRaster(const CSvpCmd& c) { return c.Code() >= SVCMD_K && c.Code() <= SVCMD_M; }
bool IsWhiteRaster(const CSvpCmd& c) { return c.Code() > SVCMD_M && c.Code() <= SVCMD_W4CH_B; }

}  // namespace

// The colour header is only read and checked; the output's header is the white job's, edited on
// the way through. The colour job goes first because the white pass compares its platen with the
// one stored here.
int CMergeSvp::ProcessHeader() {
  bool sawColour = false, sawWhite = false;
  int r = ForRecords(kColour, SVCMD_HEADFASTMOVE, [&](const CSvpCmd& c) {
    if (c.IsStartFrame()) {
      // Exactly one block is accepted, because MergeBlock reads a single colour block and joins it
      // to the white job's last one.
      if (!MergeVersion(c) || c.FrameByte(kStartOffCategory) != kKindPrint ||
          c.FrameByte(kStartOffModeFlags) != kModeColour || c.FrameByte(kStartOffBlockCount) != 1)
        return kErrMergeColourJob;
      sawColour = true;
    } else if (c.Is(SVCMD_PLATENSIZE)) {
      platen_[0] = c.Body().GetWord(kPlatenOffWidth);
      platen_[1] = c.Body().GetWord(kPlatenOffHeight);
    }
    return 0;
  });
  if (r < 0) return r;
  if (!sawColour) return kErrMergeColourJob;

  r = ForRecords(kWhite, SVCMD_HEADFASTMOVE, [&](CSvpCmd& c) {
    if (c.IsStartFrame()) {
      const std::uint8_t ink = c.FrameByte(kStartOffModeFlags);
      if (!MergeVersion(c) || c.FrameByte(kStartOffCategory) != kKindPrint || (ink != 0x02 && ink != 0x04))
        return kErrMergeWhiteJob;
      blocks_ = c.FrameByte(kStartOffBlockCount);
      // ProcessFooter indexes the layout with blocks_ - 1, so zero must be refused here.
      if (blocks_ == 0) return kErrNoBlock;
      c.SetFrameByte(kStartOffModeFlags, ink | kModeColour);
      sawWhite = true;
    } else if (c.Is(SVCMD_PLATENSIZE)) {
      if (c.Body().GetWord(kPlatenOffWidth) != platen_[0] || c.Body().GetWord(kPlatenOffHeight) != platen_[1])
        return kErrMergePlaten;
    }
    ClearPreviewMarks(c);  // the merged picture has no preview
    Cmd(kOut).Write(c);
    return 0;
  });
  if (r < 0) return r;
  return sawWhite ? 0 : kErrMergeWhiteJob;
}

// Copies all but the last white block unchanged, without previews, then merges the colour block
// into the last. With blocks_ = 3 the loop copies two blocks and MergeBlock handles the third.
int CMergeSvp::ProcessGraphic() {
  for (int k = 0; k + 1 < blocks_; ++k) {
    const int r = ForRecords(kWhite, SVCMD_ENDGRAPHIC, [&](const CSvpCmd& c) {
      if (!c.Is(SVCMD_PREVIEW)) Cmd(kOut).Write(c);
      return 0;
    });
    if (r < 0) return r;
  }
  return MergeBlock();
}

// The next record of a side inside the merged block.
int CMergeSvp::Step(Side& s) {
  const int r = Next(s.in);
  if (r < 0) return r;
  CSvpCmd& c = Cmd(s.in);
  if (c.IsEndFrame()) return EndsCode(s.in);
  if (c.Is(SVCMD_COMPRESSION)) {
    s.mode = c.Body().GetByte(kCompressionOffType);
  } else if (c.IsRaster()) {
    if (writtenMode_ < 0) WriteHeld(s.mode);
    // The sides may use different modes but share one output stream, so the mode is written again
    // whenever the raster's side differs from what the output last had.
    if (s.mode != writtenMode_) {
      Cmd(kOut).WriteCompMode(s.mode);
      writtenMode_ = s.mode;
    }
    Cmd(kOut).Write(c);
  } else if (c.Is(SVCMD_LINENO)) {
    const long line = c.Body().GetWord(kLineNoOffLine);
    // A line equal to lastLine_ is accepted: the side stays on the current line and its rasters
    // follow without a second line command.
    if (line < lastLine_) return kErrLineOrder;  // it could never be written: the interleave would stall
    s.line = line;
  } else if (c.Is(SVCMD_ENDGRAPHIC)) {
    s.done = true;
  }
  return 0;
}

// Until the block's first mode is written the line is held back, so that the output begins with
// mode, line, raster in that order. At most one line is ever held.
void CMergeSvp::WriteLine(const CSvpCmd& line, int mode) {
  if (writtenMode_ < 0 && !heldLine_.empty()) WriteHeld(mode);  // a line without a raster
  if (writtenMode_ >= 0) {
    Cmd(kOut).Write(line);
    return;
  }
  const TByteArray& h = line.Header();
  const TByteArray& b = line.Body();
  // The bytes are copied because the side's next Step reads a new record into the same command.
  heldLine_.assign(h.GetData(), h.GetData() + h.GetSize());
  heldLine_.insert(heldLine_.end(), b.GetData(), b.GetData() + b.GetSize());
}

void CMergeSvp::WriteHeld(int mode) {
  CSvpCmd& out = Cmd(kOut);
  // The mode must precede the held line; setting writtenMode_ also ends the holding for the rest
  // of the block.
  out.WriteCompMode(mode);
  writtenMode_ = mode;
  out.WriteBytes(heldLine_.data(), heldLine_.size());
  heldLine_.clear();
}

// Joins the two blocks into one, ordered by line. White's start and end records serve as the
// frame, and the line commands and rasters of both sides are interleaved between them.
int CMergeSvp::MergeBlock() {
  CSvpCmd& colour = Cmd(kColour);
  CSvpCmd& white = Cmd(kWhite);
  CSvpCmd& out = Cmd(kOut);
  for (int in : {kColour, kWhite}) {
    int r = Next(in);
    // One preview may stand before the block; it is skipped, and the next record must be the
    // graphic start.
    if (r >= 0 && Cmd(in).Is(SVCMD_PREVIEW)) r = Next(in);
    if (r < 0) return r;
    if (!Cmd(in).Is(SVCMD_STARTGRAPHIC)) return in == kColour ? kErrMergeNoColourStart : kErrMergeNoWhiteStart;
  }
  TByteArray& wp = white.Body();
  const TByteArray& cp = colour.Body();
  for (int i = kSgOffDpiX; i < kSgOffDpiY + 2; ++i)  // horizontal and vertical dpi
    if (wp.GetByte(i) != cp.GetByte(i)) return kErrMergeResolution;
  colourPass_ = cp.GetByte(kSgOffMultiPass);
  // Bits 2 and 3 come from white, bits 0 and 1 from colour: white 0x0A and colour 0x05 give 0x08 |
  // 0x01 = 0x09. The value is kept for the layout record in the footer.
  dotModes_ = static_cast<std::uint8_t>((wp.GetByte(kSgOffDotMode) & 0x0C) | (cp.GetByte(kSgOffDotMode) & 0x03));
  wp.SetByte(kSgOffColour, 1);
  wp.SetByte(kSgOffMultiPass, colourPass_);
  wp.SetByte(kSgOffDotMode, dotModes_);
  // Taken before the start record is written, so mergedSize_ covers the block from its start
  // record through its end record.
  const std::int64_t start = out.File().GetPosition();
  out.Write(white);

  Side sides[2] = {{kColour}, {kWhite}};
  Side& c = sides[0];
  Side& w = sides[1];
  lastLine_ = firstLine_ = -1;
  lineCount_ = 0;
  writtenMode_ = -1;
  heldLine_.clear();
  while (!c.done || !w.done) {
    // The smaller of the waiting line numbers goes out first (white on a tie).
    Side* next = nullptr;
    // A side still reading the current line has the smaller number, so it holds the other back
    // until it moves on or ends. The two conditions exclude each other, so next is never chosen
    // twice.
    if (!w.done && w.line > lastLine_ && (c.done || w.line <= c.line)) next = &w;
    if (!c.done && c.line > lastLine_ && (w.done || c.line < w.line)) next = &c;
    if (next) {
      WriteLine(Cmd(next->in), next->mode);
      lastLine_ = next->line;
      if (firstLine_ < 0) firstLine_ = lastLine_;
      ++lineCount_;
    }
    bool read = false;
    for (Side& s : sides) {
      // After a tie both sides match lastLine_, so the waiting colour line command is passed over
      // and its rasters join the line white opened.
      if (s.done || s.line != lastLine_) continue;
      if (const int r = Step(s); r < 0) return r;
      read = true;
    }
    if (!next && !read) return kErrLineOrder;  // cannot happen with ordered lines; never loop on
  }
  // Reached when the block had a line but no raster on either side, so nothing had caused the held
  // line to be written.
  if (!heldLine_.empty()) WriteHeld(w.mode);
  // White stopped at its graphic end, so its command still holds that record. Its first line
  // becomes the merged block's, which may come from colour; without lines the value stays as read.
  if (firstLine_ >= 0) white.Body().SetDWord(kEndGraphicOffFirstLine, static_cast<std::uint32_t>(firstLine_));
  out.Write(white);
  mergedSize_ = static_cast<std::uint32_t>(out.File().GetPosition() - start);
  return 0;
}

int CMergeSvp::ProcessFooter() {
  CCmdInk dots;
  // The colour footer is read first and writes nothing, so its dot counts are ready when the white
  // job's record arrives to be added to them.
  int r = ForFooter(kColour, [&](const CSvpCmd& c) {
    if (c.Is(SVCMD_DOTNUM)) dots.GetParam(c);
    return 0;
  });
  if (r < 0) return r;
  CSvpCmd& out = Cmd(kOut);
  const std::int64_t footerStart = out.File().GetPosition();
  return ForFooter(kWhite, [&](CSvpCmd& c) {
    if (c.Is(SVCMD_PREVIEW)) return 0;
    if (c.Is(SVCMD_JOBLAYOUT)) {
      TByteArray& p = c.Body();
      // The merged block is the last one: with blocks_ = 3 its record starts at 2 * kLayoutRecord.
      // The fields shared with the graphic start lie at the same offsets within it.
      const int at = kLayoutRecord * (blocks_ - 1);
      p.SetByte(at + kSgOffColour, 1);
      p.SetByte(at + kSgOffMultiPass, colourPass_);
      p.SetByte(at + kSgOffDotMode, dotModes_);
      p.SetDWord(at + kLayoutOffBlockSize, mergedSize_);
      if (firstLine_ >= 0) p.SetDWord(at + kLayoutOffFirstLine, static_cast<std::uint32_t>(firstLine_));
      p.SetDWord(at + kLayoutOffLineCount, lineCount_);  // the merged block's own line commands
    } else if (c.Is(SVCMD_DOTNUM)) {
      dots.AddParam(c);
      dots.SetParam(c);
    } else if (c.IsEndFrame()) {
      SetFooterSize(c, out.File().GetPosition() - footerStart);  // a dropped preview shortens it
      out.Write(c);
      return out.WriteLast();
    }
    out.Write(c);
    return 0;
  });
}

int CSplitSvp::Process() {
  // Clears everything left from an earlier run and keeps only the command index of each output.
  for (Output& o : out_) o = Output{o.cmd};
  blocks_ = 0;
  inMode_ = 1;
  inLine_ = -1;
  return Run();
}

// Writes the header to both outputs, with the ink flags divided between them. The block counts set
// here are provisional; ProcessGraphic overwrites them once it knows how many blocks each output
// got.
int CSplitSvp::ProcessHeader() {
  bool sawStart = false;
  CSvpCmd& white = Cmd(out_[0].cmd);
  CSvpCmd& colour = Cmd(out_[1].cmd);
  const int r = ForRecords(0, SVCMD_HEADFASTMOVE, [&](const CSvpCmd& c) {
    if (c.IsStartFrame()) {
      const std::uint8_t ink = c.FrameByte(kStartOffModeFlags);
      if (!MergeVersion(c) || c.FrameByte(kStartOffCategory) != kKindPrint || (ink != 0x12 && ink != 0x14))
        return kErrSplitJob;
      blocks_ = c.FrameByte(kStartOffBlockCount);
      if (blocks_ == 0) return kErrNoBlock;
      sawStart = true;
      colour.Copy(c);
      // An ink byte of 0x12 becomes 0x10 for colour and, by the mask below, 0x02 for white.
      colour.SetFrameByte(kStartOffModeFlags, ink & 0xF0);
      white.Copy(c);
      white.SetFrameByte(kStartOffModeFlags, ink & 0xEF);
      if (blocks_ > 1) {
        for (int at : {kStartOffBlockCount, kStartOffPassTotal}) {
          colour.SetFrameByte(at, 1);
          white.SetFrameByte(at, static_cast<std::uint8_t>(c.FrameByte(at) - 1));
        }
      }
      ClearPreviewMarks(white);
      ClearPreviewMarks(colour);
      // Noted before the frame is written, so that ProcessGraphic can seek back to its block
      // count.
      for (Output& o : out_) o.framePos = Cmd(o.cmd).File().GetPosition();
      white.Write();
      colour.Write();
      return 0;
    }
    if (c.Is(SVCMD_PREVIEWPOSITION)) {  // the previews are dropped
      for (CSvpCmd* o : {&white, &colour}) {
        o->Copy(c);
        ClearPreviewMarks(*o);
        o->Write();
      }
      return 0;
    }
    white.Write(c);
    if (c.Is(SVCMD_DRVSETTING)) {
      // Only the colour output's copy is changed; the white one has already received the record as
      // read.
      colour.Copy(c);
      colour.Body().SetByte(kDrvOffWhiteDataWordB, 4);
      colour.Body().SetWord(kDrvOffWhiteVolume, 0);
      colour.Write();
    } else {
      colour.Write(c);
    }
    return 0;
  });
  if (r < 0) return r;
  return sawStart ? 0 : kErrSplitJob;
}

// Starts a block in one output from the input's current graphic start, with the other ink's fields
// cleared. A dot mode of 0x09 becomes 0x08 for white and 0x01 for colour.
int CSplitSvp::OpenBlock(Output& o, bool white) {
  // Keeps o.blocks a valid index into the table, which Emit and the block's end use without a
  // further check.
  if (o.blocks >= kSplitMaxBlocks) return kErrSplitTooManyBlocks;
  CSvpCmd& c = Cmd(o.cmd);
  c.Copy(Cmd(0));
  TByteArray& p = c.Body();
  if (white) {
    p.SetByte(kSgOffColour, 0);
    p.SetByte(kSgOffDotMode, p.GetByte(kSgOffDotMode) & 0xF8);
    p.SetByte(kSgOffBlockMode, p.GetByte(kSgOffBlockMode) & 0xFE);
  } else {
    p.SetByte(kSgOffWhiteKind, 0);
    p.SetByte(kSgOffPassCount, 1);
    p.SetByte(kSgOffDotMode, p.GetByte(kSgOffDotMode) & 0x03);
    p.SetByte(kSgOffBlockMode, p.GetByte(kSgOffBlockMode) & 0x01);
  }
  // The output's first block loses its pause: always for white, for colour only when its block
  // mode is zero.
  if (o.blocks == 0 && (white || p.GetByte(kSgOffBlockMode) == 0)) {
    p.SetByte(kSgOffPauseFlag, 0);
    p.SetByte(kSgOffPauseSpan, 0);
  }
  o.start = c.File().GetPosition();
  c.Write();
  o.open = true;
  // No input mode is expected to equal -1, so the first raster makes Emit write the compression
  // command.
  o.mode = -1;
  // Every block begins with its own line command, also when it starts on the line the last one ended.
  o.line = -1;
  o.table[static_cast<std::size_t>(o.blocks)] = Block{};
  return 0;
}

void CSplitSvp::Emit(Output& o) {
  CSvpCmd& c = Cmd(o.cmd);
  Block& b = o.table[static_cast<std::size_t>(o.blocks)];
  if (o.mode != inMode_) {
    c.WriteCompMode(inMode_);
    o.mode = inMode_;
  }
  if (o.line != inLine_) {
    c.WriteLineNo(static_cast<int>(inLine_));
    o.line = inLine_;
    ++b.lines;
    if (b.firstLine < 0) b.firstLine = inLine_;
  }
  c.Write(Cmd(0));
}

// Sends each block's records to the outputs it belongs to. Mode and line commands are only noted,
// since Emit writes them per output when a raster needs them, and a raster whose output has no
// open block is dropped.
int CSplitSvp::ProcessGraphic() {
  for (int k = 0; k < blocks_; ++k) {
    const int r = ForRecords(0, SVCMD_ENDGRAPHIC, [&](const CSvpCmd& c) {
      const TByteArray& p = c.Body();
      if (c.Is(SVCMD_STARTGRAPHIC)) {
        // Two separate tests, not a choice: a merged block has both fields set and opens a block
        // in each output.
        if (p.GetByte(kSgOffWhiteKind) != 0)
          if (const int e = OpenBlock(out_[0], true); e < 0) return e;
        if (p.GetByte(kSgOffColour) != 0)
          if (const int e = OpenBlock(out_[1], false); e < 0) return e;
      } else if (c.Is(SVCMD_COMPRESSION)) {
        inMode_ = p.GetByte(kCompressionOffType);
      } else if (c.Is(SVCMD_LINENO)) {
        inLine_ = p.GetWord(kLineNoOffLine);
      } else if (IsWhiteRaster(c) && out_[0].open) {
        Emit(out_[0]);
      } else if (IsColourRaster(c) && out_[1].open) {
        Emit(out_[1]);
      } else if (c.Is(SVCMD_ENDGRAPHIC)) {
        for (Output& o : out_) {
          if (!o.open) continue;
          CSvpCmd& w = Cmd(o.cmd);
          w.Copy(c);
          Block& b = o.table[static_cast<std::size_t>(o.blocks)];
          // A block that got no raster has firstLine below zero and keeps the input's value.
          if (b.firstLine >= 0) w.Body().SetDWord(kEndGraphicOffFirstLine, static_cast<std::uint32_t>(b.firstLine));
          w.Write();
          b.size = static_cast<std::uint32_t>(w.File().GetPosition() - o.start);
          // Advanced only after the block is recorded, since until then o.blocks is the index of
          // the open block.
          ++o.blocks;
          o.open = false;
        }
      }
      return 0;
    });
    if (r < 0) return r;
  }
  // A merged block gives both outputs a block: each frame counts the blocks its output got.
  for (Output& o : out_) {
    // The frame is patched in place. For three white blocks with colour in the last, the header
    // gave white 3 - 1 = 2, which becomes 3 here, while colour stays at 1. The position must be
    // restored, or the footer would overwrite the job's start.
    TFile& f = Cmd(o.cmd).File();
    o.footerStart = f.GetPosition();
    const std::uint8_t count[2] = {static_cast<std::uint8_t>(o.blocks), static_cast<std::uint8_t>(o.blocks)};
    if (f.Seek(o.framePos + kStartOffBlockCount, SEEK_SET) < 0) return kErrWrite;
    Cmd(o.cmd).WriteBytes(count, sizeof count);
    if (f.Seek(o.footerStart, SEEK_SET) != o.footerStart) return kErrWrite;
  }
  return 0;
}

// Builds an output's layout from the input records of the blocks it received. The choice and the
// field edits must match those in ProcessGraphic and OpenBlock, because record k is paired with
// table entry k.
void CSplitSvp::SplitLayout(const CSvpCmd& in, Output& o, bool white) {
  CSvpCmd& c = Cmd(o.cmd);
  const std::uint32_t length = kLayoutRecord * static_cast<std::uint32_t>(o.blocks);
  c.Header().Copy(in.Header());
  c.Header().SetDWord(kCmdOffLength, length);
  TByteArray& p = c.Body();
  p.SetSize(length);
  p.Clear();
  int k = 0;
  // Stops before a partial record at the payload's end and never passes the blocks the output
  // holds. If only the third input block has colour, it becomes colour's record 0.
  for (std::uint32_t at = 0; at + kLayoutRecord <= in.PayloadLength() && k < o.blocks; at += kLayoutRecord) {
    const std::int32_t src = static_cast<std::int32_t>(at);
    if (in.Body().GetByte(src + (white ? kSgOffWhiteKind : kSgOffColour)) == 0) continue;
    const int dst = kLayoutRecord * k;
    std::copy_n(in.Body().GetData() + at, kLayoutRecord, p.GetData() + dst);
    if (white) {
      p.SetByte(dst + kSgOffColour, 0);
      p.SetByte(dst + kSgOffDotMode, p.GetByte(dst + kSgOffDotMode) & 0xF8);
      p.SetByte(dst + kSgOffBlockMode, p.GetByte(dst + kSgOffBlockMode) & 0xFE);
    } else {
      p.SetByte(dst + kSgOffWhiteKind, 0);
      p.SetByte(dst + kSgOffPassCount, 1);
      p.SetByte(dst + kSgOffDotMode, p.GetByte(dst + kSgOffDotMode) & 0x03);
      p.SetByte(dst + kSgOffBlockMode, p.GetByte(dst + kSgOffBlockMode) & 0x01);
    }
    if (k == 0 && (white || p.GetByte(dst + kSgOffBlockMode) == 0)) {
      p.SetByte(dst + kSgOffPauseFlag, 0);
      p.SetByte(dst + kSgOffPauseSpan, 0);
    }
    const Block& b = o.table[static_cast<std::size_t>(k)];
    // Size, first line and line count are the values measured while writing, as the input's
    // describe the block before the split.
    p.SetDWord(dst + kLayoutOffBlockSize, b.size);
    p.SetDWord(dst + kLayoutOffFirstLine, static_cast<std::uint32_t>(b.firstLine < 0 ? 0 : b.firstLine));
    p.SetDWord(dst + kLayoutOffLineCount, b.lines);
    ++k;
  }
  c.Write();
}

int CSplitSvp::ProcessFooter() {
  CSvpCmd& white = Cmd(out_[0].cmd);
  CSvpCmd& colour = Cmd(out_[1].cmd);
  return ForFooter(0, [&](const CSvpCmd& c) {
    if (c.Is(SVCMD_PREVIEW)) return 0;
    if (c.Is(SVCMD_JOBLAYOUT)) {
      SplitLayout(c, out_[0], true);
      SplitLayout(c, out_[1], false);
    } else if (c.Is(SVCMD_DOTNUM)) {
      // The input's dot counts are read once and written as two records, one for each output's
      // inks.
      CCmdInk dots;
      dots.GetParam(c);
      dots.SetWhite(white);
      white.Write();
      dots.SetColor(colour);
      colour.Write();
    } else if (c.IsEndFrame()) {
      for (Output& o : out_) {
        CSvpCmd& w = Cmd(o.cmd);
        w.Copy(c);
        // Measured for each output on its own, and before the end frame is written, so the size
        // covers only the footer records ahead of it.
        SetFooterSize(w, w.File().GetPosition() - o.footerStart);
        w.Write();
        w.WriteLast();
      }
    } else {
      white.Write(c);
      colour.Write(c);
    }
    return 0;
  });
}

}  // namespace vrn7::jobfile
