// Job-file loader: the walk over lead bytes, ESC frames and "##" commands, and the handlers that
// fill the job's settings.
#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "imglib_stream.h"
#include "svp_cmd.h"
#include "svq7_file.h"
#include "svq7_load.h"

namespace vrn7::jobfile {

namespace {
using namespace vrn7::img;

// Walks a job's bytes up to its end frame and turns them into settings, layer entries and raster
// calls. AnalyzeSvp takes one lead byte at a time and hands an ESC to ReadEscape and a "#" to
// ReadCommand, which gives the payload length to a handler. A handler has to leave the reader just
// behind its payload, because the next byte is taken as a lead byte again. A negative code ends
// the walk, and a start frame must come before commands and the end frame. SvqLoadState carries
// what lasts for one load; the object's members keep the results.
constexpr std::size_t kFrameMark = kFrameOffMark;
// Both magics agree in the bytes before the mark, so ReadEscape can test that part against the
// start magic alone and let the mark byte tell the frames apart.
static_assert(std::equal(kStartMagic.begin(), kStartMagic.begin() + kFrameMark, kEndMagic.begin()));
constexpr std::uint16_t kCmdJobComment = 0x0006;
constexpr std::uint16_t kCmdAccepted = 0x0052;  // carries no payload the loader reads
constexpr std::uint16_t kCmdRasterFirst = SVCMD_K;
constexpr std::uint16_t kCmdRasterLast = SVCMD_W4CH_B;
constexpr std::uint8_t kNameEnd = 0xFF;

// Plane ids of the raster commands 0x57 .. 0x64, in code order.
constexpr int kRasterPlane[] = {3, 2, 0, 1, 0x103, 0x102, 0x100, 0x101, 0x203, 0x202, 0x200, 0x201, 0x1FF, 0x2FF};
// ReadCommand indexes the table with code minus first code, so a raster code without an entry
// would read past its end: 0x64 - 0x57 + 1 = 14 entries.
static_assert(std::size(kRasterPlane) == kCmdRasterLast - kCmdRasterFirst + 1);

// Hands the code back so that a handler can write the message and leave in one statement.
int Fail(SvqLoadState& st, int code, const char* text) {
  SvqMessage(st, text);
  return code;
}

// A fixed-length payload: the length is checked first, then the whole payload is read.
int ReadFixed(SvqReader& f, std::uint32_t length, std::size_t expected, std::uint8_t* out, SvqLoadState& st,
              int lengthCode, const char* lengthText, int shortCode, const char* shortText) {
  // A wrong length fails before a payload byte is taken. The buffer behind out must have room for
  // the expected bytes.
  if (length != expected) return Fail(st, lengthCode, lengthText);
  if (f.Read(out, expected) != expected) return Fail(st, shortCode, shortText);
  return 0;
}
}  // namespace

// Resets the job's members first, so results of an earlier load do not mix with this one. The
// first negative code from a frame or command stops the loop and is returned as it is.
int CSvq7File::AnalyzeSvp(SvqReader& f, SvqLoadState& st, unsigned int* colour) {
  st.compression = 1;
  SetMemberBeforeLoadSvp();
  int rc = 0;
  bool failed = false;
  std::uint8_t b = 0;
  std::uint64_t zeros = 0;  // in a row: far more than a lead-in or trailer is no job (a sparse hole)
  while (f.Byte(b)) {
    ++st.leadCount;
    // Zeros are tolerated only between frames and commands; those inside a payload are consumed by
    // its handler and do not count here. The zero after kMaxZeroRun in a row fails.
    if (b == 0) {
      if (++zeros <= kMaxZeroRun) continue;
      rc = Fail(st, kSvqErrIllegalCommand, "more zero bytes in a row than a job file holds");
      failed = true;
      break;
    }
    // Any other byte starts the count afresh, so the limit applies to each gap and not to the sum
    // over the file.
    zeros = 0;
    if (b == kStartMagic[0]) {
      rc = ReadEscape(f, st);
    } else if (b == kCommandMark) {
      rc = ReadCommand(f, st);
    } else {
      if (st.message != nullptr && st.messageSize > 0)
        std::snprintf(st.message, st.messageSize, "illegal command %02X", b);
      rc = kSvqErrIllegalCommand;
    }
    if (rc < 0) {
      failed = true;
      break;
    }
    // An end frame sets ended; stop is set by SetRasterDirection when a header-only load reaches
    // its first graphic block.
    if (st.ended || st.stop) break;
  }
  if (!failed) {
    // A header-only load may stop before the end frame, so only a full load insists on it.
    if (!st.ended && !st.headerOnly) rc = Fail(st, kSvqErrNoEnd, "nothing job end command");
    // Zeros count as lead bytes too, so this means that not one byte could be read. It replaces
    // the missing-end code, while a file of a few zeros keeps that one.
    if (st.leadCount == 0) rc = kSvqErrEmpty;
  }
  st.lineBuffer = {};
  // This also runs after a failed walk, so a colour read before the failure still reaches the
  // caller. Load passes null when the job's colour is not wanted.
  if (colour != nullptr && transparent != 0) *colour = transColor;
  return rc;
}

// Checks the shared prefix, then lets the mark byte choose between start and end. Both kinds are
// read to byte 15 before their state is checked, so a truncated frame is reported as short rather
// than as misplaced.
int CSvq7File::ReadEscape(SvqReader& f, SvqLoadState& st) {
  // Frame bytes 1 to 4 (the ESC has been read).
  std::uint8_t head[kFrameMark];
  if (f.Read(head, sizeof head) != sizeof head) return Fail(st, kSvqErrEscShort, "incomplete escape command");
  // Compares frame bytes 1 to 3 only; byte 4 is the mark and is judged below.
  if (!std::equal(head, head + kFrameMark - 1, kStartMagic.begin() + 1))
    return Fail(st, kSvqErrEscIllegal, "illegal escape command");
  // Bytes 5 to 15 of the frame; index 0 here is frame byte 5.
  constexpr int kBody = static_cast<int>(kFrameHeadSize);
  // Holds the 11 bytes 5 to 15. Frame offsets need kBody taken off to index it, so frame byte 7 is
  // body[2].
  std::uint8_t body[kEndRecordSize - kFrameHeadSize];
  const std::uint8_t mark = head[kFrameMark - 1];
  if (mark == kStartMagic[kFrameMark]) {
    if (f.Read(body, sizeof body) != sizeof body) return Fail(st, kSvqErrStartShort, "incomplete start command");
    if (body[kStartOffType - kBody] != kStartType) return Fail(st, kSvqErrStartIllegal, "illegal start command");
    if (body[kStartOffCategory - kBody] != kCategoryPrint)
      return Fail(st, kSvqErrStartUndefined, "undefine start command");
    // Tested before inkSet and inkMode are written, so a second start frame cannot change the ink
    // mode of a running job.
    if (st.started) return Fail(st, kSvqErrStartDouble, "double start command");
    inkSet = body[kStartOffModeFlags - kBody];
    // Only the exact value kModeColour means no white; every other flag value gives mode 2, and
    // Load then leaves the caller's garment colour alone.
    inkMode = inkSet == kModeColour ? 1 : 2;
    st.started = true;
    // Bytes 16 to 31 are reserved; a frame cut short there still counts.
    f.Skip(kStartRecordSize - (1 + sizeof head + sizeof body));
    return 0;
  }
  if (mark == kEndMagic[kFrameMark]) {
    if (f.Read(body, sizeof body) != sizeof body) return Fail(st, kSvqErrEndShort, "incomplete end command");
    if (!st.started) return Fail(st, kSvqErrEndWithoutStart, "end command without start command");
    // Makes AnalyzeSvp leave its loop, so bytes behind the end frame are not looked at.
    st.ended = true;
    return 0;
  }
  return Fail(st, kSvqErrJobCommand, "illegal job command");
}

// Reads the rest of the 8-byte header, two marks, a 16-bit code and a 32-bit length, and
// dispatches on the code. The length comes straight from the file; each handler checks it or reads
// no further than the data goes.
int CSvq7File::ReadCommand(SvqReader& f, SvqLoadState& st) {
  if (!st.started) return Fail(st, kSvqErrSharpWithoutStart, "sharp command without start command");
  // Header bytes 1 to 7 (the first "#" has been read).
  std::uint8_t head[kCommandHeaderSize - 1];
  if (f.Read(head, sizeof head) != sizeof head) return Fail(st, kSvqErrSharpShort, "incomplete sharp command");
  if (head[0] != kCommandMark) return Fail(st, kSvqErrSharpIllegal, "illegal sharp command");
  // The offsets count from the first "#", which is not in head, hence the 1 taken off both.
  const std::uint16_t code = getBe16(head, kCmdOffCode - 1);
  const std::uint32_t length = getBe32(head, kCmdOffLength - 1);
  switch (code) {
    case SVCMD_PLATENSIZE: return SetPlatenSize(f, length, st);
    case SVCMD_PRINTNUM: return SetPrintNum(f, length, st);
    case kCmdJobComment:
      return SetText(f, length, jobComment, sizeof jobComment, kSvqErrCommentShort, "incomplete job comment", st);
    case SVCMD_HEADFASTMOVE: return SetHeadFastMove(f, length, st);
    case SVCMD_COMPRESSION: return SetCompMode(f, length, st);
    case SVCMD_JOBNAME:
      return SetText(f, length, jobName, sizeof jobName, kSvqErrJobNameShort, "incomplete job name", st);
    case SVCMD_DRVSETTING: return SetDrvSetting(f, length, st);
    case SVCMD_SPECIALPRINTSETTING: return SetSpecialPrintSetting(f, length, st);
    case SVCMD_PLATENNAME: return SetPlatenName(f, length, st);
    case SVCMD_STARTGRAPHIC: return SetStartGraphic(f, length, st);
    case SVCMD_ENDGRAPHIC: return SetEndGraphic(f, length, st);
    // Nothing is consumed, so the walk goes on directly behind the header.
    case kCmdAccepted: return 0;
    case SVCMD_DOTNUM: return SetDotCount(f, length, st);
    case SVCMD_LINENO: return SetLF(f, length, st);
    default:
      // Example: code 0x5B gives index 4 and so plane id 0x103.
      if (code >= kCmdRasterFirst && code <= kCmdRasterLast)
        return MakeRaster(f, length, st, kRasterPlane[code - kCmdRasterFirst]);
      // An unknown code is stepped over by its length, so a job with commands the loader does not
      // know still loads.
      return OtherCmd(f, length, st);
  }
}

// Neither side changes unless the format byte is 1. Example: a stored width of 8400 becomes 14
// inches.
int CSvq7File::SetPlatenSize(SvqReader& f, std::uint32_t length, SvqLoadState& st) {
  std::uint8_t p[32];
  if (int rc = ReadFixed(f, length, sizeof p, p, st, kSvqErrPlatenLength, "illegal platen command", kSvqErrPlatenShort,
                         "incomplete platen command");
      rc < 0)
    return rc;
  if (p[kPlatenOffFormat] != 1) return Fail(st, kSvqErrPlatenUndefined, "undefine platen command");
  // 1/600 inch to whole inches.
  platenWidth = static_cast<float>(getBe16(p, kPlatenOffWidth) / kPlatenUnitsPerInch);
  platenHeight = static_cast<float>(getBe16(p, kPlatenOffHeight) / kPlatenUnitsPerInch);
  return 0;
}

int CSvq7File::SetPrintNum(SvqReader& f, std::uint32_t length, SvqLoadState& st) {
  std::uint8_t p[8];
  if (int rc = ReadFixed(f, length, sizeof p, p, st, kSvqErrPrintNumLength, "illegal print count command",
                         kSvqErrPrintNumShort, "incomplete print count command");
      rc < 0)
    return rc;
  printCount = getBe16(p, kPrintNumOffCount);
  return 0;
}

// The field is cleared first and at most fieldSize - 1 bytes are stored, so it ends in a zero even
// after a short read; fieldSize must not be 0. Example: 200 bytes for a 128-byte field keep 127
// and skip 73. A length of 0 just empties the field.
int CSvq7File::SetText(SvqReader& f, std::uint32_t length, char* field, std::size_t fieldSize, int shortCode,
                       const char* shortText, SvqLoadState& st) {
  // The field keeps what fits with its terminating zero; the rest is read and dropped.
  const std::size_t keep = std::min<std::size_t>(length, fieldSize - 1);
  std::memset(field, 0, fieldSize);
  if (f.Read(reinterpret_cast<std::uint8_t*>(field), keep) != keep) return Fail(st, shortCode, shortText);
  if (f.Skip(length - keep) != length - keep) return Fail(st, shortCode, shortText);
  return 0;
}

// The mode goes into the load state, not into a member of the job, and must be 0 or 1.
int CSvq7File::SetHeadFastMove(SvqReader& f, std::uint32_t length, SvqLoadState& st) {
  std::uint8_t p[8];
  if (int rc = ReadFixed(f, length, sizeof p, p, st, kSvqErrHeadMoveLength, "illegal head move mode command",
                         kSvqErrHeadMoveShort, "incomplete head move mode command");
      rc < 0)
    return rc;
  if (p[kHeadFastMoveOffOn] > 1) return Fail(st, kSvqErrHeadMoveUndefined, "undefine head move mode command");
  st.headMove = p[kHeadFastMoveOffOn];
  return 0;
}

int CSvq7File::SetCompMode(SvqReader& f, std::uint32_t length, SvqLoadState& st) {
  std::uint8_t p[8];
  if (int rc = ReadFixed(f, length, sizeof p, p, st, kSvqErrCompressLength, "illegal compress command",
                         kSvqErrCompressShort, "incomplete compress command");
      rc < 0)
    return rc;
  // Types 0 to 2 are accepted. The choice lasts until the next graphic start, where
  // ResetOffsetParam puts 1 back.
  if (p[kCompressionOffType] > 2) return Fail(st, kSvqErrCompressUndefined, "undefined compress command");
  st.compression = p[kCompressionOffType];
  return 0;
}

// Needs the whole driver settings payload behind p. The time is broken down in the machine's own
// time zone, and a failed conversion leaves jobTime as the reset made it, all zero.
void CSvq7File::SetStrDate(const std::uint8_t* p) {
  // Little-endian seconds since 1970, unlike the rest of the stream.
  const auto seconds = static_cast<std::time_t>(getLe32({p, kDrvSettingSize}, kDrvOffJobTime));
  std::tm t{};
  if (localtime_r(&seconds, &t) != nullptr) jobTime = t;
}

// Go by the offset, not the member's name, to see what a member receives: saturation takes the
// chroma byte and contrast the improve byte, for example.
int CSvq7File::SetDrvSetting(SvqReader& f, std::uint32_t length, SvqLoadState& st) {
  std::uint8_t p[32];
  if (int rc = ReadFixed(f, length, sizeof p, p, st, kSvqErrDriverLength, "illegal driver settings command",
                         kSvqErrDriverShort, "incomplete driver settings command");
      rc < 0)
    return rc;
  SetStrDate(p);
  // The balance bytes are signed: 0xFB is -5, where a plain conversion would give 251.
  auto s8 = [](std::uint8_t v) { return static_cast<int>(static_cast<std::int8_t>(v)); };
  saturation = p[kDrvOffChromaLevel];
  contrast = p[kDrvOffImproveLevel];
  colorVolume = p[kDrvOffHighlightLevel];
  uniDirection = p[kDrvOffSpecialPrint];
  blackInk = p[kDrvOffPrintFlagA];
  // One byte feeds this flag and the next, each picked out by its own mask.
  altWcmy = (p[kDrvOffBlackFlags] & kDrvBlackGrid) != 0;
  monochrome = (p[kDrvOffBlackFlags] & kDrvBlackOnly) != 0;
  mask = p[kDrvOffWhiteDataWordA];
  time = p[kDrvOffWhiteDataWordB];
  whiteness = p[kDrvOffWhiteVolumeLevel];
  transparent = p[kDrvOffTransColorOn];
  // Lowest byte first: 10 20 30 in hex becomes 0x302010, which fits the 0x00BBGGRR form that
  // AnalyzeSvp hands out as garment colour.
  transColor = getLe24(p, kDrvOffTransColor);
  toleance = p[kDrvOffTransTolerance];
  choke = p[kDrvOffChokeRadiusX];
  machineMode = p[kDrvOffWhiteInk];
  max = getBe16(p, kDrvOffWhiteVolume);
  cyanBalance = s8(p[kDrvOffCyanBalance]);
  magentaBalance = s8(p[kDrvOffMagentaBalance]);
  yellowBalance = s8(p[kDrvOffYellowBalance]);
  brightness = p[kDrvOffBrightnessLevel];
  minWhite = p[kDrvOffWhiteMinIndex];
  pale = (p[kDrvOffWhiteMode] & kDrvWhiteReduce) != 0;
  ecoMode = (p[kDrvOffWhiteMode] & kDrvEcoMode) != 0;
  blackBalance = s8(p[kDrvOffBlackBalance]);
  return 0;
}

// The payload is checked for its length and dropped, but must still be read to bring the walk to
// the next command.
int CSvq7File::SetSpecialPrintSetting(SvqReader& f, std::uint32_t length, SvqLoadState& st) {
  std::uint8_t p[32];
  return ReadFixed(f, length, sizeof p, p, st, kSvqErrSpecialLength, "illegal driver settings command",
                   kSvqErrSpecialShort, "incomplete driver settings command");
}

// Goes byte by byte because an end byte may cut the name off, which counts as an error. Bytes
// beyond the 31 that fit are still consumed: a 40-byte name loses its last 9.
int CSvq7File::SetPlatenName(SvqReader& f, std::uint32_t length, SvqLoadState& st) {
  std::memset(platenName, 0, sizeof platenName);
  for (std::uint32_t i = 0; i < length; ++i) {
    std::uint8_t b = 0;
    // A 0xFF byte inside the payload is taken as the end of the data.
    if (!f.Byte(b) || b == kNameEnd) return Fail(st, kSvqErrPlatenNameShort, "incomplete platen name");
    if (i < sizeof platenName - 1) platenName[i] = static_cast<char>(b);
  }
  return 0;
}

void CSvq7File::SetDpi(const std::uint8_t* p) {
  dpiX = getBe16({p, kStartGraphicSize}, kSgOffDpiX);
  dpiY = getBe16({p, kStartGraphicSize}, kSgOffDpiY);
  // Only the horizontal value decides, and only exactly 1200 counts as high resolution.
  hr = dpiX == 1200;
}

void CSvq7File::ResetOffsetParam(SvqLoadState& st) {
  st.line = 0;
  st.compression = 1;
}

int CSvq7File::SetRasterDirection(const std::uint8_t* p, SvqLoadState& st) {
  if (p[kSgOffDirection] > 1) return Fail(st, kSvqErrRasterDirection, "illegal raster direction command");
  st.direction = p[kSgOffDirection];
  // A header-only load ends here, before raster memory is made. The 0 lets SetStartGraphic finish
  // its settings before the walk stops.
  if (st.headerOnly) {
    st.stop = true;
    return 0;
  }
  ResetOffsetParam(st);
  return MakeRasterBuffer(p, st);
}

// Opens a graphic block: adds its layer entries, takes over resolution and dot modes, prepares the
// raster buffer, then derives the pause and double-print settings. After an error in the middle
// the remaining members are still filled, and rc carries the error out.
int CSvq7File::SetStartGraphic(SvqReader& f, std::uint32_t length, SvqLoadState& st) {
  std::uint8_t p[16];
  if (int rc = ReadFixed(f, length, sizeof p, p, st, kSvqErrStartGraphicLength, "illegal graphics start command",
                         kSvqErrStartGraphicShort, "incomplete graphics start command");
      rc < 0)
    return rc;
  // A one-bit white-less block after a one-bit block is a repeat the picture does not show.
  if (p[kSgOffDotMode] == 5 && p[kSgOffWhiteKind] == 0 && planeCount_ > 0 && colorBits == 0 && whiteBits == 0) {
    // Leaves before entries, resolution or dot modes are touched, so those of the preceding block
    // stay in force.
    skipBlock = true;
    return 0;
  }
  whiteKind = p[kSgOffWhiteKind];
  whiteStep = p[kSgOffWhiteStep];
  // Starts at 3 for both and takes off what is absent: no colour gives 2, no white gives 1,
  // neither gives 0, which are the kLayer values.
  const int type = kLayerColorWhite - (p[kSgOffColour] == 0 ? 1 : 0) - (p[kSgOffWhiteKind] == 0 ? 2 : 0);
  int rc = 0;
  // One entry per pass, all naming the same plane set: a pass count of 3 adds three entries for
  // index planeCount_. The set itself need not exist yet.
  for (int i = 0; i < p[kSgOffPassCount] && rc == 0; ++i) rc = AppendEntry(planeCount_, type, st);
  SetDpi(p);
  // The block's dot modes size its grid, so they are known before its planes are made.
  colorBits = SvqColourBits(p);
  whiteBits = SvqWhiteBits(p);
  if (rc == 0) rc = SetRasterDirection(p, st);
  gridWidth = SvqBlockWidth(st.lineBytes, colorBits, whiteBits);
  // A block without colour keeps the value of the last block that had some.
  if (p[kSgOffColour] != 0) multiPass = p[kSgOffMultiPass];
  const std::uint8_t pauseFlag = p[kSgOffPauseFlag], span = p[kSgOffPauseSpan];
  if (pauseFlag != 0 && entryCount() >= 2) {
    // The entry before the last exists because of the count test above. With one pass per block,
    // white after a colour-only entry sets pause, and white after white sets divide.
    if (p[kSgOffWhiteKind] != 0 && entryType_[entryType_.size() - 2] != kLayerColor) {
      divide = pauseFlag;
      divideSpan = span;
    } else {
      pause = pauseFlag;
      pauseSpan = span;
    }
  }
  // Sorts the span into four classes with inclusive upper bounds: 45 gives 2 and 46 gives 3. With
  // the bit clear, an earlier block's value stays.
  if (p[kSgOffBlockMode] & 1) doublePrint = span <= 25 ? 1 : span <= 45 ? 2 : span <= 70 ? 3 : 4;
  // Bits 1 to 3 of the mode byte: 0x0B gives 5.
  whiteSplit = (p[kSgOffBlockMode] >> 1) & 7;
  return rc;
}

// Sets the line outright instead of advancing it, so a repeated command with the same number
// changes nothing.
int CSvq7File::SetLF(SvqReader& f, std::uint32_t length, SvqLoadState& st) {
  std::uint8_t p[8];
  if (int rc = ReadFixed(f, length, sizeof p, p, st, kSvqErrLineLength, "illegal LF command", kSvqErrLineShort,
                         "incomplete LF command");
      rc < 0)
    return rc;
  st.line = getBe16(p, kLineNoOffLine);
  return 0;
}

int CSvq7File::OtherCmd(SvqReader& f, std::uint32_t length, SvqLoadState& st) {
  // A length larger than the rest of the file ends in a short skip and so in an error, not in a
  // long wait.
  if (f.Skip(length) != length) return Fail(st, kSvqErrUnknownShort, "incomplete undefine command");
  return 0;
}

}  // namespace vrn7::jobfile
