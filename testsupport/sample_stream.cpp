// Sample job records and a sample page through the encoder.
#include "sample_stream.h"

#include <cstring>
#include <stdexcept>

#include "imglib_stream.h"
#include "stream_checker.h"

namespace vrn7::test {

SampleJob sampleJob() {
  SampleJob j{};
  _PRINT_INFO& p = j.print;
  p.inkSet = 2;
  std::strcpy(p.platenName, "16x18");
  p.platenWidth = 1600;
  p.platenHeight = 1800;
  p.platenOffsetX = -100;
  p.platenOffsetY = -100;
  p.compressionType = COMPRESSION_TIFF;
  p.compressionRatio = 99;
  p.copyCount = 1;
  std::strcpy(p.jobName, "sample job");
  p.headFastMove = 1;
  p.whiteInk = 1;
  _OUTPUT_INFO& o = j.out;
  o.resolution = o.resolutionY = RESOLUTION_600;
  o.previewPosition = 2;
  o.autoSettingOn = 1;
  o.whiteData.whiteOn = 1;
  o.whiteData.whiteInType = WHITE_IN_WCMYK;
  o.whiteData.chokeRadiusX = o.whiteData.chokeRadiusY = 2;
  o.whiteData.chokeAsBase = 1;
  o.whiteData.whiteVolumeLevel = 7;
  o.whiteData.whiteVolume = 450;
  o.whiteData.whiteMinIndex = 7;
  o.whiteData.whiteLevelIndex = 2;
  o.whiteData.whiteReduce = 1;
  o.transTolerance = 1;
  o.highlightLevel = 4;
  o.binarizationType = BINARIZATION_VARIABLE;
  o.inkLimitBlackFactor = 1.0f;
  o.environData.callerKind = 4;
  o.environData.appVersion = 0x01020007;
  o.environData.componentVersion = 0x00090000;
  o.environData.osPresent = 1;
  o.environData.osMajor = 12;
  std::strcpy(o.environData.cpuBrand, "Sample CPU");
  o.environData.physicalMemoryMiB = 16384;
  return j;
}

namespace {

// The encoder's clock is a plain function without a context argument, so the page's time reaches
// it through this variable; two pages encoded at once would share it.
std::uint32_t fixedTime;
std::uint32_t fixedClock() { return fixedTime; }

void check(int r, const char* what) {
  if (r < 0) throw std::runtime_error(std::string("sample page: ") + what + " gave " + std::to_string(r));
}

}  // namespace

// Each block has an encoder of its own; the first encoder also writes the header, footer, end
// record and trailer. Channels above 0 are held back until flushed, so the order of the phases
// below decides the order of the bytes.
std::vector<std::uint8_t> encodeSamplePage(const SamplePage& page) {
  SampleJob job = sampleJob();
  job.out.previewPosition = page.previewPosition;
  StreamSink sink;
  fixedTime = page.jobTime;
  // A preview ahead of the blocks takes encoder 0 for itself and the header, which moves the
  // blocks up by one: two blocks then use encoders 1 and 2 of three.
  const int offset = page.previewPosition == 1 ? 1 : 0;
  std::vector<void*> enc;
  for (int i = 0; i < page.blocks + offset; ++i) {
    int err = 0;
    enc.push_back(OpenSVSendCmd(&sink, &StreamSink::callback, page.checksumMode, 0, i, &err));
    vrn7::img::setJobClock(enc.back(), fixedClock);
  }
  std::vector<_LAYER_INFO> layers;
  for (int b = 0; b < page.blocks; ++b) {
    const bool colour = b == page.blocks - 1;
    layers.push_back({static_cast<signed char>(colour ? 1 : 0), colour ? -1 : 4, -1, 0, 1, 0});
  }
  if (offset) check(SVSendFirstCmd(enc[0], layers[0], job.print, job.out, page.blocks, page.blocks), "header");
  for (int b = 0; b < page.blocks; ++b)
    check(SVSendFirstCmd(enc[b + offset], layers[b], job.print, job.out, page.blocks, page.blocks), "first");

  // PNG signature and the start of a header chunk, not a whole image; the checker compares only
  // the first eight bytes.
  const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 1, 2, 3};
  unsigned int previewSize = 0;
  if (page.previewPosition == 1) check(vrn7::img::sendPreviewBytes(enc[0], png, &previewSize), "preview");

  for (int b = 0; b < page.blocks; ++b) {
    void* e = enc[b + offset];
    const bool colour = layers[b].hasColor;
    if (colour && page.emptyLastBlock) {
      const std::uint8_t zero[3] = {};
      check(SVSendLineNoCmd(e, 0), "line");
      check(SVSendRasterCmd(e, zero, 3, 0, 0, 0, BINARIZATION_VARIABLE, 0), "raster");
      continue;
    }
    // Each block starts one line later than the one before (10 to 13, then 11 to 14), so the first
    // data lines in the layout differ between blocks.
    for (int line = 10 + b; line < 14 + b; ++line) {
      check(SVSendLineNoCmd(e, line), "line");
      const std::uint8_t data[5] = {0xFF, static_cast<std::uint8_t>(line), 0x0F, 0x01, 0x80};
      if (colour) {
        check(SVSendRasterCmd(e, data, 5, kPlaneK, 1, 0, BINARIZATION_VARIABLE, 0), "raster");
        // Turned off for the M plane only and back on afterwards, which puts compression commands
        // in the middle of a block.
        check(SVSendCompressionCmd(e, COMPRESSION_OFF), "compression");
        check(SVSendRasterCmd(e, data, 3, kPlaneM, 0, 2, BINARIZATION_VARIABLE, 0), "raster");
        check(SVSendCompressionCmd(e, COMPRESSION_TIFF), "compression");
      } else {
        check(SVSendRasterCmd(e, data, 4, kPlaneW, 2, 1, BINARIZATION_VARIABLE, 0), "raster");
      }
    }
  }
  for (int b = 0; b < page.blocks; ++b) check(SVSendEndGraphicCmd(enc[b + offset]), "end graphic");
  // Flushing in channel order puts the held-back blocks behind channel 0. It must come before the
  // layout, which goes straight to the output and would otherwise land ahead of them.
  for (std::size_t i = 1; i < enc.size(); ++i) check(SVSendTempFileData(enc[i]), "flush");
  check(SVSendJobLayoutCmd(enc[0], page.blocks), "layout");
  for (int b = 0; b < page.blocks; ++b) check(SVSendJobLayoutCmd_BODY(enc[b + offset]), "layout body");
  unsigned int dots[24];
  for (int i = 0; i < 24; ++i) dots[i] = static_cast<unsigned int>(100 * i);
  const float est[8] = {1.5f, 2, 3, 4, 10, 0, 0, 0};
  check(SVSendDotNumCmd(enc[0], dots, est, 0), "dot count");
  if (page.previewPosition == 2) check(vrn7::img::sendPreviewBytes(enc[0], png, &previewSize), "preview");
  // The end record's size field covers the footer, so a preview ahead of the blocks is passed as 0
  // here.
  check(SVSendEndJobCmd(enc[0], page.blocks, page.previewPosition == 2 ? previewSize : 0), "end record");
  int total = 0;
  // The trailer's length depends on where the whole stream ends, so the sizes of all encoders are
  // added, not only the first one's.
  for (void* e : enc) total += GetSVSendSize(e);
  check(SVSendLastNULL(enc[0], total), "trailer");
  for (void* e : enc) CloseSVSendCmd(e);
  return sink.out;
}

}  // namespace vrn7::test
