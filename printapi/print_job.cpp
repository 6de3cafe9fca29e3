// Print job: the opens choose the road, the process functions cut strips to the page, the close
// finishes the job file or the band file and reports the settings-only job.
#include "print_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cache_folder.h"
#include "option_check.h"
#include "option_convert.h"
#include "output_sink.h"
#include "page_size.h"
#include "paths.h"
#include "pipeline.h"
#include "process_list.h"
#include "settings_job.h"
#include "settings_plist.h"
#include "sv_result.h"
#include "sv_types.h"
#include "trans_file.h"

namespace vrn7::printapi {
namespace {

constexpr std::size_t kRgbBytes = 3;
constexpr std::size_t kRgbaBytes = 4;
constexpr unsigned char kFixedWhite = 254;

struct PrintJob {
  std::uint32_t magic = kPrintJobMagic;
  std::string bandFilePath;  // band road only
  std::string jobFilePath;   // the job file this library writes; empty for a caller's stream
  int jobId = 0;
  void* pipeline = nullptr;
  void* transWriter = nullptr;
  SendDataParam* sink = nullptr;
  bool whiteInk = false;
  bool colorOnly = false;
  int pageWidth = 0;
  int pageHeight = 0;
  int rowsDone = 0;
  std::FILE* output = nullptr;  // the file the library opened (job file); never a caller's stream
  // Cache-folder job file: its own descriptor sets the completion mode after a good close.
  bool cacheJobFile = false;
  int markFd = -1;
  std::unique_ptr<BandFileWriter> band;
  std::unique_ptr<SettingsJob> settingsJob;

  bool bandRoad() const { return !bandFilePath.empty(); }
  PrintJob() = default;
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;
  // finish() releases everything; this only guards the files of a job that an exception cut short.
  ~PrintJob() {
    if (output) std::fclose(output);
    if (markFd >= 0) ::close(markFd);
  }
};

PrintJob* fromHandle(void* handle) {
  auto* job = static_cast<PrintJob*>(handle);
  return job && job->magic == kPrintJobMagic ? job : nullptr;
}

// What every open shares: check, the open's own normalised copy, setting records, page size.
struct Prepared {
  _VRN7_OPTION option;
  _PRINT_INFO printInfo;
  _OUTPUT_INFO outputInfo;
};

int prepare(_VRN7_OPTION option, bool fileOutput, PrintJob& job, Prepared* out) {
  int rc = ZDCheckOption(0, option);
  if (rc < 0) return rc;
  option.machineMode = static_cast<std::uint8_t>(option.machineMode + 1);
  ModifyOption(option);
  out->option = option;
  out->printInfo = OptionToPrintInfo(option);
  out->outputInfo = OptionToOutputInfo(option, fileOutput ? 1 : 0);
  job.whiteInk = option.inkSet != kInkColorOnly;
  job.colorOnly = option.inkSet == kInkColorOnly;
  auto row = PageSizeAt(option.pageSize);  // the check has made sure it exists
  bool high = option.resolution == kResolution1200;
  job.pageWidth = row ? PagePixels(row->width, high) : 0;
  job.pageHeight = row ? PagePixels(row->height, high) : 0;
  job.rowsDone = 0;
  return 0;
}

// Closes everything the job holds. `ok` says whether the job got to a good end; a cache-folder
// job file is marked complete only then, and removed otherwise.
int finish(std::unique_ptr<PrintJob> job) {
  int rc = 0;
  if (job->bandRoad()) {
    if (!job->band || !job->band->finish()) rc = kCloseBandEndLost;
    job->band.reset();
    if (job->settingsJob) {
      int jobRc = job->settingsJob->wait();
      if (rc == 0 && jobRc < 0) rc = jobRc;
    }
  } else {
    if (job->transWriter) {
      int r = CloseSVMakeTransFileParam(job->transWriter);
      if (r < 0) rc = r;
    }
    if (img::isBadHandle(job->pipeline)) {
      rc = kCloseBadHandle;
    } else {
      int r = SVEndPage(job->pipeline, 0);
      if (r < 0) rc = r;
      r = CloseSVImgProcessParam(job->pipeline);
      if (r < 0) rc = r;
    }
    if (job->sink) {
      int r = CloseSVSendDataParam(job->sink);
      if (r < 0) rc = r;
    }
  }
  if (job->output && std::fclose(job->output) != 0 && rc == 0) rc = kCloseJobFileLost;
  job->output = nullptr;
  if (job->cacheJobFile) {
    // The viewer takes a file of mode 0777 as complete: only a good job gets it.
    if (rc == 0 && ::fchmod(job->markFd, kJobFileCompleteMode) != 0) rc = kCloseJobFileLost;
    if (rc != 0) ::unlink(job->jobFilePath.c_str());
  }
  if (job->markFd >= 0) ::close(job->markFd);
  job->markFd = -1;
  job->magic = 0;
  return rc;
}

// Sink, pipeline and trans-file writer on `stream` (steps shared by both opens).
int openPipeline(PrintJob& job, std::FILE* stream, const Prepared& p) {
  job.sink = OpenSendDataParam(stream);
  if (!job.sink) return kOpenNoSink;
  int rc = 0;
  job.pipeline = OpenSVImgProcessParam(job.pageWidth, job.sink, SVSendData, &rc, p.printInfo, p.outputInfo);
  if (img::isBadHandle(job.pipeline) || rc < 0) return rc < 0 ? rc : kOpenNoPipeline;
  if (p.option.transMode == kTransModeWrite) {
    rc = 0;
    job.transWriter = OpenSVMakeTransFileParam(job.pipeline, job.pageWidth, p.option.resolution, p.option.pageSize, &rc);
    if (img::isBadHandle(job.transWriter) || rc < 0) {
      job.transWriter = nullptr;
      return rc < 0 ? rc : kOpenNoPipeline;
    }
  }
  return 0;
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
  Prepared p{};
  if (int rc = prepare(option, fileOutput, *job, &p); rc < 0) return rc;

  std::string_view outputPath = img::fieldText(option.outputPath);
  std::FILE* stream = nullptr;
  if (!outputPath.empty()) {
    job->jobFilePath = std::string(outputPath);
    stream = std::fopen(job->jobFilePath.c_str(), "wb");
    if (!stream) return kOpenCannotCreate;
  } else if (fileOutput) {
    if (GetProcessID(kViewerProcessName) < 0) return kOpenNoViewer;
    CacheFile file;
    if (!MakeCacheFolder() || !CreateCacheFile(kJobFileExtension, static_cast<int>(std::time(nullptr)), &file))
      return kOpenCannotCreate;
    job->jobId = file.id;
    job->jobFilePath = file.path;
    job->cacheJobFile = true;
    job->markFd = ::dup(file.fd);
    stream = ::fdopen(file.fd, "wb");
    if (!stream) ::close(file.fd);
    job->output = stream;
    if (!stream || job->markFd < 0) return complete(std::move(job), kOpenCannotCreate, handle);
  } else {
    if (!QueueExists(queue)) return kOpenUnknownQueue;
    if (!MakeCacheFolder()) return kOpenCannotCreate;
    long now = static_cast<long>(std::time(nullptr));
    DeleteOldFile(img::cacheFolder().c_str(), std::string(kBandExtension).c_str(), now - kBandFileMaxAge);
    CacheFile file;
    if (!CreateCacheFile(kBandExtension, static_cast<int>(now), &file)) return kOpenCannotCreate;
    job->jobId = file.id;
    job->bandFilePath = file.path;
    job->band = std::make_unique<BandFileWriter>(file.fd);
    // The band file exists before the job is submitted: the filter waits for its first record.
    job->settingsJob = SettingsJob::start(std::string(queue), job->jobId, p.option);
    if (!job->settingsJob) {
      ::unlink(job->bandFilePath.c_str());
      return kOpenNoSettingsJob;
    }
    *handle = job.release();
    return 0;
  }
  job->output = stream;
  int rc = openPipeline(*job, stream, p);
  return complete(std::move(job), rc, handle);
}

int openOnStream(void** handle, std::FILE* stream, const _VRN7_OPTION& option) {
  if (!stream) return kOpenCannotCreate;
  auto job = std::make_unique<PrintJob>();
  Prepared p{};
  if (int rc = prepare(option, stream != stdout, *job, &p); rc < 0) return rc;
  int rc = openPipeline(*job, stream, p);
  return complete(std::move(job), rc, handle);
}

// Steps shared by both process functions: the strip cut to the page. False: drop the strip.
struct Strip {
  int rows;
  int firstRow;
  std::size_t skipRows;
};

int cutStrip(const PrintJob& job, _VRN7_IMAGE_SIZE size, int firstRow, Strip* out) {
  if (size.rows <= 0 || size.width != job.pageWidth || size.rows > job.pageHeight) return kProcessBadSize;
  long long end = static_cast<long long>(firstRow) + size.rows;
  // A strip ending at row 0 is wholly above the page too: it has no row left to send.
  if (end <= 0 || firstRow >= job.pageHeight) return 1;
  Strip s{size.rows, firstRow, 0};
  if (s.firstRow < 0) {
    s.skipRows = static_cast<std::size_t>(-s.firstRow);
    s.rows += s.firstRow;
    s.firstRow = 0;
  }
  if (s.rows > job.pageHeight - s.firstRow) s.rows = job.pageHeight - s.firstRow;
  *out = s;
  return 0;
}

int processPipeline(PrintJob& job, unsigned char* pixels, const Strip& s, bool rgba) {
  _SV_IMAGE_INFO info{0, job.pageWidth, s.rows};
  if (job.transWriter) {
    if (!rgba) return std::min(SVMakeTransFile(job.transWriter, pixels, info, s.firstRow), 0);
    // The trans-file writer takes RGB pixels.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(job.pageWidth) * s.rows * kRgbBytes);
    for (std::size_t i = 0, n = rgb.size() / kRgbBytes; i < n; ++i)
      std::memcpy(&rgb[i * kRgbBytes], &pixels[i * kRgbaBytes], kRgbBytes);
    return std::min(SVMakeTransFile(job.transWriter, rgb.data(), info, s.firstRow), 0);
  }
  auto run = rgba ? SVImgProcess_RGBA : SVImgProcess;
  if (s.firstRow > job.rowsDone) {
    _SV_IMAGE_INFO gap{0, job.pageWidth, s.firstRow - job.rowsDone};
    int rc = run(job.pipeline, nullptr, gap, job.rowsDone, 0, 0);
    if (rc < 0) return rc;
  }
  job.rowsDone = s.firstRow + s.rows;
  return std::min(run(job.pipeline, pixels, info, s.firstRow, 0, 0), 0);
}

int process(void* handle, _VRN7_IMAGE_SIZE size, unsigned char* pixels, int firstRow, bool rgba, char fixWhite) {
  PrintJob* job = fromHandle(handle);
  if (!job) return kProcessBadHandle;
  if ((!rgba || !job->bandRoad()) && img::isBadHandle(job->pipeline)) return kProcessNoPipeline;
  Strip s{};
  int cut = cutStrip(*job, size, firstRow, &s);
  if (cut != 0) return cut < 0 ? cut : 0;
  if (!pixels) return kProcessBadSize;
  std::size_t bpp = rgba ? kRgbaBytes : kRgbBytes;
  unsigned char* first = pixels + s.skipRows * static_cast<std::size_t>(job->pageWidth) * bpp;
  std::size_t count = static_cast<std::size_t>(job->pageWidth) * static_cast<std::size_t>(s.rows);
  if (rgba) FixRgbaRows(first, count, fixWhite != 0, job->whiteInk, job->colorOnly);
  if (job->bandRoad())
    return job->band->writeBand(job->pageWidth, s.rows, s.firstRow, {first, count * kRgbaBytes}) ? 0 : kProcessFailed;
  return processPipeline(*job, first, s, rgba);
}

}  // namespace

void FixJobName(_VRN7_OPTION& option) {
  std::string_view name = img::fieldText(option.jobName);
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  if (auto slash = name.rfind('/'); slash != std::string_view::npos && name.size() > 1) name.remove_prefix(slash + 1);
  std::string last(name);
  SetFieldText(option.jobName, last);
}

void FixRgbaRows(unsigned char* p, std::size_t pixels, bool fixWhite, bool whiteInk, bool colorOnly) {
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

int VRN7OpenPrinter(void** handle, const char* queue, _VRN7_OPTION option) { return ZDOpenPrinter(handle, queue, option); }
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
