// The filter's run, one step each: arguments, options, gate, check, page input (CUPS raster or band
// file), output, job open, page, close. A step that fails gives the run's code and its "ERROR: " line.
#include "filter_run.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "cache_folder.h"
#include "driver_data_hint.h"
#include "filter_options.h"
#include "full_io.h"
#include "imglib_pipeline.h"
#include "job_options.h"
#include "option_check.h"
#include "paths.h"
#include "ppd_file.h"
#include "print_job.h"
#include "raster_place.h"
#include "result.h"
#include "result_text.h"
#include "unique_fd.h"
#include "zd_api.h"

namespace vrn7::filter {
namespace {

constexpr int kBandLines = 600;
constexpr int kRgbBytes = 3;
constexpr int kArgsWithoutFile = 6;
constexpr int kArgsWithFile = 7;
constexpr auto kRasterFileRetryPause = std::chrono::seconds(1);
constexpr auto kCancelPoll = std::chrono::milliseconds(100);

class Log {
 public:
  explicit Log(std::FILE* f) : f_(f) {}
  __attribute__((format(printf, 2, 3))) void operator()(const char* format, ...) const {
    if (!f_) return;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(f_, format, ap);
    va_end(ap);
    std::fputc('\n', f_);
    std::fflush(f_);
  }

 private:
  std::FILE* f_;
};

struct RasterCloser {
  void operator()(cups_raster_t* r) const { cupsRasterClose(r); }
};

// An enumerated header field as the number in the stream: any value may arrive there.
template <class E>
unsigned rawField(const E& field) {
  static_assert(sizeof(E) == sizeof(unsigned));
  unsigned v;
  std::memcpy(&v, &field, sizeof v);
  return v;
}

bool cancelled(const FilterIo& io) { return io.cancel && *io.cancel; }

void drainInput(int fd) {
  std::vector<unsigned char> buf(1 << 16);
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    return;
  }
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The codes of the options that the check refuses on their own, in the order a number cut by its
// field is reported; each code's key is its limit's in the option table.
constexpr int kCheckedCodes[] = {
    printapi::kOptCopies,         printapi::kOptMachineMode,   printapi::kOptPageSize,     printapi::kOptInkSet,
    printapi::kOptResolution,     printapi::kOptHighlight,     printapi::kOptMask,         printapi::kOptInkVolume,
    printapi::kOptDoublePrint,    printapi::kOptTolerance,     printapi::kOptMinWhite,     printapi::kOptChoke,
    printapi::kOptSaturation,     printapi::kOptBrightness,    printapi::kOptContrast,     printapi::kOptCyanBalance,
    printapi::kOptMagentaBalance, printapi::kOptYellowBalance, printapi::kOptBlackBalance, printapi::kOptPauseSpan,
    printapi::kOptDivideSpan,
};

// The option key of a check code; null when no option carries the field.
const char* keyOfCode(int code) {
  const printapi::OptionLimit* limit = printapi::limitOfCode(code);
  return limit ? limit->key : nullptr;
}

// The record keeps only the low bits a field holds: 300 would pass as 44 in a byte. The code of the
// first number the job gave that its field does not hold as given, or 0.
int numberCutByItsField(const _ZD_OPTION& o, const OptionSource& options) {
  for (const int code : kCheckedCodes) {
    const char* key = keyOfCode(code);
    const printapi::JobOptionRow* row = key ? printapi::findJobOption(key) : nullptr;
    if (row && row->read && row->kind == printapi::OptionKind::Integer && options.GetOption(key) &&
        row->get(o) != options.IntegerOption(key))
      return code;
  }
  return 0;
}

// The option a check code names, with the value the job gave it: "SvChoke=12". A number is said as
// given, not as its field holds it (999 would read 231 in a byte).
std::string refusedOption(const _ZD_OPTION& o, const OptionSource& options, int code) {
  const char* key = keyOfCode(code);
  if (key == nullptr) return {};
  const printapi::JobOptionRow* row = printapi::findJobOption(key);
  if (row == nullptr || row->get == nullptr) return key;
  const long v = row->get(o);
  if (row->kind == printapi::OptionKind::Integer)
    return std::string(key) + "=" + std::to_string(row->read ? options.IntegerOption(key) : v);
  const std::string text = printapi::choiceText(*row, v);
  std::string s = std::string(key) + "=" + (text.empty() ? "none of its choices" : text);
  // The resolution's limit depends on the ink set.
  if (code == printapi::kOptResolution) s += " with " + refusedOption(o, options, printapi::kOptInkSet);
  return s;
}

// A failure the run tells as an "ERROR: " line (none when its message is empty) and ends with.
int failed(const Log& log, const Error& error) {
  if (!error.message.empty()) log("ERROR: %s", error.message.c_str());
  return error.code;
}

// The same, and when driver data is missing, which file of which folder and how to make it.
int failedWithDataHint(const Log& log, const Error& error) {
  failed(log, error);
  if (const std::string hint = img::missingDriverData(); !hint.empty()) log("ERROR: %s", hint.c_str());
  return error.code;
}

// The command line's facts the run keeps; user and title cut as the record holds them.
struct JobArguments {
  std::string queue;
  std::string jobId;
  std::string user;
  std::string title;
};

Result<JobArguments> readArguments(std::span<const char* const> argv, const Log& log) {
  for (std::size_t i = 0; i < argv.size(); ++i) log("DEBUG: argv[ %zu ] = %s", i, argv[i] ? argv[i] : "");
  if (argv.size() != kArgsWithoutFile && argv.size() != kArgsWithFile)
    return Error{kRunUsage, "usage: VRN7Filter job-id user title copies options [file]"};
  for (const char* a : argv)
    if (!a) return Error{kRunUsage, ""};  // never from the print system: no line for it
  return JobArguments{argv[0], argv[1], std::string(cutArgument(argv[2])), std::string(cutArgument(argv[3]))};
}

Result<PpdFile> openQueuePpd(const char* ppdPath) {
  PpdFile ppd = openPpdFile(ppdPath);
  if (!ppd) return Error{kRunUsage, std::string("cannot open the PPD file ") + (ppdPath ? ppdPath : "(PPD not set)")};
  return ppd;
}

Status checkOptions(const _ZD_OPTION& record, const OptionSource& options, const Log& log) {
  int rc = CZDApi::CheckOption(record);
  log("DEBUG: CZDApi::CheckOption() = %d", rc);
  if (rc >= 0) rc = numberCutByItsField(record, options);
  if (rc >= 0) return {};
  const std::string which = refusedOption(record, options, rc);
  return Error{rc, "the job's options are refused: " + resultMessage(rc, which.c_str())};
}

// What can be checked before the job's first byte: a job refused here sends nothing.
Status checkDriverData() {
  if (img::missingDriverData().empty()) return {};
  return Error{img::kErrPipelineOpen, resultMessage(img::kErrPipelineOpen)};
}

// The first page of the CUPS raster input, opened and its header checked before the job opens:
// a page refused here sends nothing to the printer.
struct RasterPage {
  UniqueFd own;  // the raster file of the command line
  std::unique_ptr<cups_raster_t, RasterCloser> ras;
  cups_page_header2_t header{};
  RasterPlace place;
};

// 8-bit chunky RGB, 3 bytes per pixel: the only raster the page imaging takes.
bool isChunkyRgb(const cups_page_header2_t& h) {
  const unsigned space = rawField(h.cupsColorSpace);
  const bool rgb = space == CUPS_CSPACE_RGB || space == CUPS_CSPACE_SRGB || space == CUPS_CSPACE_ADOBERGB;
  return rgb && h.cupsBitsPerColor == 8 && h.cupsBitsPerPixel == 24 &&
         rawField(h.cupsColorOrder) == CUPS_ORDER_CHUNKED &&
         static_cast<std::uint64_t>(h.cupsBytesPerLine) == static_cast<std::uint64_t>(h.cupsWidth) * kRgbBytes;
}

Result<RasterPage> openRasterPage(std::span<const char* const> argv, const FilterIo& io, const Log& log, int pageWidth,
                                  int pageHeight) {
  RasterPage page;
  int fd = io.input;
  if (argv.size() == kArgsWithFile) {
    page.own.reset(::open(argv[6], O_RDONLY | O_CLOEXEC));
    if (!page.own) {
      // Told before the pause, not after it.
      log("ERROR: Unable to open raster file - %s", std::strerror(errno));
      std::this_thread::sleep_for(kRasterFileRetryPause);
      return Error{kRunUsage, ""};
    }
    fd = page.own.get();
  }
  page.ras.reset(cupsRasterOpen(fd, CUPS_RASTER_READ));
  if (!page.ras) return Error{kRunNoRasterStream, "the input is not a CUPS raster stream"};
  cups_page_header2_t& h = page.header;
  if (!cupsRasterReadHeader2(page.ras.get(), &h)) {
    // Also what the raster reader makes of a header it refuses: no page is not a finished job.
    log("DEBUG: cupsRasterReadHeader2() = 0");
    return Error{kRunNoRasterStream, "no page in the raster stream"};
  }
  log("DEBUG: cupsRasterReadHeader2() = 1, %ux%u, %u bits per pixel, %u bytes per line, colour space %u", h.cupsWidth,
      h.cupsHeight, h.cupsBitsPerPixel, h.cupsBytesPerLine, rawField(h.cupsColorSpace));
  if (!isChunkyRgb(h)) return Error{kRunBadRaster, "the raster is not 8-bit RGB of 3 bytes per pixel"};
  const Result<RasterPlace> place = placeRaster(h, pageWidth, pageHeight);
  if (!place) return Error{place.code(), resultMessage(place.code(), place.message().c_str())};
  page.place = *place;
  if (place->x != 0 || place->y != 0 || h.cupsWidth != static_cast<unsigned>(pageWidth))
    log("DEBUG: raster placed at %d,%d on the page of %dx%d", place->x, place->y, pageWidth, pageHeight);
  return page;
}

// One band of raster lines read ahead of the page imaging.
struct RasterBand {
  std::vector<unsigned char> pixels;
  int first = 0;
  int rows = 0;
  unsigned got = 0;     // bytes read
  bool short_ = false;  // the raster ended inside the band
  bool full = false;    // read and not yet imaged
};

// Reads the page's bands into two buffers on a thread of its own, one band ahead of the imaging,
// so that reading the raster and imaging overlap. The caller takes the bands in order.
class RasterReader {
 public:
  RasterReader(RasterPage& page, std::size_t pageLine, int pageWidth) : page_(page), pageLine_(pageLine) {
    placed_ = page.header.cupsWidth != static_cast<unsigned>(pageWidth);
  }
  ~RasterReader() { stop(); }
  RasterReader(const RasterReader&) = delete;
  RasterReader& operator=(const RasterReader&) = delete;

  // False when a buffer cannot be allocated or the thread not started. Without `ahead` every band
  // is read when it is taken, on the caller's thread, into one buffer.
  bool start(bool ahead) {
    ahead_ = ahead;
    try {
      for (std::size_t i = 0; i < (ahead ? bands_.size() : 1); ++i)
        bands_[i].pixels.assign(static_cast<std::size_t>(kBandLines) * pageLine_, 0);
      if (placed_) line_.resize(page_.header.cupsBytesPerLine);
      if (ahead) thread_ = std::thread([this] { run(); });
    } catch (...) {
      return false;
    }
    return true;
  }
  // The band of index k, once read (k counts from 0 and goes up by one); null when the job is
  // cancelled first.
  RasterBand* take(int k, const FilterIo& io) {
    if (!ahead_) {
      Read(k, bands_[0]);
      return &bands_[0];
    }
    std::unique_lock lock(m_);
    RasterBand& b = bands_[static_cast<std::size_t>(k % 2)];
    while (!cv_.wait_for(lock, kCancelPoll, [&] { return b.full; })) {
      if (cancelled(io)) {
        cancelled_ = true;
        return nullptr;
      }
    }
    return &b;
  }
  // The band taken last is imaged: its buffer takes the band after next.
  void release(RasterBand& b) {
    std::lock_guard lock(m_);
    b.full = false;
    cv_.notify_all();
  }
  void stop() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
      cv_.notify_all();
    }
    if (!thread_.joinable()) return;
    // A cancelled job's reader may wait on the raster pipe: the signal ends that read (the
    // filter's handler takes no restart).
    if (cancelled_) pthread_kill(thread_.native_handle(), SIGTERM);
    thread_.join();
  }

 private:
  void run() {
    for (int k = 0; k * kBandLines < page_.place.rows; ++k) {
      RasterBand& b = bands_[static_cast<std::size_t>(k % 2)];
      {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return stop_ || !b.full; });
        if (stop_) return;
      }
      Read(k, b);
      std::lock_guard lock(m_);
      b.full = true;
      cv_.notify_all();
      if (b.short_) return;
    }
  }

  void Read(int k, RasterBand& b) {
    const cups_page_header2_t& h = page_.header;
    const RasterPlace& at = page_.place;
    b.first = k * kBandLines;
    b.rows = std::min(kBandLines, at.rows - b.first);
    b.got = 0;
    b.short_ = false;
    // Line by line, so that a raster that ends early is reported at the line where it ended.
    for (int r = 0; r < b.rows; ++r) {
      unsigned char* out = b.pixels.data() + static_cast<std::size_t>(r) * pageLine_;
      const unsigned n = cupsRasterReadPixels(page_.ras.get(), placed_ ? line_.data() : out, h.cupsBytesPerLine);
      b.got += n;
      if (n != h.cupsBytesPerLine) {
        b.short_ = true;
        b.rows = r;
        return;
      }
      if (placed_) placeRow(line_, at.x, std::span<unsigned char>(out, pageLine_));
    }
  }

  RasterPage& page_;
  std::size_t pageLine_;
  bool placed_ = false;
  bool ahead_ = false;
  std::vector<unsigned char> line_;
  std::array<RasterBand, 2> bands_;
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  bool cancelled_ = false;
  std::thread thread_;
};

// The page's lines in bands of 600, each line put at its place on a page-wide line; the next
// band is read while this one is imaged.
Status sendRasterPage(CZDApi& api, RasterPage& page, const FilterIo& io, const Log& log) {
  const RasterPlace& at = page.place;
  const std::size_t pageLine = static_cast<std::size_t>(api.pageWidth()) * kRgbBytes;
  RasterReader reader(page, pageLine, api.pageWidth());
  // One thread for the page (VRN7_THREADS=1) keeps reading and imaging in turn.
  if (!reader.start(img::defaultPipelineThreads() > 1))
    return Error{kRunNoBuffer, "no memory for a band of " + std::to_string(kBandLines) + " lines"};
  for (int first = 0, k = 0; first < at.rows; first += kBandLines, ++k) {
    const int rows = std::min(kBandLines, at.rows - first);
    log("DEBUG: SendPageData()\tiLine=%d ReadLine=%d", first, rows);
    RasterBand* taken = reader.take(k, io);
    if (taken == nullptr) return {};
    RasterBand& b = *taken;
    log("DEBUG: cupsRasterReadPixels() = %u", b.got);
    if (cancelled(io)) return {};
    if (b.short_)
      return Error{kRunPageCut,
                   "the raster ended at line " + std::to_string(first + b.rows) + " of " + std::to_string(at.rows)};
    const int rc = api.ProcessImage(b.pixels.data(), api.pageWidth(), rows, at.y + first);
    log("DEBUG: CZDApi::ProcessImage() = %d", rc);
    if (rc < 0) return Error{rc, resultMessage(rc)};
    reader.release(b);
  }
  return {};
}

// The band file that the job names, opened and taken before the job opens: a file refused here
// sends nothing to the printer.
struct BandInput {
  std::string path;
  UniqueFd fd;
};

// No descriptor when the job was cancelled while waiting for the file.
Result<BandInput> openBandInput(const OptionSource& options, const std::string& user, const FilterIo& io,
                                const Log& log) {
  // A suffixed id names its file as it is; any other value by its leading number, as it always did.
  std::string id = options.GetOption(printapi::kJobIdKey).value_or("");
  if (!printapi::isSuffixedJobId(id)) id = std::to_string(options.IntegerOption(printapi::kJobIdKey));
  BandInput band;
  band.path = img::cacheFile(id + std::string(printapi::kBandExtension));
  WaitFileSize(band.path, 0, io.bandWait, io.cancel);
  if (cancelled(io)) return band;
  Result<UniqueFd> fd = openBandFile(band.path, user);
  log("DEBUG: band::open() = %d", fd ? fd->get() : -1);
  if (!fd) return Error{kRunNoBandFile, "band file " + band.path + " not taken: " + fd.message()};
  band.fd = std::move(*fd);
  return band;
}

std::string bandMisfit(const BandHeader& h, int pageWidth, int pageHeight) {
  return "band of " + std::to_string(h.width) + "x" + std::to_string(h.rows) + " pixels, " +
         std::to_string(h.bytesPerPixel) + " bytes each, does not fit the page of " + std::to_string(pageWidth) + "x" +
         std::to_string(pageHeight);
}

// Bands from the print interface's band file; the file is deleted once the page has ended.
Status readBandFile(CZDApi& api, const BandInput& band, const FilterIo& io, const Log& log) {
  const int fd = band.fd.get();
  long long consumed = 0;
  for (;;) {
    const bool ready = WaitFileSize(fd, consumed + static_cast<long long>(kBandHeaderSize), io.bandWait, io.cancel);
    if (cancelled(io)) return {};
    unsigned char raw[kBandHeaderSize] = {};
    const auto got = static_cast<ssize_t>(readFull(fd, raw));
    const BandHeader h = decodeBandHeader(raw);
    log("DEBUG: band::read() = %d , size=(%d,%d) y=%d", static_cast<int>(got), h.width, h.rows, h.startRow);
    if (got < static_cast<ssize_t>(kBandHeaderSize)) {
      removeBandFile(band.path, fd);
      return Error{kRunPageCut, band.path + ": no band arrived " + (ready ? "(file cut short)" : "in time")};
    }
    if (h.isEnd()) break;
    const auto bytes = bandPixelBytes(h, api.pageWidth(), api.pageHeight());
    if (!bytes) return Error{printapi::kProcessBadSize, bandMisfit(h, api.pageWidth(), api.pageHeight())};
    std::vector<unsigned char> pixels;
    try {
      pixels.resize(*bytes);
    } catch (const std::bad_alloc&) {
      return Error{kRunNoBuffer, "no memory for a band of " + std::to_string(*bytes) + " bytes"};
    }
    const std::size_t have = readFull(fd, pixels);
    log("DEBUG: band::read() = %zu", have);
    if (have < pixels.size()) {
      removeBandFile(band.path, fd);
      return Error{kRunPageCut, band.path + ": band at row " + std::to_string(h.startRow) + " cut short"};
    }
    const int rc = api.ProcessImage_RGBA(pixels.data(), h.width, h.rows, h.startRow);
    consumed += static_cast<long long>(kBandHeaderSize + pixels.size());
    log("DEBUG: CZDApi::ProcessImage_RGBA() = %d", rc);
    if (rc < 0) return Error{rc, resultMessage(rc)};
  }
  removeBandFile(band.path, fd);
  return {};
}

// The page, from the band file of the print interface or as CUPS raster from the print system.
struct OpenedPage {
  bool fromBandFile = false;
  BandInput band;
  RasterPage raster;
};

Result<OpenedPage> openPageInput(std::span<const char* const> argv, const OptionSource& options,
                                 const _ZD_OPTION& record, const std::string& user, const FilterIo& io,
                                 const Log& log) {
  OpenedPage input;
  input.fromBandFile = inputOf(options) == PageInput::BandFile;
  if (input.fromBandFile) {
    Result<BandInput> band = openBandInput(options, user, io, log);
    if (!band) return band.error();
    input.band = std::move(*band);
  } else {
    const printapi::JobRecords page = printapi::prepareJob(record, false);
    Result<RasterPage> raster = openRasterPage(argv, io, log, page.pageWidth, page.pageHeight);
    if (!raster) return raster.error();
    input.raster = std::move(*raster);
  }
  return input;
}

Status sendPage(CZDApi& api, OpenedPage& input, const FilterIo& io, const Log& log) {
  return input.fromBandFile ? readBandFile(api, input.band, io, log) : sendRasterPage(api, input.raster, io, log);
}

// Where the job data goes: the backend on the output, or on a queue marked for file output a job
// file for the viewer, "<cache folder><job id>.svq7", complete only once the job has closed well.
class JobOutput {
 public:
  explicit JobOutput(std::FILE* backend) : stream_(backend) {}

  Status Open(const std::string& queue, const std::string& jobId, const Log& log) {
    toFile_ = queue.find(printapi::kFileOutputQueueMark) != std::string::npos;
    if (!toFile_) return {};
    if (!allDigits(jobId)) return Error{kRunBadJobId, "job id \"" + jobId + "\" is not a number"};
    if (const Status made = jobFile_.createNamed(jobId); !made) {
      log("DEBUG: fopen error = %s", jobFile_.path().c_str());
      return Error{kRunNoJobFile, made.message()};
    }
    stream_ = jobFile_.stream();
    return {};
  }
  std::FILE* stream() const { return stream_; }
  bool toFile() const { return toFile_; }

  // What went to the backend stays as written; a job file is removed, never complete.
  void abandon() {
    if (toFile_) {
      jobFile_.finish(false);
      stream_ = nullptr;
    } else if (stream_) {
      std::fflush(stream_);
    }
  }
  // After the job's close (good when it closed well): true when every byte has gone out whole.
  bool complete(bool good) {
    if (toFile_) return jobFile_.finish(good);
    return good && (!stream_ || std::fflush(stream_) == 0);
  }

 private:
  printapi::CacheJobFile jobFile_;
  std::FILE* stream_;
  bool toFile_ = false;
};

Status openJob(CZDApi& api, const _ZD_OPTION& record, const JobOutput& output, const Log& log) {
  const int rc = api.OpenPrinter(record, output.stream(), output.toFile());
  log("DEBUG: CZDApi::OpenPrinter() = %d", rc);
  if (rc >= 0) return {};
  return Error{rc, "the job could not be opened: " + resultMessage(rc)};
}

// A page that failed or a job cancelled ends without the close: what was written stays as it is,
// the stream is not finished, a job file never complete. A cancelled job ends with 0.
int abandonJob(CZDApi& api, JobOutput& output, const Status& sent, const FilterIo& io, const Log& log) {
  api.abandon();
  output.abandon();
  if (!cancelled(io)) return sent.code();
  log("DEBUG: job cancelled");
  return 0;
}

Status closeJob(CZDApi& api, JobOutput& output, const Log& log) {
  int rc = api.ClosePrinter();
  log("DEBUG: CZDApi::ClosePrinter() = %d", rc);
  if (!output.complete(rc == 0) && rc == 0) rc = printapi::kCloseJobFileLost;
  if (rc == 0) return {};
  return Error{rc, rc < 0 ? "the job could not be finished: " + resultMessage(rc) : ""};
}

}  // namespace

int runFilter(std::span<const char* const> argv, const char* ppdPath, const FilterIo& io) {
  const Log log(io.log);
  CZDApi api;
  const Result<JobArguments> args = readArguments(argv, log);
  if (!args) return failed(log, args.error());
  const Result<PpdFile> ppd = openQueuePpd(ppdPath);
  if (!ppd) return failed(log, ppd.error());
  OptionSource options;
  options.SetThisPPD(ppd->get());
  options.ParseOptions(argv[5]);

  if (!options.GetOption(kTotalSidesKey)) {
    // INFO: the print system hides DEBUG lines at its default log level.
    log("INFO: no %s print setting: nothing to print, job skipped", kTotalSidesKey);
    // The print system's filter before us would fail on a closed pipe and stop the queue.
    if (argv.size() == kArgsWithoutFile) drainInput(io.input);
    return 0;
  }

  const _ZD_OPTION record = fillOption(options, argv[4], args->title);
  if (const Status checked = checkOptions(record, options, log); !checked) return failed(log, checked.error());
  if (const Status data = checkDriverData(); !data) return failedWithDataHint(log, data.error());
  Result<OpenedPage> input = openPageInput(argv, options, record, args->user, io, log);
  if (!input) return failed(log, input.error());
  if (input->fromBandFile && cancelled(io)) {
    log("DEBUG: job cancelled");
    return 0;
  }

  JobOutput output(io.output);
  if (const Status opened = output.Open(args->queue, args->jobId, log); !opened) return failed(log, opened.error());
  if (const Status opened = openJob(api, record, output, log); !opened) {
    output.abandon();
    return failedWithDataHint(log, opened.error());
  }

  const Status sent = sendPage(api, *input, io, log);
  if (!sent) failed(log, sent.error());
  if (!sent || cancelled(io)) return abandonJob(api, output, sent, io, log);

  const Status closed = closeJob(api, output, log);
  if (!closed) failed(log, closed.error());
  log("DEBUG: SendRasterDoc = %d", closed.code());
  return closed.code();
}

}  // namespace vrn7::filter
