// What the encoder writes, the loader and the job-file tools read back as the same settings: a job
// made of the encoder's own records, with a distinct value in every field, and pipeline jobs whose
// dot counts the loader turns back into the pipeline's ink amounts.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "byte_order.h"
#include "imglib_stream.h"
#include "job_file_builder.h"
#include "pipeline_job_file.h"
#include "sample_stream.h"
#include "stream_checker.h"
#include "tool_frame.h"
#include "svq7_file.h"
#include "svq7_fixture.h"
#include "temp_root.h"

namespace vrn7::jobfile {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& out, std::span<const std::uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); }

void AppendCommand(Bytes& out, std::uint16_t code, std::span<const std::uint8_t> payload) {
  Append(out, img::commandHeader(code, static_cast<std::uint32_t>(payload.size())));
  Append(out, payload);
  out.resize(img::roundUp4(out.size()), 0);
}

struct EncodedJob {
  Bytes bytes;
  std::uint32_t footer = 0;  // bytes from the end of the end-graphic command to the end record
};

// Lead-in, start record, the header records that carry settings, one block with one line, the
// footer and the end record, every record from the encoder's own functions.
EncodedJob Encode(std::uint32_t jobTime, const _PRINT_INFO& print, const _OUTPUT_INFO& out, const _LAYER_INFO& layer) {
  EncodedJob j;
  Bytes& b = j.bytes;
  b.assign(img::kLeadInSize, 0);
  Append(b, img::startRecord(jobTime, print, out, 1, layer.passCount));
  AppendCommand(b, img::SVCMD_PREVIEWPOSITION, img::previewPositionPayload(out));
  AppendCommand(b, img::SVCMD_APPINFO, img::appInfoPayload(out.environData));
  AppendCommand(b, img::SVCMD_HOSTINFO, img::hostInfoPayload(out.environData));
  AppendCommand(b, img::SVCMD_SPECIALPRINTSETTING, img::specialPrintPayload(print, false));
  AppendCommand(b, img::SVCMD_DRVSETTING, img::driverSettingPayload(jobTime, print, out));
  AppendCommand(b, img::SVCMD_PRINTMODE, img::printModePayload(print, out));
  AppendCommand(b, img::SVCMD_PLATENSIZE, img::platenSizePayload(print));
  AppendCommand(b, img::SVCMD_PRINTNUM, img::printNumPayload(print.copyCount));
  AppendCommand(b, img::SVCMD_HEADFASTMOVE, img::headFastMovePayload(true));
  const auto sg = img::startGraphicPayload(layer, print, out, true);
  const std::size_t blockStart = b.size();
  AppendCommand(b, img::SVCMD_STARTGRAPHIC, sg);
  AppendCommand(b, img::SVCMD_COMPRESSION, img::compressionPayload(COMPRESSION_OFF));
  AppendCommand(b, img::SVCMD_LINENO, img::lineNoPayload(37));
  AppendCommand(b, img::SVCMD_ENDGRAPHIC, img::endGraphicPayload(37));
  const std::size_t footerStart = b.size();
  const auto blockSize = static_cast<std::uint32_t>(footerStart - blockStart);
  Append(b, img::commandHeader(img::SVCMD_JOBLAYOUT, static_cast<std::uint32_t>(kLayoutBodySize)));
  Append(b, img::layoutBody(sg, blockSize, 37, 1));
  const std::array<unsigned int, img::kDotCounterCount> dots{};
  const std::array<float, img::kInkEstimateCount> est{};
  AppendCommand(b, img::SVCMD_DOTNUM, img::dotNumPayload(dots, est, false));
  j.footer = static_cast<std::uint32_t>(b.size() - footerStart);
  Append(b, img::endRecord(jobTime, 1, 0));
  b.resize(b.size() + img::trailerSize(b.size()), 0);
  return j;
}

TEST(JobFields, LoaderAndToolsReadWhatTheEncoderWrote) {
  vrn7::test::SampleJob job = vrn7::test::sampleJob();
  _PRINT_INFO& p = job.print;
  _OUTPUT_INFO& o = job.out;
  _WHITEDATA_TYPE& w = o.whiteData;
  // A value of its own in every field (in range of its byte), so that a field read from its
  // neighbour's byte shows.
  o.chromaLevel = 11, o.improveLevel = 12, o.highlightLevel = 3, o.outputOption = 1;
  p.specialPrint = 1, p.printFlagA = 0, o.blackGridOn = 1;
  w.whiteDataWordA = 0x1213, w.whiteDataWordB = 0x0E14, w.whiteVolumeLevel = 9;
  o.transColorOn = 1, o.transColor = 0x00C0B0A0, o.transTolerance = 22, w.chokeRadiusX = 6;
  p.whiteInk = 1, w.whiteVolume = 0x2B7;
  o.cyanBalance = -3, o.magentaBalance = 4, o.yellowBalance = -5, o.blackBalance = 2;
  o.brightnessLevel = 19, w.whiteMinIndex = 6, w.ecoMode = 1, w.whiteReduce = 0;
  p.copyCount = 321, p.platenWidth = 1400, p.platenHeight = 1600;
  o.previewPosition = 0;
  o.resolution = o.resolutionY = RESOLUTION_1200;
  const _LAYER_INFO layer{1, 4, -1, 0, 1, 0};
  const std::uint32_t jobTime = 0x2F123456;
  const EncodedJob encoded = Encode(jobTime, p, o, layer);

  CSvq7File loaded("x");
  const auto r = test::Load(loaded, encoded.bytes);
  ASSERT_EQ(r.rc, 0) << r.message;
  std::tm when{};
  const auto seconds = static_cast<std::time_t>(jobTime);
  ASSERT_NE(localtime_r(&seconds, &when), nullptr);
  struct Case {
    const char* field;
    int read, written;
  };
  const Case cases[] = {
      {"chromaLevel", loaded.saturation, o.chromaLevel},
      {"improveLevel", loaded.contrast, o.improveLevel},
      {"highlightLevel", loaded.colorVolume, 10 - o.highlightLevel},
      {"specialPrint", loaded.uniDirection, p.specialPrint},
      {"printFlagA", loaded.blackInk, p.printFlagA == 0 ? 1 : 0},
      {"blackGridOn", loaded.altWcmy, o.blackGridOn},
      {"black only", loaded.monochrome, p.inkSet == kInkSetBlackOnly ? 1 : 0},
      {"whiteDataWordA", loaded.mask, w.whiteDataWordA & 0xFF},
      {"whiteDataWordB", loaded.time, w.whiteDataWordB & 0xFF},
      {"whiteVolumeLevel", loaded.whiteness, w.whiteVolumeLevel},
      {"transColorOn", loaded.transparent, o.transColorOn},
      {"transColor", static_cast<int>(loaded.transColor), o.transColor},
      {"transTolerance", loaded.toleance, o.transTolerance - 1},
      {"chokeRadiusX (1200 dpi)", loaded.choke, w.chokeRadiusX / 2},
      {"whiteInk", loaded.machineMode, p.whiteInk + 1},
      {"whiteVolume", loaded.max, w.whiteVolume},
      {"cyanBalance", loaded.cyanBalance, o.cyanBalance},
      {"magentaBalance", loaded.magentaBalance, o.magentaBalance},
      {"yellowBalance", loaded.yellowBalance, o.yellowBalance},
      {"blackBalance", loaded.blackBalance, o.blackBalance},
      {"brightnessLevel", loaded.brightness, o.brightnessLevel},
      {"whiteMinIndex", loaded.minWhite, w.whiteMinIndex},
      {"ecoMode", loaded.ecoMode, w.ecoMode},
      {"whiteReduce (eco mode)", loaded.pale, w.whiteReduce},
      {"job time", loaded.jobTime.tm_min * 60 + loaded.jobTime.tm_sec, when.tm_min * 60 + when.tm_sec},
      {"copyCount", loaded.printCount, p.copyCount},
      {"platenWidth", static_cast<int>(loaded.platenWidth), p.platenWidth / 100},
      {"platenHeight", static_cast<int>(loaded.platenHeight), p.platenHeight / 100},
      {"horizontal dpi", loaded.dpiX, 1200},
      {"vertical dpi", loaded.dpiY, 1200},
      {"white kind", loaded.whiteKind, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read, c.written) << c.field;

  // The tools' reader: the fields it patches, and the end frame's footer size, which the encoder
  // stores in 16 bits and the tools read and write as 32.
  test::TempJob file(encoded.bytes);
  CSvpCmd cmd;
  ASSERT_EQ(cmd.Open(file.path().c_str(), 0), 0);
  int seen = 0;
  while (cmd.Read() > 0) {
    const TByteArray& b = cmd.Body();
    if (cmd.IsStartFrame()) {
      EXPECT_EQ(cmd.FrameByte(kStartOffType), kFrameVersionTool);
      EXPECT_EQ(cmd.FrameByte(kStartOffCategory), kKindPrint);
      EXPECT_EQ(cmd.FrameByte(kStartOffBlockCount), 1);
      EXPECT_EQ(cmd.FrameByte(kStartOffPassTotal), layer.passCount);
      ++seen;
    } else if (cmd.Is(SVCMD_DRVSETTING)) {
      EXPECT_EQ(b.GetByte(kDrvOffWhiteDataWordB), w.whiteDataWordB & 0xFF);
      EXPECT_EQ(b.GetWord(kDrvOffWhiteVolume), w.whiteVolume);
      EXPECT_EQ(b.GetByte(kDrvOffOutputOption), o.outputOption);
      EXPECT_EQ(b.GetByte(kDrvOffSpecialPrint), p.specialPrint);
      EXPECT_EQ(b.GetByte(kDrvOffWhiteVolumeLevel), w.whiteVolumeLevel);
      ++seen;
    } else if (cmd.Is(SVCMD_PLATENSIZE)) {
      EXPECT_EQ(b.GetWord(kPlatenOffWidth), p.platenWidth * kPlatenUnitsPerInch / 100);
      EXPECT_EQ(b.GetWord(kPlatenOffHeight), p.platenHeight * kPlatenUnitsPerInch / 100);
      ++seen;
    } else if (cmd.Is(SVCMD_ENDGRAPHIC)) {
      EXPECT_EQ(b.GetDWord(kEndGraphicOffFirstLine), 37u);
      ++seen;
    } else if (cmd.Is(SVCMD_JOBLAYOUT)) {
      EXPECT_EQ(b.GetDWord(kLayoutOffFirstLine), 37u);
      EXPECT_EQ(b.GetDWord(kLayoutOffLineCount), 1u);
      EXPECT_EQ(b.GetByte(kSgOffWhiteKind), 1);
      ++seen;
    } else if (cmd.IsEndFrame()) {
      EXPECT_EQ(b.GetDWord(kEndOffFooterSize - static_cast<int>(kFrameHeadSize)), encoded.footer);
      ++seen;
    }
  }
  EXPECT_EQ(seen, 6);
  EXPECT_TRUE(vrn7::test::isValidStream(encoded.bytes));
}

// The dot-count command with its entries and amounts (136 bytes), as the pipeline wrote it, and
// the same entries without the amounts (128 bytes), from which the loader recounts them.
Bytes WithoutInkAmounts(const Bytes& job) {
  Bytes out = job;
  for (std::size_t at = 0; at + kCommandHeaderSize <= out.size();) {
    if (out[at] == 0) {
      ++at;
      continue;
    }
    if (out[at] == kStartMagic[0]) {
      at += out[at + kFrameOffMark] == kStartMagic[kFrameOffMark] ? kStartRecordSize : kEndRecordSize;
      continue;
    }
    const std::uint16_t code = getBe16(out, at + kCmdOffCode);
    const std::uint32_t length = getBe32(out, at + kCmdOffLength);
    if (code == img::SVCMD_DOTNUM && length == kDotNumPayloadSize) {
      putBe32(out, at + kCmdOffLength, static_cast<std::uint32_t>(kDotNumEntriesSize));
      const std::span<std::uint8_t> p(out.data() + at + kCommandHeaderSize, kDotNumPayloadSize);
      // The amounts become padding of the shorter command.
      std::fill_n(&p[kDotNumOffWhiteInk], 8, 0);
      return out;
    }
    at += kCommandHeaderSize + img::roundUp4(length);
  }
  ADD_FAILURE() << "no dot-count command";
  return out;
}

TEST(JobFields, LoaderRecountsThePipelinesInkAmountsFromTheDotCounts) {
  vrn7::test::TempRoot root;
  root.writeDefaultData();
  struct Case {
    const char* what;
    int inkSet, resolution;
  };
  const Case cases[] = {{"white and colour, 1200 dpi", 2, 1},
                        {"white, 1200 dpi", 1, 1},
                        {"colour, 1200 dpi", 0, 1},
                        {"colour, 600 dpi", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vrn7::pagejob::JobSettings js;
    js.inkSet = c.inkSet;
    js.resolution = c.resolution;
    // The white ink of a job with the white reduced is the estimate over 0.95; the loader's
    // recount knows nothing of it.
    const Bytes bytes =
        fixture::PipelineJobFile(js, 1600, [](printapi::JobRecords& r) { r.output.whiteData.whiteReduce = 0; });
    CSvq7File written("x"), recounted("x");
    ASSERT_EQ(test::Load(written, bytes).rc, 0);
    ASSERT_EQ(test::Load(recounted, WithoutInkAmounts(bytes)).rc, 0);
    EXPECT_EQ(written.inkCountW > 0, c.inkSet != 0);
    EXPECT_EQ(written.inkCountCMYK > 0, c.inkSet != 1);
    // The pipeline sums in float, the loader in double: the tenths may round apart by one.
    EXPECT_NEAR(recounted.inkCountW, written.inkCountW, 1);
    EXPECT_NEAR(recounted.inkCountCMYK, written.inkCountCMYK, 1);
  }
}

}  // namespace
}  // namespace vrn7::jobfile
