// The filter's print job over the library's option check, conversions, output sink and pipeline.
#include "zd_api.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "option_check.h"
#include "option_convert.h"
#include "page_size.h"
#include "pipeline.h"
#include "print_job.h"
#include "settings_plist.h"
#include "sv_result.h"
#include "trans_file.h"

namespace vrn7::filter {
namespace {

constexpr int kRgbBytes = 3;
constexpr int kRgbaBytes = 4;

}  // namespace

CZDApi::~CZDApi() { Abandon(); }

int CZDApi::CheckOption(const _ZD_OPTION& option) {
  _ZD_OPTION o = option;
  // The filter's record has no flags and no output path of its own.
  o.flags = 0;
  printapi::SetFieldText(o.outputPath, "");
  if (o.inkSet != printapi::kInkColorOnly && o.inkSet != printapi::kInkWhiteColor)
    o.cyanBalance = o.magentaBalance = o.yellowBalance = 0;
  if (!printapi::IsWhiteInkSet(o.inkSet)) o.tolerance = 0;
  return printapi::CheckOption(o, GetCustomMode());
}

int CZDApi::OpenPrinter(const _ZD_OPTION& option, std::FILE* output, bool jobFile) {
  if (!output) return printapi::kOpenCannotCreate;
  if (open()) return printapi::kOpenCannotCreate;
  if (int rc = CheckOption(option); rc < 0) return rc;
  _ZD_OPTION o = option;
  o.flags = 0;
  o.callerVersion = 0;
  o.machineMode = static_cast<std::uint8_t>(o.machineMode + 1);
  printapi::ModifyOption(o);
  const _PRINT_INFO print = printapi::OptionToPrintInfo(o);
  _OUTPUT_INFO out = printapi::OptionToOutputInfo(o, jobFile ? 1 : 0);
  out.environData.callerKind = kFilterCallerKind;

  const auto row = printapi::PageSizeAt(o.pageSize);  // the check has made sure it exists
  const bool high = o.resolution == printapi::kResolution1200;
  pageWidth_ = row ? printapi::PagePixels(row->width, high) : 0;
  pageHeight_ = row ? printapi::PagePixels(row->height, high) : 0;
  linesDone_ = 0;

  sink_ = printapi::OpenSendDataParam(output);
  if (!sink_) return printapi::kOpenNoSink;
  int err = 0;
  try {
    pipeline_ = OpenSVImgProcessParam(pageWidth_, sink_, printapi::SVSendData, &err, print, out);
  } catch (...) {
    pipeline_ = nullptr;
    err = printapi::kOpenNoSink;
  }
  if (img::isBadHandle(pipeline_) || err < 0) {
    if (img::isBadHandle(pipeline_)) pipeline_ = nullptr;
    ClosePrinter();
    return err < 0 ? err : printapi::kOpenNoPipeline;
  }
  if (o.transMode == printapi::kTransModeWrite) {
    err = 0;
    transWriter_ = OpenSVMakeTransFileParam(pipeline_, pageWidth_, o.resolution, o.pageSize, &err);
    if (img::isBadHandle(transWriter_) || err < 0) {
      transWriter_ = nullptr;
      ClosePrinter();
      return err < 0 ? err : printapi::kOpenNoPipeline;
    }
  }
  return 0;
}

int CZDApi::ProcessImage(unsigned char* pixels, int width, int rows, int startRow) {
  return Process(pixels, width, rows, startRow, kRgbBytes);
}

int CZDApi::ProcessImage_RGBA(unsigned char* pixels, int width, int rows, int startRow) {
  return Process(pixels, width, rows, startRow, kRgbaBytes);
}

int CZDApi::Process(unsigned char* pixels, int width, int rows, int startRow, int bpp) {
  if (!pipeline_) return printapi::kProcessNoPipeline;
  if (rows <= 0 || width != pageWidth_ || rows > pageHeight_ || !pixels) return printapi::kProcessBadSize;
  const long long end = static_cast<long long>(startRow) + rows;
  // A band ending at row 0 has no row on the page either.
  if (end <= 0 || startRow >= pageHeight_) return 0;
  const std::size_t lineBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bpp);
  if (startRow < 0) {
    pixels += static_cast<std::size_t>(-static_cast<long long>(startRow)) * lineBytes;
    rows += startRow;
    startRow = 0;
  }
  rows = std::min(rows, pageHeight_ - startRow);
  const _SV_IMAGE_INFO info{0, width, rows};
  try {
    if (transWriter_) {
      if (bpp == kRgbBytes) return std::min(SVMakeTransFile(transWriter_, pixels, info, startRow), 0);
      // The trans-file writer reads RGB pixels.
      std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * kRgbBytes);
      for (std::size_t i = 0, n = rgb.size() / kRgbBytes; i < n; ++i)
        std::memcpy(&rgb[i * kRgbBytes], &pixels[i * kRgbaBytes], kRgbBytes);
      return std::min(SVMakeTransFile(transWriter_, rgb.data(), info, startRow), 0);
    }
    auto run = bpp == kRgbaBytes ? SVImgProcess_RGBA : SVImgProcess;
    if (startRow > linesDone_) {
      const _SV_IMAGE_INFO gap{0, width, startRow - linesDone_};
      if (int rc = run(pipeline_, nullptr, gap, linesDone_, 0, 0); rc < 0) return rc;
    }
    linesDone_ = startRow + rows;
    return std::min(run(pipeline_, pixels, info, startRow, 0, 0), 0);
  } catch (...) {
    return printapi::kProcessFailed;
  }
}

int CZDApi::ClosePrinter() {
  int rc = 0;
  if (transWriter_) {
    if (int r = CloseSVMakeTransFileParam(transWriter_); r < 0) rc = r;
    transWriter_ = nullptr;
  }
  if (!pipeline_) {
    if (sink_) printapi::CloseSVSendDataParam(sink_);
    sink_ = nullptr;
    return printapi::kCloseBadHandle;
  }
  try {
    if (int r = SVEndPage(pipeline_, 0); r < 0) rc = r;
    if (int r = CloseSVImgProcessParam(pipeline_); r < 0) rc = r;
  } catch (...) {
    rc = printapi::kCloseBadHandle;
  }
  pipeline_ = nullptr;
  if (int r = printapi::CloseSVSendDataParam(sink_); r < 0) rc = r;
  sink_ = nullptr;
  return rc;
}

void CZDApi::Abandon() {
  if (transWriter_) CloseSVMakeTransFileParam(transWriter_);
  transWriter_ = nullptr;
  if (pipeline_) {
    try {
      CloseSVImgProcessParam(pipeline_);
    } catch (...) {
    }
  }
  pipeline_ = nullptr;
  if (sink_) printapi::CloseSVSendDataParam(sink_);
  sink_ = nullptr;
}

}  // namespace vrn7::filter
