// One job's imaging, shared by the print interface, the queue filter and the page tools: the
// setting records of a checked option, and a session that owns the output sink, the pipeline and
// the trans-file writer, cuts strips to the page, fills skipped rows with blank lines, converts
// RGBA for the trans-file writer, and either finishes the job or abandons it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include "imglib_stream.h"
#include "option.h"
#include "output_sink.h"
#include "sv_types.h"

namespace vrn7::img {
class Pipeline;
namespace transfile {
class Writer;
}
}  // namespace vrn7::img

namespace vrn7::printapi {

struct JobRecords {
  _VRN7_OPTION option{};  // normalised: machine mode counted from 1, fixed up
  _PRINT_INFO print{};
  _OUTPUT_INFO output{};
  int pageWidth = 0;  // pixels at the job's resolution
  int pageHeight = 0;
};

// The records of an option that has passed its check. fileOutput: the job ends in a job file
// (preview before the blocks) rather than at a printer.
JobRecords prepareJob(_VRN7_OPTION option, bool fileOutput);

// The part of a strip that lies on the page.
struct PageStrip {
  int rows = 0;
  int firstRow = 0;
  std::size_t skipRows = 0;  // rows above the page, at the strip's start
};

// 0 with the part on the page; 1 when no row of the strip is on it (the strip is dropped);
// kProcessBadSize for a width that is not the page's, no rows, or more rows than the page.
int cutStrip(int pageWidth, int pageHeight, int width, int rows, int firstRow, PageStrip* out);

class JobSession {
 public:
  // A session writing to `output` through the library's sink. Null with *err (a negative code)
  // when a part could not be opened; what was opened is closed again.
  static std::unique_ptr<JobSession> open(const JobRecords& records, std::FILE* output, int* err);
  // A session writing through a caller's send callback; clock: job time of the encoders (null:
  // the system clock).
  static std::unique_ptr<JobSession> open(const JobRecords& records, void* user, SV_SEND_CALLBACK send,
                                          img::JobClock clock, int* err);
  // A session never finished is abandoned: an unfinished stream is never passed off as complete.
  ~JobSession();
  JobSession(const JobSession&) = delete;
  JobSession& operator=(const JobSession&) = delete;

  // Rows of width x bytesPerPixel (3 RGB, 4 RGBA) bytes from page row firstRow, cut to the page;
  // null pixels are blank rows. 0 or a negative code.
  int processStrip(const unsigned char* pixels, int bytesPerPixel, int width, int rows, int firstRow);
  // A strip already cut: `pixels` is its first row on the page.
  int sendStrip(const unsigned char* pixels, int bytesPerPixel, const PageStrip& strip);
  // Ends the page and closes every part: 0, or the last negative code of the closes.
  int finish();
  // Closes every part without ending the page (nothing more is written).
  void abandon();

  int pageWidth() const { return pageWidth_; }
  int pageHeight() const { return pageHeight_; }
  int rowsDone() const { return rowsDone_; }

 private:
  JobSession() = default;
  int openParts(const JobRecords& records, void* user, SV_SEND_CALLBACK send, img::JobClock clock);

  struct SinkCloser {
    void operator()(SendDataParam* sink) const;
  };
  std::unique_ptr<SendDataParam, SinkCloser> sink_;  // the library's sink; none for a caller's
  std::unique_ptr<img::Pipeline> pipeline_;
  std::unique_ptr<img::transfile::Writer> transWriter_;
  int pageWidth_ = 0;
  int pageHeight_ = 0;
  int rowsDone_ = 0;
};

}  // namespace vrn7::printapi
