// vrn7-jobtool dump JOB: one line per record: offset, record, length in bytes, short decoding.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "jobfile.h"
#include "rework_output.h"
#include "subcommands.h"

namespace {

// Lists a job file record by record, using a single CSvpCmd reader. run opens the file and calls
// Read until it returns zero or less, and after each read the same object answers what kind of
// record it holds. describe turns that record into short text, so it has to run before the next
// read. The offset column is the running sum of the lengths Read returned.
constexpr const char* kSub = "dump";
using vrn7::jobfile::CSvpCmd;
using vrn7::jobfile::TByteArray;

// The text is built in a 256-byte stack buffer and returned as a copy; anything longer is cut to
// 255 characters. The arguments go on to C varargs, so pass plain values that match the format,
// and c_str() rather than a std::string.
std::string format(const char* fmt, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// Printable text of a text payload, cut at the first zero byte.
std::string text(const TByteArray& p, std::uint32_t length) {
  std::string s;
  // At most 64 bytes are shown, so a long comment cannot fill the listing.
  for (std::uint32_t i = 0; i < length && i < 64; ++i) {
    const std::uint8_t c = p.GetByte(static_cast<std::int32_t>(i));
    if (c == 0) break;
    s += c >= 0x20 && c < 0x7F && c != '"' && c != '\\' ? static_cast<char>(c) : '?';
  }
  return "\"" + s + "\"";
}

// The names stand in the order of the command codes, counted from SVCMD_K: SVCMD_K + 4 gives "W1".
// There is no range check, so call it only for a code within these 14; describe asks IsRaster
// first.
const char* rasterName(std::uint16_t code) {
  static const char* const names[] = {"K",  "Y",   "C",   "M",   "W1",  "W2",     "W3",
                                      "W4", "W1b", "W2b", "W3b", "W4b", "W4ch-a", "W4ch-b"};
  return names[code - vrn7::jobfile::SVCMD_K];
}

// Frames and zero runs are sorted out before Code() is consulted, and raster commands before the
// switch. An empty result means there is nothing to decode, and run then prints no trailing text.
std::string describe(const CSvpCmd& c) {
  using namespace vrn7::jobfile;
  const TByteArray& p = c.Body();
  if (c.IsZeroRun()) return "";
  if (c.IsStartFrame())
    return format("version=0x%02x kind=0x%02x ink=0x%02x blocks=%d/%d flag=%d", c.FrameByte(kStartOffType),
                  c.FrameByte(kStartOffCategory), c.FrameByte(kStartOffModeFlags), c.FrameByte(kStartOffBlockCount),
                  c.FrameByte(kStartOffPassTotal), c.FrameByte(kStartOffPreviewPosition));
  if (c.IsEndFrame())
    return format("footer=%" PRIu32, p.GetDWord(kEndOffFooterSize - static_cast<int>(kFrameHeadSize)));
  if (!c.IsCommand()) return "";
  if (c.IsRaster()) return format("raster %s bytes=%" PRIu32, rasterName(c.Code()), c.PayloadLength());
  switch (c.Code()) {
    case SVCMD_PLATENSIZE: return format("platen %dx%d/600in", p.GetWord(kPlatenOffWidth), p.GetWord(kPlatenOffHeight));
    case SVCMD_PRINTNUM: return format("prints=%d", p.GetWord(kPrintNumOffCount));
    case 0x0006: return "comment " + text(p, c.PayloadLength());
    case SVCMD_HEADFASTMOVE: return format("head-fast-move=%d", p.GetByte(kHeadFastMoveOffOn));
    case SVCMD_COMPRESSION: return format("compression=%d", p.GetByte(kCompressionOffType));
    case SVCMD_JOBNAME: return "job-name " + text(p, c.PayloadLength());
    case SVCMD_PRINTMODE: return format("print-mode time-flag=%d", p.GetByte(kPrintModeOffPauseColorOn));
    case SVCMD_DRVSETTING:
      return format("driver-setting level=%d white-max=%d", p.GetByte(kDrvOffWhiteDataWordB),
                    p.GetWord(kDrvOffWhiteVolume));
    case SVCMD_PLATENNAME: return "platen-name " + text(p, c.PayloadLength());
    case SVCMD_STARTGRAPHIC:
      return format(
          "start-graphic colour=%d white=%d code=%d repeat=%d dpi=%dx%d pass=%d pause=%d/%d dots=0x%02x mode=%d",
          p.GetByte(kSgOffColour), p.GetByte(kSgOffWhiteKind), p.GetByte(kSgOffWhiteStep), p.GetByte(kSgOffPassCount),
          p.GetWord(kSgOffDpiX), p.GetWord(kSgOffDpiY), p.GetByte(kSgOffMultiPass), p.GetByte(kSgOffPauseFlag),
          p.GetByte(kSgOffPauseSpan), p.GetByte(kSgOffDotMode), p.GetByte(kSgOffBlockMode));
    case SVCMD_ENDGRAPHIC: return format("end-graphic first-line=%" PRIu32, p.GetDWord(kEndGraphicOffFirstLine));
    // The braces give ink its own scope; without them the later case labels would jump past its
    // initialisation, which does not compile.
    case SVCMD_DOTNUM: {
      vrn7::jobfile::CCmdInk ink;
      ink.GetParam(c);
      return format("dot-count white-ink=%" PRIu32 " colour-ink=%" PRIu32, ink.whiteInk, ink.colourInk);
    }
    // Integer division: a remainder shorter than one layout record is not counted.
    case SVCMD_JOBLAYOUT: return format("job-layout records=%" PRIu32, c.PayloadLength() / kLayoutRecord);
    case SVCMD_LINENO: return format("line=%d", p.GetWord(kLineNoOffLine));
    case SVCMD_PREVIEW: return format("preview bytes=%" PRIu32, c.PayloadLength());
    case SVCMD_PREVIEWPOSITION: return format("preview-position=%d", p.GetByte(kPreviewPosOffAhead));
    default: return "";
  }
}

int run(int argc, char** argv) {
  if (argc != 2)
    return vrn7::jobtool::fail(kSub, "takes one job file (--help shows the usage)", vrn7::jobtool::kExitUsage);
  if (!vrn7::jobtool::checkInput(kSub, argv[1])) return vrn7::jobtool::kExitFailure;
  CSvpCmd r;
  if (const int e = r.Open(argv[1], 0); e < 0) return vrn7::jobtool::toolFail(kSub, e, vrn7::jobfile::ToolKind::Reader);
  std::uint64_t offset = 0;
  int n;
  while ((n = r.Read()) > 0) {
    std::string kind = r.IsZeroRun()      ? "zeros"
                       : r.IsStartFrame() ? "start"
                       : r.IsEndFrame()   ? "end"
                       : r.IsCommand()    ? format("0x%04x", r.Code())
                                          : "frame";
    const std::string what = describe(r);
    std::printf("%10" PRIu64 "  %-6s  %6d%s%s\n", offset, kind.c_str(), n, what.empty() ? "" : "  ", what.c_str());
    // Added only after the line is printed, so each line shows where its record starts: lengths 16
    // and 40 print at 0 and 16, and the next record at 56. When a read fails, offset still names
    // the end of the last good record.
    offset += static_cast<std::uint64_t>(n);
  }
  if (n < 0) {
    // Pushes out the lines listed so far, so that they come before the error message when both
    // streams go to the same place.
    std::fflush(stdout);
    return vrn7::jobtool::fail(kSub, format("at offset %" PRIu64 ": ", offset) +
                                         vrn7::jobfile::ToolCodeText(n, vrn7::jobfile::ToolKind::Reader) + " (code " +
                                         std::to_string(n) + ")");
  }
  return 0;
}

}  // namespace

VRN7_SUBCOMMAND(dump, {"dump", "JOB", "one line per record: offset, record, length, short decoding", run});
