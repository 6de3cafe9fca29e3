// Job session: records, open of sink, pipeline and trans-file writer, strips, finish.
#include "job_session.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imglib_pipeline.h"
#include "imglib_stream.h"
#include "option_check.h"
#include "option_convert.h"
#include "page_size.h"
#include "print_job.h"
#include "settings_plist.h"
#include "sv_result.h"

namespace vrn7::printapi {
namespace {

// Turns a checked option into the records the pipeline takes, then runs one page through a
// session. Strips go through cutStrip to sendStrip, which hands them to the trans-file writer if
// one was opened and otherwise to the pipeline. On the pipeline path rowsDone_ holds the row after
// the last strip, so that a jump forward can be filled with blank rows. A session ends through
// finish(), or through abandon() from its destructor, and both let go of the writer, the pipeline
// and the sink in that order.
constexpr int kRgbBytes = 3;
constexpr int kRgbaBytes = 4;

}  // namespace

// The option is a copy, so the caller's record keeps its machine count from 0. Passing the
// returned option in again would raise the count twice.
JobRecords prepareJob(_VRN7_OPTION option, bool fileOutput) {
  // The record counts machines from 0, the pipeline from 1.
  option.machineMode = static_cast<std::uint8_t>(option.machineMode + 1);
  // Must run before the print and output records are derived, so that all three agree.
  ModifyOption(option);
  JobRecords r;
  r.option = option;
  r.print = OptionToPrintInfo(option);
  r.output = OptionToOutputInfo(option, fileOutput ? 1 : 0);
  const auto row = pageSizeAt(option.pageSize);  // the check has made sure it exists
  const bool high = option.resolution == kResolution1200;
  // Without a page row the size is 0 x 0, and cutStrip then refuses every strip.
  r.pageWidth = row ? pagePixels(row->width, high) : 0;
  r.pageHeight = row ? pagePixels(row->height, high) : 0;
  return r;
}

// On a page of 100 rows, 10 rows from row -3 become 7 rows from row 0 with skipRows 3, and 10 rows
// from row 95 become 5. The result is written only when 0 is returned.
int cutStrip(int pageWidth, int pageHeight, int width, int rows, int firstRow, PageStrip* out) {
  if (rows <= 0 || width != pageWidth || rows > pageHeight) return kProcessBadSize;
  // Summed in a wider type, as firstRow + rows can overflow an int.
  const long long end = static_cast<long long>(firstRow) + rows;
  // A strip ending at row 0 is wholly above the page too: it has no row left to send.
  if (end <= 0 || firstRow >= pageHeight) return 1;
  PageStrip s{rows, firstRow, 0};
  if (s.firstRow < 0) {
    s.skipRows = static_cast<std::size_t>(-static_cast<long long>(s.firstRow));
    // firstRow is still negative here, so adding it shortens the strip; it may be zeroed only
    // afterwards.
    s.rows += s.firstRow;
    s.firstRow = 0;
  }
  s.rows = std::min(s.rows, pageHeight - s.firstRow);
  *out = s;
  return 0;
}

// A deleter can't report the close result, which is why finish() closes the sink itself.
void JobSession::SinkCloser::operator()(SendDataParam* sink) const { CloseSVSendDataParam(sink); }

std::unique_ptr<JobSession> JobSession::open(const JobRecords& records, std::FILE* output, int* err) {
  std::unique_ptr<JobSession> s(new JobSession);
  s->sink_.reset(OpenSendDataParam(output));
  if (!s->sink_) {
    *err = kOpenNoSink;
    return nullptr;
  }
  if (int rc = s->openParts(records, s->sink_.get(), SVSendData, nullptr); rc < 0) {
    // Closes whatever did open; its own result is dropped so the caller gets the code of the
    // failed open.
    s->finish();
    *err = rc;
    return nullptr;
  }
  *err = 0;
  return s;
}

// sink_ stays empty here, so the session never closes the caller's `user`.
std::unique_ptr<JobSession> JobSession::open(const JobRecords& records, void* user, SV_SEND_CALLBACK send,
                                             img::JobClock clock, int* err) {
  std::unique_ptr<JobSession> s(new JobSession);
  if (int rc = s->openParts(records, user, send, clock); rc < 0) {
    s->finish();
    *err = rc;
    return nullptr;
  }
  *err = 0;
  return s;
}

int JobSession::openParts(const JobRecords& records, void* user, SV_SEND_CALLBACK send, img::JobClock clock) {
  pageWidth_ = records.pageWidth;
  pageHeight_ = records.pageHeight;
  int err = 0;
  try {
    pipeline_ = img::Pipeline::Open(pageWidth_, user, send, records.print, records.output, &err, clock);
  } catch (...) {
    pipeline_.reset();
    err = img::kErrPipelineOpen;
  }
  // A pipeline may exist alongside a negative code; it is left in place for finish() to close.
  if (!pipeline_ || err < 0) return err < 0 ? err : kOpenNoPipeline;
  if (records.option.transMode == kTransModeWrite) {
    err = 0;
    transWriter_ = pipeline_->openTransWriter(pageWidth_, records.option.resolution, records.option.pageSize, &err);
    if (!transWriter_ || err < 0) {
      transWriter_.reset();
      return err < 0 ? err : kOpenNoPipeline;
    }
  }
  return 0;
}

// Does nothing after finish(), which has already emptied every part.
JobSession::~JobSession() { abandon(); }

int JobSession::processStrip(const unsigned char* pixels, int bytesPerPixel, int width, int rows, int firstRow) {
  PageStrip s;
  // A strip wholly off the page counts as success and sends nothing.
  if (int cut = cutStrip(pageWidth_, pageHeight_, width, rows, firstRow, &s); cut != 0) return cut < 0 ? cut : 0;
  const std::size_t lineBytes = static_cast<std::size_t>(pageWidth_) * static_cast<std::size_t>(bytesPerPixel);
  return sendStrip(pixels ? pixels + s.skipRows * lineBytes : nullptr, bytesPerPixel, s);
}

int JobSession::sendStrip(const unsigned char* pixels, int bytesPerPixel, const PageStrip& s) {
  if (!pipeline_) return kProcessNoPipeline;
  const _SV_IMAGE_INFO info{0, pageWidth_, s.rows};
  if (transWriter_) {
    // Blank rows can't be sent to the trans-file writer, and this branch neither fills gaps nor
    // advances rowsDone_.
    if (!pixels) return kProcessBadSize;
    if (bytesPerPixel == kRgbBytes) return std::min(transWriter_->writeImage(pixels, info, s.firstRow), 0);
    // The trans-file writer takes RGB pixels.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(pageWidth_) * static_cast<std::size_t>(s.rows) * kRgbBytes);
    // Copies the first three bytes of each four-byte pixel, dropping the fourth.
    for (std::size_t i = 0, n = rgb.size() / kRgbBytes; i < n; ++i)
      std::memcpy(&rgb[i * kRgbBytes], &pixels[i * kRgbaBytes], kRgbBytes);
    return std::min(transWriter_->writeImage(rgb.data(), info, s.firstRow), 0);
  }
  // With rowsDone_ at 10 and a strip from row 15, five blank rows are sent from row 10 first.
  if (s.firstRow > rowsDone_) {
    const _SV_IMAGE_INFO gap{0, pageWidth_, s.firstRow - rowsDone_};
    if (int rc = pipeline_->processStrip(nullptr, bytesPerPixel, gap, rowsDone_, 0, 0); rc < 0) return rc;
  }
  rowsDone_ = s.firstRow + s.rows;
  return std::min(pipeline_->processStrip(pixels, bytesPerPixel, info, s.firstRow, 0, 0), 0);
}

int JobSession::finish() {
  int rc = 0;
  transWriter_.reset();
  if (!pipeline_) {
    rc = kCloseBadHandle;
  } else {
    // Close still runs when endPage fails, and a later negative code replaces an earlier one.
    if (int r = pipeline_->endPage(0); r < 0) rc = r;
    if (int r = pipeline_->Close(); r < 0) rc = r;
    pipeline_.reset();
  }
  if (sink_) {
    // Released first, so that the deleter doesn't close the sink a second time.
    if (int r = CloseSVSendDataParam(sink_.release()); r < 0) rc = r;
  }
  return rc;
}

void JobSession::abandon() {
  transWriter_.reset();
  if (pipeline_) {
    // This runs from the destructor, where an escaping exception would end the program.
    try {
      pipeline_->Close();
    } catch (...) {
    }
    pipeline_.reset();
  }
  // The sink goes last because the pipeline was opened to send into it.
  sink_.reset();
}

}  // namespace vrn7::printapi
