// The job-data stream: lead-in, start record, "##" commands, end record and trailer. The byte
// offsets of every field are in job_fields.h; this file builds the records and payloads from the
// setting records, and job_encoder sends them.
#ifndef VRN7_IMGLIB_JOB_STREAM_H
#define VRN7_IMGLIB_JOB_STREAM_H

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "job_fields.h"
#include "sv_types.h"

namespace vrn7::img {

using namespace fields;

inline constexpr std::size_t kLeadInSize = 2432;
inline constexpr std::size_t kTrailerBlock = 2048;
inline constexpr std::size_t kDotCounterCount = 24;  // 8 plane groups x large, medium, small
inline constexpr std::size_t kInkEstimateCount = 8;
// Layout header and dot-count command: the fixed part of the footer size.
inline constexpr std::size_t kFooterFixedSize = kCommandHeaderSize + kCommandHeaderSize + kDotNumPayloadSize;

enum SvCommand : std::uint16_t {
  SVCMD_PLATENSIZE = 0x0004,
  SVCMD_PRINTNUM = 0x0005,
  SVCMD_HEADFASTMOVE = 0x0008,
  SVCMD_COMPRESSION = 0x000b,
  SVCMD_JOBNAME = 0x0022,
  SVCMD_PRINTMODE = 0x002c,
  SVCMD_DRVSETTING = 0x002d,
  SVCMD_CHKSUM = 0x0031,
  SVCMD_JOBCHKSUM = 0x0032,
  SVCMD_SPECIALPRINTSETTING = 0x0033,
  SVCMD_PLATENNAME = 0x0034,
  SVCMD_STARTGRAPHIC = 0x0050,
  SVCMD_ENDGRAPHIC = 0x0051,
  SVCMD_DOTNUM = 0x0053,
  SVCMD_JOBLAYOUT = 0x0054,
  SVCMD_LINENO = 0x0056,
  SVCMD_K = 0x0057,
  SVCMD_Y = 0x0058,
  SVCMD_C = 0x0059,
  SVCMD_M = 0x005a,
  SVCMD_W1 = 0x005b,
  SVCMD_W2 = 0x005c,
  SVCMD_W3 = 0x005d,
  SVCMD_W4 = 0x005e,
  SVCMD_W4CH_A = 0x0063,
  SVCMD_W4CH_B = 0x0064,
  SVCMD_PREVIEW = 0x0065,
  SVCMD_PREVIEWPOSITION = 0x006f,
  SVCMD_APPINFO = 0x0070,
  SVCMD_HOSTINFO = 0x0071,
};

inline constexpr std::size_t kPlatenNameMax = 32;
inline constexpr std::size_t kJobNameShortMax = 126;  // longer names are written as 128 bytes
inline constexpr std::size_t kJobNameLongSize = 128;
inline constexpr int kCopyCountMin = 1;  // a job prints at least once; a count below is read as one
inline constexpr int kCopyCountMax = 999;

using Payload16 = std::array<std::uint8_t, 16>;
using Payload32 = std::array<std::uint8_t, 32>;

inline constexpr std::size_t roundUp4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }
// Dots per inch of a _RESOLUTION value.
int dpiOf(int resolution);
// Zero bytes after a stream of `before` bytes: up to the next multiple of 2048, then 2048 more.
std::size_t trailerSize(std::uint64_t before);

// Sum of the bytes read as big-endian 32-bit words, the last word zero-filled; `start` is the
// position of data[0] within the command when a command is summed in pieces.
std::uint32_t mkchksum(std::span<const std::uint8_t> data, std::size_t start = 0);

// Byte sums by position modulo 4 (wrapping): both the word sum of mkchksum and the plain byte sum
// come out of them, in one pass over a raster line.
struct ByteLanes {
  std::uint32_t lane[4] = {};
  void add(std::span<const std::uint8_t> data, std::size_t start);
  std::uint32_t wordSum() const { return (lane[0] << 24) + (lane[1] << 16) + (lane[2] << 8) + lane[3]; }
  std::uint32_t byteSum() const { return lane[0] + lane[1] + lane[2] + lane[3]; }
};

// Command header: "##", code, 32-bit length.
std::array<std::uint8_t, kCommandHeaderSize> commandHeader(std::uint16_t code, std::uint32_t length);

std::array<std::uint8_t, kStartRecordSize> startRecord(std::uint32_t jobTime, const _PRINT_INFO& print,
                                                       const _OUTPUT_INFO& out, int blockCount, int passTotal);
std::array<std::uint8_t, kEndRecordSize> endRecord(std::uint32_t jobTime, int blockCount,
                                                   std::uint32_t previewCommandSize);

std::array<std::uint8_t, 4> previewPositionPayload(const _OUTPUT_INFO& out);
Payload16 appInfoPayload(const _ENVIRON_DATA& env);
std::array<std::uint8_t, kHostInfoSize> hostInfoPayload(const _ENVIRON_DATA& env);
Payload32 specialPrintPayload(const _PRINT_INFO& print, bool optionFlag);
Payload32 driverSettingPayload(std::uint32_t jobTime, const _PRINT_INFO& print, const _OUTPUT_INFO& out);
Payload32 printModePayload(const _PRINT_INFO& print, const _OUTPUT_INFO& out);
Payload32 platenSizePayload(const _PRINT_INFO& print);
std::array<std::uint8_t, 8> printNumPayload(int copyCount);
// Job-name payload; empty for an empty name. Long names are cut at 127 bytes, never inside a
// UTF-8 character, and written as 128 zero-filled bytes.
std::vector<std::uint8_t> jobNamePayload(std::string_view name);
std::array<std::uint8_t, 8> headFastMovePayload(bool on);
// Start-graphic payload of one block; firstBlock: the block is the first of the page.
Payload16 startGraphicPayload(const _LAYER_INFO& layer, const _PRINT_INFO& print, const _OUTPUT_INFO& out,
                              bool firstBlock);
std::array<std::uint8_t, 8> compressionPayload(int type);
std::array<std::uint8_t, 8> lineNoPayload(int line);
Payload16 endGraphicPayload(int firstDataLine);
Payload32 layoutBody(const Payload16& blockRecord, std::uint32_t blockSize, int firstDataLine, std::uint32_t lineCount);
std::array<std::uint8_t, kDotNumPayloadSize> dotNumPayload(std::span<const unsigned int, kDotCounterCount> dots,
                                                           std::span<const float, kInkEstimateCount> estimates,
                                                           bool colourOnly);
std::array<std::uint8_t, kChecksumCommandSize> checksumCommand(std::uint32_t sequence, std::uint32_t checksum);
std::array<std::uint8_t, kChecksumCommandSize> jobChecksumCommand(std::uint32_t checksum);

// Raster command code of a plane (0..5), or of planes 0..3 in white-channel mode; 0 when none.
std::uint16_t rasterCode(int plane, bool whiteChannel);
// Dots per byte of a plane's data for a BINARIZATION_TYPE.
int dotsPerByte(int binarizationType, int plane);

}  // namespace vrn7::img

#endif
