// Print job: the opens choose the road, the process functions cut strips to the page, the close
// finishes the job file or the band file and reports the settings-only job.
#include "print_job.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "cache_folder.h"
#include "job_session.h"
#include "option_check.h"
#include "paths.h"
#include "process_list.h"
#include "settings_job.h"
#include "settings_plist.h"
#include "unique_fd.h"

namespace vrn7::printapi {
namespace {

constexpr std::size_t kRgbBytes = 3;
constexpr std::size_t kRgbaBytes = 4;
constexpr unsigned char kFixedWhite = 254;

struct PrintJob {
  std::uint32_t magic = kPrintJobMagic;
  std::string bandFilePath;  // band road only
  std::string jobId;
  JobRecords records;
  bool whiteInk = false;
  bool colorOnly = false;
  std::unique_ptr<JobSession> session;         // pipeline road
  UniqueFile output;                           // a job file at the caller's path
  std::unique_ptr<CacheJobFile> cacheJobFile;  // a job file for the viewer
  std::unique_ptr<BandFileWriter> band;
  std::unique_ptr<SettingsJob> settingsJob;

  bool bandRoad() const { return !bandFilePath.empty(); }
};

PrintJob* fromHandle(void* handle) {
  auto* job = static_cast<PrintJob*>(handle);
  return job && job->magic == kPrintJobMagic ? job : nullptr;
}

// What every open shares: the check, then the job's records.
int prepare(const _VRN7_OPTION& option, bool fileOutput, PrintJob& job) {
  int rc = ZDCheckOption(0, option);
  if (rc < 0) return rc;
  job.records = prepareJob(option, fileOutput);
  job.whiteInk = option.inkSet != kInkColorOnly;
  job.colorOnly = option.inkSet == kInkColorOnly;
  return 0;
}

// Closes everything the job holds. A cache-folder job file is marked complete only after a good
// end, and removed otherwise.
int finish(std::unique_ptr<PrintJob> job) {
  int rc = 0;
  if (job->bandRoad()) {
    if (!job->band || !job->band->finish()) rc = kCloseBandEndLost;
    job->band.reset();
    if (job->settingsJob) {
      int jobRc = job->settingsJob->wait();
      if (rc == 0 && jobRc < 0) rc = jobRc;
    }
  } else if (!job->session) {
    rc = kCloseBadHandle;
  } else {
    rc = job->session->finish();
    job->session.reset();
  }
  if (job->output && std::fclose(job->output.release()) != 0 && rc == 0) rc = kCloseJobFileLost;
  if (job->cacheJobFile && !job->cacheJobFile->finish(rc == 0) && rc == 0) rc = kCloseJobFileLost;
  job->magic = 0;
  return rc;
}

// The session on `stream` (shared by both opens).
int openPipeline(PrintJob& job, std::FILE* stream) {
  int rc = 0;
  job.session = JobSession::open(job.records, stream, &rc);
  return rc;
}

// Stores the job or, after a failure, closes what was opened and returns the open's code.
int complete(std::unique_ptr<PrintJob> job, int rc, void** handle) {
  if (rc < 0) {
    finish(std::move(job));
    return rc;
  }
  *handle = job.release();
  return 0;
}

int openOnQueue(void** handle, const char* queueName, _VRN7_OPTION option) {
  std::string_view queue = queueName ? std::string_view(queueName) : std::string_view();
  FixJobName(option);
  auto job = std::make_unique<PrintJob>();
  bool fileOutput = queue.find(kFileOutputQueueMark) != std::string_view::npos;
  if (int rc = prepare(option, fileOutput, *job); rc < 0) return rc;

  std::string_view outputPath = img::fieldText(option.outputPath);
  std::FILE* stream = nullptr;
  if (!outputPath.empty()) {
    job->output.reset(std::fopen(std::string(outputPath).c_str(), "wb"));
    if (!job->output) return kOpenCannotCreate;
    stream = job->output.get();
  } else if (fileOutput) {
    if (GetProcessID(kViewerProcessName) < 0) return kOpenNoViewer;
    job->cacheJobFile = std::make_unique<CacheJobFile>();
    if (!job->cacheJobFile->createNext(static_cast<long>(std::time(nullptr)))) return kOpenCannotCreate;
    job->jobId = job->cacheJobFile->id();
    stream = job->cacheJobFile->stream();
  } else {
    if (!queueExists(queue)) return kOpenUnknownQueue;
    if (!makeCacheFolder()) return kOpenCannotCreate;
    long now = static_cast<long>(std::time(nullptr));
    DeleteOldFile(img::cacheFolder().c_str(), std::string(kBandExtension).c_str(), now - kBandFileMaxAge);
    // Created here, exclusively and never through a link: no one else's file is ever written.
    Result<CacheFile> file = createCacheFile(kBandExtension, std::to_string(now));
    if (!file) return kOpenCannotCreate;
    job->jobId = file->id;
    job->bandFilePath = file->path;
    job->band = std::make_unique<BandFileWriter>(file->fd.release());
    // The band file exists before the job is submitted: the filter waits for its first record.
    job->settingsJob = SettingsJob::start(std::string(queue), job->jobId, job->records.option);
    if (!job->settingsJob) {
      ::unlink(job->bandFilePath.c_str());
      return kOpenNoSettingsJob;
    }
    *handle = job.release();
    return 0;
  }
  int rc = openPipeline(*job, stream);
  return complete(std::move(job), rc, handle);
}

int openOnStream(void** handle, std::FILE* stream, const _VRN7_OPTION& option) {
  if (!stream) return kOpenCannotCreate;
  auto job = std::make_unique<PrintJob>();
  if (int rc = prepare(option, stream != stdout, *job); rc < 0) return rc;
  int rc = openPipeline(*job, stream);
  return complete(std::move(job), rc, handle);
}

int process(void* handle, _VRN7_IMAGE_SIZE size, unsigned char* pixels, int firstRow, bool rgba, char fixWhite) {
  PrintJob* job = fromHandle(handle);
  if (!job) return kProcessBadHandle;
  if ((!rgba || !job->bandRoad()) && !job->session) return kProcessNoPipeline;
  const int width = job->records.pageWidth;
  PageStrip s;
  int cut = cutStrip(width, job->records.pageHeight, size.width, size.rows, firstRow, &s);
  if (cut != 0) return cut < 0 ? cut : 0;
  if (!pixels) return kProcessBadSize;
  std::size_t bpp = rgba ? kRgbaBytes : kRgbBytes;
  unsigned char* first = pixels + s.skipRows * static_cast<std::size_t>(width) * bpp;
  std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(s.rows);
  if (rgba) fixRgbaRows(first, count, fixWhite != 0, job->whiteInk, job->colorOnly);
  if (job->bandRoad())
    return job->band->writeBand(width, s.rows, s.firstRow, {first, count * kRgbaBytes}) ? 0 : kProcessFailed;
  return job->session->sendStrip(first, static_cast<int>(bpp), s);
}

}  // namespace

void FixJobName(_VRN7_OPTION& option) {
  std::string_view name = img::fieldText(option.jobName);
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  if (auto slash = name.rfind('/'); slash != std::string_view::npos && name.size() > 1) name.remove_prefix(slash + 1);
  std::string last(name);
  setFieldText(option.jobName, last);
}

void fixRgbaRows(unsigned char* p, std::size_t pixels, bool fixWhite, bool whiteInk, bool colorOnly) {
  if (fixWhite && whiteInk) {
    for (std::size_t i = 0; i < pixels; ++i, p += kRgbaBytes)
      if (p[0] == 255 && p[1] == 255 && p[2] == 255) p[0] = p[1] = p[2] = kFixedWhite;
    return;
  }
  if (colorOnly) {
    for (std::size_t i = 0; i < pixels; ++i, p += kRgbaBytes) {
      unsigned a = p[3];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(255 - (255 - p[c]) * a / 255);
      p[3] = 255;
    }
  }
}

}  // namespace vrn7::printapi

using namespace vrn7::printapi;

int ZDOpenPrinter(void** handle, const char* queue, _VRN7_OPTION option) {
  if (!handle) return kOpenNoHandlePointer;
  try {
    return openOnQueue(handle, queue, option);
  } catch (...) {
    return kOpenNoSink;
  }
}

int ZDOpenPrinterFile(void** handle, FILE* stream, _VRN7_OPTION option) {
  if (!handle) return kOpenNoHandlePointer;
  try {
    return openOnStream(handle, stream, option);
  } catch (...) {
    return kOpenNoSink;
  }
}

int ZDProcessImage(void* handle, _VRN7_IMAGE_SIZE size, const unsigned char* rgb, int firstRow) {
  try {
    // The RGB rows are only read.
    return process(handle, size, const_cast<unsigned char*>(rgb), firstRow, false, 0);
  } catch (...) {
    return kProcessFailed;
  }
}

int ZDProcessImage_RGBA(void* handle, _VRN7_IMAGE_SIZE size, unsigned char* rgba, int firstRow, char fixWhite) {
  try {
    return process(handle, size, rgba, firstRow, true, fixWhite);
  } catch (...) {
    return kProcessFailed;
  }
}

int ZDClosePrinter(void* handle) {
  PrintJob* job = fromHandle(handle);
  if (!job) return kCloseBadHandle;
  try {
    return finish(std::unique_ptr<PrintJob>(job));
  } catch (...) {
    return kCloseBadHandle;
  }
}

int ZDCheckStatus(void) { return 0; }
int ZDGetCustom(void) { return GetCustomMode(); }

int VRN7OpenPrinter(void** handle, const char* queue, _VRN7_OPTION option) {
  return ZDOpenPrinter(handle, queue, option);
}
int VRN7OpenPrinterFile(void** handle, FILE* stream, _VRN7_OPTION option) {
  return ZDOpenPrinterFile(handle, stream, option);
}
int VRN7ProcessImage(void* handle, _VRN7_IMAGE_SIZE size, const unsigned char* rgb, int firstRow) {
  return ZDProcessImage(handle, size, rgb, firstRow);
}
int VRN7ProcessImage_RGBA(void* handle, _VRN7_IMAGE_SIZE size, unsigned char* rgba, int firstRow, char fixWhite) {
  return ZDProcessImage_RGBA(handle, size, rgba, firstRow, fixWhite);
}
int VRN7ClosePrinter(void* handle) { return ZDClosePrinter(handle); }
int VRN7CheckStatus(void) { return ZDCheckStatus(); }
int VRN7GetCustom(void) { return ZDGetCustom(); }
