// The encoder through its exported functions, collected by the test sink.
#include "job_encoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "job_stream.h"
#include "page_preview.h"
#include "sample_stream.h"
#include "stream_checker.h"
#include "sv_result.h"

using namespace vrn7::img;
using vrn7::test::StreamSink;

namespace {

// A constant clock keeps time-dependent bytes of the stream the same on every run.
std::uint32_t clockA() { return 0x11223344; }

// One open encoder that writes into its own sink. The encoder is given the address of sink, so an
// Enc must stay where it was built. The destructor closes the handle first, while the sink still
// exists.
struct Enc {
  StreamSink sink;
  void* h = nullptr;
  explicit Enc(signed char mode = 0, int channel = 0, signed char option = 0) {
    int err = 7;
    // The order differs from the constructor: option comes before channel here.
    h = OpenSVSendCmd(&sink, &StreamSink::callback, mode, option, channel, &err);
    EXPECT_EQ(err, 0);
    setJobClock(h, clockA);
  }
  ~Enc() { EXPECT_EQ(CloseSVSendCmd(h), kOk); }
};

const _LAYER_INFO kColour{1, -1, -1, 0, 1, 0};

TEST(JobEncoder, SentSizeIsTheLeadInWhenEverythingAfterItFails) {
  Enc e;
  // Lets one callback through, the lead-in, and fails the rest.
  e.sink.failFromCall = 2;
  auto job = vrn7::test::sampleJob();
  // Every step runs; the last one (compression, type 1) reports.
  EXPECT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), kErrCompressionOnWrite);
  EXPECT_EQ(GetSVSendSize(e.h), 2432);
  // The lead-in counts in the sent size but not in the job checksum.
  EXPECT_EQ(encoderCounters(e.h).jobChecksum, 0u);
  EXPECT_EQ(GetSVSendSize(nullptr), 0);
}

// Channel 0 carries the job header and, unless the preview position is 1, the block start as well.
// The other channels carry the block start alone, in their own temporary output.
TEST(JobEncoder, FirstCommandOnEachKindOfChannel) {
  auto job = vrn7::test::sampleJob();
  struct Case {
    int channel, previewPosition;
    bool header, block;
  } cases[] = {{0, 0, true, true}, {0, 2, true, true}, {0, 1, true, false}, {1, 1, false, true}, {2, 0, false, true}};
  for (const Case& c : cases) {
    Enc e(0, c.channel);
    job.out.previewPosition = c.previewPosition;
    ASSERT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), kOk);
    std::vector<std::uint16_t> codes;
    for (const auto& call : e.sink.calls) EXPECT_EQ(call.channel, c.header ? 0 : c.channel);
    const auto& bytes = c.channel == 0 ? e.sink.out : e.sink.temp[c.channel];
    // The lead-in of 2432 bytes and the start record of 32 are no commands, so the walk begins
    // after them.
    std::size_t pos = c.header ? 2432 + 32 : 0;
    while (pos + 8 <= bytes.size()) {
      // Each command starts with two marker bytes, a 16-bit code and a 32-bit payload length, high
      // byte first.
      codes.push_back(static_cast<std::uint16_t>(bytes[pos + 2] << 8 | bytes[pos + 3]));
      const std::size_t len = bytes[pos + 4] << 24 | bytes[pos + 5] << 16 | bytes[pos + 6] << 8 | bytes[pos + 7];
      // A command is padded to a multiple of 4: a payload of 5 takes (8 + 5 + 3) / 4 * 4 = 16
      // bytes.
      pos += (8 + len + 3) / 4 * 4;
    }
    // Ending exactly at the size shows that no length or padding was off and that no stray bytes
    // follow.
    EXPECT_EQ(pos, bytes.size());
    std::vector<std::uint16_t> want;
    if (c.header)
      want = {SVCMD_PREVIEWPOSITION, SVCMD_APPINFO,   SVCMD_HOSTINFO,    SVCMD_SPECIALPRINTSETTING,
              SVCMD_DRVSETTING,      SVCMD_PRINTMODE, SVCMD_PLATENSIZE,  SVCMD_PLATENNAME,
              SVCMD_PRINTNUM,        SVCMD_JOBNAME,   SVCMD_HEADFASTMOVE};
    if (c.block) {
      want.push_back(SVCMD_STARTGRAPHIC);
      want.push_back(SVCMD_COMPRESSION);
    }
    EXPECT_EQ(codes, want) << c.channel << "/" << c.previewPosition;
    EXPECT_EQ(GetSVSendSize(e.h), static_cast<int>(bytes.size()));
    signed char before = 0;
    EXPECT_EQ(SVGetWhetherBeforePrint(e.h, &before), kOk);
    // The flag is set by a block start, so a header alone leaves it at 0.
    EXPECT_EQ(before, c.block ? 1 : 0);
  }
}

TEST(JobEncoder, EachHeaderStepHasItsCodeAndTheOthersStillRun) {
  auto job = vrn7::test::sampleJob();
  // Calls of a header with platen and job name, then the block start.
  const int codes[] = {kErrLeadInWrite,       kErrStartRecord,      kErrPreviewPosition,   kErrAppInfo,
                       kErrHostInfo,          kErrSpecialPrint,     kErrDriverSetting,     kErrDriverSetting,
                       kErrPlatenSize,        kErrPlatenNameHeader, kErrPlatenNameBody,    kErrPrintNum,
                       kErrJobNameHeader,     kErrJobNameBody,      kErrHeadFastMoveWrite, kErrStartGraphic,
                       kErrCompressionOnWrite};
  for (int call = 1; call <= 17; ++call) {
    Enc e;
    e.sink.failAtCall = call;
    EXPECT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), codes[call - 1]) << call;
    // A failed command header is not followed by its body.
    EXPECT_EQ(e.sink.calls.size(), call == 10 || call == 13 ? 16u : 17u) << call;
  }
  // With two failures the later step's code wins.
  Enc e;
  // The start record fails, and so does everything from call 12 on; the last of these is the
  // compression command.
  e.sink.failAtCall = 2;
  e.sink.failFromCall = 12;
  EXPECT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), kErrCompressionOnWrite);
}

TEST(JobEncoder, UnterminatedJobNameIsReadWithinItsField) {
  auto job = vrn7::test::sampleJob();
  std::memset(job.print.jobName, 'J', sizeof job.print.jobName);
  // Neither the name field nor jobNameEnd holds a zero byte, so a search for the terminator
  // without a limit would run on.
  job.print.jobNameEnd = 'X';
  job.print.headFastMove = 1;
  Enc e;
  ASSERT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), kOk);
  const auto info = vrn7::test::checkStream(e.sink.out);
  const auto names = info.find(SVCMD_JOBNAME);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0]->length, 128u);
  // The name is cut to 127 characters and a terminator is added, so the payload keeps its 128
  // bytes.
  EXPECT_EQ(std::string(names[0]->payload.begin(), names[0]->payload.end()), std::string(127, 'J') + '\0');
}

TEST(JobEncoder, HeaderValueFailures) {
  auto job = vrn7::test::sampleJob();
  {
    Enc e;
    job.print.headFastMove = 2;
    // The value is checked before the write: its code is returned and no command with the bad
    // value goes out.
    EXPECT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), kErrHeadFastMoveValue);
    const auto info = vrn7::test::checkStream(e.sink.out);
    EXPECT_TRUE(info.find(SVCMD_HEADFASTMOVE).empty());
  }
  {
    Enc e;
    // The job is shared by the three blocks, so the value that made the previous one fail is put
    // right first.
    job.print.headFastMove = 1;
    job.print.compressionType = 3;
    EXPECT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), kErrCompressionType);
  }
  // An unterminated platen name is read within its 32 bytes.
  {
    Enc e;
    job.print.compressionType = 1;
    std::memset(job.print.platenName, 'P', sizeof job.print.platenName);
    // A reserved field full of 'A' makes reading past the name visible, as an 'A' after the 32
    // letters 'P'.
    job.print.platenReserved = 0x41414141;
    EXPECT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), kOk);
    const std::string s(e.sink.out.begin(), e.sink.out.end());
    // Built with an explicit length of 8, since the header contains zero bytes: code 0x0034 and
    // payload length 0x20.
    const std::string cmd = std::string("##\x00\x34\x00\x00\x00\x20", 8) + std::string(32, 'P');
    EXPECT_NE(s.find(cmd), std::string::npos);
    EXPECT_EQ(s.find(std::string(32, 'P') + "A"), std::string::npos);
  }
}

// The printer takes 1..999 copies; a count outside is written at the nearer end, never wrapped.
TEST(JobEncoder, CopyCountIsWrittenWithinWhatThePrinterTakes) {
  struct Case {
    // 999 and 1000 stand on either side of the upper end. -65535 has 1 in its low 16 bits, so the
    // cases 0 and -1 are what tell clamping from cutting off the high bits.
    int copies, written;
  } cases[] = {{1, 1}, {2, 2}, {999, 999}, {1000, 999}, {0, 1}, {-1, 1}, {-65535, 1}};
  for (const Case& c : cases) {
    auto job = vrn7::test::sampleJob();
    job.print.copyCount = c.copies;
    Enc e;
    ASSERT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), kOk) << c.copies;
    const auto info = vrn7::test::checkStream(e.sink.out);
    const auto counts = info.find(SVCMD_PRINTNUM);
    ASSERT_EQ(counts.size(), 1u) << c.copies;
    ASSERT_EQ(counts[0]->length, 8u);
    EXPECT_EQ(counts[0]->payload[0] << 8 | counts[0]->payload[1], c.written) << c.copies;
    // Other complaints of the checker are let pass, as this stream holds the first command alone.
    for (const std::string& err : info.errors)
      EXPECT_EQ(err.find("copy count"), std::string::npos) << c.copies << ": " << err;
  }
}

TEST(JobEncoder, ChecksumModes) {
  auto job = vrn7::test::sampleJob();
  const std::uint8_t line[6] = {1, 2, 3, 4, 5, 6};
  for (signed char mode : {0, 1}) {
    // Channel 1 takes no job header, so the sizes below count just the block's own commands.
    Enc e(mode, 1);
    ASSERT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), kOk);
    ASSERT_EQ(SVSendLineNoCmd(e.h, 3), kOk);
    ASSERT_EQ(SVSendRasterCmd(e.h, line, 6, 0, 0, 0, 6, 0), kOk);
    const auto c = encoderCounters(e.h);
    // Start graphic, compression, line number, raster.
    EXPECT_EQ(c.blockSize, 24u + 16u + 16u + 20u);
    EXPECT_EQ(c.checksumSequence, mode == 1 ? 4 : 0);
    EXPECT_EQ(GetSVSendSize(e.h), static_cast<int>(e.sink.temp[1].size()));
    // Mode 1 follows each of the four commands with a 16-byte checksum command, so the output is
    // 76 + 64 = 140 bytes.
    EXPECT_EQ(e.sink.temp[1].size(), c.blockSize + (mode == 1 ? 4u * 16u : 0u));
    EXPECT_NE(c.jobChecksum, 0u);
    // Start-graphic payload (flags, passes, 600 dpi twice), compression 1, line 3, raster data.
    EXPECT_EQ(c.byteSum, (1u + 1u + 1u + 2u + 0x58u + 2u + 0x58u) + 1u + 3u + 21u);
    if (mode == 1) {
      // The checksum command after the raster line covers it, then is added to the job checksum.
      const auto& t = e.sink.temp[1];
      // The raster line was the last command sent, so its checksum command is the last 16 bytes.
      const std::size_t chk = t.size() - 16;
      EXPECT_EQ(t[chk + 3], 0x31);
      EXPECT_EQ(t[chk + 9], 4);  // sequence
      // Covers the 18 bytes of the raster command without its two padding bytes, which is why it
      // starts at chk - 20 but is 18 long.
      const std::uint32_t raster = mkchksum(std::span(t).subspan(chk - 20, 18));
      EXPECT_EQ(std::uint32_t(t[chk + 10] << 24 | t[chk + 11] << 16 | t[chk + 12] << 8 | t[chk + 13]), raster);
    }
  }
  // A wrong mode is accepted at open and shows when a command needs its checksum, after the
  // command itself was written.
  Enc bad(2, 1);
  EXPECT_EQ(SVSendLineNoCmd(bad.h, 1), kErrChecksumMode);
  EXPECT_EQ(bad.sink.temp[1].size(), 16u);  // the command itself went out
}

TEST(JobEncoder, JobChecksumsOfModesZeroAndOneDifferOnlyByTheChecksumCommands) {
  auto job = vrn7::test::sampleJob();
  Enc zero(0, 1), one(1, 1);
  // Both encoders get the same commands, so the checksum commands are the one difference between
  // their outputs.
  for (Enc* e : {&zero, &one}) {
    ASSERT_EQ(SVSendFirstCmd(e->h, kColour, job.print, job.out, 1, 1), kOk);
    ASSERT_EQ(SVSendLineNoCmd(e->h, 9), kOk);
  }
  std::uint32_t extra = 0;
  const auto& t = one.sink.temp[1];
  for (std::size_t pos = 0; pos < t.size();) {
    const std::size_t len = 8 + (t[pos + 4] << 24 | t[pos + 5] << 16 | t[pos + 6] << 8 | t[pos + 7]);
    // A checksum command (0x31) is stepped over as 16 bytes; the others go by their length field,
    // rounded up to 4.
    const std::size_t size = t[pos + 3] == 0x31 ? 16 : (len + 3) / 4 * 4;
    // Sums whole 16-byte checksum commands, which is what each adds to the job checksum.
    if (t[pos + 3] == 0x31) extra += mkchksum(std::span(t).subspan(pos, 16));
    pos += size;
  }
  // Both sides are unsigned 32-bit sums, so the equation still holds if they wrap.
  EXPECT_EQ(encoderCounters(one.h).jobChecksum, encoderCounters(zero.h).jobChecksum + extra);
  // The byte sum does not count checksum commands, so it is the same in both modes.
  EXPECT_EQ(encoderCounters(one.h).byteSum, encoderCounters(zero.h).byteSum);
}

// The code comes from the plane and, with whiteCh set, from the white set: planes 0 and 3 then
// give W1 and W4, while planes 4 and 5 write nothing and still succeed.
TEST(JobEncoder, RasterCodesTrimsAndWhiteChannel) {
  struct Case {
    int plane, bin;
    signed char whiteCh;
    int result;
    std::uint16_t code;  // 0: nothing written
    // The trims are passed in bytes, 2 and 1, and written in dots. A byte holds 8 dots at one bit
    // (16 and 8) and 4 at two bits (8 and 4). Bin 5 mixes both: colour plane 1 gives 8 and 4,
    // plane 4 gives 16 and 8.
    int left, right;     // in dots
  } cases[] = {
      {0, 6, 0, kOk, SVCMD_K, 16, 8},
      {1, 6, 0, kOk, SVCMD_Y, 16, 8},
      {2, 3, 0, kOk, SVCMD_C, 8, 4},
      {3, 4, 0, kOk, SVCMD_M, 8, 4},
      {4, 5, 0, kOk, SVCMD_W4CH_A, 16, 8},
      {5, 2, 0, kOk, SVCMD_W4CH_B, 16, 8},
      {1, 5, 0, kOk, SVCMD_Y, 8, 4},
      {0, 6, 1, kOk, SVCMD_W1, 16, 8},
      {3, 3, 1, kOk, SVCMD_W4, 8, 4},
      {4, 6, 1, kOk, 0, 0, 0},
      {5, 6, 1, kOk, 0, 0, 0},
      {6, 6, 0, kErrRasterPlane, 0, 0, 0},
      {-1, 6, 0, kErrRasterPlane, 0, 0, 0},
  };
  const std::uint8_t data[3] = {0xAA, 0xBB, 0xCC};
  for (const Case& c : cases) {
    Enc e(0, 1);
    EXPECT_EQ(SVSendRasterCmd(e.h, data, 3, c.plane, 2, 1, c.bin, c.whiteCh), c.result) << c.plane;
    const auto& t = e.sink.temp[1];
    if (c.code == 0) {
      EXPECT_TRUE(t.empty());
      continue;
    }
    // The length 7 is 4 trim bytes and 3 data bytes. 8 + 7 = 15, so one zero pads the command to
    // 16.
    const std::vector<std::uint8_t> want = {0x23, 0x23,
                                            0,    static_cast<std::uint8_t>(c.code),
                                            0,    0,
                                            0,    7,
                                            0,    static_cast<std::uint8_t>(c.left),
                                            0,    static_cast<std::uint8_t>(c.right),
                                            0xAA, 0xBB,
                                            0xCC, 0};
    EXPECT_EQ(t, want) << c.plane << " bin " << c.bin;
  }
  Enc e(0, 1);
  // One more than a 16-bit count can hold. This and the null data below are refused before the
  // callback is reached, so no half-written command is left in the stream.
  EXPECT_EQ(SVSendRasterCmd(e.h, data, 0x10000, 0, 0, 0, 6, 0), kErrRasterWrite);
  EXPECT_EQ(SVSendRasterCmd(e.h, nullptr, 3, 0, 0, 0, 6, 0), kErrRasterWrite);
  EXPECT_TRUE(e.sink.calls.empty());
}

TEST(JobEncoder, FirstDataLineIsTheLastLineNumberBeforeTheFirstRaster) {
  auto job = vrn7::test::sampleJob();
  Enc e(0, 1);
  ASSERT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), kOk);
  const std::uint8_t d[1] = {1};
  for (int line : {4, 5, 6}) ASSERT_EQ(SVSendLineNoCmd(e.h, line), kOk);
  ASSERT_EQ(SVSendRasterCmd(e.h, d, 1, 0, 0, 0, 6, 0), kOk);
  ASSERT_EQ(SVSendLineNoCmd(e.h, 9), kOk);
  EXPECT_EQ(encoderCounters(e.h).firstDataLine, 6);
  // Counts line number commands, with or without raster data, so 4, 5, 6 and 9 give 4.
  EXPECT_EQ(encoderCounters(e.h).lineCount, 4u);
  signed char before = 1;
  SVGetWhetherBeforePrint(e.h, &before);
  // The first raster clears the flag that the block start had set.
  EXPECT_EQ(before, 0);
  // A new block start resets the block counters but not the sent size.
  const int sent = GetSVSendSize(e.h);
  ASSERT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), kOk);
  EXPECT_EQ(encoderCounters(e.h).lineCount, 0u);
  EXPECT_EQ(encoderCounters(e.h).firstDataLine, 0);
  // The two commands of the new block start, 24 and 16 bytes.
  EXPECT_EQ(encoderCounters(e.h).blockSize, 40u);
  EXPECT_EQ(GetSVSendSize(e.h), sent + 40);
}

// Counters describe what went out in full: a command is added after its last callback has
// succeeded. The table runs one failing command per case and compares the counters before and
// after.
TEST(JobEncoder, CallbackFailureAtTheNthChunkLeavesTheCountersWithoutIt) {
  auto job = vrn7::test::sampleJob();
  const std::uint8_t d[5] = {1, 2, 3, 4, 5};
  struct Case {
    const char* what;
    int failingCall;  // after a block start of 2 calls
    // A plain function pointer: the lambdas capture nothing and get the handle and data as
    // arguments.
    int (*op)(void*, const std::uint8_t*);
    int code;
  } cases[] = {
      {"line number", 3, [](void* h, const std::uint8_t*) { return SVSendLineNoCmd(h, 1); }, kErrLineNoWrite},
      {"raster header", 3, [](void* h, const std::uint8_t* p) { return SVSendRasterCmd(h, p, 5, 0, 0, 0, 6, 0); },
       kErrRasterWrite},
      {"raster data", 4, [](void* h, const std::uint8_t* p) { return SVSendRasterCmd(h, p, 5, 0, 0, 0, 6, 0); },
       kErrRasterWrite},
      {"compression off", 3, [](void* h, const std::uint8_t*) { return SVSendCompressionCmd(h, 0); },
       kErrCompressionOffWrite},
      {"compression on", 3, [](void* h, const std::uint8_t*) { return SVSendCompressionCmd(h, 2); },
       kErrCompressionOnWrite},
      {"end graphic", 3, [](void* h, const std::uint8_t*) { return SVSendEndGraphicCmd(h); }, kErrEndGraphicWrite},
      {"layout header", 3, [](void* h, const std::uint8_t*) { return SVSendJobLayoutCmd(h, 1); }, kErrLayoutWrite},
      {"layout body", 3, [](void* h, const std::uint8_t*) { return SVSendJobLayoutCmd_BODY(h); }, kErrLayoutBodyWrite},
      {"end record", 3, [](void* h, const std::uint8_t*) { return SVSendEndJobCmd(h, 1, 0); }, kErrEndJobWrite},
      {"trailer", 3, [](void* h, const std::uint8_t*) { return SVSendLastNULL(h, 100); }, kErrLeadInWrite},
      {"preview", 3, [](void* h, const std::uint8_t* p) { return sendPreviewBytes(h, std::span(p, 5), nullptr); },
       kErrPreviewWrite},
      {"checksum command", 4, [](void* h, const std::uint8_t*) { return SVSendLineNoCmd(h, 1); }, kErrChecksumWrite},
  };
  for (const Case& c : cases) {
    const bool checksummed = std::string(c.what) == "checksum command";
    // Channel 1 keeps the job header out, so a block start is 2 calls, or 4 when each command
    // brings its checksum command.
    Enc e(checksummed ? 1 : 0, 1);
    ASSERT_EQ(SVSendFirstCmd(e.h, kColour, job.print, job.out, 1, 1), kOk);
    // In checksum mode the block start took 4 calls; the line number is call 5, its checksum call 6.
    e.sink.failAtCall = checksummed ? 6 : c.failingCall;
    // Taken after the block start, so the comparison sees the tested command alone.
    const auto before = encoderCounters(e.h);
    EXPECT_EQ(c.op(e.h, d), c.code) << c.what;
    const auto after = encoderCounters(e.h);
    if (checksummed) {
      // The line number itself went out and is counted; its checksum command is not.
      EXPECT_EQ(after.sentSize, before.sentSize + 16) << c.what;
      EXPECT_EQ(after.checksumSequence, before.checksumSequence) << c.what;
      continue;
    }
    // In the raster data case the header had already gone out at call 3, yet nothing is counted:
    // header and data count as one command. The sent size may then be less than the bytes in the
    // sink.
    EXPECT_EQ(after.sentSize, before.sentSize) << c.what;
    EXPECT_EQ(after.blockSize, before.blockSize) << c.what;
    EXPECT_EQ(after.jobChecksum, before.jobChecksum) << c.what;
    EXPECT_EQ(after.lineCount, before.lineCount) << c.what;
  }
}

// A missing callback does not stop the open; it shows at the first write. SVSendFirstCmd still
// runs all its steps, so it reports the last one.
TEST(JobEncoder, WithoutACallbackEveryWriteFailsWithItsCode) {
  int err = 1;
  void* h = OpenSVSendCmd(nullptr, nullptr, 0, 0, 0, &err);
  EXPECT_EQ(err, kOk);
  auto job = vrn7::test::sampleJob();
  EXPECT_EQ(SVSendFirstCmd(h, kColour, job.print, job.out, 1, 1), kErrCompressionOnWrite);
  EXPECT_EQ(SVSendLineNoCmd(h, 1), kErrLineNoWrite);
  EXPECT_LT(SVSendTempFileData(h), 0);
  // Failed writes add nothing, not even the lead-in.
  EXPECT_EQ(GetSVSendSize(h), 0);
  EXPECT_EQ(CloseSVSendCmd(h), kOk);
}

TEST(JobEncoder, HandlesAreChecked) {
  // Null and the all-ones value that a failed open returns.
  void* bad[] = {nullptr, reinterpret_cast<void*>(~std::uintptr_t{0})};
  auto job = vrn7::test::sampleJob();
  for (void* h : bad) {
    // The other arguments are often null as well, so the handle has to be checked before them.
    // Each function has its own code, except that SVSendDotNumCmd shares the one of the job
    // layout.
    EXPECT_EQ(CloseSVSendCmd(h), kErrCloseHandle);
    EXPECT_EQ(SVSendFirstCmd(h, kColour, job.print, job.out, 1, 1), kErrFirstCmdHandle);
    EXPECT_EQ(SVSendCompressionCmd(h, 1), kErrCompressionHandle);
    EXPECT_EQ(SVSendLineNoCmd(h, 1), kErrLineNoHandle);
    EXPECT_EQ(SVSendRasterCmd(h, nullptr, 0, 0, 0, 0, 6, 0), kErrRasterHandle);
    EXPECT_EQ(SVSendEndGraphicCmd(h), kErrEndGraphicHandle);
    EXPECT_EQ(SVSendJobLayoutCmd(h, 1), kErrLayoutHandle);
    EXPECT_EQ(SVSendJobLayoutCmd_BODY(h), kErrLayoutBodyHandle);
    EXPECT_EQ(SVSendDotNumCmd(h, nullptr, nullptr, 0), kErrLayoutHandle);
    EXPECT_EQ(SVSendPreviewCmd(h, nullptr, nullptr), kErrPreviewHandle);
    EXPECT_EQ(SVSendTempFileData(h), kErrTempFileHandle);
    EXPECT_EQ(SVSendEndJobCmd(h, 1, 0), kErrEndJobHandle);
    EXPECT_EQ(SVSendLastNULL(h, 0), kErrLastNullHandle);
    // May stay unset: just the return code is looked at.
    signed char b;
    EXPECT_EQ(SVGetWhetherBeforePrint(h, &b), kErrBeforePrintHandle);
    EXPECT_EQ(SVSendJobChkSumCmd(h, nullptr), kErrJobChecksumHandle);
  }
  Enc e;
  // With a good encoder the null second argument is refused with the same code as a bad handle.
  EXPECT_EQ(SVSendDotNumCmd(e.h, nullptr, nullptr, 0), kErrLayoutHandle);
}

TEST(JobEncoder, PreviewCommandCarriesThePreviewPng) {
  auto job = vrn7::test::sampleJob();
  // The preview is opened for input lines of 6 samples per unit of platen width, so the line
  // buffers below must have the same width.
  const int width = 6 * job.print.platenWidth;
  void* preview = OpenSVMakePreViewParam(job.print, job.out, width);
  ASSERT_FALSE(isBadHandle(preview));
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(width), 200), mask(static_cast<std::size_t>(width), 255);
  for (int line = 0; line < 64; ++line) SVMakePreview(preview, rgb.data(), mask.data(), nullptr, line);
  Enc e;
  unsigned int size = 0;
  EXPECT_EQ(SVSendPreviewCmd(e.h, preview, &size), kOk);
  // The preview stays open until the command was sent, since its image is fetched during that
  // call.
  EXPECT_EQ(CloseSVMakePreViewParam(preview), 0);
  ASSERT_GT(e.sink.out.size(), 16u);
  // The reported size covers the whole command with header and padding, not just the PNG.
  EXPECT_EQ(size, e.sink.out.size());
  EXPECT_EQ(size % 4, 0u);
  const std::vector<std::uint8_t> head(e.sink.out.begin(), e.sink.out.begin() + 12);
  // The four length bytes are compared with themselves, so they are left open here, while code
  // 0x0065 and the PNG signature after the header are pinned.
  EXPECT_EQ(head, (std::vector<std::uint8_t>{0x23, 0x23, 0x00, 0x65, head[4], head[5], head[6], head[7], 0x89, 'P', 'N',
                                             'G'}));
}

TEST(JobEncoder, PreviewCommandSizeAndFlush) {
  Enc e(0, 2);
  unsigned int size = 0;
  // A preview that cannot be made (here: no preview at all) is sent empty.
  EXPECT_EQ(SVSendPreviewCmd(e.h, nullptr, &size), kOk);
  // A header with no payload.
  EXPECT_EQ(size, 8u);
  const std::uint8_t png[13] = {0x89, 'P', 'N', 'G'};
  EXPECT_EQ(sendPreviewBytes(e.h, png, &size), kOk);
  // 8 + 13 = 21 bytes, padded to 24.
  EXPECT_EQ(size, 24u);
  EXPECT_EQ(e.sink.out.size(), 8u + 24u);  // the preview always goes to channel 0
  EXPECT_EQ(SVSendTempFileData(e.h), 0);
  // The flush goes to the encoder's own channel, 2, unlike the preview, which went to channel 0.
  EXPECT_TRUE(e.sink.calls.back().flush);
  EXPECT_EQ(e.sink.calls.back().channel, 2);
}

TEST(JobEncoder, JobChecksumCommand) {
  // Encoder a writes to channel 0 and b to a temporary channel; the command goes out through a and
  // covers both.
  Enc a(0, 0), b(0, 1);
  EXPECT_EQ(SVSendLineNoCmd(a.h, 1), kOk);
  EXPECT_EQ(SVSendLineNoCmd(b.h, 2), kOk);
  // Read before the command is sent, so the expected sum covers the two line numbers and nothing
  // else.
  const std::uint32_t sum = encoderCounters(a.h).jobChecksum + encoderCounters(b.h).jobChecksum;
  EXPECT_EQ(SVSendJobChkSumCmd(a.h, b.h), kOk);
  const auto& o = a.sink.out;
  // 16 bytes of the line number command, then 16 of the checksum command.
  ASSERT_EQ(o.size(), 32u);
  // Laid out differently from the commands above: the length 8 stands in 16 bits right after the
  // code, the sum follows high byte first, and zeros fill the rest.
  const std::vector<std::uint8_t> want = {0x23,
                                          0x23,
                                          0x00,
                                          0x32,
                                          0x00,
                                          0x08,
                                          static_cast<std::uint8_t>(sum >> 24),
                                          static_cast<std::uint8_t>(sum >> 16),
                                          static_cast<std::uint8_t>(sum >> 8),
                                          static_cast<std::uint8_t>(sum),
                                          0,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0};
  EXPECT_EQ(std::vector<std::uint8_t>(o.begin() + 16, o.end()), want);
}

// Runs 36 pages: every mix of three preview positions, two checksum modes, one to three blocks,
// and a last block with or without data.
TEST(JobEncoder, SamplePagesPassTheStreamChecker) {
  for (int preview : {0, 1, 2})
    for (signed char mode : {0, 1})
      for (int blocks : {1, 2, 3})
        for (bool empty : {false, true}) {
          vrn7::test::SamplePage page;
          page.previewPosition = preview;
          page.checksumMode = mode;
          page.blocks = blocks;
          page.emptyLastBlock = empty;
          const auto stream = vrn7::test::encodeSamplePage(page);
          EXPECT_TRUE(vrn7::test::isValidStream(stream))
              << "preview " << preview << " checksum " << int(mode) << " blocks " << blocks << " empty " << empty;
          const auto info = vrn7::test::checkStream(stream);
          // An empty last block still counts as a block, so the number does not depend on empty.
          EXPECT_EQ(info.blocks.size(), static_cast<std::size_t>(blocks));
          // Position 0 means no preview command; 1 and 2 give exactly one.
          EXPECT_EQ(info.find(SVCMD_PREVIEW).size(), preview ? 1u : 0u);
        }
}

}  // namespace
