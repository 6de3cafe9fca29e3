// The filter's print job: one page from RGB or RGBA bands through the imaging pipeline into a
// job-data stream written to a FILE.
#pragma once

#include <cstdio>
#include <memory>

#include "option.h"
#include "job_session.h"

namespace vrn7::filter {

// Caller kind that the filter's jobs record.
constexpr int kFilterCallerKind = 3;

class CZDApi {
 public:
  CZDApi() = default;
  // Frees a job that was never closed without ending its page: an unfinished stream is never
  // passed off as complete.
  virtual ~CZDApi();
  CZDApi(const CZDApi&) = delete;
  CZDApi& operator=(const CZDApi&) = delete;

  // The option check of the print interface with the filter's differences: balances of the
  // colour inks only for jobs that print colour, the tolerance only for white jobs.
  static int CheckOption(const _ZD_OPTION& option);

  // jobFile: the stream is a job file (preview first) rather than data for the printer.
  int OpenPrinter(const _ZD_OPTION& option, std::FILE* output, bool jobFile);
  int OpenPrinter(const _ZD_OPTION& option, std::FILE* output) { return OpenPrinter(option, output, output != stdout); }
  // Lines of width x 3 (RGB) or width x 4 (RGBA) bytes, `rows` of them, from page row startRow.
  int ProcessImage(unsigned char* pixels, int width, int rows, int startRow);
  int ProcessImage_RGBA(unsigned char* pixels, int width, int rows, int startRow);
  // Ends the page and closes the job; a second call finds no pipeline (-1502).
  int ClosePrinter();
  // Frees an open job without ending its page (nothing more is written).
  void abandon();

  bool open() const { return session_ != nullptr; }
  int pageWidth() const { return pageWidth_; }
  int pageHeight() const { return pageHeight_; }
  int linesDone() const { return session_ ? session_->rowsDone() : linesDone_; }

 private:
  int Process(unsigned char* pixels, int width, int rows, int startRow, int bytesPerPixel);

  std::unique_ptr<printapi::JobSession> session_;
  int pageWidth_ = 0;
  int pageHeight_ = 0;
  int linesDone_ = 0;  // of the last session, once it is closed
};

}  // namespace vrn7::filter
