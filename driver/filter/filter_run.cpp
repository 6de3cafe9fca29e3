// The filter's run: options, gate, check, output, page (CUPS raster or band file), close.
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
unsigned RawField(const E& field) {
  static_assert(sizeof(E) == sizeof(unsigned));
  unsigned v;
  std::memcpy(&v, &field, sizeof v);
  return v;
}

bool cancelled(const FilterIo& io) { return io.cancel && *io.cancel; }

void DrainInput(int fd) {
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
    printapi::kOptCopies,        printapi::kOptMachineMode,    printapi::kOptPageSize,
    printapi::kOptInkSet,        printapi::kOptResolution,     printapi::kOptHighlight,
    printapi::kOptMask,          printapi::kOptInkVolume,      printapi::kOptDoublePrint,
    printapi::kOptTolerance,     printapi::kOptMinWhite,       printapi::kOptChoke,
    printapi::kOptSaturation,    printapi::kOptBrightness,     printapi::kOptContrast,
    printapi::kOptCyanBalance,   printapi::kOptMagentaBalance, printapi::kOptYellowBalance,
    printapi::kOptBlackBalance,  printapi::kOptPauseSpan,      printapi::kOptDivideSpan,
};

// The option key of a check code; null when no option carries the field.
const char* KeyOfCode(int code) {
  const printapi::OptionLimit* limit = printapi::limitOfCode(code);
  return limit ? limit->key : nullptr;
}

// The record keeps only the low bits a field holds: 300 would pass as 44 in a byte. The code of the
// first number the job gave that its field does not hold as given, or 0.
int NumberCutByItsField(const _ZD_OPTION& o, const OptionSource& options) {
  for (const int code : kCheckedCodes) {
    const char* key = KeyOfCode(code);
    const printapi::JobOptionRow* row = key ? printapi::findJobOption(key) : nullptr;
    if (row && row->read && row->kind == printapi::OptionKind::Integer && options.GetOption(key) &&
        row->get(o) != options.IntegerOption(key))
      return code;
  }
  return 0;
}

// The option a check code names, with the value the job gave it: "SvChoke=12". A number is said as
// given, not as its field holds it (999 would read 231 in a byte).
std::string RefusedOption(const _ZD_OPTION& o, const OptionSource& options, int code) {
  const char* key = KeyOfCode(code);
  if (key == nullptr) return {};
  const printapi::JobOptionRow* row = printapi::findJobOption(key);
  if (row == nullptr || row->get == nullptr) return key;
  const long v = row->get(o);
  if (row->kind == printapi::OptionKind::Integer)
    return std::string(key) + "=" + std::to_string(row->read ? options.IntegerOption(key) : v);
  const std::string text = printapi::choiceText(*row, v);
  std::string s = std::string(key) + "=" + (text.empty() ? "none of its choices" : text);
  // The resolution's limit depends on the ink set.
  if (code == printapi::kOptResolution) s += " with " + RefusedOption(o, options, printapi::kOptInkSet);
  return s;
}

// The first page of the CUPS raster input, opened and its header checked before the job opens:
// a page refused here sends nothing to the printer.
struct RasterPage {
  UniqueFd own;  // the raster file of the command line
  std::unique_ptr<cups_raster_t, RasterCloser> ras;
  cups_page_header2_t header{};
  RasterPlace place;
};

int OpenRasterPage(std::span<const char* const> argv, const FilterIo& io, const Log& log, int pageWidth,
                   int pageHeight, RasterPage* page) {
  int fd = io.input;
  if (argv.size() == kArgsWithFile) {
    page->own.reset(::open(argv[6], O_RDONLY | O_CLOEXEC));
    if (!page->own) {
      log("ERROR: Unable to open raster file - %s", std::strerror(errno));
      std::this_thread::sleep_for(kRasterFileRetryPause);
      return kRunUsage;
    }
    fd = page->own.get();
  }
  page->ras.reset(cupsRasterOpen(fd, CUPS_RASTER_READ));
  if (!page->ras) {
    log("ERROR: the input is not a CUPS raster stream");
    return kRunNoRasterStream;
  }
  cups_page_header2_t& h = page->header;
  if (!cupsRasterReadHeader2(page->ras.get(), &h)) {
    // Also what the raster reader makes of a header it refuses: no page is not a finished job.
    log("DEBUG: cupsRasterReadHeader2() = 0");
    log("ERROR: no page in the raster stream");
    return kRunNoRasterStream;
  }
  log("DEBUG: cupsRasterReadHeader2() = 1, %ux%u, %u bits per pixel, %u bytes per line, colour space %u", h.cupsWidth,
      h.cupsHeight, h.cupsBitsPerPixel, h.cupsBytesPerLine, RawField(h.cupsColorSpace));
  const unsigned space = RawField(h.cupsColorSpace);
  const bool rgb = space == CUPS_CSPACE_RGB || space == CUPS_CSPACE_SRGB || space == CUPS_CSPACE_ADOBERGB;
  if (!rgb || h.cupsBitsPerColor != 8 || h.cupsBitsPerPixel != 24 || RawField(h.cupsColorOrder) != CUPS_ORDER_CHUNKED ||
      static_cast<std::uint64_t>(h.cupsBytesPerLine) != static_cast<std::uint64_t>(h.cupsWidth) * kRgbBytes) {
    log("ERROR: the raster is not 8-bit RGB of 3 bytes per pixel");
    return kRunBadRaster;
  }
  std::string why;
  const auto place = PlaceRaster(h, pageWidth, pageHeight, &why);
  if (!place) {
    log("ERROR: %s", ResultMessage(printapi::kProcessBadSize, why.c_str()).c_str());
    return printapi::kProcessBadSize;
  }
  page->place = *place;
  if (place->x != 0 || place->y != 0 || h.cupsWidth != static_cast<unsigned>(pageWidth))
    log("DEBUG: raster placed at %d,%d on the page of %dx%d", place->x, place->y, pageWidth, pageHeight);
  return 0;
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
  ~RasterReader() { Stop(); }
  RasterReader(const RasterReader&) = delete;
  RasterReader& operator=(const RasterReader&) = delete;

  // False when a buffer cannot be allocated or the thread not started. Without `ahead` every band
  // is read when it is taken, on the caller's thread, into one buffer.
  bool Start(bool ahead) {
    ahead_ = ahead;
    try {
      for (std::size_t i = 0; i < (ahead ? bands_.size() : 1); ++i)
        bands_[i].pixels.assign(static_cast<std::size_t>(kBandLines) * pageLine_, 0);
      if (placed_) line_.resize(page_.header.cupsBytesPerLine);
      if (ahead) thread_ = std::thread([this] { Run(); });
    } catch (...) {
      return false;
    }
    return true;
  }
  // The band of index k, once read (k counts from 0 and goes up by one); null when the job is
  // cancelled first.
  RasterBand* Take(int k, const FilterIo& io) {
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
  void Release(RasterBand& b) {
    std::lock_guard lock(m_);
    b.full = false;
    cv_.notify_all();
  }
  void Stop() {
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
  void Run() {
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
      if (placed_) PlaceRow(line_, at.x, std::span<unsigned char>(out, pageLine_));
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
int SendRasterPage(CZDApi& api, RasterPage& page, const FilterIo& io, const Log& log) {
  const RasterPlace& at = page.place;
  const std::size_t pageLine = static_cast<std::size_t>(api.pageWidth()) * kRgbBytes;
  RasterReader reader(page, pageLine, api.pageWidth());
  // One thread for the page (VRN7_THREADS=1) keeps reading and imaging in turn.
  if (!reader.Start(img::defaultPipelineThreads() > 1)) {
    log("ERROR: no memory for a band of %d lines", kBandLines);
    return kRunNoBuffer;
  }
  for (int first = 0, k = 0; first < at.rows; first += kBandLines, ++k) {
    const int rows = std::min(kBandLines, at.rows - first);
    log("DEBUG: SendPageData()\tiLine=%d ReadLine=%d", first, rows);
    RasterBand* taken = reader.Take(k, io);
    if (taken == nullptr) return 0;
    RasterBand& b = *taken;
    log("DEBUG: cupsRasterReadPixels() = %u", b.got);
    if (cancelled(io)) return 0;
    if (b.short_) {
      log("ERROR: the raster ended at line %d of %d", first + b.rows, at.rows);
      return kRunPageCut;
    }
    const int rc = api.ProcessImage(b.pixels.data(), api.pageWidth(), rows, at.y + first);
    log("DEBUG: CZDApi::ProcessImage() = %d", rc);
    if (rc < 0) {
      log("ERROR: %s", ResultMessage(rc).c_str());
      return rc;
    }
    reader.Release(b);
  }
  return 0;
}

// The band file that the job names, opened and taken before the job opens: a file refused here
// sends nothing to the printer.
struct BandInput {
  std::string path;
  UniqueFd fd;
};

int OpenBandInput(const OptionSource& options, const std::string& user, const FilterIo& io, const Log& log,
                  BandInput* band) {
  // A suffixed id names its file as it is; any other value by its leading number, as it always did.
  std::string id = options.GetOption(printapi::kJobIdKey).value_or("");
  if (!printapi::IsSuffixedJobId(id)) id = std::to_string(options.IntegerOption(printapi::kJobIdKey));
  band->path = img::cacheFile(id + std::string(printapi::kBandExtension));
  WaitFileSize(band->path, 0, io.bandWait, io.cancel);
  if (cancelled(io)) return 0;
  std::string why;
  band->fd.reset(OpenBandFile(band->path, user, &why));
  log("DEBUG: band::open() = %d", band->fd.get());
  if (!band->fd) {
    log("ERROR: band file %s not taken: %s", band->path.c_str(), why.c_str());
    return kRunNoBandFile;
  }
  return 0;
}

// Bands from the print interface's band file; the file is deleted once the page has ended.
int ReadBandFile(CZDApi& api, const BandInput& band, const FilterIo& io, const Log& log) {
  const int fd = band.fd.get();
  const char* path = band.path.c_str();
  long long consumed = 0;
  for (;;) {
    const bool ready = WaitFileSize(fd, consumed + static_cast<long long>(kBandHeaderSize), io.bandWait, io.cancel);
    if (cancelled(io)) return 0;
    unsigned char raw[kBandHeaderSize] = {};
    const auto got = static_cast<ssize_t>(readFull(fd, raw));
    const BandHeader h = DecodeBandHeader(raw);
    log("DEBUG: band::read() = %d , size=(%d,%d) y=%d", static_cast<int>(got), h.width, h.rows, h.startRow);
    if (got < static_cast<ssize_t>(kBandHeaderSize)) {
      log("ERROR: %s: no band arrived %s", path, ready ? "(file cut short)" : "in time");
      RemoveBandFile(band.path, fd);
      return kRunPageCut;
    }
    if (h.isEnd()) break;
    const auto bytes = BandPixelBytes(h, api.pageWidth(), api.pageHeight());
    if (!bytes) {
      log("ERROR: band of %dx%d pixels, %d bytes each, does not fit the page of %dx%d", h.width, h.rows,
          h.bytesPerPixel, api.pageWidth(), api.pageHeight());
      return printapi::kProcessBadSize;
    }
    std::vector<unsigned char> pixels;
    try {
      pixels.resize(*bytes);
    } catch (const std::bad_alloc&) {
      log("ERROR: no memory for a band of %zu bytes", *bytes);
      return kRunNoBuffer;
    }
    const std::size_t have = readFull(fd, pixels);
    log("DEBUG: band::read() = %zu", have);
    if (have < pixels.size()) {
      log("ERROR: %s: band at row %d cut short", path, h.startRow);
      RemoveBandFile(band.path, fd);
      return kRunPageCut;
    }
    const int rc = api.ProcessImage_RGBA(pixels.data(), h.width, h.rows, h.startRow);
    consumed += static_cast<long long>(kBandHeaderSize + pixels.size());
    log("DEBUG: CZDApi::ProcessImage_RGBA() = %d", rc);
    if (rc < 0) {
      log("ERROR: %s", ResultMessage(rc).c_str());
      return rc;
    }
  }
  RemoveBandFile(band.path, fd);
  return 0;
}

}  // namespace

int RunFilter(std::span<const char* const> argv, const char* ppdPath, const FilterIo& io) {
  const Log log(io.log);
  CZDApi api;
  for (std::size_t i = 0; i < argv.size(); ++i) log("DEBUG: argv[ %zu ] = %s", i, argv[i] ? argv[i] : "");
  if (argv.size() != kArgsWithoutFile && argv.size() != kArgsWithFile) {
    log("ERROR: usage: VRN7Filter job-id user title copies options [file]");
    return kRunUsage;
  }
  for (const char* a : argv)
    if (!a) return kRunUsage;
  const std::string queue = argv[0];
  const std::string jobId = argv[1];
  const std::string user(CutArgument(argv[2]));
  const std::string title(CutArgument(argv[3]));

  const PpdFile ppd = OpenPpdFile(ppdPath);
  if (!ppd) {
    log("ERROR: cannot open the PPD file %s", ppdPath ? ppdPath : "(PPD not set)");
    return kRunUsage;
  }
  OptionSource options;
  options.SetThisPPD(ppd.get());
  options.ParseOptions(argv[5]);

  if (!options.GetOption(kTotalSidesKey)) {
    // INFO: the print system hides DEBUG lines at its default log level.
    log("INFO: no %s print setting: nothing to print, job skipped", kTotalSidesKey);
    // The print system's filter before us would fail on a closed pipe and stop the queue.
    if (argv.size() == kArgsWithoutFile) DrainInput(io.input);
    return 0;
  }

  const _ZD_OPTION record = FillOption(options, argv[4], title);
  int rc = CZDApi::CheckOption(record);
  log("DEBUG: CZDApi::CheckOption() = %d", rc);
  if (rc >= 0) rc = NumberCutByItsField(record, options);
  if (rc < 0) {
    const std::string which = RefusedOption(record, options, rc);
    log("ERROR: the job's options are refused: %s", ResultMessage(rc, which.c_str()).c_str());
    return rc;
  }
  // What can be checked before the job's first byte: a job refused here sends nothing.
  if (const std::string hint = img::missingDriverData(); !hint.empty()) {
    log("ERROR: %s", ResultMessage(img::kErrPipelineOpen).c_str());
    log("ERROR: %s", hint.c_str());
    return img::kErrPipelineOpen;
  }
  const bool bandInput = InputOf(options) == PageInput::BandFile;
  RasterPage raster;
  BandInput band;
  if (bandInput) {
    rc = OpenBandInput(options, user, io, log, &band);
    if (rc != 0) return rc;
    if (cancelled(io)) {
      log("DEBUG: job cancelled");
      return 0;
    }
  } else {
    const printapi::JobRecords page = printapi::prepareJob(record, false);
    rc = OpenRasterPage(argv, io, log, page.pageWidth, page.pageHeight, &raster);
    if (rc != 0) return rc;
  }

  const bool fileOutput = queue.find(printapi::kFileOutputQueueMark) != std::string::npos;
  // Job file for the viewer: "<cache folder><job id>.svq7".
  printapi::CacheJobFile jobFile;
  std::FILE* output = io.output;
  if (fileOutput) {
    if (!allDigits(jobId)) {
      log("ERROR: job id \"%s\" is not a number", jobId.c_str());
      return kRunBadJobId;
    }
    if (!jobFile.createNamed(jobId)) {
      const int error = errno;
      log("DEBUG: fopen error = %s", jobFile.path().c_str());
      log("ERROR: cannot create the job file %s: %s", jobFile.path().c_str(), std::strerror(error));
      return kRunNoJobFile;
    }
    output = jobFile.stream();
  }

  rc = api.OpenPrinter(record, output, fileOutput);
  log("DEBUG: CZDApi::OpenPrinter() = %d", rc);
  if (rc < 0) {
    log("ERROR: the job could not be opened: %s", ResultMessage(rc).c_str());
    if (const std::string hint = img::missingDriverData(); !hint.empty()) log("ERROR: %s", hint.c_str());
    if (fileOutput) jobFile.finish(false);
    return rc;
  }

  rc = bandInput ? ReadBandFile(api, band, io, log) : SendRasterPage(api, raster, io, log);
  if (cancelled(io)) {
    // What was written stays as it is; the stream is not finished, the job file never complete.
    api.Abandon();
    if (fileOutput) jobFile.finish(false);
    if (output) std::fflush(output);
    log("DEBUG: job cancelled");
    return 0;
  }
  if (rc != 0) {
    api.Abandon();
    if (fileOutput) jobFile.finish(false);
    if (output) std::fflush(output);
    return rc;
  }

  rc = api.ClosePrinter();
  log("DEBUG: CZDApi::ClosePrinter() = %d", rc);
  if (rc == 0 && !fileOutput && output && std::fflush(output) != 0) rc = printapi::kCloseJobFileLost;
  if (fileOutput && !jobFile.finish(rc == 0) && rc == 0) rc = printapi::kCloseJobFileLost;
  if (rc < 0) log("ERROR: the job could not be finished: %s", ResultMessage(rc).c_str());
  log("DEBUG: SendRasterDoc = %d", rc);
  return rc;
}

}  // namespace vrn7::filter
