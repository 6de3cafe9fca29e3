// Where each field of the job-data records lies: the start and end records, the command header and
// every payload. The one place these byte numbers are written: the encoder, the job-file loader and
// tools, and the insertion of commands into a job read and write the fields through these names.
// Offsets count from the record's first byte (frames, command header) or the payload's first byte;
// multi-byte fields are big-endian unless said.
#ifndef VRN7_IMGLIB_JOB_FIELDS_H
#define VRN7_IMGLIB_JOB_FIELDS_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace vrn7::img::fields {

// ---- Record sizes and marks.
inline constexpr std::size_t kStartRecordSize = 32;
inline constexpr std::size_t kEndRecordSize = 16;
inline constexpr std::size_t kCommandHeaderSize = 8;
inline constexpr std::array<std::uint8_t, 5> kStartMagic = {0x1B, 0x7C, 0x31, 0x30, 0x40};
inline constexpr std::array<std::uint8_t, 5> kEndMagic = {0x1B, 0x7C, 0x31, 0x30, 0x24};
inline constexpr std::uint8_t kStartType = 0x0C;
inline constexpr std::uint8_t kStartTypeOlder = 0x0B;  // readers take it for a 32-byte start record too
inline constexpr std::uint8_t kCategoryPrint = 0x50;
inline constexpr std::uint8_t kCommandMark = 0x23;  // "##"
// Both frames: ESC and the same three bytes, then the byte that tells a start from an end record.
inline constexpr int kFrameOffMark = 4;

// ---- Start record.
inline constexpr int kStartOffType = 5;
inline constexpr int kStartOffCategory = 6;
inline constexpr int kStartOffJobId = 8;  // job time, native order
// High nibble: the job has colour; low nibble: it has white (0x10 colour only).
inline constexpr int kStartOffModeFlags = 12;
inline constexpr std::uint8_t kModeColour = 0x10;
inline constexpr std::uint8_t kModeWhite = 0x04;  // as the encoder writes it (0x02 is white too)
inline constexpr int kStartOffBlockCount = 13;
inline constexpr int kStartOffPassTotal = 14;
inline constexpr int kStartOffPreviewPosition = 15;

// ---- End record.
inline constexpr int kEndOffJobId = 8;  // native order
// Footer size, 32-bit: the bytes from the end of the last end-graphic command to the end record.
// The encoder stores the low 16 bits of its sum (bytes 12 and 13 stay zero).
inline constexpr int kEndOffFooterSize = 12;

// ---- Command header: "##", code, payload length (padding not counted).
inline constexpr int kCmdOffCode = 2;
inline constexpr int kCmdOffLength = 4;

// ---- Raster command payload: left offset and right margin in dots, then the line's bytes. The
// encoder stores the low 16 bits of the length.
inline constexpr int kRasterOffLeft = 0;
inline constexpr int kRasterOffRight = 2;
inline constexpr std::size_t kRasterOffsetsSize = 4;
inline constexpr std::size_t kRasterHeaderSize = kCommandHeaderSize + kRasterOffsetsSize;

// ---- Checksum commands: 16 bytes whole, "00 08" after the code instead of a 32-bit length.
inline constexpr std::size_t kChecksumCommandSize = 16;
inline constexpr int kChecksumOffMark = 4;
inline constexpr std::uint16_t kChecksumMark = 8;
inline constexpr int kChecksumOffSequence = 6;
inline constexpr int kChecksumOffValue = 10;
inline constexpr int kJobChecksumOffValue = 6;

// ---- Preview position (4 bytes): 1 when the preview comes before the blocks.
inline constexpr int kPreviewPosOffAhead = 0;

// ---- Application information (16 bytes).
inline constexpr int kAppInfoOffCallerKind = 0;
inline constexpr int kAppInfoOffAppVersion = 4;
inline constexpr int kAppInfoOffComponentVersion = 8;
inline constexpr int kAppInfoOffReserved = 12;

// ---- Host information (64 bytes).
inline constexpr std::size_t kHostInfoSize = 64;
inline constexpr int kHostInfoOffVersion = 0;  // 1
inline constexpr int kHostInfoOffOsMajor = 1;  // then minor and patch, single bytes
inline constexpr int kHostInfoOffCpuBrand = 4;
inline constexpr int kHostInfoOffPhysicalMemory = 52;
inline constexpr int kHostInfoOffFreeMemory = 54;
inline constexpr int kHostInfoOffPagedMemory = 56;
inline constexpr int kHostInfoOffMemoryKnown = 58;  // 1

// ---- Special print setting (32 bytes).
inline constexpr int kSpecialOffSpecialPrint = 0;
inline constexpr int kSpecialOffOptionFlag = 1;
inline constexpr int kSpecialOffPresent = 2;  // 1

// ---- Driver setting (32 bytes), named after the setting each byte carries.
inline constexpr std::size_t kDrvSettingSize = 32;
inline constexpr int kDrvOffFormat = 0;  // 00 07
inline constexpr std::uint16_t kDrvFormat = 0x0007;
inline constexpr int kDrvOffJobTime = 2;  // native order (little-endian seconds)
inline constexpr int kDrvOffChromaLevel = 6;
inline constexpr int kDrvOffImproveLevel = 7;
inline constexpr int kDrvOffHighlightLevel = 8;  // 10 minus highlightLevel: the option as chosen
inline constexpr int kDrvOffOutputOption = 9;
inline constexpr int kDrvOffSpecialPrint = 10;
inline constexpr int kDrvOffPrintFlagA = 11;  // 1 when printFlagA is 0
inline constexpr int kDrvOffBlackFlags = 12;
inline constexpr std::uint8_t kDrvBlackGrid = 0x01;  // blackGridOn
inline constexpr std::uint8_t kDrvBlackOnly = 0x02;  // the black-only ink set
inline constexpr int kDrvOffWhiteDataWordA = 13;
inline constexpr int kDrvOffWhiteDataWordB = 14;  // the print-time factor
inline constexpr int kDrvOffWhiteVolumeLevel = 15;
inline constexpr int kDrvOffTransColorOn = 16;
inline constexpr int kDrvOffTransColor = 17;      // 3 bytes R, G, B: 0x00BBGGRR little-endian
inline constexpr int kDrvOffTransTolerance = 20;  // transTolerance minus 1
inline constexpr int kDrvOffChokeRadiusX = 21;    // halved at 1200 dpi
inline constexpr int kDrvOffWhiteInk = 22;        // whiteInk plus 1
inline constexpr int kDrvOffWhiteVolume = 23;     // 16-bit
inline constexpr int kDrvOffCyanBalance = 25;     // signed, and the two below
inline constexpr int kDrvOffMagentaBalance = 26;
inline constexpr int kDrvOffYellowBalance = 27;
inline constexpr int kDrvOffBrightnessLevel = 28;
inline constexpr int kDrvOffWhiteMinIndex = 29;
inline constexpr int kDrvOffWhiteMode = 30;
inline constexpr std::uint8_t kDrvWhiteReduce = 0x01;  // the encoder sets it also without eco mode
inline constexpr std::uint8_t kDrvEcoMode = 0x02;
inline constexpr int kDrvOffBlackBalance = 31;  // signed

// ---- Print mode (32 bytes, 0xFE where nothing is written).
inline constexpr std::uint8_t kPrintModeFill = 0xFE;
inline constexpr int kPrintModeOffPauseWhiteOn = 0;
inline constexpr int kPrintModeOffPauseWhiteSpan = 1;
inline constexpr int kPrintModeOffPauseColorOn = 2;  // one more scan per block in the print time
inline constexpr int kPrintModeOffPauseColorSpan = 3;
inline constexpr int kPrintModeOffPrintFlagB = 4;
inline constexpr int kPrintModeOffPauseLevel = 9;
inline constexpr int kPrintModeOffDpiX = 10;      // 16-bit
inline constexpr int kPrintModeOffDpiY = 12;      // 16-bit
inline constexpr int kPrintModeOffReversal = 14;  // 0; 1 once the block order is reversed

// ---- Platen size (32 bytes): four 16-bit values in 1/600 inch.
inline constexpr int kPlatenOffFormat = 0;  // 1
inline constexpr int kPlatenOffWidth = 2;
inline constexpr int kPlatenOffHeight = 4;
inline constexpr int kPlatenOffOffsetX = 6;
inline constexpr int kPlatenOffOffsetY = 8;
inline constexpr int kPlatenUnitsPerInch = 600;

// ---- Print number, head fast move, compression, line number (8 bytes each).
inline constexpr int kPrintNumOffCount = 0;  // 16-bit
inline constexpr int kHeadFastMoveOffOn = 0;
inline constexpr int kCompressionOffType = 0;
inline constexpr int kLineNoOffLine = 0;  // 16-bit

// ---- Start graphic (16 bytes), one per block; the first 16 bytes of its job-layout body too.
inline constexpr std::size_t kStartGraphicSize = 16;
inline constexpr int kSgOffColour = 0;
inline constexpr int kSgOffWhiteKind = 1;
inline constexpr int kSgOffWhiteStep = 2;  // white-step code
inline constexpr int kSgOffPassCount = 3;
inline constexpr int kSgOffCompression = 4;  // 1 with PackBits at the block's start
inline constexpr int kSgOffDirection = 5;    // raster direction
inline constexpr int kSgOffDpiX = 6;         // 16-bit
inline constexpr int kSgOffDpiY = 8;         // 16-bit
inline constexpr int kSgOffMultiPass = 10;   // the layer's whiteDouble, or 2 for a colour pass
inline constexpr int kSgOffPauseFlag = 11;
inline constexpr int kSgOffPauseSpan = 12;
inline constexpr int kSgOffDotMode = 13;    // bits 0-1 colour, 2-3 white: 0 one bit, 1 two bits per dot
inline constexpr int kSgOffBlockMode = 14;  // bit 0 double print, bits 1-3 white split

// ---- End graphic (16 bytes): the block's first data line, 32-bit; the encoder's fits 16 bits.
inline constexpr int kEndGraphicOffFirstLine = 0;

// ---- Job layout: the header, then one body per block.
inline constexpr std::size_t kLayoutBodySize = 32;
inline constexpr int kLayoutOffStartGraphic = 0;  // a copy of the block's 16 bytes
inline constexpr int kLayoutOffBlockSize = 16;
inline constexpr int kLayoutOffFirstLine = 20;  // 32-bit; the encoder's fits 16 bits
inline constexpr int kLayoutOffLineCount = 24;

// ---- Dot count: eight entries of an index and three 32-bit counts (large, medium, small), then
// the white and the colour ink amount. A 128-byte form lacks the amounts; a short form holds
// eight 8-byte entries of a 16-bit index and one 32-bit count.
inline constexpr std::size_t kDotNumEntries = 8;
inline constexpr std::size_t kDotNumEntrySize = 16;
inline constexpr int kDotNumOffIndex = 0;
inline constexpr int kDotNumOffLarge = 4;
inline constexpr int kDotNumOffMedium = 8;
inline constexpr int kDotNumOffSmall = 12;
inline constexpr int kDotNumOffWhiteInk = 128;
inline constexpr int kDotNumOffColourInk = 132;
inline constexpr std::size_t kDotNumPayloadSize = 136;
inline constexpr std::size_t kDotNumEntriesSize = kDotNumEntries * kDotNumEntrySize;
inline constexpr std::size_t kDotNumShortSize = 64;
inline constexpr std::size_t kDotNumShortEntrySize = 8;
inline constexpr int kDotNumShortOffCount = 4;
static_assert(kDotNumOffWhiteInk == kDotNumEntriesSize && kDotNumOffColourInk + 4 == kDotNumPayloadSize);
static_assert(kDotNumShortSize == kDotNumEntries * kDotNumShortEntrySize);

}  // namespace vrn7::img::fields

#endif
