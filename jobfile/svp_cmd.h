// Record reader and writer of job files: a job file is read one record at a time (a run of zero
// bytes, an escape frame or a "##" command) as a header and a body, patched and written on.
// CCmdInk holds the dot counts of the 0x0053 command so that tools can sum and rewrite them.
#ifndef VRN7_JOBFILE_SVP_CMD_H
#define VRN7_JOBFILE_SVP_CMD_H

#include <array>
#include <cstdint>

#include "imglib_stream.h"
#include "svp_file.h"

namespace vrn7::jobfile {

// Reader results.
inline constexpr int kErrOpen = -101;
inline constexpr int kErrFrameHead = -201;       // escape frame ends before its fifth byte
inline constexpr int kErrStartFrame16 = -202;    // start frame ends before its sixteenth byte
inline constexpr int kErrStartFrame32 = -203;    // 32-byte start frame ends before its last byte
inline constexpr int kErrOtherFrame = -204;      // another escape frame ends before its sixteenth byte
inline constexpr int kErrCommandHead = -205;     // "##" command ends inside its 8-byte header
inline constexpr int kErrCommandPayload = -206;  // "##" command ends inside its payload
inline constexpr int kErrCommandTooLong = -207;  // payload (rounded up) larger than the body buffer
inline constexpr int kErrZeroRun = -208;         // more zero bytes in a row than any job holds
inline constexpr int kErrRecordKind = -301;      // a record begins with a byte other than 00, 1B, "#"

inline constexpr std::uint8_t kZeroByte = 0x00;
inline constexpr std::uint8_t kEscape = img::kStartMagic[0];
inline constexpr std::uint8_t kSharp = img::kCommandMark;
inline constexpr std::uint8_t kStartMark = img::kStartMagic[img::kFrameOffMark];
inline constexpr std::uint8_t kEndMark = img::kEndMagic[img::kFrameOffMark];
inline constexpr std::size_t kFrameHeadSize = 5;
inline constexpr std::size_t kShortFrameBody = 11;
inline constexpr std::size_t kLongFrameBody = 27;
inline constexpr std::size_t kSharpHeadSize = img::kCommandHeaderSize;
inline constexpr std::uint64_t kTrailerAlign = img::kTrailerBlock;
// Zero bytes in a row: a job has them only as its lead-in (2432), padding and its trailer (under
// 4 KiB). Far more is no job (a hole in a sparse file, a device of zeros): it ends the read.
inline constexpr std::uint64_t kMaxZeroRun = std::uint64_t{1} << 20;

// The command codes of the job-data stream (SVCMD_STARTGRAPHIC, ...) and where its fields lie.
using enum img::SvCommand;
using namespace img::fields;

class CSvpCmd {
 public:
  CSvpCmd() = default;
  CSvpCmd(const CSvpCmd&) = delete;
  CSvpCmd& operator=(const CSvpCmd&) = delete;

  // 0, or kErrOpen. A regular file only, unless anyFile (TFile::Open).
  int Open(const char* path, signed char write, bool anyFile = false);
  int Close();
  // Length of the record read (header + body), 0 at the end of the file, or a negative code.
  int Read();
  int Write();
  int Write(const CSvpCmd& other);
  std::uint64_t Write(const TByteArray& buffer);
  std::uint64_t WriteBytes(const void* data, std::uint64_t count);
  // Makes the other reader's current record this one's.
  int Copy(const CSvpCmd& other);
  // Build and write a compression or line-number command (the current record is overwritten).
  int WriteCompMode(int mode);
  int WriteLineNo(int line);
  // Zero bytes up to a multiple of 2048 plus 2048 more (2048 when already on a multiple).
  int WriteLast();
  // Flushes the output; false when any write since the open (or the last Finish) fell short.
  bool Finish();

  TByteArray& Header() { return header_; }
  TByteArray& Body() { return Held(); }
  const TByteArray& Header() const { return header_; }
  const TByteArray& Body() const { return Held(); }
  TFile& File() { return file_; }

  // What the current record is.
  bool IsZeroRun() const { return header_.GetSize() > 0 && header_.GetByte(0) == kZeroByte; }
  bool IsStartFrame() const { return header_.GetByte(0) == kEscape && header_.GetByte(kFrameOffMark) == kStartMark; }
  bool IsEndFrame() const { return header_.GetByte(0) == kEscape && header_.GetByte(kFrameOffMark) == kEndMark; }
  bool IsCommand() const { return header_.GetSize() >= kSharpHeadSize && header_.GetByte(0) == kSharp; }
  // Code of a "##" command, or 0xFFFF for any other record (no command has that code).
  std::uint16_t Code() const { return IsCommand() ? header_.GetWord(kCmdOffCode) : 0xFFFF; }
  bool Is(std::uint16_t code) const { return Code() == code; }
  bool IsRaster() const { return Code() >= SVCMD_K && Code() <= SVCMD_W4CH_B; }
  std::uint32_t PayloadLength() const { return header_.GetDWord(kCmdOffLength); }
  // Byte k of an escape frame counted from its first byte (header, then body); 0 when absent.
  std::uint8_t FrameByte(int k) const;
  void SetFrameByte(int k, std::uint8_t v);
  std::uint64_t Size() const { return header_.GetSize() + (view_ ? viewSize_ : body_.GetSize()); }

 private:
  // Brings buf to n bytes from the stream; false when the stream ends first.
  bool Complete(TByteArray& buf, std::uint64_t n);
  int ReadZeroRun();
  int ReadFrame();
  int ReadSharp();

  // The payload, copied out of the file's buffer on its first use.
  TByteArray& Held() const;

  TFile file_;
  TByteArray header_;
  mutable TByteArray body_;
  // A command's payload while it is only passed on: still in the file's buffer (Peek), written
  // from there; the next read of the file ends it.
  mutable const std::uint8_t* view_ = nullptr;
  std::uint64_t viewSize_ = 0;
  bool writeFailed_ = false;
  std::uint64_t zeros_ = 0;  // zero bytes read in a row
};

class CCmdInk {
 public:
  static constexpr int kEntries = img::kDotNumEntries;
  static constexpr std::uint32_t kShortLength = img::kDotNumShortSize;
  static constexpr std::uint32_t kLongLength = img::kDotNumPayloadSize;

  void GetParam(const CSvpCmd& cmd);
  void AddParam(const CSvpCmd& cmd);
  // Weighted merge of entries 0-3 and the white amount; entries 4-7 and the colour amount summed.
  void AddParam_PXF(const CSvpCmd& cmd, std::uint8_t step);
  void SetParam(CSvpCmd& cmd) const { Build(cmd, 0, kEntries, true, true); }
  void SetColor(CSvpCmd& cmd) const { Build(cmd, 4, kEntries, false, true); }
  void SetWhite(CSvpCmd& cmd) const { Build(cmd, 0, 4, true, false); }

  std::uint32_t length = 0;
  std::array<std::array<std::uint32_t, 3>, kEntries> value{};
  std::uint32_t colourInk = 0;
  std::uint32_t whiteInk = 0;

 private:
  enum class Mode { Replace, Add, Weigh };
  void Take(const CSvpCmd& cmd, Mode mode, std::uint8_t step);
  void Build(CSvpCmd& cmd, int firstEntry, int endEntry, bool white, bool colour) const;
};

}  // namespace vrn7::jobfile

#endif
