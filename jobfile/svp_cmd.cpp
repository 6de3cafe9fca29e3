// Record reader and writer, and the dot-count record.
#include "svp_cmd.h"

#include <algorithm>
#include <cstring>

namespace vrn7::jobfile {
namespace {

// Splits a job file into records and writes records back. Read looks at one byte to choose the
// reader for a zero run, an escape frame or a command, and leaves the result in header_ and either
// body_ or view_. A command's payload may stay in the file's buffer as view_ until Held copies it
// out, so it must be used or written before the same file is read again. Failed writes are
// remembered in writeFailed_ and reported by Finish. The dot counts work on such records: Take
// reads one into the totals and Build makes a new one from them.
constexpr std::uint32_t kSmallPayload = 8;

// The header keeps the exact length while the body is rounded up to a multiple of 4, so length 5
// gives 8 body bytes. Sizes are set first because the setters drop writes beyond the size, and the
// body is cleared because SetSize leaves old bytes in place.
void BuildSharp(TByteArray& header, TByteArray& body, std::uint16_t code, std::uint32_t length) {
  header.SetSize(kSharpHeadSize);
  header.SetByte(0, kSharp);
  header.SetByte(1, kSharp);
  header.SetWord(kCmdOffCode, code);
  header.SetDWord(kCmdOffLength, length);
  body.SetSize((std::uint64_t{length} + 3) & ~std::uint64_t{3});
  body.Clear();
}

}  // namespace

int CSvpCmd::Open(const char* path, signed char write, bool anyFile) {
  header_.RemoveAll();
  body_.RemoveAll();
  view_ = nullptr;
  writeFailed_ = false;
  zeros_ = 0;
  return file_.Open(path, write ? 1u : 0u, anyFile) ? 0 : kErrOpen;
}

int CSvpCmd::Close() {
  file_.Close();
  header_.RemoveAll();
  body_.RemoveAll();
  // Closing frees the buffer view_ points into.
  view_ = nullptr;
  return 0;
}

// Fetches just the missing bytes, so a buffer can be extended in steps. The bytes go straight into
// the block, so n must not exceed its capacity. When the stream ends early, buf keeps what did
// arrive.
bool CSvpCmd::Complete(TByteArray& buf, std::uint64_t n) {
  const std::uint64_t have = buf.GetSize();
  if (have >= n) {
    if (have > n) file_.Seek(-static_cast<std::int64_t>(have - n), SEEK_CUR);
    buf.SetSize(n);
    return true;
  }
  const std::uint64_t got = file_.Read(buf.GetData() + have, n - have);
  buf.SetSize(have + got);
  return have + got == n;
}

int CSvpCmd::Read() {
  body_.RemoveAll();
  view_ = nullptr;
  header_.SetSize(1);
  if (file_.Read(header_.GetData(), 1) != 1) {
    header_.RemoveAll();
    return 0;
  }
  // The count carries over from one zero run to the next, so the limit also holds for a run split
  // by a full header: sixteen runs of 65536 just reach 1048576, and one more zero byte fails.
  if (header_.GetByte(0) != kZeroByte) zeros_ = 0;
  switch (header_.GetByte(0)) {
    case kZeroByte: return ReadZeroRun();
    case kEscape: return ReadFrame();
    case kSharp: return ReadSharp();
    default: return kErrRecordKind;
  }
}

// The run ends at the first non-zero byte (given back to the stream, which needs no seeking and
// so also works on pipes), at the end of the file, or when the header is full; a longer run is
// then read as several runs.
int CSvpCmd::ReadZeroRun() {
  std::uint8_t* data = header_.GetData();
  std::uint64_t have = 1;
  while (have < TByteArray::kCapacity) {
    const int c = file_.ReadByte();
    if (c == EOF) break;
    if (c != 0) {
      file_.Unread(c);
      break;
    }
    data[have++] = 0;
  }
  header_.SetSize(have);
  zeros_ += have;
  if (zeros_ > kMaxZeroRun) return kErrZeroRun;
  return static_cast<int>(have);
}

// A frame is 5 header and 11 body bytes, 16 together. Start frames of two types go on to 27 body
// bytes, 32 together, for which the second Complete reads the 16 still missing.
int CSvpCmd::ReadFrame() {
  if (!Complete(header_, kFrameHeadSize)) return kErrFrameHead;
  const bool body11 = Complete(body_, kShortFrameBody);
  if (header_.GetByte(kFrameOffMark) != kStartMark) return body11 ? static_cast<int>(Size()) : kErrOtherFrame;
  if (!body11) return kErrStartFrame16;
  // Frame offsets count from the first header byte, so the header size is taken off to index the
  // body.
  const std::uint8_t version = body_.GetByte(kStartOffType - static_cast<int>(kFrameHeadSize));
  if ((version == kStartTypeOlder || version == kStartType) && !Complete(body_, kLongFrameBody))
    return kErrStartFrame32;
  return static_cast<int>(Size());
}

int CSvpCmd::ReadSharp() {
  if (!Complete(header_, kSharpHeadSize)) return kErrCommandHead;
  // Rounded in 64 bits: in 32 bits a length of 0xFFFFFFFF would wrap round to 0 and pass the limit
  // below.
  const std::uint64_t rounded = (std::uint64_t{header_.GetDWord(kCmdOffLength)} + 3) & ~std::uint64_t{3};
  if (rounded > TByteArray::kCapacity) return kErrCommandTooLong;
  // Most payloads (the raster) are only passed on: no copy while the buffer holds them whole.
  if ((view_ = file_.Peek(rounded))) {
    viewSize_ = rounded;
    return static_cast<int>(Size());
  }
  // Peek has not moved the position when it gives null, so a payload that crosses the end of the
  // buffer is read from its start here.
  if (!Complete(body_, rounded)) return kErrCommandPayload;
  return static_cast<int>(Size());
}

std::uint8_t CSvpCmd::FrameByte(int k) const {
  return k < static_cast<int>(kFrameHeadSize) ? header_.GetByte(k)
                                              : Held().GetByte(k - static_cast<int>(kFrameHeadSize));
}

void CSvpCmd::SetFrameByte(int k, std::uint8_t v) {
  if (k < static_cast<int>(kFrameHeadSize))
    header_.SetByte(k, v);
  else
    Held().SetByte(k - static_cast<int>(kFrameHeadSize), v);
}

int CSvpCmd::Write() { return Write(*this); }

// Sends the other object's record to this object's file, straight from the view if there is one.
// The result is 0 even after a short write; Finish tells.
int CSvpCmd::Write(const CSvpCmd& other) {
  Write(other.header_);
  if (other.view_)
    WriteBytes(other.view_, other.viewSize_);
  else
    Write(other.body_);
  return 0;
}

// Once copied, the payload lives in body_ and view_ is null, so later patches are what Write
// sends. Even the const Body() comes through here, which is why both members are mutable.
TByteArray& CSvpCmd::Held() const {
  if (view_) {
    body_.Copy(viewSize_, view_);
    view_ = nullptr;
  }
  return body_;
}

std::uint64_t CSvpCmd::Write(const TByteArray& buffer) { return WriteBytes(buffer.GetData(), buffer.GetSize()); }

std::uint64_t CSvpCmd::WriteBytes(const void* data, std::uint64_t count) {
  const std::uint64_t n = file_.Write(data, count);
  if (n != count) writeFailed_ = true;
  return n;
}

// A viewed payload is copied into this object's own body, so it outlasts the other reader's next
// read. Copying onto itself leaves body and view as they are.
int CSvpCmd::Copy(const CSvpCmd& other) {
  header_.Copy(other.header_);
  if (&other != this) {
    view_ = nullptr;
    if (other.view_)
      body_.Copy(other.viewSize_, other.view_);
    else
      body_.Copy(other.body_);
  }
  return 0;
}

int CSvpCmd::WriteCompMode(int mode) {
  // BuildSharp fills body_ directly; with an old view still set, Write would send that in its
  // place.
  view_ = nullptr;
  BuildSharp(header_, body_, SVCMD_COMPRESSION, kSmallPayload);
  body_.SetByte(kCompressionOffType, static_cast<std::uint8_t>(mode));
  return Write();
}

int CSvpCmd::WriteLineNo(int line) {
  view_ = nullptr;
  BuildSharp(header_, body_, SVCMD_LINENO, kSmallPayload);
  body_.SetWord(kLineNoOffLine, static_cast<std::uint16_t>(line));
  return Write();
}

// GetLength drains the buffer first, so bytes not yet in the file count too. At length 5000 the
// remainder is 904 and 4096 - 904 = 3192 zeros are written, ending at 8192.
int CSvpCmd::WriteLast() {
  static const std::uint8_t zeros[2 * kTrailerAlign] = {};
  const std::int64_t length = file_.GetLength();
  const std::uint64_t r = length > 0 ? static_cast<std::uint64_t>(length) % kTrailerAlign : 0;
  const std::uint64_t n = r ? 2 * kTrailerAlign - r : kTrailerAlign;
  WriteBytes(zeros, n);
  return 0;
}

bool CSvpCmd::Finish() {
  const bool ok = !writeFailed_ && file_.Flush();
  writeFailed_ = false;
  return ok;
}

void CCmdInk::GetParam(const CSvpCmd& cmd) { Take(cmd, Mode::Replace, 0); }
void CCmdInk::AddParam(const CSvpCmd& cmd) { Take(cmd, Mode::Add, 0); }
void CCmdInk::AddParam_PXF(const CSvpCmd& cmd, std::uint8_t step) { Take(cmd, Mode::Weigh, step); }

void CCmdInk::Take(const CSvpCmd& cmd, Mode mode, std::uint8_t step) {
  // Records with a header shorter than a command's count as empty, so there is no length field to
  // misread.
  const std::uint32_t len = cmd.Header().GetSize() >= kSharpHeadSize ? cmd.PayloadLength() : 0;
  const TByteArray& p = cmd.Body();
  // Only bytes of the payload count; padding and what lies beyond read as 0.
  auto byteAt = [&](std::uint32_t at) -> std::uint32_t {
    return at < len ? p.GetByte(static_cast<std::int32_t>(at)) : 0;
  };
  auto dwordAt = [&](std::uint32_t at) -> std::uint32_t {
    return at + 4 <= len ? p.GetDWord(static_cast<std::int32_t>(at)) : 0;
  };
  // The two weights add up to the divisor, which makes the result a weighted mean. With 100 held
  // and 200 read, step 5 gives (100 + 600) / 4 = 175, step 6 gives (100 + 800) / 5 = 180 and step
  // 8 gives (200 + 800) / 6 = 166. The steps change over at 6 and 8, as the PXF block modes do.
  const std::uint32_t oldWeight = step <= 7 ? 1 : 2;
  const std::uint32_t newWeight = step <= 5 ? 3 : 4;
  const std::uint32_t divisor = step <= 5 ? 4 : step <= 7 ? 5 : 6;

  if (mode == Mode::Replace) {
    value = {};
    colourInk = whiteInk = 0;
    length = len;
  } else {
    // The longer length wins, so a short record merged with a longer one is not written in the
    // short form, which has one count per entry.
    length = std::max(length, len);
  }
  const bool shortForm = len == kShortLength;
  const auto stride = static_cast<std::uint32_t>(shortForm ? kDotNumShortEntrySize : kDotNumEntrySize);
  const std::uint32_t first = shortForm ? kDotNumShortOffCount : kDotNumOffLarge;
  const int values = shortForm ? 1 : 3;
  for (std::uint32_t r = 0; r < kEntries; ++r) {
    // The entry number comes from the record itself, so entries need not be in order.
    const std::uint32_t entry = byteAt(r * stride + kDotNumOffIndex);
    if (entry >= kEntries) continue;  // no such entry: the record is ignored
    for (int v = 0; v < values; ++v) {
      const std::uint32_t n = dwordAt(r * stride + first + 4 * static_cast<std::uint32_t>(v));
      std::uint32_t& old = value[entry][static_cast<std::size_t>(v)];
      if (mode == Mode::Replace)
        old = n;
      else if (mode == Mode::Weigh && entry < 4)
        old = (old * oldWeight + n * newWeight) / divisor;
      else
        old += n;
    }
  }
  // A payload that ends before the ink amounts leaves the totals alone; after Replace they are 0.
  if (len <= kDotNumOffWhiteInk) return;
  const std::uint32_t white = dwordAt(kDotNumOffWhiteInk), colour = dwordAt(kDotNumOffColourInk);
  if (mode == Mode::Replace) {
    whiteInk = white;
    colourInk = colour;
  } else if (mode == Mode::Weigh) {
    whiteInk = (whiteInk * oldWeight + white * newWeight) / divisor;
    colourInk += colour;
  } else {
    whiteInk += white;
    colourInk += colour;
  }
}

// Overwrites the record in cmd, so its counts must be taken first. Each entry gets its number, but
// those outside firstEntry to endEntry - 1 keep zero counts. Any length other than kShortLength, 0
// included, gives the long form.
void CCmdInk::Build(CSvpCmd& cmd, int firstEntry, int endEntry, bool white, bool colour) const {
  const bool shortForm = length == kShortLength;
  BuildSharp(cmd.Header(), cmd.Body(), SVCMD_DOTNUM, shortForm ? kShortLength : kLongLength);
  TByteArray& p = cmd.Body();
  const int stride = static_cast<int>(shortForm ? kDotNumShortEntrySize : kDotNumEntrySize);
  const int first = shortForm ? kDotNumShortOffCount : kDotNumOffLarge;
  for (int r = 0; r < kEntries; ++r) {
    p.SetByte(r * stride + kDotNumOffIndex, static_cast<std::uint8_t>(r));
    if (r < firstEntry || r >= endEntry) continue;
    for (int v = 0; v < (shortForm ? 1 : 3); ++v) p.SetDWord(r * stride + first + 4 * v, value[r][v]);
  }
  if (shortForm) return;
  if (white) p.SetDWord(kDotNumOffWhiteInk, whiteInk);
  if (colour) p.SetDWord(kDotNumOffColourInk, colourInk);
}

}  // namespace vrn7::jobfile
