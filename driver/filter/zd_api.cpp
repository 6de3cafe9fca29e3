// The filter's print job over the library's option check, conversions, output sink and pipeline.
#include "zd_api.h"

#include "option_check.h"
#include "print_job.h"
#include "settings_plist.h"

namespace vrn7::filter {
namespace {

constexpr int kRgbBytes = 3;
constexpr int kRgbaBytes = 4;

}  // namespace

CZDApi::~CZDApi() { abandon(); }

int CZDApi::CheckOption(const _ZD_OPTION& option) {
  // Works on a copy, so the caller's record keeps the values that are cleared here for the check
  // alone.
  _ZD_OPTION o = option;
  // The filter's record has no flags and no output path of its own.
  o.flags = 0;
  printapi::setFieldText(o.outputPath, "");
  // The black balance is not cleared, so it is checked for every ink set.
  if (o.inkSet != printapi::kInkColorOnly && o.inkSet != printapi::kInkWhiteColor)
    o.cyanBalance = o.magentaBalance = o.yellowBalance = 0;
  if (!printapi::isWhiteInkSet(o.inkSet)) o.tolerance = 0;
  return printapi::CheckOption(o, GetCustomMode());
}

int CZDApi::OpenPrinter(const _ZD_OPTION& option, std::FILE* output, bool jobFile) {
  if (!output) return printapi::kOpenCannotCreate;
  if (open()) return printapi::kOpenCannotCreate;
  // Only a negative result refuses the job; zero and positive results go on to open it.
  if (int rc = CheckOption(option); rc < 0) return rc;
  _ZD_OPTION o = option;
  // Starts again from the caller's option: the balances and tolerance that CheckOption cleared in
  // its own copy arrive in prepareJob as they were given.
  o.flags = 0;
  o.callerVersion = 0;
  printapi::JobRecords records = printapi::prepareJob(o, jobFile);
  records.output.environData.callerKind = kFilterCallerKind;
  pageWidth_ = records.pageWidth;
  pageHeight_ = records.pageHeight;
  linesDone_ = 0;
  int err = 0;
  session_ = printapi::JobSession::open(records, output, &err);
  return session_ ? 0 : err;
}

int CZDApi::ProcessImage(unsigned char* pixels, int width, int rows, int startRow) {
  return Process(pixels, width, rows, startRow, kRgbBytes);
}

int CZDApi::ProcessImage_RGBA(unsigned char* pixels, int width, int rows, int startRow) {
  return Process(pixels, width, rows, startRow, kRgbaBytes);
}

int CZDApi::Process(unsigned char* pixels, int width, int rows, int startRow, int bpp) {
  if (!session_) return printapi::kProcessNoPipeline;
  if (!pixels) return printapi::kProcessBadSize;
  // An exception from the pipeline ends here as a return code, and the session stays open, so the
  // caller still has to close or abandon it.
  try {
    return session_->processStrip(pixels, bpp, width, rows, startRow);
  } catch (...) {
    return printapi::kProcessFailed;
  }
}

int CZDApi::ClosePrinter() {
  if (!session_) return printapi::kCloseBadHandle;
  // Read before the reset, because linesDone() falls back to this copy once the session is gone.
  linesDone_ = session_->rowsDone();
  int rc = 0;
  try {
    rc = session_->finish();
  } catch (...) {
    rc = printapi::kCloseBadHandle;
  }
  // Freed even when finish() fails or throws, so a failed close cannot be repeated on the same
  // session.
  session_.reset();
  return rc;
}

// Unlike ClosePrinter this never calls finish(); with no session it leaves the last line count
// alone.
void CZDApi::abandon() {
  if (session_) linesDone_ = session_->rowsDone();
  session_.reset();
}

}  // namespace vrn7::filter
