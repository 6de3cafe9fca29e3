// Job-data encoder states and their exported functions.
#include "job_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "byte_order.h"
#include "job_stream.h"
#include "page_preview.h"
#include "sv_result.h"

namespace vrn7::img {
namespace {

// The raster length field keeps 16 bits.
constexpr int kMaxRasterData = 0xFFFF - static_cast<int>(kRasterOffsetsSize);
constexpr std::array<std::uint8_t, kLeadInSize> kZeros{};

}  // namespace

std::uint32_t Encoder::systemClock() { return static_cast<std::uint32_t>(std::time(nullptr)); }

int Encoder::sendEndGraphic() {
  return command({{payloadCmd(SVCMD_ENDGRAPHIC, endGraphicPayload(firstDataLine_)), true, kErrEndGraphicWrite}},
                 channel_);
}

int Encoder::sendEndJob(int blocks, unsigned int previewSize) {
  return plain(endRecord(jobTime_, blocks, previewSize), kErrEndJobWrite);
}

int Encoder::sendJobChecksum(std::uint32_t sum) {
  return plain(jobChecksumCommand(sum), kErrJobChecksumWrite, channel_);
}

int Encoder::command(std::initializer_list<Chunk> chunks, int channel, std::size_t headerSize) {
  for (const Chunk& c : chunks)
    if (emitBytes(c.bytes, c.pad, channel) < 0) return c.failCode;

  ByteLanes header, payload;
  std::size_t pos = 0;
  for (const Chunk& c : chunks) {
    const std::size_t inHeader = pos < headerSize ? std::min(headerSize - pos, c.bytes.size()) : 0;
    header.add(c.bytes.first(inHeader), pos);
    payload.add(c.bytes.subspan(inHeader), pos + inHeader);
    pos += c.bytes.size();
  }
  std::uint32_t sum = header.wordSum() + payload.wordSum();
  const std::uint32_t payloadSum = payload.byteSum();
  int result = kOk;
  if (checksumMode_ == 1) {
    const auto chk = checksumCommand(static_cast<std::uint32_t>(sequence_ + 1), sum);
    if (emitBytes(chk, true, channel_) < 0) {
      result = kErrChecksumWrite;
    } else {
      ++sequence_;
      sentSize_ += kChecksumCommandSize;
      sum += mkchksum(chk);
    }
  } else if (checksumMode_ != 0) {
    result = kErrChecksumMode;
  }
  // The command itself went out: it is counted even when its checksum command failed.
  jobChecksum_ += sum;
  byteSum_ += payloadSum;
  blockSize_ += static_cast<std::uint32_t>(roundUp4(pos));
  sentSize_ += static_cast<std::int64_t>(roundUp4(pos));
  return result;
}

int Encoder::sendFirst(const _LAYER_INFO& layer, const _PRINT_INFO& print, const _OUTPUT_INFO& out, int blocks,
                       int passes) {
  int result = kOk;
  auto step = [&result](int r) {
    if (r < 0) result = r;
  };
  if (channel_ == 0) {
    step(plain(kZeros, kErrLeadInWrite));
    const auto start = startRecord(jobTime_, print, out, blocks, passes);
    step(command({{start, true, kErrStartRecord}}, 0, 0));
    step(command({{payloadCmd(SVCMD_PREVIEWPOSITION, previewPositionPayload(out)), true, kErrPreviewPosition}}, 0));
    step(command({{payloadCmd(SVCMD_APPINFO, appInfoPayload(out.environData)), true, kErrAppInfo}}, 0));
    step(command({{payloadCmd(SVCMD_HOSTINFO, hostInfoPayload(out.environData)), true, kErrHostInfo}}, 0));
    step(command(
        {{payloadCmd(SVCMD_SPECIALPRINTSETTING, specialPrintPayload(print, optionFlag_ != 0)), true, kErrSpecialPrint}},
        0));
    step(command({{payloadCmd(SVCMD_DRVSETTING, driverSettingPayload(clock_(), print, out)), true, kErrDriverSetting}},
                 0));
    step(command({{payloadCmd(SVCMD_PRINTMODE, printModePayload(print, out)), true, kErrDriverSetting}}, 0));
    step(command({{payloadCmd(SVCMD_PLATENSIZE, platenSizePayload(print)), true, kErrPlatenSize}}, 0));

    const std::string_view platen = fieldText(print.platenName);  // never longer than its 32 bytes
    if (!platen.empty()) {
      const auto h = commandHeader(SVCMD_PLATENNAME, static_cast<std::uint32_t>(platen.size()));
      const std::span body(reinterpret_cast<const std::uint8_t*>(platen.data()), platen.size());
      step(command({{h, false, kErrPlatenNameHeader}, {body, true, kErrPlatenNameBody}}, 0));
    }
    step(command({{payloadCmd(SVCMD_PRINTNUM, printNumPayload(print.copyCount)), true, kErrPrintNum}}, 0));
    const std::vector<std::uint8_t> name = jobNamePayload(fieldText(print.jobName));
    if (!name.empty()) {
      const auto h = commandHeader(SVCMD_JOBNAME, static_cast<std::uint32_t>(name.size()));
      step(command({{h, false, kErrJobNameHeader}, {name, true, kErrJobNameBody}}, 0));
    }
    if (print.headFastMove != 0 && print.headFastMove != 1)
      step(kErrHeadFastMoveValue);
    else
      step(command(
          {{payloadCmd(SVCMD_HEADFASTMOVE, headFastMovePayload(print.headFastMove == 1)), true, kErrHeadFastMoveWrite}},
          0));
  }
  const bool headerOnly = channel_ == 0 && out.previewPosition == 1;
  if (!headerOnly) {
    const bool firstBlock = channel_ == (out.previewPosition == 1 ? 1 : 0);
    startBlock(startGraphicPayload(layer, print, out, firstBlock));
    step(command({{payloadCmd(SVCMD_STARTGRAPHIC, blockRecord_), true, kErrStartGraphic}}, channel_));
    step(sendCompression(print.compressionType));
  }
  return result;
}

int Encoder::sendCompression(int type) {
  if (type < COMPRESSION_OFF || type > COMPRESSION_ZLIB) return kErrCompressionType;
  const int fail = type == COMPRESSION_OFF ? kErrCompressionOffWrite : kErrCompressionOnWrite;
  return command({{payloadCmd(SVCMD_COMPRESSION, compressionPayload(type)), true, fail}}, channel_);
}

int Encoder::sendLineNo(int line) {
  const int r = command({{payloadCmd(SVCMD_LINENO, lineNoPayload(line)), true, kErrLineNoWrite}}, channel_);
  if (r == kErrLineNoWrite) return r;
  if (beforeFirstRaster_) firstDataLine_ = line;
  ++lineCount_;
  return r;
}

int Encoder::sendRaster(std::span<const std::uint8_t> data, int plane, int leftTrim, int rightTrim, int bin,
                        bool whiteCh) {
  beforeFirstRaster_ = false;
  const std::uint16_t code = rasterCode(plane, whiteCh);
  if (plane < 0 || plane > 5) return kErrRasterPlane;
  if (code == 0) return kOk;  // white-channel mode sends no planes 4 and 5
  const int dots = dotsPerByte(bin, plane);
  std::array<std::uint8_t, kRasterHeaderSize> h{kCommandMark, kCommandMark};
  putBe16(h, kCmdOffCode, code);
  putBe32(h, kCmdOffLength, static_cast<std::uint16_t>(data.size() + kRasterOffsetsSize));
  putBe16(h, kCommandHeaderSize + kRasterOffLeft, static_cast<std::uint16_t>(leftTrim * dots));
  putBe16(h, kCommandHeaderSize + kRasterOffRight, static_cast<std::uint16_t>(rightTrim * dots));
  return command({{h, false, kErrRasterWrite}, {data, true, kErrRasterWrite}}, channel_);
}

int Encoder::sendLayoutHeader(int blocks) {
  const auto h =
      commandHeader(SVCMD_JOBLAYOUT, static_cast<std::uint16_t>(kLayoutBodySize * static_cast<std::size_t>(blocks)));
  return plain(h, kErrLayoutWrite);
}

int Encoder::sendLayoutBody() {
  return plain(layoutBody(blockRecord_, blockSize_, firstDataLine_, lineCount_), kErrLayoutBodyWrite);
}

int Encoder::sendDotNum(std::span<const unsigned int, kDotCounterCount> dots,
                        std::span<const float, kInkEstimateCount> est, bool colourOnly) {
  const auto cmd = payloadCmd(SVCMD_DOTNUM, dotNumPayload(dots, est, colourOnly));
  return plain(cmd, kErrLayoutWrite);
}

int Encoder::sendPreview(std::span<const std::uint8_t> png, unsigned int* size) {
  const auto h = commandHeader(SVCMD_PREVIEW, static_cast<std::uint32_t>(png.size()));
  std::vector<std::uint8_t> cmd(h.begin(), h.end());
  cmd.insert(cmd.end(), png.begin(), png.end());
  const int r = command({{cmd, true, kErrPreviewWrite}}, 0);
  if (size && r != kErrPreviewWrite) *size = static_cast<unsigned int>(roundUp4(cmd.size()));
  return r;
}

int Encoder::sendTrailer(std::uint32_t total) {
  std::size_t left = trailerSize(total);
  // First the remainder to the next multiple of 2048, then whole blocks.
  while (left > 0) {
    const std::size_t n = left % kTrailerBlock ? left % kTrailerBlock : kTrailerBlock;
    if (plain(std::span(kZeros.data(), n), kErrLeadInWrite) < 0) return kErrLeadInWrite;
    left -= n;
  }
  return kOk;
}

namespace {
Encoder* encoder(void* h) { return handleOf<Encoder>(h); }
}  // namespace

int sendLineNo(Encoder* e, int line) { return e ? e->sendLineNo(line) : kErrLineNoHandle; }

int sendCompression(Encoder* e, int compressionType) {
  return e ? e->sendCompression(compressionType) : kErrCompressionHandle;
}

int sendRaster(Encoder* e, const unsigned char* data, int length, int plane, int leftTrimBytes, int rightTrimBytes,
               int binarizationType, bool whiteChannel) {
  if (!e) return kErrRasterHandle;
  if (length < 0 || length > kMaxRasterData || (data == nullptr && length > 0)) return kErrRasterWrite;
  return e->sendRaster(std::span(data, static_cast<std::size_t>(length)), plane, leftTrimBytes, rightTrimBytes,
                       binarizationType, whiteChannel);
}

int sendPreview(Encoder& e, const PagePreview* preview, unsigned int* size) {
  std::vector<std::uint8_t> png;
  try {
    if (preview && encodePngRgb(preview->raw().data(), preview->outWidth(), preview->outHeight(), png) != 0)
      png.clear();
  } catch (...) {
    png.clear();
  }
  return e.sendPreview(png, size);
}

void setJobClock(void* h, JobClock clock) {
  if (Encoder* e = encoder(h); e && clock) e->setClock(clock);
}

int sendPreviewBytes(void* h, std::span<const std::uint8_t> png, unsigned int* size) {
  Encoder* e = encoder(h);
  return e ? e->sendPreview(png, size) : kErrPreviewHandle;
}

EncoderCounters encoderCounters(void* h) {
  Encoder* e = encoder(h);
  return e ? e->counters() : EncoderCounters{};
}

}  // namespace vrn7::img

using vrn7::img::encoder;
using namespace vrn7::img;

namespace {
// An exported encoder call: a handle not of an encoder gives `badHandle`, an exception `failure`.
template <typename F>
int onEncoder(void* h, int badHandle, int failure, F&& f) {
  return callStage<Encoder>(h, badHandle, failure, std::forward<F>(f));
}
}  // namespace

void* OpenSVSendCmd(void* user, SV_SEND_CALLBACK callback, signed char checksumMode, signed char optionFlag,
                    int channel, int* err) {
  try {
    void* h = std::make_unique<Encoder>(user, callback, checksumMode, optionFlag, channel).release();
    if (err) *err = kOk;
    return h;
  } catch (...) {
    if (err) *err = kErrEncoderOpen;
    return failedHandle();
  }
}

int CloseSVSendCmd(void* h) { return adoptHandle<Encoder>(h) ? kOk : kErrCloseHandle; }

int GetSVSendSize(void* h) {
  Encoder* e = encoder(h);
  return e ? static_cast<int>(e->sentSize()) : 0;
}

int SVSendFirstCmd(void* h, _LAYER_INFO layer, _PRINT_INFO print, _OUTPUT_INFO out, int blockCount, int passTotal) {
  return onEncoder(h, kErrFirstCmdHandle, kErrFirstCmdHandle,
                   [&](Encoder& e) { return e.sendFirst(layer, print, out, blockCount, passTotal); });
}

int SVSendCompressionCmd(void* h, int compressionType) {
  return onEncoder(h, kErrCompressionHandle, kErrCompressionOnWrite,
                   [&](Encoder& e) { return sendCompression(&e, compressionType); });
}

int SVSendLineNoCmd(void* h, int line) {
  return onEncoder(h, kErrLineNoHandle, kErrLineNoWrite, [&](Encoder& e) { return sendLineNo(&e, line); });
}

int SVSendRasterCmd(void* h, const unsigned char* data, int length, int plane, int leftTrimBytes, int rightTrimBytes,
                    int binarizationType, signed char whiteChannel) {
  return onEncoder(h, kErrRasterHandle, kErrRasterWrite, [&](Encoder& e) {
    return sendRaster(&e, data, length, plane, leftTrimBytes, rightTrimBytes, binarizationType, whiteChannel != 0);
  });
}

int SVSendEndGraphicCmd(void* h) {
  return onEncoder(h, kErrEndGraphicHandle, kErrEndGraphicWrite, [](Encoder& e) { return e.sendEndGraphic(); });
}

int SVSendJobLayoutCmd(void* h, int blockCount) {
  return onEncoder(h, kErrLayoutHandle, kErrLayoutWrite, [&](Encoder& e) { return e.sendLayoutHeader(blockCount); });
}

int SVSendJobLayoutCmd_BODY(void* h) {
  return onEncoder(h, kErrLayoutBodyHandle, kErrLayoutBodyWrite, [](Encoder& e) { return e.sendLayoutBody(); });
}

int SVSendDotNumCmd(void* h, const unsigned int* dots, const float* estimates, signed char colourOnly) {
  return onEncoder(h, kErrLayoutHandle, kErrLayoutWrite, [&](Encoder& e) {
    if (!dots || !estimates) return kErrLayoutHandle;
    return e.sendDotNum(std::span<const unsigned int, kDotCounterCount>(dots, kDotCounterCount),
                        std::span<const float, kInkEstimateCount>(estimates, kInkEstimateCount), colourOnly != 0);
  });
}

int SVSendPreviewCmd(void* h, void* preview, unsigned int* size) {
  // A handle that is not a preview's sends an empty preview, as no preview does.
  return onEncoder(h, kErrPreviewHandle, kErrPreviewWrite,
                   [&](Encoder& e) { return sendPreview(e, handleOf<PagePreview>(preview), size); });
}

int SVSendTempFileData(void* h) {
  return onEncoder(h, kErrTempFileHandle, kErrTempFileHandle, [](Encoder& e) { return e.flushTemp(); });
}

int SVSendEndJobCmd(void* h, int blockCount, unsigned int previewCommandSize) {
  return onEncoder(h, kErrEndJobHandle, kErrEndJobWrite,
                   [&](Encoder& e) { return e.sendEndJob(blockCount, previewCommandSize); });
}

int SVSendLastNULL(void* h, int totalSize) {
  return onEncoder(h, kErrLastNullHandle, kErrLeadInWrite,
                   [&](Encoder& e) { return e.sendTrailer(static_cast<std::uint32_t>(totalSize)); });
}

int SVGetWhetherBeforePrint(void* h, signed char* beforePrint) {
  return onEncoder(h, kErrBeforePrintHandle, kErrBeforePrintHandle, [&](Encoder& e) {
    if (!beforePrint) return kErrBeforePrintHandle;
    *beforePrint = e.beforeFirstRaster() ? 1 : 0;
    return kOk;
  });
}

int SVSendJobChkSumCmd(void* h, void* second) {
  return onEncoder(h, kErrJobChecksumHandle, kErrJobChecksumWrite, [&](Encoder& e) {
    Encoder* other = encoder(second);
    return e.sendJobChecksum(e.jobChecksum() + (other ? other->jobChecksum() : 0));
  });
}
